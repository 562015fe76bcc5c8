// The settings text: one table of the keys the viewer knows, read and written by the same
// rules. The writer works line by line on the text it was given, so that what a user wrote
// (comments, blank lines, keys of their own, the order) survives a rewrite.
#include "model/settings.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "model/number_text.h"

namespace {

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
const KeyInfo keys[] = {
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

const char* const new_file_header =
    "# The settings of varnolt. Edit them here or in its Settings dialog; the program keeps\n"
    "# comments, blank lines and keys it does not know when it rewrites this file.\n";

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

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
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

const KeyInfo* find_key(std::string_view section, std::string_view name)
{
    for (const KeyInfo& info : keys)
        if (same_name(section, info.section) && same_name(name, info.name)) return &info;
    return nullptr;
}

// A text value on one line, as the reader reads it and the writer writes it: control
// characters (a line break would end it) become blanks, and blanks at its ends go.
std::string one_line(const std::string& text)
{
    std::string line = text;
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return std::string(trimmed(line));
}

bool has_control_character(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

// a value of a kind that cannot hold '#' may be followed by a comment
std::string_view value_part(const KeyInfo& info, std::string_view value)
{
    if (info.kind == Kind::Text) return value;
    return trimmed(value.substr(0, value.find('#')));
}

std::string number_text(double value)
{
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return error == std::errc() ? std::string(text, end) : "0";
}

// The value as the file holds it, when it is one: what parsing finds, written back as the
// writer writes it, so that two spellings of one value compare equal. Sets why otherwise.
std::optional<std::string> canonical_value(const KeyInfo& info, std::string_view raw, std::string& why)
{
    const std::string_view value = value_part(info, raw);
    switch (info.kind) {
    case Kind::Text:
        return one_line(std::string(value));
    case Kind::Number: {
        double number = 0.0;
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
        if (!value.empty() && *first == '+') ++first;
        const auto [end, error] = std::from_chars(first, last, number);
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

// the value a known key should have in the file for these settings; none for a key to leave out
std::optional<std::string> wanted_value(Key key, const Settings& s)
{
    const auto integer = [](const std::optional<int>& value) {
        return value ? std::optional<std::string>(std::to_string(*value)) : std::nullopt;
    };
    switch (key) {
    case Key::Name: {
        const std::string name = one_line(s.observer_name);
        return name.empty() ? std::nullopt : std::optional<std::string>(name);
    }
    case Key::Latitude:
        return s.observer ? std::optional<std::string>(number_text(s.observer->latitude_deg)) : std::nullopt;
    case Key::Longitude:
        return s.observer ? std::optional<std::string>(number_text(s.observer->longitude_deg)) : std::nullopt;
    case Key::Height:
        return s.observer ? std::optional<std::string>(number_text(s.observer->height_m)) : std::nullopt;
    case Key::MinElevation:
        return s.min_elevation_deg != 0.0 ? std::optional<std::string>(number_text(s.min_elevation_deg)) : std::nullopt;
    case Key::Frequency:
        return s.frequency_mhz != 0.0 ? std::optional<std::string>(number_text(s.frequency_mhz)) : std::nullopt;
    case Key::Mode:
        return s.view_mode ? std::optional<std::string>(view_mode_name(*s.view_mode)) : std::nullopt;
    case Key::X: return integer(s.window_x);
    case Key::Y: return integer(s.window_y);
    case Key::Width: return integer(s.window_width);
    case Key::WindowHeight: return integer(s.window_height);
    case Key::RealTime:
        return s.real_time ? std::optional<std::string>(*s.real_time ? "true" : "false") : std::nullopt;
    case Key::Last:
        // a path that a line cannot hold whole is better left out than written wrong
        if (s.last_file.empty() || has_control_character(s.last_file) || one_line(s.last_file) != s.last_file)
            return std::nullopt;
        return s.last_file;
    }
    return std::nullopt;
}

// what a key left out of the file means, as the file would write it; none for a key whose
// absence is a value of its own (no view chosen, no window place)
std::optional<std::string> default_value(Key key)
{
    switch (key) {
    case Key::Name:
    case Key::Last: return std::string();
    case Key::MinElevation:
    case Key::Frequency: return number_text(0.0);
    default: return std::nullopt;
    }
}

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
    case Key::X: s.window_x = std::stoi(value); break;
    case Key::Y: s.window_y = std::stoi(value); break;
    case Key::Width: s.window_width = std::stoi(value); break;
    case Key::WindowHeight: s.window_height = std::stoi(value); break;
    case Key::RealTime: s.real_time = value == "true"; break;
    case Key::Last: s.last_file = value; break;
    }
}

// One line of a settings text, as both the reader and the writer see it.
struct Line {
    enum Type { Blank, Comment, Section, Entry, Broken } type = Blank;
    std::string_view section;  // Section: its name
    std::string_view key;      // Entry: the key and its value, blanks around them taken off
    std::string_view value;
    const char* why = "";      // Broken
};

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
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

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
    if (has_latitude != has_longitude) {
        problem = SettingsProblem{first_place_line,
                                  "an observer needs both latitude_deg and longitude_deg in [observer]"};
        return false;
    }
    if (has_latitude) read.observer = place;
    out = read;
    return true;
}

std::string settings_text(std::string_view previous, const Settings& settings)
{
    std::optional<std::string> wanted[key_count];
    bool written[key_count] = {};
    for (std::size_t k = 0; k < key_count; ++k) wanted[k] = wanted_value(keys[k].key, settings);

    std::string out;
    const auto add_entry = [&out](std::size_t k, const std::string& value) {
        out += keys[k].name;
        out += " = ";
        out += value;
        out += '\n';
    };
    // the wanted keys of a section that its lines did not hold, at the end of its first block
    std::vector<std::string> sections_done;
    const auto finish_section = [&](std::string_view section) {
        if (section.empty()) return;
        for (const std::string& done : sections_done)
            if (same_name(done, section)) return;
        sections_done.emplace_back(section);
        // after the section's last line, before the blank lines that part it from the next
        std::size_t at = out.size();
        while (at >= 2 && out[at - 1] == '\n' && out[at - 2] == '\n') --at;
        const std::string blanks = out.substr(at);
        out.resize(at);
        for (std::size_t k = 0; k < key_count; ++k) {
            if (!same_name(section, keys[k].section) || written[k] || !wanted[k]) continue;
            add_entry(k, *wanted[k]);
            written[k] = true;
        }
        out += blanks;
    };

    const std::vector<std::string_view> lines = split_lines(previous);
    if (lines.empty()) out += new_file_header;
    std::string_view section;
    for (const std::string_view text : lines) {
        const Line line = read_line(text);
        if (line.type == Line::Section) {
            finish_section(section);
            section = line.section;
        }
        const KeyInfo* info = line.type == Line::Entry && !section.empty() ? find_key(section, line.key) : nullptr;
        if (!info) {
            out += text;
            out += '\n';
            continue;
        }
        const auto k = static_cast<std::size_t>(info - keys);
        if (written[k]) continue;  // a second line of a key the file has had already
        std::string why;
        const std::optional<std::string> held = canonical_value(*info, line.value, why);
        const std::optional<std::string> meant = wanted[k] ? wanted[k] : default_value(info->key);
        written[k] = true;
        if (held && meant && *held == *meant) {
            out += text;  // as the user wrote it, with its comment
            out += '\n';
        } else if (wanted[k]) {
            add_entry(k, *wanted[k]);
        }
    }
    finish_section(section);

    // whole sections the text did not have
    for (std::size_t k = 0; k < key_count; ++k) {
        if (written[k] || !wanted[k]) continue;
        if (!out.empty() && out.back() == '\n' && out.size() > 1 && out[out.size() - 2] != '\n') out += '\n';
        out += '[';
        out += keys[k].section;
        out += "]\n";
        finish_section(keys[k].section);
    }
    return out;
}
