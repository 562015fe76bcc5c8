// SPDX-License-Identifier: MIT
// The deep-space part of the batch's arithmetic: the lunar-solar periodic terms and the
// integration of the Earth's resonances, lane by lane, as orbit/sgp4_deep.cpp and
// orbit/sgp4_resonance.cpp work them for one orbit. Included by orbit/sgp4_lanes.cpp alone
// (see orbit/sgp4_lanes.h).
#pragma once

#include "orbit/sgp4_batch_layout.h"
#include "orbit/sgp4_lanes.h"

namespace {

// A block's fields, from its first lane that this pass works on.
struct Fields {
    double* at;
    V operator[](int field) const { return load(at + field * sgp4_block_lanes); }
    void put(int field, V value) const { store(at + field * sgp4_block_lanes, value); }
};

// the scalar model's MeanElements and PerturbedElements, lane by lane
struct MeanElements {
    V em, inclm, nodem, argpm, mm, nm;
};

struct PerturbedElements {
    V ep, inclp, nodep, argpp, mp;
    SinCos incl;
    SinCos node;
    M node_known;
    V incl_drift, node_drift;
};

struct Periodics {
    V e, i, l, gh, h;
};

// One body's periodic terms, from its coefficients at fields first (e2, e3, i2, i3, l2, l3, l4,
// gh2, gh3, gh4, h2, h3, in that order).
Periodics periodics(const SinCos& zm0, V dzm, double ze, const Fields& f, int first)
{
    const SinCos m = turned(zm0, dzm);
    const SinCos zf = turned(m, 2.0 * ze * m.s);
    const V sinzf = zf.s;
    const V f2 = 0.5 * sinzf * sinzf - 0.25;
    const V f3 = -0.5 * sinzf * zf.c;
    return Periodics{
        f[first + 0] * f2 + f[first + 1] * f3,
        f[first + 2] * f2 + f[first + 3] * f3,
        f[first + 4] * f2 + f[first + 5] * f3 + f[first + 6] * sinzf,
        f[first + 7] * f2 + f[first + 8] * f3 + f[first + 9] * sinzf,
        f[first + 10] * f2 + f[first + 11] * f3,
    };
}

void deep_space_periodic(const Fields& f, V t, PerturbedElements& p)
{
    using namespace sgp4_terms;
    namespace deep = sgp4_fields::deep;
    const Periodics sun = periodics(SinCos{f[deep::solar_s], f[deep::solar_c]}, solar_mean_motion * t,
                                    solar_eccentricity, f, deep::se2);
    const Periodics moon = periodics(SinCos{f[deep::lunar_s], f[deep::lunar_c]}, lunar_mean_motion * t,
                                     lunar_eccentricity, f, deep::le2);
    const V pe = sun.e + moon.e;
    const V pinc = sun.i + moon.i;
    const V pl = sun.l + moon.l;
    const V pgh = sun.gh + moon.gh;
    const V ph = sun.h + moon.h;

    p.inclp = p.inclp + pinc;
    p.ep = p.ep + pe;
    p.incl = turned(p.incl, p.incl_drift + pinc);
    p.node_known = M{};
    const V sinip = p.incl.s;
    const V cosip = p.incl.c;
    const M high = p.inclp >= 0.2;

    // at 0.2 rad and more
    const V ph_high = ph / sinip;
    const V argpp_high = p.argpp + (pgh - cosip * ph_high);
    const V nodep_high = p.nodep + ph_high;
    const V mp = p.mp + pl;
    if (all(high)) {
        p.argpp = argpp_high;
        p.nodep = nodep_high;
        p.mp = mp;
        return;
    }

    // below it, Lyddane's modification: the node and perigee terms on the node vector's parts
    const SinCos node = turned(p.node, p.node_drift);
    const V sinop = node.s;
    const V cosop = node.c;
    V alfdp = sinip * sinop;
    V betdp = sinip * cosop;
    const V dalf = ph * cosop + pinc * cosip * sinop;
    const V dbet = -ph * sinop + pinc * cosip * cosop;
    alfdp = alfdp + dalf;
    betdp = betdp + dbet;
    const V nodep = reduced_angle(p.nodep);
    V xls = p.mp + p.argpp + cosip * nodep;
    const V dls = pl + pgh - pinc * nodep * sinip;
    xls = xls + dls;
    const V xnoh = nodep;
    V nodep_low = arc_tangent(alfdp, betdp);
    const V length = sqrt_of(alfdp * alfdp + betdp * betdp);
    const M known = length > 0.0;
    const V inverse_length = 1.0 / length;
    const SinCos node_low{alfdp * inverse_length, betdp * inverse_length};
    const M other_turn = abs_of(xnoh - nodep_low) > pi;
    nodep_low = other_turn ? (nodep_low < xnoh ? nodep_low + two_pi : nodep_low - two_pi) : nodep_low;
    const V argpp_low = xls - mp - cosip * nodep_low;

    p.argpp = high ? argpp_high : argpp_low;
    p.nodep = high ? nodep_high : nodep_low;
    p.mp = mp;
    p.node_known = ~high & known;
    p.node.s = p.node_known ? node_low.s : p.node.s;
    p.node.c = p.node_known ? node_low.c : p.node.c;
}

// ---- the resonances ----

struct ResonanceState {
    V atime, xli, xni, xldot, xndt, xnddt;
};

ResonanceState state_at(const Fields& f, int first)
{
    namespace state = sgp4_fields::state;
    return ResonanceState{f[first + state::atime], f[first + state::xli],  f[first + state::xni],
                          f[first + state::xldot], f[first + state::xndt], f[first + state::xnddt]};
}

void put_state(const Fields& f, int first, const ResonanceState& s)
{
    namespace state = sgp4_fields::state;
    f.put(first + state::atime, s.atime);
    f.put(first + state::xli, s.xli);
    f.put(first + state::xni, s.xni);
    f.put(first + state::xldot, s.xldot);
    f.put(first + state::xndt, s.xndt);
    f.put(first + state::xnddt, s.xnddt);
}

ResonanceState chosen(M m, const ResonanceState& a, const ResonanceState& b)
{
    return ResonanceState{m ? a.atime : b.atime, m ? a.xli : b.xli,     m ? a.xni : b.xni,
                          m ? a.xldot : b.xldot, m ? a.xndt : b.xndt, m ? a.xnddt : b.xnddt};
}

SinCos difference(const SinCos& a, const SinCos& b)
{
    return SinCos{a.s * b.c - a.c * b.s, a.c * b.c + a.s * b.s};
}

SinCos doubled(const SinCos& a)
{
    return SinCos{2.0 * a.s * a.c, a.c * a.c - a.s * a.s};
}

// the constant phases of the resonance terms: sine and cosine of each
struct Phases {
    SinCos phase[5];
};

Phases phases_of(const double* constants)
{
    Phases p;
    for (int k = 0; k < 5; ++k) p.phase[k] = SinCos{splat(constants[2 * k]), splat(constants[2 * k + 1])};
    return p;
}

// the rates at the integrator's state (xli, xni) at atime: xldot, xndt and xnddt
template <Sgp4Branch branch>
void resonance_rates(const Fields& f, const Phases& ph, ResonanceState& s)
{
    namespace resonant = sgp4_fields::resonant;
    constexpr int c = resonant::coefficients;
    const SinCos li = sin_cos(s.xli);
    const SinCos li2 = doubled(li);
    s.xldot = s.xni + f[resonant::xfact];
    if constexpr (branch == Sgp4Branch::Synchronous) {
        const SinCos li3 = sum(li2, li);
        const SinCos a1 = difference(li, ph.phase[0]);
        const SinCos a2 = difference(li2, ph.phase[1]);
        const SinCos a3 = difference(li3, ph.phase[2]);
        const V del1 = f[c], del2 = f[c + 1], del3 = f[c + 2];
        s.xndt = del1 * a1.s + del2 * a2.s + del3 * a3.s;
        s.xnddt = del1 * a1.c + 2.0 * del2 * a2.c + 3.0 * del3 * a3.c;
    } else {
        const SinCos omi = sin_cos(f[sgp4_fields::argpo] + f[sgp4_fields::argpdot] * s.atime);
        const SinCos omi2 = doubled(omi);
        const SinCos x2omi_li = sum(omi2, li);
        const SinCos omi_li = sum(omi, li);
        const SinCos li_omi = difference(li, omi);
        const SinCos x2omi_2li = sum(omi2, li2);
        const SinCos omi_2li = sum(omi, li2);
        const SinCos li2_omi = difference(li2, omi);
        const SinCos a2201 = difference(x2omi_li, ph.phase[0]);
        const SinCos a2211 = difference(li, ph.phase[0]);
        const SinCos a3210 = difference(omi_li, ph.phase[1]);
        const SinCos a3222 = difference(li_omi, ph.phase[1]);
        const SinCos a4410 = difference(x2omi_2li, ph.phase[2]);
        const SinCos a4422 = difference(li2, ph.phase[2]);
        const SinCos a5220 = difference(omi_li, ph.phase[3]);
        const SinCos a5232 = difference(li_omi, ph.phase[3]);
        const SinCos a5421 = difference(omi_2li, ph.phase[4]);
        const SinCos a5433 = difference(li2_omi, ph.phase[4]);
        // d2201, d2211, d3210, d3222, d4410, d4422, d5220, d5232, d5421, d5433
        const V d2201 = f[c], d2211 = f[c + 1], d3210 = f[c + 2], d3222 = f[c + 3], d4410 = f[c + 4];
        const V d4422 = f[c + 5], d5220 = f[c + 6], d5232 = f[c + 7], d5421 = f[c + 8], d5433 = f[c + 9];
        s.xndt = d2201 * a2201.s + d2211 * a2211.s + d3210 * a3210.s + d3222 * a3222.s + d4410 * a4410.s +
                 d4422 * a4422.s + d5220 * a5220.s + d5232 * a5232.s + d5421 * a5421.s + d5433 * a5433.s;
        s.xnddt = d2201 * a2201.c + d2211 * a2211.c + d3210 * a3210.c + d3222 * a3222.c + d5220 * a5220.c +
                  d5232 * a5232.c + 2.0 * (d4410 * a4410.c + d4422 * a4422.c + d5421 * a5421.c + d5433 * a5433.c);
    }
    s.xnddt *= s.xldot;
}

// true where the integration from the epoch towards t passes through state s
M on_the_way(const ResonanceState& s, V t)
{
    return (s.atime == 0.0) | (s.atime > 0.0 ? t >= s.atime : t <= s.atime);
}

// The resonance's mean anomaly and mean motion at t, into mean; moves the kept states. Every
// lane steps from its own start until it is within a step of its t, as the scalar model does.
template <Sgp4Branch branch>
void resonance_secular(const Fields& f, const double* constants, V t, MeanElements& mean)
{
    using namespace sgp4_terms;
    namespace resonant = sgp4_fields::resonant;
    namespace state = sgp4_fields::state;
    constexpr int states = sgp4_fields::states_of(branch);
    constexpr int epoch = states + sgp4_fields::epoch_state * state::size;
    constexpr int last = states + sgp4_fields::last_state * state::size;
    constexpr int checkpoint = states + sgp4_fields::checkpoint_state * state::size;
    const Phases ph = phases_of(constants);

    const V theta = reduced_angle(f[resonant::gsto] + t * earth_rotation);
    const V step = t > 0.0 ? splat(integration_step) : splat(-integration_step);
    const ResonanceState kept = state_at(f, last);
    ResonanceState check = state_at(f, checkpoint);
    ResonanceState s = chosen(on_the_way(kept, t), kept,
                              chosen(on_the_way(check, t), check, state_at(f, epoch)));
    V steps = abs_of(s.atime) / integration_step;  // exact: the states lie on whole steps
    for (M going = abs_of(t - s.atime) >= integration_step; any(going); going = abs_of(t - s.atime) >= integration_step) {
        ResonanceState next;
        next.xli = s.xli + s.xldot * step + s.xndt * half_step_squared;
        next.xni = s.xni + s.xndt * step + s.xnddt * half_step_squared;
        next.atime = s.atime + step;
        resonance_rates<branch>(f, ph, next);
        s = chosen(going, next, s);
        steps = going ? steps + 1.0 : steps;
        const V checkpoints = steps * (1.0 / checkpoint_steps);
        check = chosen(going & (checkpoints == truncated(checkpoints)), s, check);
    }
    put_state(f, last, s);
    put_state(f, checkpoint, check);
    const V ft = t - s.atime;
    const V nm = s.xni + s.xndt * ft + s.xnddt * ft * ft * 0.5;
    const V xl = s.xli + s.xldot * ft + s.xndt * ft * ft * 0.5;
    if constexpr (branch == Sgp4Branch::Synchronous)
        mean.mm = xl - mean.nodem - mean.argpm + theta;
    else
        mean.mm = xl - 2.0 * mean.nodem + 2.0 * theta;
    mean.nm = nm;
}

}  // namespace
