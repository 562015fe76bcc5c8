// SPDX-License-Identifier: MIT
// The Earth's turning: the Greenwich mean sidereal angle, and the turn between the frame of the
// motion models (TEME, and the equatorial frame of the Kepler elements, which the scene treats
// alike) and the frame fixed in the Earth. Pure arithmetic on plain values.
//
// The angle is the IAU 1982 expression that SGP4's frame is defined with, taken at UTC as if it
// were UT1 (they differ by under a second, some 0.004 degrees of the Earth's turn). Polar motion
// is left out: the Earth-fixed frame's z axis is the model frame's.
#pragma once

#include "model/types.h"

// The rate of the sidereal angle below, radians per second: 1.00273790935 turns a day. Its
// change over a century (a part in 10^9) is below anything that uses it.
constexpr double earth_turn_rate = 7.292115855306592e-5;

// Greenwich mean sidereal angle, radians 0 - 2 pi, at days since 1970-01-01 00:00 UTC
double greenwich_sidereal(double days_since_1970);

// a vector of the model frame in the Earth-fixed frame at the sidereal angle gmst (radians)
Vector3 earth_fixed_of_model_frame(const Vector3& v, double gmst);
// the inverse turn: an Earth-fixed vector in the model frame
Vector3 model_frame_of_earth_fixed(const Vector3& v, double gmst);

// a position of the scene (km) in the Earth-fixed frame at seconds since 1970: the scene's turn
// by the obliquity taken back, then the Earth's
Vector3 earth_fixed_of_scene(const Vector3& scene, double seconds_since_1970);
// an Earth-fixed position (km) at seconds since 1970 in the scene
Vector3 scene_of_earth_fixed(const Vector3& fixed, double seconds_since_1970);
