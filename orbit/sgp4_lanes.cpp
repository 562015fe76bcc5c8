// SPDX-License-Identifier: MIT
// The batch's arithmetic: the lanes of one block at their times, as sgp4_terms::propagate
// (orbit/sgp4.cpp) places one orbit, step for step and in the same order, each branch of the
// theory its own function. Where the scalar model returns at a failure, a lane notes its first
// failure and goes on with the others (worked at its epoch where its time is out of range, so
// that nothing in it runs long); where the scalar model takes one of two paths, the lanes take
// the path each needs, and both are worked only when the block's lanes need both.
//
// Built once for each level (orbit/CMakeLists.txt): SGP4_LANES doubles at once, the entry named
// by SGP4_LANES_ENTRY. Without them, one double at a time.
#include <cstdint>

#ifndef SGP4_LANES
#define SGP4_LANES 1
#define SGP4_LANES_ENTRY sgp4_lanes_place_generic
#endif

#include "orbit/sgp4_batch_layout.h"
#include "orbit/sgp4_lanes.h"
#include "orbit/sgp4_lanes_deep.h"

namespace {

using namespace sgp4_terms;

constexpr double largest = 1.7976931348623157e308;  // the largest finite double

M code(Sgp4Result result)
{
    return M{} + static_cast<long long>(result);
}

// notes why where a lane meets the condition and has no failure yet
void fail_where(M& result, M condition, Sgp4Result why)
{
    result = ((result == 0) & condition) ? code(why) : result;
}

void long_period_coefficients(V cosi, V sini, V& xlcof, V& aycof)
{
    const V denominator = abs_of(cosi + 1.0) > small_cos_guard ? 1.0 + cosi : splat(small_cos_guard);
    xlcof = -0.25 * j3_over_j2 * sini * (3.0 + 5.0 * cosi) / denominator;
    aycof = splat(-0.5 * j3_over_j2) * sini;
}

// the scalar model's axis_of for a resonant orbit, whose mean motion moves
V axis_of(const Fields& f, V nm)
{
    const V no = f[sgp4_fields::no];
    const V ao = f[sgp4_fields::ao];
    const V d = (nm - no) * f[sgp4_fields::resonant::inverse_no];
    V axis = ao * (1.0 + d * (-2.0 / 3.0 + d * (5.0 / 9.0 + d * (-40.0 / 81.0 + d * (110.0 / 243.0)))));
    const M far = ~(abs_of(d) < 1.0e-4);
    if (any(far)) axis = each_where(far, axis, nm, [](double n) { return std::pow(xke / n, two_thirds); });
    return nm == no ? ao : axis;
}

template <Sgp4Branch branch>
void place(const Sgp4LaneBlock& block, int first, Sgp4BlockPlaces& out)
{
    namespace fields = sgp4_fields;
    namespace near = sgp4_fields::near;
    namespace deep = sgp4_fields::deep;
    constexpr bool deep_space = branch >= Sgp4Branch::DeepSpace;
    constexpr bool simple_drag = branch != Sgp4Branch::NearEarth;
    constexpr bool resonant = branch >= Sgp4Branch::Synchronous;
    const Fields f{block.fields + first};

    M live{};
    for (int i = 0; i < lanes; ++i) live[i] = block.live[first + i] ? -1 : 0;
    M result = live ? code(Sgp4Result::Ok) : code(Sgp4Result::NotInitialised);
    V t = load(block.minutes + first);
    fail_where(result, ~(abs_of(t) <= sgp4_max_minutes), Sgp4Result::TimeOutOfRange);
    t = result == 0 ? t : V{};

    // secular gravity and drag
    const V xmdf = f[fields::mo] + f[fields::mdot] * t;
    const V argpdf = f[fields::argpo] + f[fields::argpdot] * t;
    const V nodedf = f[fields::nodeo] + f[fields::nodedot] * t;
    const V t2 = t * t;
    MeanElements mean{f[fields::ecco], V{}, nodedf + f[fields::nodecf] * t2, argpdf, xmdf, f[fields::no]};
    if constexpr (deep_space) mean.inclm = f[deep::inclo];
    V tempa = 1.0 - f[fields::cc1] * t;
    V tempe = f[fields::bstar_cc4] * t;
    V templ = f[fields::t2cof] * t2;
    SinCos mdf{V{}, splat(1.0)};
    V delta_argp{};
    if constexpr (!simple_drag) {
        mdf = sin_cos(xmdf);
        const V delomg = f[near::omgcof] * t;
        const V delm_root = 1.0 + f[near::eta] * mdf.c;
        const V delm = f[near::xmcof] * (delm_root * delm_root * delm_root - f[near::delmo]);
        delta_argp = delomg + delm;
        mean.mm = xmdf + delta_argp;
        mean.argpm = argpdf - delta_argp;
        const V t3 = t2 * t;
        const V t4 = t3 * t;
        tempa = tempa - f[near::d2] * t2 - f[near::d3] * t3 - f[near::d4] * t4;
        tempe = tempe + f[near::bstar_cc5] * (turned(mdf, delta_argp).s - f[near::sinmao]);
        templ = templ + f[near::t3cof] * t3 + t4 * (f[near::t4cof] + t * f[near::t5cof]);
    }
    if constexpr (deep_space) {
        mean.em += f[deep::dedt] * t;
        mean.inclm += f[deep::didt] * t;
        mean.argpm += f[deep::domdt] * t;
        mean.nodem += f[deep::dnodt] * t;
        mean.mm += f[deep::dmdt] * t;
        if constexpr (resonant) resonance_secular<branch>(f, block.constants, t, mean);
    }

    fail_where(result, mean.nm <= 0.0, Sgp4Result::NegativeMeanMotion);
    V am;
    if constexpr (resonant)
        am = axis_of(f, mean.nm) * tempa * tempa;
    else
        am = f[fields::ao] * tempa * tempa;
    const V nm = xke / (am * sqrt_of(am));
    V em = mean.em - tempe;
    fail_where(result, ~((em < 1.0) & (em >= -0.001)), Sgp4Result::MeanEccentricity);
    em = em < 1.0e-6 ? splat(1.0e-6) : em;
    const V drag_anomaly = f[fields::no] * templ;
    const V mm = mean.mm + drag_anomaly;
    const V xlm = mm + mean.argpm + mean.nodem;

    PerturbedElements p;
    p.ep = em;
    p.inclp = mean.inclm;
    p.nodep = mean.nodem;
    p.argpp = mean.argpm;
    p.mp = mm;
    p.node_known = M{};
    p.node = SinCos{V{}, V{}};
    SinCos argp;
    SinCos secular_sum{V{}, splat(1.0)};
    if constexpr (deep_space) {
        p.incl = SinCos{f[deep::sinio], f[deep::cosio]};
        p.nodep = reduced_angle(mean.nodem);
        p.argpp = reduced_angle(mean.argpm);
        p.mp = reduced_angle(reduced_angle(xlm) - p.argpp - p.nodep);
        p.node = SinCos{f[deep::sinnodeo], f[deep::cosnodeo]};
        p.node_drift = mean.nodem - f[fields::nodeo];
        p.incl_drift = mean.inclm - f[deep::inclo];
        deep_space_periodic(f, t, p);
        const M flip = p.inclp < 0.0;
        if (any(flip)) {
            p.inclp = negated_where(flip, p.inclp);
            p.incl.s = negated_where(flip, p.incl.s);
            p.nodep = flip ? p.nodep + pi : p.nodep;
            p.node.s = negated_where(flip, p.node.s);
            p.node.c = negated_where(flip, p.node.c);
            p.argpp = flip ? p.argpp - pi : p.argpp;
        }
        fail_where(result, ~((p.ep >= 0.0) & (p.ep <= 1.0)), Sgp4Result::PerturbedEccentricity);
        argp = sin_cos(p.argpp);
    } else {
        p.incl = SinCos{f[near::sinio], f[near::cosio]};
        const SinCos argpdf_sc = sin_cos(argpdf);
        argp = turned(argpdf_sc, -delta_argp);
        secular_sum = sum(mdf, argpdf_sc);
    }
    const V sinip = p.incl.s, cosip = p.incl.c;
    // the terms of the inclination alone, as the model's start makes them (near the Earth, from
    // the inclination at the epoch; the deep orbits', from the one perturbed now)
    V xlcof, aycof;
    long_period_coefficients(cosip, sinip, xlcof, aycof);
    const V cosisq = cosip * cosip;
    const V con41 = 3.0 * cosisq - 1.0;
    const V x1mth2 = 1.0 - cosisq;
    const V x7thm1 = 7.0 * cosisq - 1.0;

    // long-period terms
    const V axnl = p.ep * argp.c;
    V temp = 1.0 / (am * (1.0 - p.ep * p.ep));
    const V aynl = p.ep * argp.s + temp * aycof;
    const V long_period = temp * xlcof * axnl;

    // Kepler's equation, each lane stepping until its own step is small enough
    SinCos e;
    if constexpr (simple_drag)
        e = sin_cos(reduced_angle(p.mp + p.argpp + long_period));
    else
        e = turned(secular_sum, drag_anomaly + long_period);
    V w{};
    M stepping = ~M{};
    for (int k = 0;;) {
        V step = (axnl * e.s - aynl * e.c - w) / (1.0 - e.c * axnl - e.s * aynl);
        step = abs_of(step) >= kepler_largest_step ? (step > 0.0 ? splat(kepler_largest_step) : splat(-kepler_largest_step))
                                                   : step;
        w = stepping ? w + step : w;
        stepping = stepping & (abs_of(step) >= kepler_tolerance);
        if (++k == kepler_iterations || !any(stepping)) break;
        const SinCos next = turned(e, step);
        e.s = stepping ? next.s : e.s;
        e.c = stepping ? next.c : e.c;
    }
    const V sineo1 = e.s, coseo1 = e.c;

    // short-period terms
    const V ecose = axnl * coseo1 + aynl * sineo1;
    const V esine = axnl * sineo1 - aynl * coseo1;
    const V el2 = axnl * axnl + aynl * aynl;
    const V pl = am * (1.0 - el2);
    fail_where(result, ~(pl >= 0.0), Sgp4Result::NegativeSemiLatusRectum);
    const V rl = am * (1.0 - ecose);
    const V inverse_rl = 1.0 / rl;
    const V rdotl = sqrt_of(am) * esine * inverse_rl;
    const V rvdotl = sqrt_of(pl) * inverse_rl;
    const V betal = sqrt_of(1.0 - el2);
    temp = esine / (1.0 + betal);
    const V sinu = am * inverse_rl * (sineo1 - aynl - axnl * temp);
    const V cosu = am * inverse_rl * (coseo1 - axnl + aynl * temp);
    const V sin2u = (cosu + cosu) * sinu;
    const V cos2u = 1.0 - 2.0 * sinu * sinu;
    temp = 1.0 / pl;
    const V temp1 = 0.5 * j2 * temp;
    const V temp2 = temp1 * temp;

    const V mrt = rl * (1.0 - 1.5 * temp2 * betal * con41) + 0.5 * temp1 * x1mth2 * cos2u;
    const V mvt = rdotl - nm * temp1 * x1mth2 * sin2u * inverse_xke;
    const V rvdot = rvdotl + nm * temp1 * (x1mth2 * cos2u + 1.5 * con41) * inverse_xke;
    const SinCos su = turned(SinCos{sinu, cosu}, -0.25 * temp2 * x7thm1 * sin2u);
    SinCos node_sc = p.node;
    if (!all(p.node_known)) {
        const SinCos of_nodep = sin_cos(p.nodep);
        node_sc.s = p.node_known ? node_sc.s : of_nodep.s;
        node_sc.c = p.node_known ? node_sc.c : of_nodep.c;
    }
    const SinCos node = turned(node_sc, 1.5 * temp2 * cosip * sin2u);
    const SinCos inc = turned(SinCos{sinip, cosip}, 1.5 * temp2 * cosip * sinip * cos2u);

    // the orientation vectors and the turn into TEME
    const V xmx = -node.s * inc.c;
    const V xmy = node.c * inc.c;
    const V ux = xmx * su.s + node.c * su.c;
    const V uy = xmy * su.s + node.s * su.c;
    const V uz = inc.s * su.s;
    const V vx = xmx * su.c - node.c * su.s;
    const V vy = xmy * su.c - node.s * su.s;
    const V vz = inc.s * su.c;

    const V rx = mrt * ux * earth_radius_km, ry = mrt * uy * earth_radius_km, rz = mrt * uz * earth_radius_km;
    const V wx = (mvt * ux + rvdot * vx) * velocity_unit_km_s;
    const V wy = (mvt * uy + rvdot * vy) * velocity_unit_km_s;
    const V wz = (mvt * uz + rvdot * vz) * velocity_unit_km_s;
    const M finite = (abs_of(rx) <= largest) & (abs_of(ry) <= largest) & (abs_of(rz) <= largest) &
                     (abs_of(wx) <= largest) & (abs_of(wy) <= largest) & (abs_of(wz) <= largest);
    fail_where(result, ~finite, Sgp4Result::NoFiniteResult);
    fail_where(result, mrt < 1.0, Sgp4Result::Decayed);

    store(out.x + first, rx);
    store(out.y + first, ry);
    store(out.z + first, rz);
    store(out.vx + first, wx);
    store(out.vy + first, wy);
    store(out.vz + first, wz);
    for (int i = 0; i < lanes; ++i) out.result[first + i] = static_cast<Sgp4Result>(result[i]);
}

template <Sgp4Branch branch>
void place_block(const Sgp4LaneBlock& block, Sgp4BlockPlaces& out)
{
    for (int first = 0; first < sgp4_block_lanes; first += lanes) place<branch>(block, first, out);
}

}  // namespace

void SGP4_LANES_ENTRY(const Sgp4LaneBlock& block, Sgp4BlockPlaces& out)
{
    switch (block.branch) {
    case Sgp4Branch::NearEarth: place_block<Sgp4Branch::NearEarth>(block, out); break;
    case Sgp4Branch::NearEarthLowPerigee: place_block<Sgp4Branch::NearEarthLowPerigee>(block, out); break;
    case Sgp4Branch::DeepSpace: place_block<Sgp4Branch::DeepSpace>(block, out); break;
    case Sgp4Branch::Synchronous: place_block<Sgp4Branch::Synchronous>(block, out); break;
    case Sgp4Branch::HalfDay: place_block<Sgp4Branch::HalfDay>(block, out); break;
    }
}
