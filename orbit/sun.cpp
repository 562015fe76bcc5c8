// SPDX-License-Identifier: MIT
#include "orbit/sun.h"

#include <algorithm>
#include <cmath>

#include "model/maths.h"
#include "orbit/geodetic.h"

namespace {

constexpr double j2000_days_since_1970 = 10957.5;  // 2000-01-01 12:00

// the Sun's mean anomaly, radians, at n days from J2000.0
double mean_anomaly(double n)
{
    return radians(std::fmod(357.528 + 0.9856003 * n, 360.0));
}

}  // namespace

Vector3 sun_direction(double days_since_1970)
{
    const double n = days_since_1970 - j2000_days_since_1970;
    const double mean_longitude = std::fmod(280.460 + 0.9856474 * n, 360.0);  // degrees
    const double g = mean_anomaly(n);
    const double longitude =
        radians(mean_longitude + 1.915 * std::sin(g) + 0.020 * std::sin(2.0 * g));  // ecliptic
    const double tilt = radians(23.439 - 0.0000004 * n);  // obliquity of the ecliptic of date
    return Vector3{std::cos(longitude), std::cos(tilt) * std::sin(longitude),
                   std::sin(tilt) * std::sin(longitude)};
}

double sun_distance(double days_since_1970)
{
    const double g = mean_anomaly(days_since_1970 - j2000_days_since_1970);
    return (1.00014 - 0.01671 * std::cos(g) - 0.00014 * std::cos(2.0 * g)) * astronomical_unit;
}

double umbra_margin(const Vector3& position, double days_since_1970)
{
    const Vector3 sun = sun_direction(days_since_1970);
    const double toward_sun = position.x * sun.x + position.y * sun.y + position.z * sun.z;  // km
    const Vector3 across{position.x - toward_sun * sun.x, position.y - toward_sun * sun.y,
                         position.z - toward_sun * sun.z};
    const double aside = std::sqrt(across.x * across.x + across.y * across.y + across.z * across.z);
    // The cone's half angle; its radius is R / cos(half angle) in the plane through the
    // Earth's centre square to the Sun, and shrinks by tan(half angle) per km behind it.
    const double sine = (sun_radius - wgs84_equatorial_radius) / sun_distance(days_since_1970);
    const double cosine = std::sqrt(1.0 - sine * sine);
    const double radius = (wgs84_equatorial_radius - (-toward_sun) * sine) / cosine;
    const double outside = (aside - radius) * cosine;  // the distance to the cone's surface
    // On the Sun's side nothing is shadowed; the largest of the two keeps the margin continuous
    // where a body crosses the plane above the ground.
    return toward_sun >= 0.0 ? std::max(outside, toward_sun) : outside;
}

bool in_sunlight(const Vector3& position, double days_since_1970)
{
    return umbra_margin(position, days_since_1970) > 0.0;
}
