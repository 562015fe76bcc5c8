// SPDX-License-Identifier: MIT
// The scene of a file of element sets.
#include "model/catalogue_scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/maths.h"
#include "model/scene.h"

namespace {

constexpr double shipped_view_distance = 60000.0;  // km: the shipped scene's header
// The largest view distance a fit gives, km: well inside the frame's far plane (6,000,000 km),
// which an orbit reaching past some 2.5 million km would otherwise push the camera beyond.
constexpr double farthest_fitted_view = 5.0e6;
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

void fill_body(Body& body, const CatalogueSatellite& satellite, const CatalogueBodyLines& lines, int colour)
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
    const std::string* both[2] = {&lines.line1, &lines.line2};
    for (int k = 0; k < 2; ++k)
        std::memcpy(body.element_lines[k], both[k]->data(),
                    std::min<std::size_t>(both[k]->size(), element_line_length - 1));
}

void fill_earth(Body& body)
{
    body = Body{};
    std::memcpy(body.name, "Earth", 5);
    body.mass = 5.974e24;
    body.radius = 6378.1;
    body.colour = Vector3{0.2, 0.4, 1.0};
}

OrbitCheck orbit_check = nullptr;

double apogee_km(const TleRecord& record)
{
    const double n = record.mean_motion * 2.0 * pi / 86400.0;  // rad / s
    if (!(n > 0.0)) return 0.0;
    return std::cbrt(earth_mu / (n * n)) * (1.0 + record.eccentricity);
}

// The apogee that the view is made to show: the largest of the bodies' (the orbit file's own), and the one
// that 99 % of the catalogue's orbits stay within, so that a few far-out orbits among thousands
// do not shrink all the others to a speck. Sets the model refuses are drawn nowhere and count
// for nothing (a mean motion of 1e-8 would reach 20 million km).
double apogee_to_show(const std::vector<CatalogueSatellite>& satellites)
{
    double largest = 0.0;
    std::vector<double> apogees;
    apogees.reserve(satellites.size());
    for (std::size_t i = 0; i < satellites.size(); ++i) {
        if (orbit_check && !orbit_check(satellites[i].elements)) continue;
        apogees.push_back(apogee_km(satellites[i].elements));
        if (i < static_cast<std::size_t>(catalogue_bodies)) largest = std::max(largest, apogees.back());
    }
    if (apogees.empty()) return 0.0;
    // the largest but the outermost hundredth, and never the outermost one of all: beyond the
    // bodies it may be a set whose orbit reaches far past the Moon
    const auto at = apogees.begin() + static_cast<std::ptrdiff_t>(0.99 * static_cast<double>(apogees.size() - 1));
    std::nth_element(apogees.begin(), at, apogees.end());
    return std::max(largest, *at);
}

}  // namespace

void set_catalogue_orbit_check(OrbitCheck check)
{
    orbit_check = check;
}

double view_distance_for_apogee(double apogee_km)
{
    const double shipped_scale = shipped_view_distance * scale_per_km;
    return std::clamp(apogee_km * margin * shipped_scale / half_field_tangent, shipped_view_distance,
                      farthest_fitted_view);
}

std::int32_t make_catalogue_scene(std::vector<CatalogueSatellite>&& satellites,
                                  const std::vector<CatalogueBodyLines>& lines)
{
    if (satellites.empty()) return 0;
    const int shown = static_cast<int>(std::min<std::size_t>(satellites.size(), catalogue_bodies));
    static const CatalogueBodyLines none;
    fill_earth(body_table[0]);
    for (int k = 0; k < shown; ++k)
        fill_body(body_table[k + 1], satellites[static_cast<std::size_t>(k)],
                  static_cast<std::size_t>(k) < lines.size() ? lines[static_cast<std::size_t>(k)] : none, k);

    view_distance = view_distance_for_apogee(apogee_to_show(satellites));
    time_step = shipped_time_step;
    // The scale is chosen for the camera where it stands: at start it is placed at the view
    // distance afterwards; a file loaded later leaves it where it is (as for orbit files), so
    // the scale makes up the difference and the orbits fit either way.
    const double camera = std::hypot(view_eye.x, view_eye.y, view_eye.z);
    const double camera_distance = camera > 0.0 && std::isfinite(camera) ? camera : view_distance;
    scene_scale = shipped_view_distance * scale_per_km * camera_distance / view_distance;
    replace_catalogue(std::move(satellites));
    return shown + 1;
}
