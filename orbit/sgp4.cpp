// SPDX-License-Identifier: MIT
// The near-earth theory and the frame of every orbit: the recovery of Brouwer's mean motion,
// the drag and gravity coefficients, the secular, long-period and short-period terms, Kepler's
// equation and the turn into TEME. The deep-space terms are in orbit/sgp4_deep.cpp. Symbols
// follow the theory's, so each line can be held beside its equation.
//
// The builds for wider processors (SGP4_PROPAGATION_ONLY) take only the propagation from here;
// the start of a model, the constants and the texts are the baseline build's alone.
#include "orbit/sgp4.h"

#include <cmath>

#include "model/maths.h"
#include "orbit/sgp4_batch.h"
#include "orbit/sgp4_terms.h"
#include "orbit/simd_level.h"

using namespace sgp4_terms;

#ifndef SGP4_PROPAGATION_ONLY
const double sgp4_terms::xke = 60.0 / std::sqrt(earth_radius_km * earth_radius_km * earth_radius_km / earth_mu);
const double sgp4_terms::inverse_xke = 1.0 / xke;
const double sgp4_terms::velocity_unit_km_s = earth_radius_km * xke / 60.0;
#endif

namespace {

constexpr double revolutions_per_day_to_radians_per_minute = two_pi / minutes_per_day;

constexpr double deep_space_period = 225.0;  // minutes: from here on the deep-space theory
constexpr double perigee_drag_limit = 220.0; // km: below it drag is taken to first order only
// the atmosphere's density function: s = 1 + 78 km, and (q0 - s)^4 with q0 = 1 + 120 km
constexpr double density_s_km = 78.0;
constexpr double density_q0_km = 120.0;

// the long-period coefficients of the J3 terms at inclination i (cos i, sin i)
void long_period_coefficients(double cosi, double sini, double& xlcof, double& aycof)
{
    const double denominator = std::fabs(cosi + 1.0) > small_cos_guard ? 1.0 + cosi : small_cos_guard;
    xlcof = -0.25 * j3_over_j2 * sini * (3.0 + 5.0 * cosi) / denominator;
    aycof = -0.5 * j3_over_j2 * sini;
}

// The semi-major axis (Earth radii) of the mean motion nm, (xke / nm)^(2/3). Near the Earth nm
// is always no, whose axis init knows; the resonances move it by small fractions, where the
// binomial series to the 4th power is exact in doubles and costs a fifth of pow.
double axis_of(const Sgp4Model& m, double nm)
{
    if (nm == m.no) return m.ao;
    const double d = (nm - m.no) * m.inverse_no;
    if (!(std::fabs(d) < 1.0e-4)) return std::pow(xke / nm, two_thirds);
    // (1 + d)^(-2/3)
    return m.ao * (1.0 + d * (-2.0 / 3.0 + d * (5.0 / 9.0 + d * (-40.0 / 81.0 + d * (110.0 / 243.0)))));
}

}  // namespace

#ifndef SGP4_PROPAGATION_ONLY
namespace {

bool valid_elements(const TleRecord& r)
{
    const double all[] = {r.epoch_days_since_1970, r.bstar, r.inclination, r.raan,
                          r.eccentricity, r.arg_perigee, r.mean_anomaly, r.mean_motion};
    for (double x : all) {
        if (!std::isfinite(x)) return false;
    }
    return r.eccentricity >= 0.0 && r.eccentricity < 1.0 && r.mean_motion > 0.0 &&
           r.inclination >= 0.0 && r.inclination <= 180.0;
}

// The elements in the model's units, and Brouwer's mean motion recovered from the element
// set's (Kozai's) by removing the J2 term, with its semi-major axis; the branches of the theory
// follow from these alone. false for elements that describe no orbit.
bool start_model(const TleRecord& record, Sgp4Model& m)
{
    m = Sgp4Model{};
    m.epoch_days_since_1970 = record.epoch_days_since_1970;
    m.bstar = record.bstar;
    m.ecco = record.eccentricity;
    m.inclo = record.inclination * radians_per_degree;
    m.nodeo = record.raan * radians_per_degree;
    m.argpo = record.arg_perigee * radians_per_degree;
    m.mo = record.mean_anomaly * radians_per_degree;
    m.no_kozai = record.mean_motion * revolutions_per_day_to_radians_per_minute;
    if (!valid_elements(record)) return false;

    const double omeosq = 1.0 - m.ecco * m.ecco;
    const double rteosq = std::sqrt(omeosq);
    const double cosio = std::cos(m.inclo);
    const double cosio2 = cosio * cosio;
    const double ak = std::pow(xke / m.no_kozai, two_thirds);
    const double d1 = 0.75 * j2 * (3.0 * cosio2 - 1.0) / (rteosq * omeosq);
    double del = d1 / (ak * ak);
    const double adel = ak * (1.0 - del * del - del * (1.0 / 3.0 + 134.0 * del * del / 81.0));
    del = d1 / (adel * adel);
    m.no = m.no_kozai / (1.0 + del);
    m.ao = std::pow(xke / m.no, two_thirds);
    m.inverse_no = 1.0 / m.no;
    const double rp = m.ao * (1.0 - m.ecco);  // perigee, Earth radii from the centre
    m.simple_drag = rp < perigee_drag_limit / earth_radius_km + 1.0;
    m.deep_space = two_pi / m.no >= deep_space_period;
    return true;
}

Sgp4Branch branch_of_started(const Sgp4Model& m)
{
    if (!m.deep_space) return m.simple_drag ? Sgp4Branch::NearEarthLowPerigee : Sgp4Branch::NearEarth;
    switch (resonance_of(m.no, m.ecco)) {
    case 1: return Sgp4Branch::Synchronous;
    case 2: return Sgp4Branch::HalfDay;
    default: return Sgp4Branch::DeepSpace;
    }
}

}  // namespace

bool sgp4_branch_of(const TleRecord& record, Sgp4Branch& branch)
{
    Sgp4Model m;
    if (!start_model(record, m)) return false;
    branch = branch_of_started(m);
    return true;
}

Sgp4Branch sgp4_branch(const Sgp4Model& model)
{
    if (!model.deep_space) return model.simple_drag ? Sgp4Branch::NearEarthLowPerigee : Sgp4Branch::NearEarth;
    switch (model.deep.resonance) {
    case 1: return Sgp4Branch::Synchronous;
    case 2: return Sgp4Branch::HalfDay;
    default: return Sgp4Branch::DeepSpace;
    }
}

const char* sgp4_result_text(Sgp4Result result)
{
    switch (result) {
    case Sgp4Result::Ok: return "no failure";
    case Sgp4Result::MeanEccentricity: return "mean eccentricity out of range";
    case Sgp4Result::NegativeMeanMotion: return "mean motion below zero";
    case Sgp4Result::PerturbedEccentricity: return "perturbed eccentricity out of range";
    case Sgp4Result::NegativeSemiLatusRectum: return "semi-latus rectum below zero";
    case Sgp4Result::Decayed: return "decayed (below the Earth's surface)";
    case Sgp4Result::InvalidElements: return "elements describe no orbit";
    case Sgp4Result::TimeOutOfRange: return "time out of range";
    case Sgp4Result::NoFiniteResult: return "no finite position";
    case Sgp4Result::NotInitialised: return "elements not accepted";
    }
    return "unknown result";
}

Sgp4Result sgp4_init(const TleRecord& record, Sgp4Model& model)
{
    Sgp4Model m;
    if (!start_model(record, m)) {
        model = m;
        return Sgp4Result::InvalidElements;
    }

    const double eccsq = m.ecco * m.ecco;
    const double omeosq = 1.0 - eccsq;
    const double rteosq = std::sqrt(omeosq);
    const double cosio = std::cos(m.inclo);
    const double sinio = std::sin(m.inclo);
    const double cosio2 = cosio * cosio;
    const double po = m.ao * omeosq;
    const double posq = po * po;
    const double rp = m.ao * (1.0 - m.ecco);
    m.con41 = 3.0 * cosio2 - 1.0;
    m.x1mth2 = 1.0 - cosio2;
    m.x7thm1 = 7.0 * cosio2 - 1.0;
    const double con42 = 1.0 - 5.0 * cosio2;

    // the density function's s and (q0 - s)^4, lowered for perigees under 156 km
    double sfour = density_s_km / earth_radius_km + 1.0;
    double qzms24 = std::pow((density_q0_km - density_s_km) / earth_radius_km, 4.0);
    const double perigee_km = (rp - 1.0) * earth_radius_km;
    if (perigee_km < 156.0) {
        double s_km = perigee_km - density_s_km;
        if (perigee_km < 98.0) s_km = 20.0;
        qzms24 = std::pow((density_q0_km - s_km) / earth_radius_km, 4.0);
        sfour = s_km / earth_radius_km + 1.0;
    }

    const double pinvsq = 1.0 / posq;
    const double tsi = 1.0 / (m.ao - sfour);
    m.eta = m.ao * m.ecco * tsi;
    const double etasq = m.eta * m.eta;
    const double eeta = m.ecco * m.eta;
    const double psisq = std::fabs(1.0 - etasq);
    const double coef = qzms24 * std::pow(tsi, 4.0);
    const double coef1 = coef / std::pow(psisq, 3.5);
    const double cc2 = coef1 * m.no *
                       (m.ao * (1.0 + 1.5 * etasq + eeta * (4.0 + etasq)) +
                        0.375 * j2 * tsi / psisq * m.con41 * (8.0 + 3.0 * etasq * (8.0 + etasq)));
    m.cc1 = m.bstar * cc2;
    double cc3 = 0.0;
    if (m.ecco > 1.0e-4) cc3 = -2.0 * coef * tsi * j3_over_j2 * m.no * sinio / m.ecco;
    m.cc4 = 2.0 * m.no * coef1 * m.ao * omeosq *
            (m.eta * (2.0 + 0.5 * etasq) + m.ecco * (0.5 + 2.0 * etasq) -
             j2 * tsi / (m.ao * psisq) *
                 (-3.0 * m.con41 * (1.0 - 2.0 * eeta + etasq * (1.5 - 0.5 * eeta)) +
                  0.75 * m.x1mth2 * (2.0 * etasq - eeta * (1.0 + etasq)) * std::cos(2.0 * m.argpo)));
    m.cc5 = 2.0 * coef1 * m.ao * omeosq * (1.0 + 2.75 * (etasq + eeta) + eeta * etasq);

    // secular gravity rates
    const double cosio4 = cosio2 * cosio2;
    const double temp1 = 1.5 * j2 * pinvsq * m.no;
    const double temp2 = 0.5 * temp1 * j2 * pinvsq;
    const double temp3 = -0.46875 * j4 * pinvsq * pinvsq * m.no;
    m.mdot = m.no + 0.5 * temp1 * rteosq * m.con41 +
             0.0625 * temp2 * rteosq * (13.0 - 78.0 * cosio2 + 137.0 * cosio4);
    m.argpdot = -0.5 * temp1 * con42 + 0.0625 * temp2 * (7.0 - 114.0 * cosio2 + 395.0 * cosio4) +
                temp3 * (3.0 - 36.0 * cosio2 + 49.0 * cosio4);
    const double xhdot1 = -temp1 * cosio;
    m.nodedot = xhdot1 + (0.5 * temp2 * (4.0 - 19.0 * cosio2) + 2.0 * temp3 * (3.0 - 7.0 * cosio2)) * cosio;

    m.omgcof = m.bstar * cc3 * std::cos(m.argpo);
    m.xmcof = 0.0;
    if (m.ecco > 1.0e-4) m.xmcof = -two_thirds * coef * m.bstar / eeta;
    m.nodecf = 3.5 * omeosq * xhdot1 * m.cc1;
    m.t2cof = 1.5 * m.cc1;
    long_period_coefficients(cosio, sinio, m.xlcof, m.aycof);
    const double delmo_root = 1.0 + m.eta * std::cos(m.mo);
    m.delmo = delmo_root * delmo_root * delmo_root;
    m.sinmao = std::sin(m.mo);
    m.sinio = sinio;
    m.cosio = cosio;
    m.sinnodeo = std::sin(m.nodeo);
    m.cosnodeo = std::cos(m.nodeo);

    if (m.deep_space) {
        m.simple_drag = true;
        deep_space_init(m);
    }
    if (!m.simple_drag) {
        const double cc1sq = m.cc1 * m.cc1;
        m.d2 = 4.0 * m.ao * tsi * cc1sq;
        const double temp = m.d2 * tsi * m.cc1 / 3.0;
        m.d3 = (17.0 * m.ao + sfour) * temp;
        m.d4 = 0.5 * temp * m.ao * tsi * (221.0 * m.ao + 31.0 * sfour) * m.cc1;
        m.t3cof = m.d2 + 2.0 * cc1sq;
        m.t4cof = 0.25 * (3.0 * m.d3 + m.cc1 * (12.0 * m.d2 + 10.0 * cc1sq));
        m.t5cof = 0.2 * (3.0 * m.d4 + 12.0 * m.cc1 * m.d3 + 6.0 * m.d2 * m.d2 +
                         15.0 * cc1sq * (2.0 * m.d2 + cc1sq));
    }
    m.ready = true;
    model = m;

    // An orbit the model cannot place at its own epoch is refused now, not at the first tick.
    Vector3 r, v;
    const Sgp4Result at_epoch = sgp4_propagate(model, 0.0, r, v);
    if (at_epoch != Sgp4Result::Ok) model.ready = false;
    return at_epoch;
}

namespace {

using Propagate = Sgp4Result (*)(const Sgp4Model&, double, Vector3&, Vector3&);

// The builds for the wider levels fuse multiplications with additions: some 10 percent faster
// for a single call. Their answers part from the baseline's in the last bits, which an orbit
// that magnifies them (retrograde and nearly equatorial, or nearly parabolic) can make a
// millimetre or two.
Propagate chosen_propagate()
{
#ifdef VARNOLT_X86_BUILDS
    switch (chosen_simd_level()) {
    case SimdLevel::Avx512: return sgp4_terms::avx512::propagate;
    case SimdLevel::Avx2: return sgp4_terms::avx2::propagate;
    case SimdLevel::Sse2:
    case SimdLevel::Generic: break;
    }
#endif
    return sgp4_terms::baseline::propagate;
}

}  // namespace

Sgp4Result sgp4_propagate(const Sgp4Model& model, double minutes_since_epoch, Vector3& position_km,
                          Vector3& velocity_km_s)
{
    static const Propagate chosen = chosen_propagate();
    return chosen(model, minutes_since_epoch, position_km, velocity_km_s);
}
#endif

Sgp4Result sgp4_terms::SGP4_BUILD::propagate(const Sgp4Model& m, double t, Vector3& position_km,
                                             Vector3& velocity_km_s)
{
    if (!m.ready) return Sgp4Result::NotInitialised;
    if (!(std::fabs(t) <= sgp4_max_minutes)) return Sgp4Result::TimeOutOfRange;

    // secular gravity and drag
    const double xmdf = m.mo + m.mdot * t;
    const double argpdf = m.argpo + m.argpdot * t;
    const double nodedf = m.nodeo + m.nodedot * t;
    const double t2 = t * t;
    MeanElements mean{m.ecco, m.inclo, nodedf + m.nodecf * t2, argpdf, xmdf, m.no};
    double tempa = 1.0 - m.cc1 * t;
    double tempe = m.bstar * m.cc4 * t;
    double templ = m.t2cof * t2;
    // Near the Earth, sin and cos of M + omega come from the secular ones and later give those
    // of u below without a call of their own; delta_argp is the drag's part of omega.
    SinCos mdf{0.0, 1.0};  // of xmdf, where the drag terms need it
    double delta_argp = 0.0;
    if (!m.simple_drag) {
        mdf = sin_cos(xmdf);
        const double delomg = m.omgcof * t;
        const double delm_root = 1.0 + m.eta * mdf.c;
        const double delm = m.xmcof * (delm_root * delm_root * delm_root - m.delmo);
        delta_argp = delomg + delm;
        mean.mm = xmdf + delta_argp;
        mean.argpm = argpdf - delta_argp;
        const double t3 = t2 * t;
        const double t4 = t3 * t;
        tempa = tempa - m.d2 * t2 - m.d3 * t3 - m.d4 * t4;
        tempe = tempe + m.bstar * m.cc5 * (turned(mdf, delta_argp).s - m.sinmao);
        templ = templ + m.t3cof * t3 + t4 * (m.t4cof + t * m.t5cof);
    }
    if (m.deep_space) deep_space_secular(m, t, mean);

    if (mean.nm <= 0.0) return Sgp4Result::NegativeMeanMotion;
    const double am = axis_of(m, mean.nm) * tempa * tempa;
    const double nm = xke / (am * std::sqrt(am));
    double em = mean.em - tempe;
    if (!(em < 1.0 && em >= -0.001)) return Sgp4Result::MeanEccentricity;
    if (em < 1.0e-6) em = 1.0e-6;
    const double drag_anomaly = m.no * templ;
    const double mm = mean.mm + drag_anomaly;
    const double xlm = mm + mean.argpm + mean.nodem;

    // Near the Earth only the node's sine and cosine are wanted, which need no reduction; the
    // deep-space terms work on the reduced angles themselves.
    PerturbedElements p;
    p.ep = em;
    p.inclp = mean.inclm;
    p.nodep = mean.nodem;
    p.argpp = mean.argpm;
    p.mp = mm;
    p.incl = SinCos{m.sinio, m.cosio};
    p.node_known = false;

    double xlcof = m.xlcof, aycof = m.aycof;
    double con41 = m.con41, x1mth2 = m.x1mth2, x7thm1 = m.x7thm1;
    SinCos argp;
    if (m.deep_space) {
        p.nodep = reduced_angle(mean.nodem);
        p.argpp = reduced_angle(mean.argpm);
        p.mp = reduced_angle(reduced_angle(xlm) - p.argpp - p.nodep);
        p.node = SinCos{m.sinnodeo, m.cosnodeo};
        p.node_drift = mean.nodem - m.nodeo;
        p.incl_drift = mean.inclm - m.inclo;
        deep_space_periodic(m.deep, t, p);
        if (p.inclp < 0.0) {
            p.inclp = -p.inclp;
            p.incl.s = -p.incl.s;
            p.nodep = p.nodep + pi;
            p.node = SinCos{-p.node.s, -p.node.c};
            p.argpp = p.argpp - pi;
        }
        if (!(p.ep >= 0.0 && p.ep <= 1.0)) return Sgp4Result::PerturbedEccentricity;
        long_period_coefficients(p.incl.c, p.incl.s, xlcof, aycof);
        const double cosisq = p.incl.c * p.incl.c;
        con41 = 3.0 * cosisq - 1.0;
        x1mth2 = 1.0 - cosisq;
        x7thm1 = 7.0 * cosisq - 1.0;
        argp = sin_cos(p.argpp);
    }
    SinCos secular_sum{0.0, 1.0};  // near the Earth: of the secular M + omega, xmdf + argpdf
    if (!m.deep_space) {
        const SinCos argpdf_sc = sin_cos(argpdf);
        argp = turned(argpdf_sc, -delta_argp);
        secular_sum = sum(mdf, argpdf_sc);
    }
    const double sinip = p.incl.s, cosip = p.incl.c;

    // long-period terms
    const double axnl = p.ep * argp.c;
    double temp = 1.0 / (am * (1.0 - p.ep * p.ep));
    const double aynl = p.ep * argp.s + temp * aycof;
    const double long_period = temp * xlcof * axnl;

    // Kepler's equation for E + omega = u + w, solved for w in steps of at most 0.95 radians;
    // each step turns the sine and cosine of the last iterate rather than computing them anew.
    // u = M + omega + the long-period term: near the Earth its sine and cosine are those of the
    // secular M + omega turned by the drag and long-period terms.
    SinCos e;
    if (m.deep_space || m.simple_drag)
        e = sin_cos(reduced_angle(p.mp + p.argpp + long_period));
    else
        e = turned(secular_sum, drag_anomaly + long_period);
    double w = 0.0;
    for (int k = 0;;) {
        double step = (axnl * e.s - aynl * e.c - w) / (1.0 - e.c * axnl - e.s * aynl);
        if (std::fabs(step) >= kepler_largest_step) step = step > 0.0 ? kepler_largest_step : -kepler_largest_step;
        w = w + step;
        if (++k == kepler_iterations || !(std::fabs(step) >= kepler_tolerance)) break;
        e = turned(e, step);
    }
    const double sineo1 = e.s, coseo1 = e.c;

    // short-period terms
    const double ecose = axnl * coseo1 + aynl * sineo1;
    const double esine = axnl * sineo1 - aynl * coseo1;
    const double el2 = axnl * axnl + aynl * aynl;
    const double pl = am * (1.0 - el2);
    if (!(pl >= 0.0)) return Sgp4Result::NegativeSemiLatusRectum;
    const double rl = am * (1.0 - ecose);
    const double inverse_rl = 1.0 / rl;
    const double rdotl = std::sqrt(am) * esine * inverse_rl;
    const double rvdotl = std::sqrt(pl) * inverse_rl;
    const double betal = std::sqrt(1.0 - el2);
    temp = esine / (1.0 + betal);
    // sin u and cos u of the argument of latitude, a unit pair by construction
    const double sinu = am * inverse_rl * (sineo1 - aynl - axnl * temp);
    const double cosu = am * inverse_rl * (coseo1 - axnl + aynl * temp);
    const double sin2u = (cosu + cosu) * sinu;
    const double cos2u = 1.0 - 2.0 * sinu * sinu;
    temp = 1.0 / pl;
    const double temp1 = 0.5 * j2 * temp;
    const double temp2 = temp1 * temp;

    const double mrt = rl * (1.0 - 1.5 * temp2 * betal * con41) + 0.5 * temp1 * x1mth2 * cos2u;
    const double mvt = rdotl - nm * temp1 * x1mth2 * sin2u * inverse_xke;
    const double rvdot = rvdotl + nm * temp1 * (x1mth2 * cos2u + 1.5 * con41) * inverse_xke;
    // su, the node and the inclination each move by a small short-period term
    const SinCos su = turned(SinCos{sinu, cosu}, -0.25 * temp2 * x7thm1 * sin2u);
    const SinCos node = turned(p.node_known ? p.node : sin_cos(p.nodep), 1.5 * temp2 * cosip * sin2u);
    const SinCos inc = turned(SinCos{sinip, cosip}, 1.5 * temp2 * cosip * sinip * cos2u);

    // the orientation vectors and the turn into TEME
    const double xmx = -node.s * inc.c;
    const double xmy = node.c * inc.c;
    const double ux = xmx * su.s + node.c * su.c;
    const double uy = xmy * su.s + node.s * su.c;
    const double uz = inc.s * su.s;
    const double vx = xmx * su.c - node.c * su.s;
    const double vy = xmy * su.c - node.s * su.s;
    const double vz = inc.s * su.c;

    const Vector3 r{mrt * ux * earth_radius_km, mrt * uy * earth_radius_km, mrt * uz * earth_radius_km};
    const Vector3 v{(mvt * ux + rvdot * vx) * velocity_unit_km_s, (mvt * uy + rvdot * vy) * velocity_unit_km_s,
                    (mvt * uz + rvdot * vz) * velocity_unit_km_s};
    if (!(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) && std::isfinite(v.x) &&
          std::isfinite(v.y) && std::isfinite(v.z)))
        return Sgp4Result::NoFiniteResult;
    if (mrt < 1.0) return Sgp4Result::Decayed;
    position_km = r;
    velocity_km_s = v;
    return Sgp4Result::Ok;
}
