// SPDX-License-Identifier: MIT
// Places on and above the Earth as latitude, longitude and height on the WGS-84 ellipsoid, and
// back: the sub-point under a satellite, an observer's place. Pure arithmetic on plain values;
// Earth-fixed positions are in km (orbit/sidereal.h turns them into the scene).
#pragma once

#include "model/types.h"

constexpr double wgs84_equatorial_radius = 6378.137;        // km
constexpr double wgs84_flattening = 1.0 / 298.257223563;
constexpr double wgs84_polar_radius = wgs84_equatorial_radius * (1.0 - wgs84_flattening);  // km

struct GeodeticPoint {
    double latitude = 0.0;   // geodetic, radians, -pi/2 - pi/2
    double longitude = 0.0;  // radians, east positive, -pi - pi
    double height = 0.0;     // km above the ellipsoid, along its normal
};
// the same place to the bit: what was worked out for one holds for the other
inline bool same_place(const GeodeticPoint& a, const GeodeticPoint& b)
{
    return a.latitude == b.latitude && a.longitude == b.longitude && a.height == b.height;
}

// The geodetic point of an Earth-fixed position (km). Exact to well under a millimetre at any
// height from the Earth's centre out; the centre itself gives latitude 0 and height -a.
GeodeticPoint geodetic_of_earth_fixed(const Vector3& fixed);
// the Earth-fixed position (km) of a geodetic point
Vector3 earth_fixed_of_geodetic(const GeodeticPoint& point);

// The geodetic latitude alone (radians) of an Earth-fixed position (km), in one closed step
// (Bowring's) instead of the iteration above: within 1e-6 degrees of it (some 10 cm) from the
// ground out to twice the geostationary distance, for drawing many points a frame. On the axis
// it is the pole on the side of z; the centre gives 0.
double geodetic_latitude_quick(const Vector3& fixed);
