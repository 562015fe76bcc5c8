// SPDX-License-Identifier: MIT
// Inside the settings text: the one table of the keys the viewer knows and the rules by which a
// line and a value are read, shared by the reader (model/settings.cpp) and the writer
// (model/settings_writer.cpp), so that what the writer keeps or writes is what the reader
// reads. Not for use outside model/settings*.cpp.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/settings.h"

namespace settings_keys {

enum class Kind { Text, Number, Integer, Mode, Boolean };

enum class Key {
    Name, Latitude, Longitude, Height, MinElevation, Frequency, Mode, X, Y, Width, WindowHeight, RealTime, Last,
};

struct KeyInfo {
    Key key;
    const char* section;
    const char* name;
    Kind kind;
    double least;  // Number and Integer: the range of values accepted
    double most;
    const char* range_text;  // how the range reads in a message
};

// In the order a new file lists them, section by section.
inline constexpr KeyInfo keys[] = {
    {Key::Name, "observer", "name", Kind::Text, 0, 0, ""},
    {Key::Latitude, "observer", "latitude_deg", Kind::Number, -90.0, 90.0, "from -90 to 90"},
    {Key::Longitude, "observer", "longitude_deg", Kind::Number, -180.0, 180.0, "from -180 to 180"},
    {Key::Height, "observer", "height_m", Kind::Number, min_observer_height_m, max_observer_height_m,
     "from -1000 to 100000"},
    {Key::MinElevation, "passes", "min_elevation_deg", Kind::Number, 0.0, max_min_elevation_deg, "from 0 to 89"},
    {Key::Frequency, "radio", "frequency_mhz", Kind::Number, 0.0, max_frequency_mhz, "from 0 (none) to 300000"},
    {Key::Mode, "view", "mode", Kind::Mode, 0, 0, ""},
    {Key::X, "window", "x", Kind::Integer, -max_window_coordinate, max_window_coordinate,
     "from -100000 to 100000"},
    {Key::Y, "window", "y", Kind::Integer, -max_window_coordinate, max_window_coordinate,
     "from -100000 to 100000"},
    {Key::Width, "window", "width", Kind::Integer, 1, max_window_coordinate, "from 1 to 100000"},
    {Key::WindowHeight, "window", "height", Kind::Integer, 1, max_window_coordinate, "from 1 to 100000"},
    {Key::RealTime, "clock", "real_time", Kind::Boolean, 0, 0, ""},
    {Key::Last, "files", "last", Kind::Text, 0, 0, ""},
};
constexpr std::size_t key_count = sizeof keys / sizeof keys[0];

// text without the blanks (spaces and tabs) at its ends
std::string_view trimmed(std::string_view text);
// names compared without regard to ASCII case
bool same_name(std::string_view a, std::string_view b);
// the known key of that section and name; null for a key the viewer does not know
const KeyInfo* find_key(std::string_view section, std::string_view name);
// A text value on one line, as the reader reads it and the writer writes it: control
// characters (a line break would end it) become blanks, and blanks at its ends go.
std::string one_line(const std::string& text);
// a number as the file writes it: a plain decimal that reads back to the same double
std::string number_text(double value);
// The value as the file holds it, when it is one: what parsing finds, written back as the
// writer writes it, so that two spellings of one value compare equal. Sets why otherwise.
std::optional<std::string> canonical_value(const KeyInfo& info, std::string_view raw, std::string& why);

// One line of a settings text, as both the reader and the writer see it.
struct Line {
    enum Type { Blank, Comment, Section, Entry, Broken } type = Blank;
    std::string_view section;  // Section: its name
    std::string_view key;      // Entry: the key and its value, blanks around them taken off
    std::string_view value;
    const char* why = "";      // Broken
};
Line read_line(std::string_view text);
// the text's lines, without a leading byte order mark and without their line ends
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace settings_keys
