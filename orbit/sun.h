// Where the Sun stands, to about 0.01 degree from 1950 to 2050: the low-precision solar
// coordinates of the Astronomical Almanac. Enough to light the Earth's day side and to tell
// whether a satellite or an observer is in sunlight. Pure arithmetic on plain values.
#pragma once

#include "model/types.h"

constexpr double astronomical_unit = 149597870.7;  // km

// The unit vector toward the Sun from the Earth's centre in the model frame (the mean equator
// and equinox of the date, which TEME is to within 0.005 degrees), at days since 1970-01-01
// 00:00 UTC. UTC is taken for the dynamical time the formulae want: the minute between them
// moves the Sun by 0.0008 degrees.
Vector3 sun_direction(double days_since_1970);
// the Sun's distance from the Earth's centre, km, at days since 1970
double sun_distance(double days_since_1970);

// Whether a body at position (km, model frame) is in sunlight at days since 1970: outside the
// Earth's shadow, taken as a cylinder of the Earth's equatorial radius behind the Earth, away
// from the Sun. The true shadow narrows to a point 1.4 million km out and has a half-lit
// fringe; at the heights of low orbits the cylinder puts its edge up to some 30 km wrong,
// a few seconds of a pass.
bool in_sunlight(const Vector3& position, double days_since_1970);
