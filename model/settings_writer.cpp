// SPDX-License-Identifier: MIT
// The settings text written. The writer works line by line on the text it was given, so that
// what a user wrote (comments, blank lines, keys of their own, the order) survives a rewrite;
// it reads that text by the reader's own table and rules (model/settings_keys.h).
#include "model/settings.h"

#include <optional>
#include <string>
#include <vector>

#include "model/settings_keys.h"

using namespace settings_keys;

namespace {

const char* const new_file_header =
    "# The settings of varnolt. Edit them here or in its Settings dialog; the program keeps\n"
    "# comments, blank lines and keys it does not know when it rewrites this file.\n";

bool has_control_character(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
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

}  // namespace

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
