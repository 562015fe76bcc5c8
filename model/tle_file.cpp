#include "model/tle_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/maths.h"
#include "model/scene.h"
#include "model/text_lines.h"
#include "model/tle_lines.h"

namespace {

constexpr double shipped_view_distance = 60000.0;  // km: the shipped scene's header
constexpr std::int32_t shipped_time_step = 1;     // s
constexpr double scale_per_km = 6.25e-6;          // the orbit file's scale for a view distance
constexpr double satellite_radius = 450.0;        // km: a few pixels at the shipped scale
constexpr double satellite_mass = 1000.0;         // kg: pulls nothing that shows

// The camera looks at the centre through 20 degrees vertically, and the scene is drawn at the
// scale of the shipped distance: at a distance D the picture shows radii up to
// D tan(10 deg) / (60000 * 6.25e-6). 10 % more keeps the apogee off the edge.
constexpr double half_field_tangent = 0.17632698070846498;  // tan(10 degrees)
constexpr double margin = 1.1;

constexpr double earth_mu = 398600.8;  // km^3 / s^2, the constant of the element sets' theory

// Distinct colours at full light, none of them the trails' yellow.
constexpr double palette[][3] = {
    {1.0, 0.35, 0.25}, {0.3, 1.0, 0.4},  {0.3, 0.85, 1.0}, {1.0, 0.35, 1.0},
    {1.0, 0.62, 0.15}, {0.65, 0.5, 1.0}, {0.7, 1.0, 0.2},  {1.0, 0.55, 0.72},
    {0.25, 0.55, 1.0}, {0.92, 0.92, 0.92}, {0.2, 0.9, 0.75}, {0.85, 0.7, 0.45},
};
constexpr int palette_size = sizeof palette / sizeof palette[0];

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

// A name as a printable text: bytes outside 32 - 126 would not draw in the bitmap font.
std::string printable(std::string_view s)
{
    std::string out;
    for (const char c : s) out += (c >= 32 && c <= 126) ? c : '?';
    return out;
}

// the name a set goes by: its name line, or the catalogue number of its first line
std::string name_of_set(std::string_view name_line, std::string_view line1)
{
    std::string_view name = trimmed(name_line);
    if (starts_with(name, "0 ")) name = trimmed(name.substr(2));
    if (name.empty()) name = trimmed(line1.substr(2, 5));
    return printable(name.substr(0, name_length));
}

void fill_body(Body& body, const CatalogueSatellite& satellite, std::string_view line1, std::string_view line2,
               int colour)
{
    const TleRecord& record = satellite.elements;
    body = Body{};
    body.motion = Sgp4;
    std::memcpy(body.name, satellite.name, strnlen(satellite.name, name_length));
    // The elements as the dialog shows them; the motion reads the lines themselves.
    body.omega = record.arg_perigee;
    body.ohm = record.raan;
    body.iota = record.inclination;
    body.M = record.mean_anomaly;
    body.e = record.eccentricity;
    body.n = record.mean_motion;
    body.epoch = record.epoch_year * 1000.0 + record.epoch_day;
    body.mass = satellite_mass;
    body.radius = satellite_radius;
    body.colour = Vector3{palette[colour % palette_size][0], palette[colour % palette_size][1],
                          palette[colour % palette_size][2]};
    const std::string_view lines[2] = {line1, line2};
    for (int k = 0; k < 2; ++k)
        std::memcpy(body.element_lines[k], lines[k].data(),
                    std::min<std::size_t>(lines[k].size(), element_line_length - 1));
}

void fill_earth(Body& body)
{
    body = Body{};
    std::memcpy(body.name, "Earth", 5);
    body.mass = 5.974e24;
    body.radius = 6378.1;
    body.colour = Vector3{0.2, 0.4, 1.0};
}

double apogee_km(const TleRecord& record)
{
    const double n = record.mean_motion * 2.0 * pi / 86400.0;  // rad / s
    if (!(n > 0.0)) return 0.0;
    return std::cbrt(earth_mu / (n * n)) * (1.0 + record.eccentricity);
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

// The apogee that the view is made to show: the largest of the described bodies', and the one
// that 99 % of the catalogue's orbits stay within, so that a few far-out orbits among thousands
// do not shrink all the others to a speck.
double apogee_to_show(const std::vector<CatalogueSatellite>& satellites)
{
    double largest = 0.0;
    std::vector<double> apogees;
    apogees.reserve(satellites.size());
    for (std::size_t i = 0; i < satellites.size(); ++i) {
        apogees.push_back(apogee_km(satellites[i].elements));
        if (i < static_cast<std::size_t>(catalogue_bodies)) largest = std::max(largest, apogees.back());
    }
    // the largest but the outermost hundredth, and never the outermost one of all: beyond the
    // bodies it may be a set whose orbit reaches far past the Moon
    const auto at = apogees.begin() + static_cast<std::ptrdiff_t>(0.99 * static_cast<double>(apogees.size() - 1));
    std::nth_element(apogees.begin(), at, apogees.end());
    return std::max(largest, *at);
}

}  // namespace

double view_distance_for_apogee(double apogee_km)
{
    const double shipped_scale = shipped_view_distance * scale_per_km;
    return std::max(shipped_view_distance, apogee_km * margin * shipped_scale / half_field_tangent);
}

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
    if (!good) {
        // a set with neither a name nor a catalogue number goes by where it starts
        const std::int64_t first_line = window_[0].number;
        note((name.empty() ? "the set at line " + std::to_string(first_line) : name) + ": " + why.text);
        return;
    }
    std::memcpy(satellite.name, name.data(), std::min<std::size_t>(name.size(), name_length));
    satellite.orbit_class = orbit_class_of(satellite.elements);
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

TleFileResult TleFileReader::finish()
{
    while (pending_ > 0) step();
    TleFileResult result = std::move(result_);
    result.satellites = static_cast<std::int32_t>(satellites_.size());
    if (satellites_.empty() || !is_tle_file()) return result;

    const int shown = static_cast<int>(first_bodies_.size());
    fill_earth(body_table[0]);
    for (int k = 0; k < shown; ++k)
        fill_body(body_table[k + 1], satellites_[k], first_bodies_[k].line1, first_bodies_[k].line2, k);
    result.count = shown + 1;

    view_distance = view_distance_for_apogee(apogee_to_show(satellites_));
    time_step = shipped_time_step;
    // The scale is chosen for the camera where it stands: at start it is placed at the view
    // distance afterwards; a file loaded later leaves it where it is (as for orbit files), so
    // the scale makes up the difference and the orbits fit either way.
    const double camera = std::hypot(view_eye.x, view_eye.y, view_eye.z);
    const double camera_distance = camera > 0.0 && std::isfinite(camera) ? camera : view_distance;
    scene_scale = shipped_view_distance * scale_per_km * camera_distance / view_distance;
    replace_catalogue(std::move(satellites_));
    return result;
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
