// SPDX-License-Identifier: MIT
// Placing a body on the orbit its elements describe, at a given time, by Kepler's equation
// about the Earth.
#pragma once

#include "model/scene.h"

constexpr double gravitational_constant = 6.672e-11;  // G, m^3 kg^-1 s^-2
constexpr double earth_mass = 5.974e24;               // kg: the central mass of every orbit
constexpr double obliquity = 0.40904932613140704;     // radians (23.4368 degrees): the final turn about x
constexpr double seconds_per_day = 86400.0;
constexpr int kepler_iterations = 5;                  // fixed-point steps, no convergence test

// seconds since 1970-01-01 00:00 UTC (whole ones from the clock, or with a fraction from the
// real-time clock) as the days propagate_kepler takes: the three factors applied in this order,
// as the clock has always been converted
inline double placement_days(double seconds)
{
    return seconds * (1.0 / 60.0) * (1.0 / 60.0) * (1.0 / 24.0);
}

// Writes body.position (km) for the time t in days since 1970-01-01 00:00 UTC. Nothing else
// changes, whatever the motion kind. Elements with no finite position (n <= 0, e >= 1, any
// element or t not finite) leave the position as it was, and the result is false.
bool propagate_kepler(Body& body, double t);

// a vector of the elements' equatorial frame in the scene's frame: the turn about x by the
// obliquity that every placement ends with
Vector3 turned_by_obliquity(const Vector3& v);
// the inverse turn: a vector of the scene in the elements' equatorial frame
Vector3 turned_back_by_obliquity(const Vector3& v);

// the position in the frame of the elements, before the final turn by the obliquity; false
// (and out untouched) for elements with no finite position
bool kepler_element_frame_position(const Body& body, double t, Vector3& out);

// The body's epoch in days since 1970-01-01 00:00 UTC. Two-digit years 57 - 99 are 1957 - 1999,
// 00 - 56 are 2000 - 2056, and 100 or more count years since 1900; day 1.0 is 1 January 00:00.
// calendar is a copy of the body's epoch_calendar, which the conversion starts from.
double epoch_to_days(const Body& body, CalendarRecord calendar);
