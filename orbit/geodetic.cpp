// SPDX-License-Identifier: MIT
#include "orbit/geodetic.h"

#include <cmath>

namespace {

constexpr double e2 = wgs84_flattening * (2.0 - wgs84_flattening);  // first eccentricity squared
// the second eccentricity squared, (a^2 - b^2) / b^2
constexpr double second_e2 = e2 / ((1.0 - wgs84_flattening) * (1.0 - wgs84_flattening));

// the radius of curvature in the prime vertical at a latitude whose sine is s, km
double prime_vertical_radius(double s)
{
    return wgs84_equatorial_radius / std::sqrt(1.0 - e2 * s * s);
}

}  // namespace

GeodeticPoint geodetic_of_earth_fixed(const Vector3& fixed)
{
    GeodeticPoint out;
    const double p = std::hypot(fixed.x, fixed.y);  // from the axis, km
    out.longitude = std::atan2(fixed.y, fixed.x);
    // The latitude is the fixed point of phi = atan2(z + e2 N(phi) sin phi, p). Starting from
    // the geocentric latitude, each step gains some three digits at the heights of orbits and
    // more near the ground: eight steps leave nothing to gain in a double.
    double latitude = std::atan2(fixed.z, p * (1.0 - e2));
    for (int i = 0; i < 8; ++i) {
        const double s = std::sin(latitude);
        latitude = std::atan2(fixed.z + e2 * prime_vertical_radius(s) * s, p);
    }
    out.latitude = latitude;
    // Along the normal, measured from the ellipsoid; this form has no division by cos phi, so
    // it holds at the poles too.
    const double s = std::sin(latitude);
    const double c = std::cos(latitude);
    out.height = p * c + fixed.z * s - wgs84_equatorial_radius * std::sqrt(1.0 - e2 * s * s);
    return out;
}

Vector3 earth_fixed_of_geodetic(const GeodeticPoint& point)
{
    const double s = std::sin(point.latitude);
    const double c = std::cos(point.latitude);
    const double n = prime_vertical_radius(s);
    return Vector3{(n + point.height) * c * std::cos(point.longitude),
                   (n + point.height) * c * std::sin(point.longitude),
                   (n * (1.0 - e2) + point.height) * s};
}

double geodetic_latitude_quick(const Vector3& fixed)
{
    constexpr double a = wgs84_equatorial_radius;
    constexpr double b = wgs84_polar_radius;
    // square roots rather than std::hypot, which guards against overflows that distances in
    // kilometres never come near, at several times the cost
    const double p = std::sqrt(fixed.x * fixed.x + fixed.y * fixed.y);
    // the parametric latitude of the point's direction, as its sine and cosine
    const double u = fixed.z * a;
    const double v = p * b;
    const double r = std::sqrt(u * u + v * v);
    if (!(r > 0.0)) return 0.0;
    const double s = u / r;
    const double c = v / r;
    return std::atan2(fixed.z + second_e2 * b * s * s * s, p - e2 * a * c * c * c);
}
