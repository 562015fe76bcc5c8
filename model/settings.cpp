// SPDX-License-Identifier: MIT
// The settings text read: the rules of a line and of a value that the writer shares
// (model/settings_keys.h), the reading of a whole text into Settings, and the values' own
// names. The writer, which keeps what a user wrote, is model/settings_writer.cpp.
#include "model/settings.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "model/number_text.h"
#include "model/settings_keys.h"

using namespace settings_keys;

namespace {

// Turns a text into Settings in stages: split_lines cuts it, read_line sorts each line into a
// kind, find_key looks an entry up under the section in force, canonical_value checks its value
// and respells it, and store puts that spelling into a Settings. The first line that fails a stage
// stops parse_settings, which hands over its result only after the whole text has passed. The
// pieces passed between the stages are views into the caller's text, which must stay alive and
// unchanged while they are in use.
bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// a value of a kind that cannot hold '#' may be followed by a comment
std::string_view value_part(const KeyInfo& info, std::string_view value)
{
    if (info.kind == Kind::Text) return value;
    return trimmed(value.substr(0, value.find('#')));
}

// Latitude, longitude and height gather in place and not in s, because one line alone makes no
// observer; the two flags tell the caller which halves came. Values must come from
// canonical_value, since nothing is checked here.
void store(Settings& s, Key key, const std::string& value, ObserverPlace& place, bool& has_latitude,
           bool& has_longitude)
{
    double number = 0.0;
    read_plain_decimal(value, number);
    switch (key) {
    case Key::Name: s.observer_name = value; break;
    case Key::Latitude: place.latitude_deg = number; has_latitude = true; break;
    case Key::Longitude: place.longitude_deg = number; has_longitude = true; break;
    case Key::Height: place.height_m = number; break;
    case Key::MinElevation: s.min_elevation_deg = number; break;
    case Key::Frequency: s.frequency_mhz = number; break;
    case Key::Mode: {
        ViewMode mode{};
        read_view_mode(value, mode);
        s.view_mode = mode;
        break;
    }
    // std::stoi throws on text that is no number or does not fit an int; canonical_value has let
    // through only whole numbers within 100000 of zero.
    case Key::X: s.window_x = std::stoi(value); break;
    case Key::Y: s.window_y = std::stoi(value); break;
    case Key::Width: s.window_width = std::stoi(value); break;
    case Key::WindowHeight: s.window_height = std::stoi(value); break;
    case Key::RealTime: s.real_time = value == "true"; break;
    case Key::Last: s.last_file = value; break;
    }
}

}  // namespace

namespace settings_keys {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

bool same_name(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only A to Z are folded, by hand, so the outcome does not hang on the locale, and the
        // bytes of other UTF-8 letters must match exactly.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The pointer returned points into the keys table itself, and the writer subtracts the table's
// start from it to get the key's index, so it must not point to a copy.
const KeyInfo* find_key(std::string_view section, std::string_view name)
{
    for (const KeyInfo& info : keys)
        if (same_name(section, info.section) && same_name(name, info.name)) return &info;
    return nullptr;
}

std::string one_line(const std::string& text)
{
    std::string line = text;
    // The cast matters where char is signed: the bytes of a non-ASCII UTF-8 letter would be
    // negative there and count as control characters.
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return std::string(trimmed(line));
}

std::string number_text(double value)
{
    char text[64];
    // With no precision given, to_chars writes the fewest digits that read back to the same
    // double, and the fixed format keeps an exponent out: 145.80 read as a number becomes "145.8".
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return error == std::errc() ? std::string(text, end) : "0";
}

std::optional<std::string> canonical_value(const KeyInfo& info, std::string_view raw, std::string& why)
{
    const std::string_view value = value_part(info, raw);
    switch (info.kind) {
    case Kind::Text:
        return one_line(std::string(value));
    case Kind::Number: {
        double number = 0.0;
        // The range test is a negated "inside" so that a NaN, for which both comparisons are
        // false, is refused as well. Both ends count as inside: 90 is a latitude, 90.5 is not.
        if (!read_plain_decimal(value, number) || !(number >= info.least && number <= info.most)) {
            why = std::string(info.name) + " must be a plain decimal number " + info.range_text;
            return std::nullopt;
        }
        return number_text(number);
    }
    case Kind::Integer: {
        long long number = 0;
        const char* first = value.data();
        const char* last = value.data() + value.size();
        // from_chars takes a minus sign but no plus, so a leading plus is stepped over: "+40"
        // gives 40.
        if (!value.empty() && *first == '+') ++first;
        const auto [end, error] = std::from_chars(first, last, number);
        // Comparing end with last refuses text left over after the digits, as in "12.5" or "40px".
        if (value.empty() || error != std::errc() || end != last || number < info.least || number > info.most) {
            why = std::string(info.name) + " must be a whole number " + info.range_text;
            return std::nullopt;
        }
        return std::to_string(number);
    }
    case Kind::Mode: {
        ViewMode mode{};
        if (!read_view_mode(value, mode)) {
            why = std::string(info.name) + " must be globe, map or sky";
            return std::nullopt;
        }
        return std::string(view_mode_name(mode));
    }
    case Kind::Boolean:
        if (same_name(value, "true")) return std::string("true");
        if (same_name(value, "false")) return std::string("false");
        why = std::string(info.name) + " must be true or false";
        return std::nullopt;
    }
    return std::nullopt;
}

// The order of the tests sets the meaning: '#' and '[' at the start are judged before '=' is
// looked for, so "# x = 1" is a comment and not an entry.
Line read_line(std::string_view text)
{
    Line line;
    text = trimmed(text);
    if (text.empty()) return line;
    if (text.front() == '#') {
        line.type = Line::Comment;
        return line;
    }
    if (text.front() == '[') {
        const std::size_t close = text.find(']');
        const std::string_view after = close == std::string_view::npos ? "" : trimmed(text.substr(close + 1));
        line.section = close == std::string_view::npos ? "" : trimmed(text.substr(1, close - 1));
        // For "[observer] # home", close is 9, the section is "observer" and after starts with
        // '#', which is allowed. "[observer] x", "[ ]" and "[observer" are all refused.
        if (close == std::string_view::npos || line.section.empty() || !(after.empty() || after.front() == '#')) {
            line.type = Line::Broken;
            line.why = "a section's name belongs between [ and ], like [observer]";
            return line;
        }
        line.type = Line::Section;
        return line;
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || trimmed(text.substr(0, equals)).empty()) {
        line.type = Line::Broken;
        line.why = "expected a [section], a key = value, or a comment starting with #";
        return line;
    }
    line.type = Line::Entry;
    line.key = trimmed(text.substr(0, equals));
    line.value = trimmed(text.substr(equals + 1));
    return line;
}

std::vector<std::string_view> split_lines(std::string_view text)
{
    // a byte order mark, as some editors begin a UTF-8 file
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // CR LF as Windows writes it; a run of CRs ends a line as well, so that a rewrite,
        // which ends every line with LF alone, reads the same
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        // A last line without a line break ends the loop here. After one with a break the text is
        // empty and the loop stops by itself, so no extra blank line is added.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace settings_keys

bool operator==(const Settings& a, const Settings& b)
{
    const auto same_place = [](const std::optional<ObserverPlace>& p, const std::optional<ObserverPlace>& q) {
        if (!p || !q) return !p && !q;
        return p->latitude_deg == q->latitude_deg && p->longitude_deg == q->longitude_deg && p->height_m == q->height_m;
    };
    return same_place(a.observer, b.observer) && a.observer_name == b.observer_name &&
           a.min_elevation_deg == b.min_elevation_deg && a.frequency_mhz == b.frequency_mhz &&
           a.view_mode == b.view_mode && a.window_x == b.window_x && a.window_y == b.window_y &&
           a.window_width == b.window_width && a.window_height == b.window_height && a.real_time == b.real_time &&
           a.last_file == b.last_file;
}

const char* view_mode_name(ViewMode mode)
{
    switch (mode) {
    case ViewMode::Map: return "map";
    case ViewMode::Sky: return "sky";
    default: return "globe";
    }
}

bool read_view_mode(std::string_view text, ViewMode& out)
{
    // The names come from view_mode_name, so reading and writing agree. A new mode must be added
    // both here and to that switch, which would otherwise name it "globe".
    for (const ViewMode mode : {ViewMode::Globe, ViewMode::Map, ViewMode::Sky}) {
        if (same_name(text, view_mode_name(mode))) {
            out = mode;
            return true;
        }
    }
    return false;
}

bool parse_settings(std::string_view text, Settings& out, SettingsProblem& problem)
{
    Settings read;
    ObserverPlace place;
    bool has_latitude = false;
    bool has_longitude = false;
    int first_place_line = 0;  // of latitude_deg or longitude_deg
    std::string_view section;
    const std::vector<std::string_view> lines = split_lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i + 1);
        if (lines[i].find('\0') != std::string_view::npos) {
            problem = SettingsProblem{number, "the line holds a zero byte; this is no text file"};
            return false;
        }
        const Line line = read_line(lines[i]);
        if (line.type == Line::Broken) {
            problem = SettingsProblem{number, line.why};
            return false;
        }
        if (line.type == Line::Section) section = line.section;
        if (line.type != Line::Entry) continue;
        if (section.empty()) {
            problem = SettingsProblem{number, "a key before any [section]"};
            return false;
        }
        const KeyInfo* info = find_key(section, line.key);
        if (!info) continue;  // someone else's key: kept, not read
        std::string why;
        const std::optional<std::string> value = canonical_value(*info, line.value, why);
        if (!value) {
            problem = SettingsProblem{number, why};
            return false;
        }
        if ((info->key == Key::Latitude || info->key == Key::Longitude) && first_place_line == 0)
            first_place_line = number;
        store(read, info->key, *value, place, has_latitude, has_longitude);
    }
    // This can be judged only after the last line, since the two keys may come in either order and
    // far apart.
    if (has_latitude != has_longitude) {
        problem = SettingsProblem{first_place_line,
                                  "an observer needs both latitude_deg and longitude_deg in [observer]"};
        return false;
    }
    // The flags are equal here, so one stands for both. A height given without them has been
    // checked but makes no observer, and is dropped.
    if (has_latitude) read.observer = place;
    out = read;
    return true;
}
