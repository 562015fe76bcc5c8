// SPDX-License-Identifier: MIT
// The world map's geometry: the map's rectangle and its points, and a footprint's outline and
// its ground along each meridian, as geodetic latitudes and longitudes. Nothing here draws, so
// that it is tested without a display.
#include "render/map_geometry.h"

#include <algorithm>
#include <cmath>

#include "model/maths.h"
#include "orbit/geodetic.h"
#include "orbit/vector.h"

namespace {

// The geodetic latitude of the ground point whose direction from the centre has the geocentric
// latitude psi.
double geodetic_of_geocentric(double psi)
{
    constexpr double flat = (1.0 - wgs84_flattening) * (1.0 - wgs84_flattening);
    return std::atan2(std::sin(psi), std::cos(psi) * flat);
}

// the unit vector along v (vec3_normalize scales its argument in place)
Vector3 unit(Vector3 v)
{
    return vec3_normalize(v);
}

}  // namespace

MapArea map_area(int width, int height)
{
    // whole pixels, an even width, so that the picture kept from frame to frame fits it exactly
    MapArea area;
    const int w = std::max(width, 0);
    const int h = std::max(height, 0);
    const int map_height = std::min(w / 2, h);
    area.width = 2.0 * map_height;
    area.height = map_height;
    area.left = (w - 2 * map_height) / 2;
    area.bottom = (h - map_height) / 2;
    return area;
}

void map_point(const MapArea& area, double latitude, double longitude, double& x, double& y)
{
    x = area.left + (longitude + pi) / (2 * pi) * area.width;
    y = area.bottom + (latitude + pi / 2) / pi * area.height;
}

MapFootprint footprint_on_map(const Vector3& centre, double angle, int points)
{
    MapFootprint out;
    if (points < 3 || !(angle > 0.0) || !(angle < pi / 2)) return out;
    const Vector3 u = unit(centre);
    // which pole the footprint holds, if any
    if (u.z > std::cos(angle)) out.pole = 1;
    else if (u.z < -std::cos(angle)) out.pole = -1;
    // two directions square to u and to each other, whatever u is
    const Vector3 helper = std::fabs(u.z) < 0.9 ? Vector3{0, 0, 1} : Vector3{1, 0, 0};
    const Vector3 e1 = unit(vec3_cross(u, helper));
    const Vector3 e2 = vec3_cross(u, e1);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    double previous = 0.0;
    for (int k = 0; k < points; ++k) {
        const double theta = 2 * pi * k / points;
        const Vector3 d{u.x * c + s * (e1.x * std::cos(theta) + e2.x * std::sin(theta)),
                        u.y * c + s * (e1.y * std::cos(theta) + e2.y * std::sin(theta)),
                        u.z * c + s * (e1.z * std::cos(theta) + e2.z * std::sin(theta))};
        const double longitude = std::atan2(d.y, d.x);
        const double running = k == 0 ? longitude : previous + std::remainder(longitude - previous, 2 * pi);
        out.latitude.push_back(geodetic_of_geocentric(std::atan2(d.z, std::hypot(d.x, d.y))));
        out.longitude.push_back(running);
        previous = running;
    }
    if (out.pole != 0) {
        // once round the pole: the outline is a line across the map from west to east, which
        // ends where it began, a turn on
        if (out.longitude.back() < out.longitude.front()) {
            std::reverse(out.latitude.begin(), out.latitude.end());
            std::reverse(out.longitude.begin(), out.longitude.end());
        }
        out.latitude.push_back(out.latitude.front());
        out.longitude.push_back(out.longitude.front() + 2 * pi);
    }
    return out;
}

bool footprint_on_meridian(const Vector3& centre, double angle, double longitude, double& south, double& north)
{
    // Along the meridian, p(psi) = (cos psi cos lon, cos psi sin lon, sin psi), and
    // p . u = a cos psi + b sin psi = r cos(psi - alpha): the ground within angle of u is where
    // that is at least cos(angle), |psi - alpha| <= delta, one arc of the meridian's great
    // circle, cut to its half from pole to pole. With alpha in -pi - pi and delta at most pi/2,
    // the arc meets that half, if at all, without going round the circle.
    const Vector3 u = unit(centre);
    const double a = u.x * std::cos(longitude) + u.y * std::sin(longitude);
    const double b = u.z;
    const double r = std::hypot(a, b);
    const double c = std::cos(angle);
    if (!(r > 0.0) || r < c || !(c >= 0.0)) return false;
    const double alpha = std::atan2(b, a);
    const double delta = std::acos(std::min(1.0, c / r));
    const double low = std::max(alpha - delta, -pi / 2);
    const double high = std::min(alpha + delta, pi / 2);
    if (low > high) return false;
    south = geodetic_of_geocentric(low);
    north = geodetic_of_geocentric(high);
    return true;
}
