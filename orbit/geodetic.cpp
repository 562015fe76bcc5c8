#include "orbit/geodetic.h"

#include <cmath>

namespace {

constexpr double e2 = wgs84_flattening * (2.0 - wgs84_flattening);  // first eccentricity squared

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
