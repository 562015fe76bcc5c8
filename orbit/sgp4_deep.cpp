// SPDX-License-Identifier: MIT
// The deep-space part of the model: the Sun's and the Moon's secular and periodic effects on
// orbits of 225 minutes or more, and the choice of the Earth's resonance terms
// (orbit/sgp4_resonance.cpp). Symbols follow the theory's, so each line can be held beside its
// equation.
#include <cmath>

#include "orbit/sgp4_terms.h"
#include "orbit/sidereal.h"

namespace sgp4_terms {
inline namespace SGP4_BUILD {

namespace {

// the Sun and the Moon as the theory sees them
constexpr double solar_perturbation = 2.9864797e-6;  // C1 of the Sun, rad / min
constexpr double lunar_perturbation = 4.7968065e-7;  // C1 of the Moon, rad / min
constexpr double sin_ecliptic = 0.39785416;  // of the obliquity of the ecliptic
constexpr double cos_ecliptic = 0.91744867;
constexpr double solar_cos_perigee = 0.1945905;  // of the Sun's argument of perigee
constexpr double solar_sin_perigee = -0.98088458;

constexpr double three_degrees = 5.2359877e-2;               // rad: node terms vanish below it

// What the solar and the lunar pass of the common terms leave for the later steps.
struct BodyTerms {
    double s1, s2, s3, s4, s5, s6, s7;
    double z1, z2, z3, z11, z12, z13, z21, z22, z23, z31, z32, z33;
};

// The terms one perturbing body (position given by the cosines and sines of its argument of
// perigee g, inclination i and node h, against the orbit's) contributes; cc is its C1.
BodyTerms body_terms(double zcosg, double zsing, double zcosi, double zsini, double zcosh,
                     double zsinh, double cc, double xnoi, double cosim, double sinim,
                     double cosomm, double sinomm, double em, double emsq, double betasq,
                     double rtemsq)
{
    const double a1 = zcosg * zcosh + zsing * zcosi * zsinh;
    const double a3 = -zsing * zcosh + zcosg * zcosi * zsinh;
    const double a7 = -zcosg * zsinh + zsing * zcosi * zcosh;
    const double a8 = zsing * zsini;
    const double a9 = zsing * zsinh + zcosg * zcosi * zcosh;
    const double a10 = zcosg * zsini;
    const double a2 = cosim * a7 + sinim * a8;
    const double a4 = cosim * a9 + sinim * a10;
    const double a5 = -sinim * a7 + cosim * a8;
    const double a6 = -sinim * a9 + cosim * a10;

    const double x1 = a1 * cosomm + a2 * sinomm;
    const double x2 = a3 * cosomm + a4 * sinomm;
    const double x3 = -a1 * sinomm + a2 * cosomm;
    const double x4 = -a3 * sinomm + a4 * cosomm;
    const double x5 = a5 * sinomm;
    const double x6 = a6 * sinomm;
    const double x7 = a5 * cosomm;
    const double x8 = a6 * cosomm;

    BodyTerms b;
    b.z31 = 12.0 * x1 * x1 - 3.0 * x3 * x3;
    b.z32 = 24.0 * x1 * x2 - 6.0 * x3 * x4;
    b.z33 = 12.0 * x2 * x2 - 3.0 * x4 * x4;
    b.z1 = 3.0 * (a1 * a1 + a2 * a2) + b.z31 * emsq;
    b.z2 = 6.0 * (a1 * a3 + a2 * a4) + b.z32 * emsq;
    b.z3 = 3.0 * (a3 * a3 + a4 * a4) + b.z33 * emsq;
    b.z11 = -6.0 * a1 * a5 + emsq * (-24.0 * x1 * x7 - 6.0 * x3 * x5);
    b.z12 = -6.0 * (a1 * a6 + a3 * a5) +
            emsq * (-24.0 * (x2 * x7 + x1 * x8) - 6.0 * (x3 * x6 + x4 * x5));
    b.z13 = -6.0 * a3 * a6 + emsq * (-24.0 * x2 * x8 - 6.0 * x4 * x6);
    b.z21 = 6.0 * a2 * a5 + emsq * (24.0 * x1 * x5 - 6.0 * x3 * x7);
    b.z22 = 6.0 * (a4 * a5 + a2 * a6) +
            emsq * (24.0 * (x2 * x5 + x1 * x6) - 6.0 * (x4 * x7 + x3 * x8));
    b.z23 = 6.0 * a4 * a6 + emsq * (24.0 * x2 * x6 - 6.0 * x4 * x8);
    b.z1 = b.z1 + b.z1 + betasq * b.z31;
    b.z2 = b.z2 + b.z2 + betasq * b.z32;
    b.z3 = b.z3 + b.z3 + betasq * b.z33;
    b.s3 = cc * xnoi;
    b.s2 = -0.5 * b.s3 / rtemsq;
    b.s4 = b.s3 * rtemsq;
    b.s1 = -15.0 * em * b.s4;
    b.s5 = x1 * x3 + x2 * x4;
    b.s6 = x2 * x3 + x1 * x4;
    b.s7 = x2 * x4 - x1 * x3;
    return b;
}

// The secular rates one body's terms give: eccentricity, inclination, mean anomaly, and the
// perigee and node terms before their division by sin i. zn is the body's mean motion.
struct SecularRates {
    double e, i, m, gh, h;
};

SecularRates secular_rates(const BodyTerms& b, double zn, double emsq)
{
    return SecularRates{
        b.s1 * zn * b.s5,
        b.s2 * zn * (b.z11 + b.z13),
        -zn * b.s3 * (b.z1 + b.z3 - 14.0 - 6.0 * emsq),
        b.s4 * zn * (b.z31 + b.z33 - 6.0),
        -zn * b.s2 * (b.z21 + b.z23),
    };
}

// One body's periodic terms at the anomaly zm: the eccentricity, inclination, mean longitude,
// perigee and node terms.
struct Periodics {
    double e, i, l, gh, h;
};

// zm0 holds the sine and cosine of the anomaly at the epoch, dzm how far it has moved since:
// within days of the epoch that is a small turn, as zf's departure from zm (2 ze at most) is.
Periodics periodics(const SinCos& zm0, double dzm, double ze, double e2, double e3, double i2,
                    double i3, double l2, double l3, double l4, double gh2, double gh3, double gh4,
                    double h2, double h3)
{
    const SinCos m = turned(zm0, dzm);
    const SinCos f = turned(m, 2.0 * ze * m.s);
    const double sinzf = f.s;
    const double f2 = 0.5 * sinzf * sinzf - 0.25;
    const double f3 = -0.5 * sinzf * f.c;
    return Periodics{
        e2 * f2 + e3 * f3,
        i2 * f2 + i3 * f3,
        l2 * f2 + l3 * f3 + l4 * sinzf,
        gh2 * f2 + gh3 * f3 + gh4 * sinzf,
        h2 * f2 + h3 * f3,
    };
}

}  // namespace

void deep_space_init(Sgp4Model& m)
{
    Sgp4DeepSpace& d = m.deep;
    d = Sgp4DeepSpace{};

    // the common terms at the epoch
    const double em = m.ecco;
    const double emsq = em * em;
    const double betasq = 1.0 - emsq;
    const double rtemsq = std::sqrt(betasq);
    const double sinim = std::sin(m.inclo);
    const double cosim = std::cos(m.inclo);
    const double snodm = std::sin(m.nodeo);
    const double cnodm = std::cos(m.nodeo);
    const double sinomm = std::sin(m.argpo);
    const double cosomm = std::cos(m.argpo);
    const double xnoi = 1.0 / m.no;

    // the Moon's orbit at the epoch, from days since 1899-12-31 12:00
    const double day = m.epoch_days_since_1970 + days_1950_to_1970 + 18261.5;
    const double xnodce = std::fmod(4.5236020 - 9.2422029e-4 * day, two_pi);
    const double stem = std::sin(xnodce);
    const double ctem = std::cos(xnodce);
    const double zcosil = 0.91375164 - 0.03568096 * ctem;
    const double zsinil = std::sqrt(1.0 - zcosil * zcosil);
    const double zsinhl = 0.089683511 * stem / zsinil;
    const double zcoshl = std::sqrt(1.0 - zsinhl * zsinhl);
    const double gam = 5.8351514 + 0.0019443680 * day;
    double zx = 0.39785416 * stem / zsinil;
    const double zy = zcoshl * ctem + 0.91744867 * zsinhl * stem;
    zx = std::atan2(zx, zy);
    zx = gam + zx - xnodce;
    const double zcosgl = std::cos(zx);
    const double zsingl = std::sin(zx);

    const BodyTerms sun = body_terms(solar_cos_perigee, solar_sin_perigee, cos_ecliptic,
                                     sin_ecliptic, cnodm, snodm, solar_perturbation, xnoi, cosim,
                                     sinim, cosomm, sinomm, em, emsq, betasq, rtemsq);
    const BodyTerms moon = body_terms(zcosgl, zsingl, zcosil, zsinil,
                                      zcoshl * cnodm + zsinhl * snodm,
                                      snodm * zcoshl - cnodm * zsinhl, lunar_perturbation, xnoi,
                                      cosim, sinim, cosomm, sinomm, em, emsq, betasq, rtemsq);

    d.lunar_anomaly_sc = sin_cos(std::fmod(4.7199672 + 0.22997150 * day - gam, two_pi));
    d.solar_anomaly_sc = sin_cos(std::fmod(6.2565837 + 0.017201977 * day, two_pi));

    d.se2 = 2.0 * sun.s1 * sun.s6;
    d.se3 = 2.0 * sun.s1 * sun.s7;
    d.si2 = 2.0 * sun.s2 * sun.z12;
    d.si3 = 2.0 * sun.s2 * (sun.z13 - sun.z11);
    d.sl2 = -2.0 * sun.s3 * sun.z2;
    d.sl3 = -2.0 * sun.s3 * (sun.z3 - sun.z1);
    d.sl4 = -2.0 * sun.s3 * (-21.0 - 9.0 * emsq) * solar_eccentricity;
    d.sgh2 = 2.0 * sun.s4 * sun.z32;
    d.sgh3 = 2.0 * sun.s4 * (sun.z33 - sun.z31);
    d.sgh4 = -18.0 * sun.s4 * solar_eccentricity;
    d.sh2 = -2.0 * sun.s2 * sun.z22;
    d.sh3 = -2.0 * sun.s2 * (sun.z23 - sun.z21);

    d.le2 = 2.0 * moon.s1 * moon.s6;
    d.le3 = 2.0 * moon.s1 * moon.s7;
    d.li2 = 2.0 * moon.s2 * moon.z12;
    d.li3 = 2.0 * moon.s2 * (moon.z13 - moon.z11);
    d.ll2 = -2.0 * moon.s3 * moon.z2;
    d.ll3 = -2.0 * moon.s3 * (moon.z3 - moon.z1);
    d.ll4 = -2.0 * moon.s3 * (-21.0 - 9.0 * emsq) * lunar_eccentricity;
    d.lgh2 = 2.0 * moon.s4 * moon.z32;
    d.lgh3 = 2.0 * moon.s4 * (moon.z33 - moon.z31);
    d.lgh4 = -18.0 * moon.s4 * lunar_eccentricity;
    d.lh2 = -2.0 * moon.s2 * moon.z22;
    d.lh3 = -2.0 * moon.s2 * (moon.z23 - moon.z21);

    // secular lunar-solar rates; the node terms are dropped within 3 degrees of the equator,
    // where dividing by sin i would make them meaningless
    const bool near_equatorial = m.inclo < three_degrees || m.inclo > pi - three_degrees;
    const SecularRates s = secular_rates(sun, solar_mean_motion, emsq);
    const SecularRates l = secular_rates(moon, lunar_mean_motion, emsq);
    double shs = near_equatorial ? 0.0 : s.h;
    const double shll = near_equatorial ? 0.0 : l.h;
    if (sinim != 0.0) shs = shs / sinim;
    d.dedt = s.e + l.e;
    d.didt = s.i + l.i;
    d.dmdt = s.m + l.m;
    d.domdt = s.gh - cosim * shs + l.gh;
    d.dnodt = shs;
    if (sinim != 0.0) {
        d.domdt = d.domdt - cosim / sinim * shll;
        d.dnodt = d.dnodt + shll / sinim;
    }

    d.gsto = greenwich_sidereal(m.epoch_days_since_1970);
    d.resonance = resonance_of(m.no, em);
    if (d.resonance != 0) resonance_init(m, emsq, cosim, sinim);
}

std::int32_t resonance_of(double no, double em)
{
    // a mean motion near one revolution a day (3.49e-3 - 5.24e-3 rad / min), or near two
    // (8.26e-3 - 9.24e-3 rad / min) with an eccentricity of 0.5 or more
    if (no < 0.0052359877 && no > 0.0034906585) return 1;
    if (no >= 8.26e-3 && no <= 9.24e-3 && em >= 0.5) return 2;
    return 0;
}

void deep_space_secular(const Sgp4Model& m, double t, MeanElements& mean)
{
    const Sgp4DeepSpace& d = m.deep;
    mean.em += d.dedt * t;
    mean.inclm += d.didt * t;
    mean.argpm += d.domdt * t;
    mean.nodem += d.dnodt * t;
    mean.mm += d.dmdt * t;
    if (d.resonance != 0) resonance_secular(m, t, mean);
}

void deep_space_periodic(const Sgp4DeepSpace& d, double t, PerturbedElements& p)
{
    const Periodics sun =
        periodics(d.solar_anomaly_sc, solar_mean_motion * t, solar_eccentricity, d.se2, d.se3,
                  d.si2, d.si3, d.sl2, d.sl3, d.sl4, d.sgh2, d.sgh3, d.sgh4, d.sh2, d.sh3);
    const Periodics moon =
        periodics(d.lunar_anomaly_sc, lunar_mean_motion * t, lunar_eccentricity, d.le2, d.le3,
                  d.li2, d.li3, d.ll2, d.ll3, d.ll4, d.lgh2, d.lgh3, d.lgh4, d.lh2, d.lh3);
    const double pe = sun.e + moon.e;
    const double pinc = sun.i + moon.i;
    const double pl = sun.l + moon.l;
    double pgh = sun.gh + moon.gh;
    double ph = sun.h + moon.h;

    p.inclp = p.inclp + pinc;
    p.ep = p.ep + pe;
    p.incl = turned(p.incl, p.incl_drift + pinc);
    p.node_known = false;
    const double sinip = p.incl.s;
    const double cosip = p.incl.c;
    if (p.inclp >= 0.2) {
        ph = ph / sinip;
        pgh = pgh - cosip * ph;
        p.argpp = p.argpp + pgh;
        p.nodep = p.nodep + ph;
        p.mp = p.mp + pl;
        return;
    }

    // Below 0.2 rad the node and perigee terms are applied to the components of the node
    // vector instead (Lyddane's modification), which stays regular at zero inclination.
    const SinCos node = turned(p.node, p.node_drift);
    const double sinop = node.s;
    const double cosop = node.c;
    double alfdp = sinip * sinop;
    double betdp = sinip * cosop;
    const double dalf = ph * cosop + pinc * cosip * sinop;
    const double dbet = -ph * sinop + pinc * cosip * cosop;
    alfdp = alfdp + dalf;
    betdp = betdp + dbet;
    p.nodep = reduced_angle(p.nodep);
    double xls = p.mp + p.argpp + cosip * p.nodep;
    const double dls = pl + pgh - pinc * p.nodep * sinip;
    xls = xls + dls;
    const double xnoh = p.nodep;
    p.nodep = arc_tangent(alfdp, betdp);
    // the new node's sine and cosine are those of the vector just measured, whichever turn
    const double length = std::sqrt(alfdp * alfdp + betdp * betdp);
    if (length > 0.0) {
        const double inverse_length = 1.0 / length;
        p.node = SinCos{alfdp * inverse_length, betdp * inverse_length};
        p.node_known = true;
    }
    // atan2 answers in (-pi, pi]: keep the node on the same turn as before
    if (std::fabs(xnoh - p.nodep) > pi) {
        if (p.nodep < xnoh)
            p.nodep = p.nodep + two_pi;
        else
            p.nodep = p.nodep - two_pi;
    }
    p.mp = p.mp + pl;
    p.argpp = xls - p.mp - cosip * p.nodep;
}

}  // inline namespace SGP4_BUILD
}  // namespace sgp4_terms
