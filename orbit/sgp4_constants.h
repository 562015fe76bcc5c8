// SPDX-License-Identifier: MIT
// The constants of the SGP4 model: WGS-72, the Earth model the element sets are fitted with, and
// the units the theory works in. Plain values, no code: every build of the model's arithmetic
// (orbit/sgp4_terms.h, orbit/sgp4_lanes.h) reads them from here.
#pragma once

#include "model/maths.h"

namespace sgp4_terms {

using ::pi;
using ::two_pi;
constexpr double two_thirds = 2.0 / 3.0;

// WGS-72, the Earth model the element sets are fitted with. The theory measures lengths in
// Earth radii and time in minutes.
constexpr double earth_radius_km = 6378.135;
constexpr double earth_mu = 398600.8;     // km^3 / s^2
constexpr double j2 = 0.001082616;        // zonal harmonics, no unit
constexpr double j3 = -0.00000253881;
constexpr double j4 = -0.00000165597;
constexpr double j3_over_j2 = j3 / j2;
// sqrt(mu) in Earth radii^(3/2) per minute, its inverse, and one Earth radius per minute in
// km/s. Defined once, in the baseline build (orbit/sgp4.cpp): a build for wider processors must
// not run an initialiser of its own before anyone has asked which processor this is.
extern const double xke;
extern const double inverse_xke;
extern const double velocity_unit_km_s;

constexpr double minutes_per_day = 1440.0;
constexpr double earth_rotation = 4.37526908801129966e-3;  // rad / min
// JD 2440587.5 (1970-01-01 00:00) less JD 2433281.5 (1949-12-31 00:00), the deep-space epoch
constexpr double days_1950_to_1970 = 7306.0;

// The steps of the propagation that every build takes alike.
// Up to these turns the series of sin and cos of turned() are exact in doubles (the first terms left
// out are under 1e-20): to the 9th and 8th powers up to 1/64, the 13th and 12th up to 1/8.
constexpr double small_turn = 1.0 / 64.0;  // radians
constexpr double moderate_turn = 1.0 / 8.0;
constexpr double small_cos_guard = 1.5e-12;  // keeps 1 + cos i from zero at 180 degrees
// Kepler's equation: solved to this step, in at most so many steps of at most so many radians
constexpr double kepler_tolerance = 1.0e-12;
constexpr int kepler_iterations = 10;
constexpr double kepler_largest_step = 0.95;  // radians
// the Sun and the Moon as the deep-space theory's periodic terms see them
constexpr double solar_eccentricity = 0.01675;
constexpr double lunar_eccentricity = 0.05490;
constexpr double solar_mean_motion = 1.19459e-5;   // rad / min
constexpr double lunar_mean_motion = 1.5835218e-4; // rad / min
// the resonance's integrator: steps of so many minutes from the epoch, a checkpoint kept every
// so many steps (32 days) for time run back to start from
constexpr double integration_step = 720.0;  // minutes
constexpr double half_step_squared = integration_step * integration_step / 2.0;
constexpr int checkpoint_steps = 64;

}  // namespace sgp4_terms
