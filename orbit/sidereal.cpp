// SPDX-License-Identifier: MIT
#include "orbit/sidereal.h"

#include <cmath>

#include "model/maths.h"
#include "orbit/kepler.h"

namespace {

constexpr double j2000_days_since_1970 = 10957.5;  // 2000-01-01 12:00

}  // namespace

double greenwich_sidereal(double days_since_1970)
{
    const double centuries = (days_since_1970 - j2000_days_since_1970) / 36525.0;
    // seconds of sidereal time
    const double seconds = -6.2e-6 * centuries * centuries * centuries +
                           0.093104 * centuries * centuries +
                           (876600.0 * 3600.0 + 8640184.812866) * centuries + 67310.54841;
    double angle = std::fmod(radians(seconds) / 240.0, two_pi);  // 240 s of time per degree
    if (angle < 0.0) angle += two_pi;
    return angle;
}

Vector3 earth_fixed_of_model_frame(const Vector3& v, double gmst)
{
    const double c = std::cos(gmst);
    const double s = std::sin(gmst);
    return Vector3{c * v.x + s * v.y, -s * v.x + c * v.y, v.z};
}

Vector3 model_frame_of_earth_fixed(const Vector3& v, double gmst)
{
    const double c = std::cos(gmst);
    const double s = std::sin(gmst);
    return Vector3{c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}

Vector3 earth_fixed_of_scene(const Vector3& scene, double seconds_since_1970)
{
    return earth_fixed_of_model_frame(turned_back_by_obliquity(scene),
                                      greenwich_sidereal(seconds_since_1970 / seconds_per_day));
}

Vector3 scene_of_earth_fixed(const Vector3& fixed, double seconds_since_1970)
{
    return turned_by_obliquity(
        model_frame_of_earth_fixed(fixed, greenwich_sidereal(seconds_since_1970 / seconds_per_day)));
}
