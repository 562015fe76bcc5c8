// SPDX-License-Identifier: MIT
// The Earth's tesseral resonances of deep-space orbits near 24 hours (synchronous) and near 12
// hours with eccentricity of 0.5 or more: their coefficients, and the integration of the
// resonance angle and the mean motion from the epoch in steps of 720 minutes. Symbols follow
// the theory's, so each line can be held beside its equation.
#include <cmath>
#include <cstdint>

#include "orbit/sgp4_terms.h"

namespace sgp4_terms {
inline namespace SGP4_BUILD {

namespace {

// the resonance's geopotential coefficients
constexpr double q22 = 1.7891679e-6, q31 = 2.1460748e-6, q33 = 2.2123015e-7;
constexpr double root22 = 1.7891679e-6, root32 = 3.7393792e-7, root44 = 7.3636953e-9;
constexpr double root52 = 1.1428639e-7, root54 = 2.1765803e-9;
constexpr double fasx2 = 0.13130908, fasx4 = 2.8843198, fasx6 = 0.37448087;
constexpr double g22 = 5.7686396, g32 = 0.95240898, g44 = 1.8014998, g52 = 1.0508330,
                 g54 = 4.4108898;

// Resonance coefficients of a half-day orbit (e >= 0.5): the eccentricity functions G of the
// theory, fitted in e, and the inclination functions F.
void half_day_resonance(Sgp4DeepSpace& d, double e, double cosim, double sinim, double nm,
                        double aonv)
{
    const double emsq = e * e;
    const double eoc = e * emsq;
    const double cosisq = cosim * cosim;
    const double g201 = -0.306 - (e - 0.64) * 0.440;
    double g211, g310, g322, g410, g422, g520, g521, g532, g533;
    if (e <= 0.65) {
        g211 = 3.616 - 13.2470 * e + 16.2900 * emsq;
        g310 = -19.302 + 117.3900 * e - 228.4190 * emsq + 156.5910 * eoc;
        g322 = -18.9068 + 109.7927 * e - 214.6334 * emsq + 146.5816 * eoc;
        g410 = -41.122 + 242.6940 * e - 471.0940 * emsq + 313.9530 * eoc;
        g422 = -146.407 + 841.8800 * e - 1629.014 * emsq + 1083.4350 * eoc;
        g520 = -532.114 + 3017.977 * e - 5740.032 * emsq + 3708.2760 * eoc;
    } else {
        g211 = -72.099 + 331.819 * e - 508.738 * emsq + 266.724 * eoc;
        g310 = -346.844 + 1582.851 * e - 2415.925 * emsq + 1246.113 * eoc;
        g322 = -342.585 + 1554.908 * e - 2366.899 * emsq + 1215.972 * eoc;
        g410 = -1052.797 + 4758.686 * e - 7193.992 * emsq + 3651.957 * eoc;
        g422 = -3581.690 + 16178.110 * e - 24462.770 * emsq + 12422.520 * eoc;
        if (e > 0.715)
            g520 = -5149.66 + 29936.92 * e - 54087.36 * emsq + 31324.56 * eoc;
        else
            g520 = 1464.74 - 4664.75 * e + 3763.64 * emsq;
    }
    if (e < 0.7) {
        g533 = -919.22770 + 4988.6100 * e - 9064.7700 * emsq + 5542.21 * eoc;
        g521 = -822.71072 + 4568.6173 * e - 8491.4146 * emsq + 5337.524 * eoc;
        g532 = -853.66600 + 4690.2500 * e - 8624.7700 * emsq + 5341.4 * eoc;
    } else {
        g533 = -37995.780 + 161616.52 * e - 229838.20 * emsq + 109377.94 * eoc;
        g521 = -51752.104 + 218913.95 * e - 309468.16 * emsq + 146349.42 * eoc;
        g532 = -40023.880 + 170470.89 * e - 242699.48 * emsq + 115605.82 * eoc;
    }

    const double sini2 = sinim * sinim;
    const double f220 = 0.75 * (1.0 + 2.0 * cosim + cosisq);
    const double f221 = 1.5 * sini2;
    const double f321 = 1.875 * sinim * (1.0 - 2.0 * cosim - 3.0 * cosisq);
    const double f322 = -1.875 * sinim * (1.0 + 2.0 * cosim - 3.0 * cosisq);
    const double f441 = 35.0 * sini2 * f220;
    const double f442 = 39.3750 * sini2 * sini2;
    const double f522 = 9.84375 * sinim *
                        (sini2 * (1.0 - 2.0 * cosim - 5.0 * cosisq) +
                         0.33333333 * (-2.0 + 4.0 * cosim + 6.0 * cosisq));
    const double f523 = sinim * (4.92187512 * sini2 * (-2.0 - 4.0 * cosim + 10.0 * cosisq) +
                                 6.56250012 * (1.0 + 2.0 * cosim - 3.0 * cosisq));
    const double f542 = 29.53125 * sinim *
                        (2.0 - 8.0 * cosim + cosisq * (-12.0 + 8.0 * cosim + 10.0 * cosisq));
    const double f543 = 29.53125 * sinim *
                        (-2.0 - 8.0 * cosim + cosisq * (12.0 + 8.0 * cosim - 10.0 * cosisq));

    double temp1 = 3.0 * nm * nm * aonv * aonv;
    double temp = temp1 * root22;
    d.d2201 = temp * f220 * g201;
    d.d2211 = temp * f221 * g211;
    temp1 = temp1 * aonv;
    temp = temp1 * root32;
    d.d3210 = temp * f321 * g310;
    d.d3222 = temp * f322 * g322;
    temp1 = temp1 * aonv;
    temp = 2.0 * temp1 * root44;
    d.d4410 = temp * f441 * g410;
    d.d4422 = temp * f442 * g422;
    temp1 = temp1 * aonv;
    temp = temp1 * root52;
    d.d5220 = temp * f522 * g520;
    d.d5232 = temp * f523 * g532;
    temp = 2.0 * temp1 * root54;
    d.d5421 = temp * f542 * g521;
    d.d5433 = temp * f543 * g533;
}

// The resonance's rates at the integrator's state: the rate of the mean motion (xndt), of the
// resonance angle (xldot) and the rate of xndt (xnddt). Every sine and cosine of the theory's
// sums is built from those of xli (and of xomi) and of the constant phases, which init knows.
struct ResonanceRates {
    double xndt, xldot, xnddt;
};

// sin and cos of a - b and a + b from those of a and b
SinCos difference(const SinCos& a, const SinCos& b)
{
    return SinCos{a.s * b.c - a.c * b.s, a.c * b.c + a.s * b.s};
}

SinCos doubled(const SinCos& a)
{
    return SinCos{2.0 * a.s * a.c, a.c * a.c - a.s * a.s};
}

ResonanceRates resonance_rates(const Sgp4Model& m, double xli, double xni, double atime)
{
    const Sgp4DeepSpace& d = m.deep;
    const SinCos li = sin_cos(xli);
    const SinCos li2 = doubled(li);
    ResonanceRates r;
    r.xldot = xni + d.xfact;
    if (d.resonance == 1) {
        const SinCos li3 = sum(li2, li);
        const SinCos a1 = difference(li, d.phase[0]);   // xli - fasx2
        const SinCos a2 = difference(li2, d.phase[1]);  // 2 (xli - fasx4)
        const SinCos a3 = difference(li3, d.phase[2]);  // 3 (xli - fasx6)
        r.xndt = d.del1 * a1.s + d.del2 * a2.s + d.del3 * a3.s;
        r.xnddt = d.del1 * a1.c + 2.0 * d.del2 * a2.c + 3.0 * d.del3 * a3.c;
    } else {
        const SinCos omi = sin_cos(m.argpo + m.argpdot * atime);
        const SinCos omi2 = doubled(omi);
        const SinCos x2omi_li = sum(omi2, li);
        const SinCos omi_li = sum(omi, li);
        const SinCos li_omi = difference(li, omi);
        const SinCos x2omi_2li = sum(omi2, li2);
        const SinCos omi_2li = sum(omi, li2);
        const SinCos li2_omi = difference(li2, omi);
        const SinCos a2201 = difference(x2omi_li, d.phase[0]);  // - g22
        const SinCos a2211 = difference(li, d.phase[0]);
        const SinCos a3210 = difference(omi_li, d.phase[1]);    // - g32
        const SinCos a3222 = difference(li_omi, d.phase[1]);
        const SinCos a4410 = difference(x2omi_2li, d.phase[2]); // - g44
        const SinCos a4422 = difference(li2, d.phase[2]);
        const SinCos a5220 = difference(omi_li, d.phase[3]);    // - g52
        const SinCos a5232 = difference(li_omi, d.phase[3]);
        const SinCos a5421 = difference(omi_2li, d.phase[4]);   // - g54
        const SinCos a5433 = difference(li2_omi, d.phase[4]);
        r.xndt = d.d2201 * a2201.s + d.d2211 * a2211.s + d.d3210 * a3210.s + d.d3222 * a3222.s +
                 d.d4410 * a4410.s + d.d4422 * a4422.s + d.d5220 * a5220.s + d.d5232 * a5232.s +
                 d.d5421 * a5421.s + d.d5433 * a5433.s;
        r.xnddt = d.d2201 * a2201.c + d.d2211 * a2211.c + d.d3210 * a3210.c + d.d3222 * a3222.c +
                  d.d5220 * a5220.c + d.d5232 * a5232.c +
                  2.0 * (d.d4410 * a4410.c + d.d4422 * a4422.c + d.d5421 * a5421.c +
                         d.d5433 * a5433.c);
    }
    r.xnddt *= r.xldot;
    return r;
}

}  // namespace

void resonance_phases(std::int32_t resonance, SinCos phase[5])
{
    if (resonance == 2) {
        const double phases[] = {g22, g32, g44, g52, g54};
        for (int k = 0; k < 5; ++k) phase[k] = sin_cos(phases[k]);
    } else {
        phase[0] = sin_cos(fasx2);
        phase[1] = sin_cos(2.0 * fasx4);
        phase[2] = sin_cos(3.0 * fasx6);
        phase[3] = phase[4] = SinCos{0.0, 0.0};
    }
}

void resonance_init(Sgp4Model& m, double emsq, double cosim, double sinim)
{
    Sgp4DeepSpace& d = m.deep;
    const double em = m.ecco;
    const double theta = d.gsto;
    const double aonv = std::pow(m.no / xke, two_thirds);
    resonance_phases(d.resonance, d.phase);
    if (d.resonance == 2) {
        half_day_resonance(d, em, cosim, sinim, m.no, aonv);
        d.xlamo = std::fmod(m.mo + m.nodeo + m.nodeo - theta - theta, two_pi);
        d.xfact = m.mdot + d.dmdt + 2.0 * (m.nodedot + d.dnodt - earth_rotation) - m.no;
    } else {
        const double g200 = 1.0 + emsq * (-2.5 + 0.8125 * emsq);
        const double g310 = 1.0 + 2.0 * emsq;
        const double g300 = 1.0 + emsq * (-6.0 + 6.60937 * emsq);
        const double f220 = 0.75 * (1.0 + cosim) * (1.0 + cosim);
        const double f311 = 0.9375 * sinim * sinim * (1.0 + 3.0 * cosim) - 0.75 * (1.0 + cosim);
        const double f330 = 1.875 * (1.0 + cosim) * (1.0 + cosim) * (1.0 + cosim);
        const double del1 = 3.0 * m.no * m.no * aonv * aonv;
        d.del2 = 2.0 * del1 * f220 * g200 * q22;
        d.del3 = 3.0 * del1 * f330 * g300 * q33 * aonv;
        d.del1 = del1 * f311 * g310 * q31 * aonv;
        d.xlamo = std::fmod(m.mo + m.nodeo + m.argpo - theta, two_pi);
        d.xfact = m.mdot + (m.argpdot + m.nodedot) - earth_rotation + d.dmdt + d.domdt +
                  d.dnodt - m.no;
    }
    const ResonanceRates at_epoch = resonance_rates(m, d.xlamo, m.no, 0.0);
    d.resonance_epoch = Sgp4ResonanceState{0.0, d.xlamo, m.no, at_epoch.xldot, at_epoch.xndt, at_epoch.xnddt};
    d.resonance_last = d.resonance_epoch;
    d.resonance_checkpoint = d.resonance_epoch;
}

namespace {

// true when the integration from the epoch towards t passes through state s: s lies on the
// same side of the epoch as t, and no farther from it
bool on_the_way(const Sgp4ResonanceState& s, double t)
{
    return s.atime == 0.0 || (s.atime > 0.0 ? t >= s.atime : t <= s.atime);
}

}  // namespace

void resonance_secular(const Sgp4Model& m, double t, MeanElements& mean)
{
    const Sgp4DeepSpace& d = m.deep;
    // Integrate the resonance in whole steps from the epoch towards t, then take the last
    // part with a second-order step that is not kept. The whole steps start from the nearest
    // kept state on the way, which gives the numbers of starting from the epoch itself: each
    // step is the same arithmetic on the same state, whichever call takes it.
    const double theta = reduced_angle(d.gsto + t * earth_rotation);
    const double step = t > 0.0 ? integration_step : -integration_step;
    Sgp4ResonanceState s = on_the_way(d.resonance_last, t)         ? d.resonance_last
                           : on_the_way(d.resonance_checkpoint, t) ? d.resonance_checkpoint
                                                                   : d.resonance_epoch;
    std::int64_t steps = std::llround(std::fabs(s.atime) / integration_step);
    while (std::fabs(t - s.atime) >= integration_step) {
        s.xli = s.xli + s.xldot * step + s.xndt * half_step_squared;
        s.xni = s.xni + s.xndt * step + s.xnddt * half_step_squared;
        s.atime = s.atime + step;
        const ResonanceRates r = resonance_rates(m, s.xli, s.xni, s.atime);
        s.xldot = r.xldot;
        s.xndt = r.xndt;
        s.xnddt = r.xnddt;
        if (++steps % checkpoint_steps == 0) d.resonance_checkpoint = s;
    }
    d.resonance_last = s;
    const double ft = t - s.atime;
    const double nm = s.xni + s.xndt * ft + s.xnddt * ft * ft * 0.5;
    const double xl = s.xli + s.xldot * ft + s.xndt * ft * ft * 0.5;
    if (d.resonance == 1)
        mean.mm = xl - mean.nodem - mean.argpm + theta;
    else
        mean.mm = xl - 2.0 * mean.nodem + 2.0 * theta;
    mean.nm = nm;
}

}  // inline namespace SGP4_BUILD
}  // namespace sgp4_terms
