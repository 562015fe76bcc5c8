// SPDX-License-Identifier: MIT
// Fuzzes the viewer's command line: the input is split at zero bytes into arguments. Every
// parse must end in options the viewer can start with as they are, or in one printable error
// line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/printable_text.h"
#include "model/utc_text.h"
#include "shell/viewer_args.h"
#include "tests/fuzz/require.h"

// Splits the input at zero bytes into words behind a fixed program name, hands them to
// parse_viewer_args as a null-terminated argv, and checks the options against the action they
// carry. A run must have any observer within range, any start time intact after being formatted
// and parsed again, and no error text. An error must have text that printable_text leaves
// unchanged. Help and version only have to return.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> words{"varnolt"};
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    // The last word has no zero after it, so it is pushed here even when empty: an empty input
    // still gives one empty argument.
    words.push_back(word);
    std::vector<const char*> argv;
    // These pointers reach into the strings of words, which must stay unchanged until the parse is
    // done.
    for (const std::string& w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);

    const ViewerOptions options = parse_viewer_args(static_cast<int>(words.size()), argv.data());
    switch (options.action) {
    case ViewerAction::Run:
        if (options.has_observer) {
            const ObserverPlace& o = options.observer;
            require(o.latitude_deg >= -90 && o.latitude_deg <= 90 && o.longitude_deg >= -180 &&
                        o.longitude_deg <= 180 && o.height_m >= min_observer_height_m &&
                        o.height_m <= max_observer_height_m,
                    "the observer's place is on the Earth");
        }
        if (options.has_start) {
            std::int64_t again = 0;
            // A null return from parse_utc_time means the text was read.
            require(parse_utc_time(format_utc_time(options.start), again) == nullptr && again == options.start,
                    "the start round-trips through its text");
        }
        require(options.error.empty(), "a run carries no error");
        break;
    case ViewerAction::Error:
        require(!options.error.empty(), "an error says why");
        require(printable_text(options.error) == options.error, "the error line is printable, one line");
        break;
    case ViewerAction::Help:
    case ViewerAction::Version:
        break;
    }
    return 0;
}
