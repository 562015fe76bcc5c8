// SPDX-License-Identifier: MIT
// The SGP4 motion model for bodies given by a two-line element set: the near-earth theory
// (SGP4) for periods under 225 minutes and the deep-space theory (SDP4, with lunar and solar
// terms and the resonances of 12-hour and 24-hour orbits) for the rest. It follows Hoots and
// Roehrich's report of 1980 as corrected by Vallado, Crawford, Hujsak and Kelso in 2006, with
// WGS-72 constants and the improved mode of operation of the deep-space part.
//
// Pure arithmetic on plain records: sgp4_init does everything that does not depend on the time
// once, sgp4_propagate gives the position and velocity at one time. Positions are in the TEME
// frame (true equator, mean equinox of the epoch), in km and km/s. Nothing allocates or throws.
// The one state kept between calls is a resonant orbit's integrator, in the model itself, so
// that a call far from the epoch goes on from where the last one stopped. It changes no answer,
// only how soon it comes, so sgp4_propagate takes the model as const; but a model, const or
// not, is one body's and used by one thread at a time. Copies are independent.
#pragma once

#include <cstdint>

#include "model/tle_lines.h"
#include "model/types.h"

// The model's own failure codes keep their published numbers (1 - 4, 6); the others are this
// program's additions for elements or times the model cannot take at all.
enum class Sgp4Result : std::int32_t {
    Ok = 0,
    MeanEccentricity = 1,         // the mean eccentricity left [-0.001, 1)
    NegativeMeanMotion = 2,       // the mean motion fell to zero or below
    PerturbedEccentricity = 3,    // lunar-solar terms carried the eccentricity out of [0, 1]
    NegativeSemiLatusRectum = 4,  // the orbit's semi-latus rectum fell below zero
    Decayed = 6,                  // the body is below the Earth's surface
    InvalidElements = 10,         // sgp4_init only: elements not finite, e outside [0, 1),
                                  // n not above 0, or inclination outside 0 - 180 degrees
    TimeOutOfRange = 11,          // the time is not finite or beyond sgp4_max_minutes
    NoFiniteResult = 12,          // the arithmetic gave no finite position (extreme elements)
    NotInitialised = 13,          // sgp4_propagate on a model that sgp4_init did not accept
};

// a short text of a result for messages, such as "decayed (below the Earth's surface)"
const char* sgp4_result_text(Sgp4Result result);

// |minutes since the epoch| at most: 100 years. A resonant deep-space orbit is integrated in
// steps of 720 minutes from its epoch, so the bound also bounds the time of the first call out
// there: about 73,000 steps, 2 - 5 ms, at the ends. The theory means nothing that far out anyway.
constexpr double sgp4_max_minutes = 100.0 * 365.25 * 1440.0;

// the sine and cosine of one angle
struct Sgp4SinCos {
    double s, c;
};

// The resonance integrator's state after a whole number of its steps from the epoch.
struct Sgp4ResonanceState {
    double atime;               // minutes from the epoch, a multiple of the 720-minute step
    double xli;                 // resonance angle, radians
    double xni;                 // mean motion, radians per minute
    double xldot, xndt, xnddt;  // the rates there: of xli, of xni, and of xndt
};

// What the lunar-solar and resonance terms of a deep-space orbit need at every call.
struct Sgp4DeepSpace {
    // periodic lunar-solar terms: the solar (s..) and lunar (l..) coefficients of the
    // eccentricity, inclination, mean longitude, perigee and node terms
    double se2, se3, si2, si3, sl2, sl3, sl4, sgh2, sgh3, sgh4, sh2, sh3;
    double le2, le3, li2, li3, ll2, ll3, ll4, lgh2, lgh3, lgh4, lh2, lh3;
    // of the Sun's and the Moon's mean anomalies at the epoch
    Sgp4SinCos solar_anomaly_sc, lunar_anomaly_sc;
    // secular lunar-solar rates, radians (or eccentricity) per minute
    double dedt, didt, dmdt, dnodt, domdt;
    // resonance: 0 none, 1 synchronous (24 hours), 2 half-day (12 hours, e >= 0.5)
    std::int32_t resonance;
    double del1, del2, del3;  // synchronous resonance coefficients
    double d2201, d2211, d3210, d3222, d4410, d4422, d5220, d5232, d5421, d5433;
    double xfact;             // rate of the resonance angle less the mean motion, rad / min
    double xlamo;             // resonance angle at the epoch, radians
    Sgp4SinCos phase[5];      // of the resonance terms' constant phases
    Sgp4ResonanceState resonance_epoch;  // where the integration starts
    // The integration passes through the same states whichever call makes it, so a call goes
    // on from the last call's state, or from the checkpoint (the latest state at a multiple
    // of 64 steps it passed) when time has run back before that, and gives the very numbers
    // of an integration from the epoch. sgp4_propagate moves both: they remember work done,
    // as a cache does, and are no part of the model's meaning.
    mutable Sgp4ResonanceState resonance_last, resonance_checkpoint;
    double gsto;              // Greenwich sidereal angle at the epoch, radians
};

// Everything sgp4_propagate reads: the elements in the model's units and every coefficient
// that does not depend on the time, and the resonance integrator's state. A plain value: copy
// it, keep it in a table.
struct Sgp4Model {
    bool ready;          // sgp4_init accepted the elements; false in a value-initialised model
    double epoch_days_since_1970;
    // mean elements at the epoch: radians, radians per minute, 1 / Earth radii
    double ecco, inclo, nodeo, argpo, mo, bstar;
    double no_kozai;     // mean motion as the element set gives it
    double no;           // mean motion with the Kozai correction removed (Brouwer's)
    double ao;           // semi-major axis for no, Earth radii
    double inverse_no;   // 1 / no, minutes per radian
    bool deep_space;     // period of 225 minutes or more
    bool simple_drag;    // perigee below 220 km, or deep space: drag to first order only
    // secular rates, radians per minute
    double mdot, argpdot, nodedot;
    // drag
    double cc1, cc4, cc5, d2, d3, d4, t2cof, t3cof, t4cof, t5cof;
    double eta, delmo, sinmao, omgcof, xmcof, nodecf;
    // long- and short-period terms of a near-earth orbit (a deep one recomputes them)
    double xlcof, aycof, con41, x1mth2, x7thm1;
    double sinio, cosio;      // of the inclination, which stays as it is near the Earth
    double sinnodeo, cosnodeo; // of the node at the epoch
    Sgp4DeepSpace deep;
};

// Prepares model from record. Returns Ok, InvalidElements, or the failure the model meets at
// the epoch itself: an orbit that is already out of range then is refused here, and a refused
// model answers NotInitialised from then on.
Sgp4Result sgp4_init(const TleRecord& record, Sgp4Model& model);

// The position (km) and velocity (km/s) in TEME at minutes_since_epoch. On any result but Ok
// both outputs are left as they were; no NaN or infinity is ever written. A value-initialised
// Sgp4Model{} (an empty slot of a table) answers NotInitialised. Moves the model's kept
// resonance state and nothing else: the answers are those of a fresh copy of the model.
Sgp4Result sgp4_propagate(const Sgp4Model& model, double minutes_since_epoch, Vector3& position_km,
                          Vector3& velocity_km_s);
