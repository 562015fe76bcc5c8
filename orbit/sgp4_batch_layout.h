// SPDX-License-Identifier: MIT
// The fields of a batch's blocks, shared by the batch (orbit/sgp4_batch.cpp, which fills them)
// and the builds of its arithmetic (orbit/sgp4_lanes.cpp, which reads them and moves the
// resonance state). Plain constants and records: a build for a wider processor takes no code
// from here that another build could share with it.
//
// Only what a branch's propagation reads is kept, once: the drag terms to the third order only
// for the near-earth orbits that take them, the lunar and solar terms only for the deep ones,
// the resonance terms only for the resonant ones. The products that the propagation always
// takes together (B* with C4 and with C5) are kept as products, which are the same numbers.
#pragma once

#include <cstdint>

#include "orbit/sgp4.h"
#include "orbit/sgp4_batch.h"

namespace sgp4_fields {

// every branch
enum Common : int {
    epoch,  // days since 1970
    mo, mdot, argpo, argpdot, nodeo, nodedot, nodecf, ecco, cc1, bstar_cc4, t2cof, no, ao,
    common_count
};

// near-earth orbits: the first low_perigee_count for those whose drag is to the first order
// (the terms of the inclination alone, con41, x1mth2, x7thm1 and the long-period coefficients,
// are made again from its sine and cosine as the deep orbits' are, to the same bits)
namespace near {
enum : int {
    sinio = common_count, cosio,
    low_perigee_count,
    eta = low_perigee_count, omgcof, xmcof, delmo, sinmao, d2, d3, d4, t3cof, t4cof, t5cof, bstar_cc5,
    count
};
}  // namespace near

// deep-space orbits: the inclination's and node's terms at the epoch, the lunar-solar rates, the
// Sun's and the Moon's anomalies at the epoch, and their periodic coefficients
namespace deep {
enum : int {
    inclo = common_count, sinio, cosio, sinnodeo, cosnodeo,
    dedt, didt, dmdt, dnodt, domdt,
    solar_s, solar_c, lunar_s, lunar_c,
    se2, se3, si2, si3, sl2, sl3, sl4, sgh2, sgh3, sgh4, sh2, sh3,
    le2, le3, li2, li3, ll2, ll3, ll4, lgh2, lgh3, lgh4, lh2, lh3,
    count
};
}  // namespace deep

// resonant orbits, after the deep-space fields: the resonance's own terms, its coefficients
// (del1 - del3 of a synchronous orbit, d2201 - d5433 of a half-day one) and then three states of
// the integrator, each of state_size fields: at the epoch, the last one reached, and the
// checkpoint
namespace resonant {
enum : int { inverse_no = deep::count, xfact, gsto, coefficients };
}  // namespace resonant
constexpr int synchronous_coefficients = 3;
constexpr int half_day_coefficients = 10;
namespace state {
enum : int { atime, xli, xni, xldot, xndt, xnddt, size };
}  // namespace state
constexpr int epoch_state = 0, last_state = 1, checkpoint_state = 2;

constexpr int states_of(Sgp4Branch branch)
{
    return resonant::coefficients +
           (branch == Sgp4Branch::Synchronous ? synchronous_coefficients : half_day_coefficients);
}

// the doubles of one lane of a block of the branch
constexpr int count_of(Sgp4Branch branch)
{
    switch (branch) {
    case Sgp4Branch::NearEarth: return near::count;
    case Sgp4Branch::NearEarthLowPerigee: return near::low_perigee_count;
    case Sgp4Branch::DeepSpace: return deep::count;
    case Sgp4Branch::Synchronous:
    case Sgp4Branch::HalfDay: return states_of(branch) + 3 * state::size;
    }
    return 0;
}

}  // namespace sgp4_fields

// One block as a build of the arithmetic takes it.
struct Sgp4LaneBlock {
    Sgp4Branch branch;
    double* fields;             // field f of lane l at fields[f * sgp4_block_lanes + l]
    const double* minutes;      // each lane's time, minutes from its own epoch
    const std::uint8_t* live;   // 1 where the lane holds a model the theory accepted
    const double* constants;    // a resonance's constant phases: the sine and cosine of each of 5
};

// Places the block's lanes at their minutes: result, position and velocity into out (not its
// index). One function per level, each built for its processors (orbit/CMakeLists.txt).
using Sgp4LanesPlace = void (*)(const Sgp4LaneBlock& block, Sgp4BlockPlaces& out);
void sgp4_lanes_place_generic(const Sgp4LaneBlock& block, Sgp4BlockPlaces& out);
void sgp4_lanes_place_sse2(const Sgp4LaneBlock& block, Sgp4BlockPlaces& out);
void sgp4_lanes_place_avx2(const Sgp4LaneBlock& block, Sgp4BlockPlaces& out);
void sgp4_lanes_place_avx512(const Sgp4LaneBlock& block, Sgp4BlockPlaces& out);
