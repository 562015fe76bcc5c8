// SPDX-License-Identifier: MIT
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

constexpr double sun_radius = 695700.0;  // km, the IAU's nominal solar radius

// How far a body at position (km, model frame) stands outside the Earth's umbra at days since
// 1970, km: its distance from the surface of the cone that touches both the Sun and the Earth
// (of its equatorial radius) behind the Earth, negative inside it. The cone narrows to a point
// some 1.4 million km out; beyond that, and anywhere on the Sun's side of the Earth, a body is
// in sunlight. The half-lit fringe about the cone (the penumbra) counts as sunlight, and the
// atmosphere's widening of the shadow (some 2 %) is left out: near the edge the truth can
// differ by a few seconds of a pass.
double umbra_margin(const Vector3& position, double days_since_1970);
// whether the body is in sunlight: outside the umbra
bool in_sunlight(const Vector3& position, double days_since_1970);
