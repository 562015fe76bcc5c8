// SPDX-License-Identifier: MIT
// The pass search's view of one body in one observer's sky: how far from the sky the body may
// be and how fast it can come, its elevation and its angle from the observer at one time, and
// the root and maximum finding that refine a crossing of the least elevation and a highest
// point from the samples about them.
#include "orbit/pass_search.h"

#include <algorithm>
#include <cmath>

#include "model/maths.h"
#include "orbit/kepler.h"
#include "orbit/sidereal.h"
#include "orbit/vector.h"

namespace {

constexpr double earth_mu = 398600.4418;  // km^3 / s^2: sizes an orbit from its mean motion

// The skipping must never step over a rise. The model's orbit departs from the ellipse of its
// mean elements: short-period terms and drag move a low orbit's radius by tens of km and its
// angular rate by a few per cent, lunar and solar terms a high orbit's eccentricity by some
// hundredths over weeks. These margins cover that several times over.
constexpr double apogee_margin = 1.05;
constexpr double apogee_margin_km = 100.0;
constexpr double rate_margin = 1.25;
constexpr double sky_margin = 0.01;  // radians (0.6 degrees) on the reach of the sky

// Near the sky, the samples are a dozen per shortest crossing of it: the sine of the
// elevation rises and falls once per crossing, so every rise, set and highest point has a
// sample on each side. Never finer than a second, nor coarser than half an hour (the Earth's
// turn alone brings a slow body up in hours).
constexpr double samples_per_crossing = 12.0;
constexpr double finest_step = 1.0;     // seconds
constexpr double coarsest_step = 1800.0;

double angle_between(const Vector3& a, const Vector3& b)
{
    return std::atan2(vec3_length(vec3_cross(a, b)), vec3_dot(a, b));
}

}  // namespace

namespace pass_search {

Sample sample_at(const Sky& sky, double t)
{
    Sample s;
    s.t = t;
    if (!sky.body->place(sky.body->body, t, s.position)) return s;
    const Vector3 fixed = earth_fixed_of_model_frame(s.position, greenwich_sidereal(t / seconds_per_day));
    s.sine = elevation_sine_of_fixed(*sky.observer, fixed);
    s.angle = angle_between(fixed, sky.observer_direction);
    return s;
}

bool above(const Sky& sky, const Sample& s)
{
    return s.sine >= sky.threshold;
}

bool sky_of(const PassBody& body, const Observer& observer, double min_elevation, Sky& sky)
{
    const double n = body.mean_motion;
    const double e = body.eccentricity;
    if (!body.place || !(n > 0.0) || !(e >= 0.0 && e < 1.0) || !(min_elevation < pi / 2)) return false;
    sky.body = &body;
    sky.observer = &observer;
    const double centre_distance = vec3_length(observer.position);
    sky.observer_direction = vec3_div(observer.position, centre_distance);
    sky.threshold = std::sin(min_elevation);

    // On a sphere through the observer, a body at radius r stands el high at the centre angle
    // acos(r0 cos el / r) - el. The ellipsoid's normal leans from the radius by up to 0.19
    // degrees, which lowers the elevation to reckon with by as much.
    const double lean = angle_between(observer.up, sky.observer_direction);
    const double low = min_elevation - lean - sky_margin;
    const double a = std::cbrt(earth_mu / (n * n));
    const double farthest = a * (1.0 + e) * apogee_margin + apogee_margin_km;
    const double c = centre_distance * std::cos(low) / farthest;
    if (!(c < 1.0)) return false;
    sky.reach = std::acos(c) - low;

    // The direction to the body turns fastest at perigee: n sqrt(1 - e^2) / (1 - e)^2; the
    // Earth turns under it besides.
    sky.rate = rate_margin * n * std::sqrt(1.0 - e * e) / ((1.0 - e) * (1.0 - e)) + earth_turn_rate;
    sky.step = std::clamp(2.0 * sky.reach / sky.rate / samples_per_crossing, finest_step, coarsest_step);
    return true;
}

Sample crossing(const Sky& sky, const Sample& lo, const Sample& hi)
{
    return root_between(lo, hi, [&sky](const Sample& s) { return s.sine - sky.threshold; },
                        [&sky](double t) { return sample_at(sky, t); });
}

Sample highest(const Sky& sky, const Sample& a, const Sample& b, const Sample& c)
{
    constexpr double golden = 0.3819660112501051;  // (3 - sqrt 5) / 2
    const double origin = a.t;
    double lo = 0.0, hi = c.t - origin;
    Sample x = b, w = b, v = b;  // best, second best, the one before
    double d = 0.0, e = 0.0;     // the last step, and the one before it
    for (int i = 0; i < most_refinements; ++i) {
        const double xt = x.t - origin;
        const double middle = 0.5 * (lo + hi);
        if (std::fabs(xt - middle) <= 2.0 * time_tolerance - 0.5 * (hi - lo)) break;
        bool parabolic = false;
        if (std::fabs(e) > time_tolerance) {
            // the top of the parabola through x, w and v (heights negated: Brent minimises)
            const double wt = w.t - origin, vt = v.t - origin;
            const double r = (xt - wt) * (v.sine - x.sine);
            double q = (xt - vt) * (w.sine - x.sine);
            double p = (xt - vt) * q - (xt - wt) * r;
            q = 2.0 * (q - r);
            if (q > 0.0) p = -p;
            q = std::fabs(q);
            const double e_before = e;
            e = d;
            if (std::fabs(p) < std::fabs(0.5 * q * e_before) && p > q * (lo - xt) && p < q * (hi - xt)) {
                d = p / q;
                const double u = xt + d;
                if (u - lo < 2.0 * time_tolerance || hi - u < 2.0 * time_tolerance)
                    d = xt < middle ? time_tolerance : -time_tolerance;
                parabolic = true;
            }
        }
        if (!parabolic) {
            e = xt < middle ? hi - xt : lo - xt;
            d = golden * e;
        }
        const double ut = xt + (std::fabs(d) >= time_tolerance ? d : (d > 0.0 ? time_tolerance : -time_tolerance));
        const Sample u = sample_at(sky, origin + ut);
        if (u.sine >= x.sine) {
            if (ut < xt) hi = xt;
            else lo = xt;
            v = w;
            w = x;
            x = u;
        } else {
            if (ut < xt) lo = ut;
            else hi = ut;
            if (u.sine >= w.sine || w.t == x.t) {
                v = w;
                w = u;
            } else if (u.sine >= v.sine || v.t == x.t || v.t == w.t) {
                v = u;
            }
        }
    }
    return x;
}

}  // namespace pass_search
