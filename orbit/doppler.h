// SPDX-License-Identifier: MIT
// The frequency a ground station hears from a satellite that sends on a known one: shifted by
// the satellite's motion along the line of sight. Pure arithmetic on plain values.
//
// First order in v/c: the received frequency is f (1 - v/c), v the range rate (positive while
// the satellite draws away). A low satellite's v/c is below 3e-5, so the terms left out (of the
// order of (v/c)^2, with the relativistic ones of the same order) are under a millionth of the
// shift, a fraction of a hertz even at 10 GHz.
#pragma once

constexpr double speed_of_light = 299792.458;  // km/s, exact by the metre's definition

struct Doppler {
    double received_hz = 0.0;  // what the ground station hears
    double shift_hz = 0.0;     // received - sent: positive while the satellite comes nearer
};

// the frequency sent_hz as heard at a range rate of range_rate km/s (orbit/look_angles.h)
Doppler doppler_at(double sent_hz, double range_rate);
