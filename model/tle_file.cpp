// SPDX-License-Identifier: MIT
#include "model/tle_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/scene.h"
#include "model/text_lines.h"
#include "model/tle_lines.h"

namespace {

bool starts_with(std::string_view line, std::string_view prefix)
{
    return line.substr(0, prefix.size()) == prefix;
}

bool is_line1(std::string_view line)
{
    return starts_with(line, "1 ");
}

bool is_line2(std::string_view line)
{
    return starts_with(line, "2 ");
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// the name a set goes by: its name line, or the catalogue number of its first line
std::string name_of_set(std::string_view name_line, std::string_view line1)
{
    std::string_view name = trimmed(name_line);
    if (starts_with(name, "0 ")) name = trimmed(name.substr(2));
    if (name.empty()) name = trimmed(line1.substr(2, 5));
    return std::string(name);
}

// What a line is to the orbit file reader, which decides between the two kinds of file: as it
// sees a line, tabs and other ignored bytes do not count, and a leading space leaves the line
// without a kind.
enum class LineKind { Other, Element, Physical };

LineKind kind_of_line(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && line[i] != ' ' && (line[i] < 33 || line[i] > 126)) ++i;
    if (i == line.size() || line[i] == ' ') return LineKind::Other;
    if (line[i] == '1' || line[i] == '2') return LineKind::Element;
    // A physical line is "3" and its fields; a name such as 3CAT-2 in a TLE file is not one.
    if (line[i] == '3' && (i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t'))
        return LineKind::Physical;
    return LineKind::Other;
}

}  // namespace

void TleFileReader::add_line(std::string_view line)
{
    ++lines_;
    const LineKind kind = kind_of_line(line);
    element_lines_ = element_lines_ || kind == LineKind::Element;
    physical_line_ = physical_line_ || kind == LineKind::Physical;
    // An orbit file is read by the other reader: nothing more is kept from it.
    if (physical_line_) return;
    Pending& slot = window_[pending_++];
    slot.text.assign(line);
    slot.number = lines_;
    if (pending_ == 3) step();
}

// Places the oldest line: two element lines, or a name line and two element lines, make a set;
// any other line that is not blank belongs to none. Every choice needs at most the two lines
// after it, so a full window always has what it needs.
void TleFileReader::step()
{
    const std::string_view line = window_[0].text;
    int used = 1;
    if (trimmed(line).empty()) {
        // a blank line belongs to no set, and says nothing
    } else if (is_line1(line) && pending_ >= 2 && is_line2(window_[1].text)) {
        take("", line, window_[1].text);
        used = 2;
    } else if (!is_line1(line) && !is_line2(line) && pending_ >= 3 && is_line1(window_[1].text) &&
               is_line2(window_[2].text)) {
        take(line, window_[1].text, window_[2].text);
        used = 3;
    } else if (note_named()) {
        note("line " + std::to_string(window_[0].number) + ": not part of an element set");
    } else {
        ++result_.problems;
    }
    // the lines used go to the back, keeping their buffers for the lines to come
    std::rotate(window_, window_ + used, window_ + 3);
    pending_ -= used;
}

void TleFileReader::take(std::string_view name_line, std::string_view line1, std::string_view line2)
{
    CatalogueSatellite satellite{};
    TleProblem why;
    const bool good = read_tle_lines(line1, line2, satellite.elements, why);
    if (!good && !note_named()) {
        ++result_.problems;
        return;
    }
    const std::string name = name_of_set(name_line, line1);
    set_catalogue_name(satellite, name);
    if (!good) {
        // a set with neither a name nor a catalogue number goes by where it starts
        const std::int64_t first_line = window_[0].number;
        note((name.empty() ? "the set at line " + std::to_string(first_line) : std::string(satellite.name)) + ": " +
             why.text);
        return;
    }
    satellite.orbit_class = orbit_class_of(satellite.elements);
    if (satellites_.empty() && expected_bytes_ > 0) {
        // A set is two element lines of 69 columns at least with a line end between them; room
        // that no set takes is reserved, never touched.
        constexpr std::int64_t shortest_set = 139;
        constexpr std::int64_t most_reserved = 1 << 18;
        satellites_.reserve(static_cast<std::size_t>(std::min(expected_bytes_ / shortest_set + 1, most_reserved)));
    }
    if (satellites_.size() < static_cast<std::size_t>(catalogue_bodies))
        first_bodies_.push_back({std::string(trimmed(line1)), std::string(trimmed(line2))});
    satellites_.push_back(satellite);
}

bool TleFileReader::note_named() const
{
    return result_.skipped.size() < tle_problems_named;
}

void TleFileReader::note(std::string text)
{
    if (note_named()) result_.skipped.push_back(std::move(text));
    ++result_.problems;
}

void TleFileReader::end_of_lines()
{
    while (pending_ > 0) step();
}

TleFileResult TleFileReader::finish()
{
    end_of_lines();
    TleFileResult result = std::move(result_);
    result.satellites = static_cast<std::int32_t>(satellites_.size());
    if (satellites_.empty() || !is_tle_file()) return result;
    result.count = make_catalogue_scene(std::move(satellites_), first_bodies_);
    return result;
}

std::int64_t TleFileReader::count_sets()
{
    end_of_lines();
    return static_cast<std::int64_t>(satellites_.size());
}

TleFileResult read_tle_file(std::string_view text)
{
    TleFileReader reader;
    for_each_line(text, [&reader](std::string_view line) {
        reader.add_line(line);
        return true;
    });
    return reader.finish();
}

bool looks_like_tle_file(std::string_view text)
{
    bool element_lines = false;
    bool physical_line = false;
    for_each_line(text, [&](std::string_view line) {
        const LineKind kind = kind_of_line(line);
        element_lines = element_lines || kind == LineKind::Element;
        physical_line = kind == LineKind::Physical;
        return !physical_line;
    });
    return element_lines && !physical_line;
}
