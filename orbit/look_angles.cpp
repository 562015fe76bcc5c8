// SPDX-License-Identifier: MIT
#include "orbit/look_angles.h"

#include <cmath>

#include "model/maths.h"
#include "orbit/sidereal.h"
#include "orbit/vector.h"

namespace {


}  // namespace

Observer observer_at(const GeodeticPoint& place)
{
    Observer o;
    o.place = place;
    o.position = earth_fixed_of_geodetic(place);
    const double sin_lat = std::sin(place.latitude), cos_lat = std::cos(place.latitude);
    const double sin_lon = std::sin(place.longitude), cos_lon = std::cos(place.longitude);
    o.east = Vector3{-sin_lon, cos_lon, 0.0};
    o.north = Vector3{-sin_lat * cos_lon, -sin_lat * sin_lon, cos_lat};
    o.up = Vector3{cos_lat * cos_lon, cos_lat * sin_lon, sin_lat};
    return o;
}

LookAngles look_angles(const Observer& observer, const Vector3& position, const Vector3& velocity,
                       double gmst)
{
    const Vector3 fixed = earth_fixed_of_model_frame(position, gmst);
    // The ground turns under the body: its velocity over the ground is the model frame's less
    // the turn's own motion at its place, w x r with w along z.
    const Vector3 over_ground = vec3_sub(
        earth_fixed_of_model_frame(velocity, gmst),
        Vector3{-earth_turn_rate * fixed.y, earth_turn_rate * fixed.x, 0.0});
    const Vector3 line = vec3_sub(fixed, observer.position);

    LookAngles out;
    out.range = vec3_length(line);
    if (out.range == 0.0) {
        out.elevation = two_pi / 4.0;
        return out;
    }
    const double east = vec3_dot(line, observer.east);
    const double north = vec3_dot(line, observer.north);
    const double up = vec3_dot(line, observer.up);
    // atan2 of the height over the horizontal distance holds its precision at the zenith,
    // where an arcsine of up / range would not
    out.elevation = std::atan2(up, std::hypot(east, north));
    out.azimuth = std::atan2(east, north);
    if (out.azimuth < 0.0) out.azimuth += two_pi;
    out.range_rate = vec3_dot(line, over_ground) / out.range;
    return out;
}

double elevation_sine(const Observer& observer, const Vector3& position, double gmst)
{
    return elevation_sine_of_fixed(observer, earth_fixed_of_model_frame(position, gmst));
}

double elevation_sine_of_fixed(const Observer& observer, const Vector3& fixed)
{
    const Vector3 line = vec3_sub(fixed, observer.position);
    const double range = vec3_length(line);
    return range > 0.0 ? vec3_dot(line, observer.up) / range : 1.0;
}

GeodeticPoint sub_point(const Vector3& position, double gmst)
{
    return geodetic_of_earth_fixed(earth_fixed_of_model_frame(position, gmst));
}
