// SPDX-License-Identifier: MIT
// The ephemeris tool's output: CSV fields and numbers, notes, and the end of the output.
#include "tools/ephemeris_output.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/printable_text.h"
#include "model/scene_file.h"

namespace ephemeris {

const char* const program = "varnolt-ephemeris";

std::string csv_field(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string number_text(double value, int decimals)
{
    char text[340];  // %.9f of the largest double takes 319 characters
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string components(const Vector3& v, int decimals)
{
    if (!(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))) return ",,";
    char text[3 * 340];  // %.9f of the largest double takes 319 characters
    std::snprintf(text, sizeof text, "%.*f,%.*f,%.*f", decimals, v.x, decimals, v.y, decimals, v.z);
    return text;
}

void print_note(const std::string& path, const std::string& note)
{
    std::fprintf(stderr, "%s: %s: %s\n", program, printable_text(scene_file_display_name(path)).c_str(),
                 printable_text(note).c_str());
}

int finish_output()
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: writing the output failed: %s\n", program, std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace ephemeris
