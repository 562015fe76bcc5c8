// SPDX-License-Identifier: MIT
// Inside the SGP4 model: the sines, cosines and arc tangents the theory takes, and the
// deep-space steps that orbit/sgp4.cpp calls (its constants are orbit/sgp4_constants.h's).
// Not for use outside orbit/sgp4*.cpp (and their tests).
//
// The propagation is built once for every x86-64 processor and again for wider ones
// (orbit/CMakeLists.txt); orbit/simd_level.cpp chooses among the builds at run time. Each build's
// functions live in a namespace of its own (SGP4_BUILD, "baseline" unless the build names
// another), so that the linker can never take one build's copy of an inline function for
// another's, and a processor never meets instructions it lacks.
#pragma once

#include <cmath>
#include <cstdint>

#include "model/maths.h"
#include "orbit/sgp4.h"
#include "orbit/sgp4_constants.h"

#ifndef SGP4_BUILD
#define SGP4_BUILD baseline
#endif

namespace sgp4_terms {

inline namespace SGP4_BUILD {

// The sine and cosine of one angle. Each pair below is taken with one sincos where the theory
// names a sine and a cosine, or turned from a pair already known by the small angle that the
// theory adds: the calls to sin and cos are most of the model's time.
using SinCos = Sgp4SinCos;

// sin and cos of x together, to within an ulp or two: x is brought into [-pi/4, pi/4] by a
// multiple k of pi/2 taken off in three parts (the first two exact), and both series are summed
// there. The library's sincos costs three times as much here, and its last bit is not needed.
// Far out (where k would pass 2^20) the library takes over.
inline SinCos sin_cos(double x)
{
    if (!(std::fabs(x) < 1.0e6)) return SinCos{std::sin(x), std::cos(x)};
    constexpr double two_over_pi = 0.6366197723675814;
    constexpr double pi_2_first = 0x1.921fb544p+0;    // pi / 2 to 33 bits
    constexpr double pi_2_second = 0x1.0b4611a6p-34;  // the next 33 bits
    constexpr double pi_2_rest = 0x1.3198a2e037073p-69;
    // 2^52 + 2^51: adding and taking it away again rounds to an integer (so long as the compiler
    // keeps the order of the two, as it does without -ffast-math)
    constexpr double round_shift = 6755399441055744.0;
    const double k = (x * two_over_pi + round_shift) - round_shift;
    const double r = ((x - k * pi_2_first) - k * pi_2_second) - k * pi_2_rest;
    // the series in z = r^2, summed in pairs (Estrin's scheme) to shorten the chain of waits
    const double z = r * r;
    const double z2 = z * z;
    const double z4 = z2 * z2;
    const double sin_tail = (-1.0 / 6.0 + z * (1.0 / 120.0)) + z2 * (-1.0 / 5040.0 + z * (1.0 / 362880.0)) +
                            z4 * ((-1.0 / 39916800.0 + z * (1.0 / 6227020800.0)) +
                                  z2 * (-1.0 / 1307674368000.0 + z * (1.0 / 355687428096000.0)));
    const double cos_tail = (1.0 / 24.0 + z * (-1.0 / 720.0)) + z2 * (1.0 / 40320.0 + z * (-1.0 / 3628800.0)) +
                            z4 * ((1.0 / 479001600.0 + z * (-1.0 / 87178291200.0)) +
                                  z2 * (1.0 / 20922789888000.0));
    const double sr = r + r * z * sin_tail;
    const double cr = 1.0 - 0.5 * z + z2 * cos_tail;
    switch (static_cast<long long>(k) & 3) {
    case 0: return SinCos{sr, cr};
    case 1: return SinCos{cr, -sr};
    case 2: return SinCos{-sr, -cr};
    default: return SinCos{-cr, sr};
    }
}

// atan2(y, x) to within an ulp or two, at half the library's price here: the ratio of the
// smaller to the larger of |x| and |y| is taken to within pi/32 of the nearest multiple k pi/16
// by the sum rule of the arc tangent, and the series summed there. Infinities, NaN and the two
// zeros go to the library.
inline double arc_tangent(double y, double x)
{
    const double ax = std::fabs(x), ay = std::fabs(y);
    if (!(ax < 1.0e300 && ay < 1.0e300) || (ax == 0.0 && ay == 0.0)) return std::atan2(y, x);
    const bool steep = ay > ax;
    const double t = steep ? ax / ay : ay / ax;  // 0 - 1
    // tan(k pi/16) and k pi/16 for k = 0 - 4, and the points halfway between, tan((2k+1) pi/32)
    constexpr double tangents[5] = {0.0, 0.19891236737965800691, 0.41421356237309504880,
                                    0.66817863791929891999, 1.0};
    constexpr double angles[5] = {0.0, 0.19634954084936207740, 0.39269908169872415481,
                                  0.58904862254808623221, 0.78539816339744830962};
    constexpr double halfway[4] = {0.098491403357164253078, 0.30334668360734239187,
                                   0.53451113595079158294, 0.82067879082866033000};
    int k = 0;
    while (k < 4 && t > halfway[k]) ++k;
    const double u = (t - tangents[k]) / (1.0 + t * tangents[k]);  // |u| <= tan(pi/32)
    const double z = u * u;
    const double z2 = z * z;
    const double z4 = z2 * z2;
    const double tail = ((-1.0 / 3.0 + z * (1.0 / 5.0)) + z2 * (-1.0 / 7.0 + z * (1.0 / 9.0))) +
                        z4 * ((-1.0 / 11.0 + z * (1.0 / 13.0)) + z2 * (-1.0 / 15.0));
    double a = angles[k] + (u + u * z * tail);
    if (steep) a = pi / 2.0 - a;
    if (std::signbit(x)) a = pi - a;
    return std::signbit(y) ? -a : a;
}

// sin and cos of a + b from those of a and b
inline SinCos sum(const SinCos& a, const SinCos& b)
{
    return SinCos{a.s * b.c + a.c * b.s, a.c * b.c - a.s * b.s};
}


// sin and cos of (the angle of a) + delta. The series are summed in pairs of terms (Estrin's
// scheme), with multiplications by the reciprocals of the factorials: a division, or a long
// chain of waits, costs as much as all the rest.
inline SinCos turned(const SinCos& a, double delta)
{
    SinCos d;
    const double d2 = delta * delta;
    const double d4 = d2 * d2;
    if (std::fabs(delta) < small_turn) {
        d.s = delta + delta * d2 * ((-1.0 / 6.0 + d2 * (1.0 / 120.0)) + d4 * (-1.0 / 5040.0 + d2 * (1.0 / 362880.0)));
        d.c = 1.0 - 0.5 * d2 + d4 * ((1.0 / 24.0 + d2 * (-1.0 / 720.0)) + d4 * (1.0 / 40320.0));
    } else if (std::fabs(delta) < moderate_turn) {
        const double d8 = d4 * d4;
        d.s = delta + delta * d2 *
                          (((-1.0 / 6.0 + d2 * (1.0 / 120.0)) + d4 * (-1.0 / 5040.0 + d2 * (1.0 / 362880.0))) +
                           d8 * ((-1.0 / 39916800.0 + d2 * (1.0 / 6227020800.0))));
        d.c = 1.0 - 0.5 * d2 +
              d4 * (((1.0 / 24.0 + d2 * (-1.0 / 720.0)) + d4 * (1.0 / 40320.0 + d2 * (-1.0 / 3628800.0))) +
                    d8 * (1.0 / 479001600.0));
    } else {
        d = sin_cos(delta);
    }
    return SinCos{a.s * d.c + a.c * d.s, a.c * d.c - a.s * d.s};
}

// fmod(x, 2 pi), with its sign, at the price of a multiplication: exact enough for angles that
// only go on into sines and cosines. Far beyond any angle the model reaches, std::fmod takes over.
inline double reduced_angle(double x)
{
    if (!(std::fabs(x) < 1.0e15)) return std::fmod(x, two_pi);
    return x - two_pi * static_cast<double>(static_cast<long long>(x * (1.0 / two_pi)));
}

// The mean elements after the secular terms at one time: radians, radians per minute.
struct MeanElements {
    double em, inclm, nodem, argpm, mm, nm;
};

// The elements after the lunar-solar periodic terms, the sine and cosine of inclp, and those of
// nodep where the terms found them on the way (node_known). On the way in, incl and node hold
// the sines and cosines at the epoch and the drifts say how far inclp and nodep have moved
// since: the periodic terms turn them on from there.
struct PerturbedElements {
    double ep, inclp, nodep, argpp, mp;
    SinCos incl;
    SinCos node;
    bool node_known;
    double incl_drift, node_drift;  // radians
};

// Fills model.deep from the elements and near-earth rates already in model.
void deep_space_init(Sgp4Model& model);

// the resonance a deep-space orbit of Brouwer mean motion no (rad / min) and eccentricity em
// meets: 0 none, 1 synchronous, 2 half-day
std::int32_t resonance_of(double no, double em);

// Adds the lunar-solar secular terms and, for a resonant orbit, the integrated resonance
// terms at t minutes to mean (which holds the near-earth secular elements on entry).
void deep_space_secular(const Sgp4Model& model, double t, MeanElements& mean);

// The resonance coefficients of model, whose deep.resonance (1 or 2), lunar-solar rates and
// gsto are set; emsq = ecco^2, cosim and sinim of inclo.
void resonance_init(Sgp4Model& model, double emsq, double cosim, double sinim);

// The sines and cosines of the constant phases of the resonance terms (1 synchronous, 2
// half-day): the same for every orbit of that resonance. A synchronous one has three.
void resonance_phases(std::int32_t resonance, SinCos phase[5]);

// The resonance's mean anomaly and mean motion at t minutes, into mean (whose node and perigee
// already hold their secular values); moves the model's kept resonance state.
void resonance_secular(const Sgp4Model& model, double t, MeanElements& mean);

// Adds the lunar-solar periodic terms at t minutes to p.
void deep_space_periodic(const Sgp4DeepSpace& deep, double t, PerturbedElements& p);

// sgp4_propagate's arithmetic, in this build; sgp4_propagate calls the build chosen for the
// processor
Sgp4Result propagate(const Sgp4Model& model, double minutes_since_epoch, Vector3& position_km,
                     Vector3& velocity_km_s);

}  // inline namespace SGP4_BUILD

// every build's propagate, for the choice and for tests: those this processor cannot run must
// not be called
namespace baseline {
Sgp4Result propagate(const Sgp4Model&, double, Vector3&, Vector3&);
}
namespace avx2 {
Sgp4Result propagate(const Sgp4Model&, double, Vector3&, Vector3&);
}
namespace avx512 {
Sgp4Result propagate(const Sgp4Model&, double, Vector3&, Vector3&);
}

}  // namespace sgp4_terms
