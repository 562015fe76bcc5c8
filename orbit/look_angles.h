// SPDX-License-Identifier: MIT
// Where to look from a place on the ground: the azimuth, elevation, range and range rate of a
// body from an observer on the WGS-84 ellipsoid, and the geodetic point under a body. Pure
// arithmetic on plain values; positions come in the model frame (TEME for an SGP4 body) with
// the sidereal angle of their time (orbit/sidereal.h).
//
// The angles are geometric: the straight line from the observer to the body, with no
// refraction by the air (which lifts a body on the horizon by about half a degree) and no
// light time.
#pragma once

#include "model/types.h"
#include "orbit/geodetic.h"

// An observer, with what every look from the place needs worked out once: its Earth-fixed
// position and the unit vectors of its horizon (east, north) and of its zenith (the
// ellipsoid's normal), all in the Earth-fixed frame.
struct Observer {
    GeodeticPoint place;
    Vector3 position;  // Earth-fixed, km
    Vector3 east, north, up;
};

Observer observer_at(const GeodeticPoint& place);

struct LookAngles {
    double azimuth = 0.0;     // radians 0 - 2 pi, from north through east
    double elevation = 0.0;   // radians -pi/2 - pi/2 above the observer's horizon plane
    double range = 0.0;       // km from the observer
    double range_rate = 0.0;  // km/s, positive while the body draws away
};

// The look from the observer at a body at position (km) moving with velocity (km/s), both in
// the model frame, when the Earth stands at the sidereal angle gmst (radians). The range rate
// is taken against the turning ground. A body at the observer's very place gives azimuth 0
// and elevation pi/2.
LookAngles look_angles(const Observer& observer, const Vector3& position, const Vector3& velocity,
                       double gmst);

// The sine of the elevation alone of a body at position (km, model frame) at the sidereal
// angle gmst: what the pass search follows, since it is smooth where the elevation itself
// turns sharply, through the zenith.
double elevation_sine(const Observer& observer, const Vector3& position, double gmst);
// the same of a body at an Earth-fixed position (km)
double elevation_sine_of_fixed(const Observer& observer, const Vector3& fixed);

// the geodetic point under a body at position (km, model frame) at the sidereal angle gmst
GeodeticPoint sub_point(const Vector3& position, double gmst);
