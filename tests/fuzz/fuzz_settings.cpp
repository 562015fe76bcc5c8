// SPDX-License-Identifier: MIT
// Fuzzes the settings text: any bytes either read as settings or name a line that exists;
// what reads is written back to text that reads as the same settings, whether the writer starts
// from the text it read or from nothing, and writing once more changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/settings.h"
#include "tests/fuzz/require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Settings settings;
    SettingsProblem problem;
    if (!parse_settings(text, settings, problem)) {
        require(problem.line >= 1 && static_cast<std::size_t>(problem.line) <= size + 1, "the named line exists");
        require(!problem.why.empty(), "a problem says why");
        require(settings == Settings{}, "a broken text leaves the settings as they were");
        return 0;
    }
    for (const std::string_view previous : {text, std::string_view()}) {
        const std::string written = settings_text(previous, settings);
        Settings again;
        require(parse_settings(written, again, problem), "the written text reads");
        require(again == settings, "the written text reads as the same settings");
        require(settings_text(written, settings) == written, "a second save changes nothing");
    }
    return 0;
}
