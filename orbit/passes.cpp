#include "orbit/passes.h"

#include <algorithm>
#include <cmath>

#include "model/maths.h"
#include "orbit/kepler.h"
#include "orbit/sgp4_place.h"
#include "orbit/sidereal.h"
#include "orbit/sun.h"
#include "orbit/vector.h"

namespace {

constexpr double earth_mu = 398600.4418;  // km^3 / s^2: sizes an orbit from its mean motion
constexpr double out_of_sight = -2.0;     // the elevation sine given to a time with no place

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

constexpr double time_tolerance = 1e-3;  // seconds, of every rise, set and culmination
constexpr int most_refinements = 100;    // steps of one refinement; none needs near as many

double angle_between(const Vector3& a, const Vector3& b)
{
    return std::atan2(vec3_length(vec3_cross(a, b)), vec3_dot(a, b));
}

bool place_sgp4(const void* body, double seconds, Vector3& position)
{
    const Sgp4Model& model = *static_cast<const Sgp4Model*>(body);
    Vector3 velocity;
    return sgp4_propagate(model, sgp4_minutes_at(model, seconds), position, velocity) == Sgp4Result::Ok;
}

bool place_kepler(const void* body, double seconds, Vector3& position)
{
    return kepler_element_frame_position(*static_cast<const Body*>(body), placement_days(seconds), position);
}

// What one search keeps fixed.
struct Sky {
    const PassBody* body;
    const Observer* observer;
    Vector3 observer_direction;  // unit, from the Earth's centre
    double threshold;            // the sine of the least elevation
    double reach;      // radians: the largest angle at the Earth's centre between body and
                       // observer at which the body can stand that high
    double rate;       // radians per second: the fastest that angle can change
    double step;       // seconds between samples near the sky
};

// The body at one time: the sine of its elevation, and the angle at the Earth's centre
// between it and the observer.
struct Sample {
    double t = 0.0;
    double sine = out_of_sight;
    double angle = 0.0;  // 0 where there is no place: no skipping over what is not known
    Vector3 position{};  // model frame, km
};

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

// Sets up the search's constants; false when the body can never stand min_elevation high for
// the observer (or has no orbit to speak of).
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

// The point between lo and hi where value crosses zero, value(lo) and value(hi) lying on its
// two sides; at(t) gives the point of time t. Regula falsi in the Illinois form; a halving
// where two steps did not halve the bracket (as where the body loses its place) keeps it from
// stalling. Of the bracket's last two ends, the one whose value is nearer zero is returned.
template <class Point, class Value, class At>
Point root_between(Point lo, Point hi, Value value, At at)
{
    double g_lo = value(lo);
    double g_hi = value(hi);
    int retained = 0;  // the end the last step kept: -1 lo, +1 hi
    double previous = INFINITY, older = INFINITY;  // the bracket's widths one and two steps ago
    for (int i = 0; i < most_refinements && hi.t - lo.t > time_tolerance; ++i) {
        const double width = hi.t - lo.t;
        double t = 0.5 * (lo.t + hi.t);
        if (!(width > 0.5 * older)) {
            const double secant = hi.t - g_hi * width / (g_hi - g_lo);
            if (secant > lo.t && secant < hi.t) t = secant;
        }
        older = previous;
        previous = width;
        const Point s = at(t);
        const double g = value(s);
        if ((g >= 0.0) == (g_lo >= 0.0)) {
            lo = s;
            g_lo = g;
            if (retained == 1) g_hi *= 0.5;
            retained = 1;
        } else {
            hi = s;
            g_hi = g;
            if (retained == -1) g_lo *= 0.5;
            retained = -1;
        }
    }
    return std::fabs(g_lo) < std::fabs(g_hi) ? lo : hi;
}

// The time where the elevation crosses the threshold between lo and hi (one above, one below).
Sample crossing(const Sky& sky, const Sample& lo, const Sample& hi)
{
    return root_between(lo, hi, [&sky](const Sample& s) { return s.sine - sky.threshold; },
                        [&sky](double t) { return sample_at(sky, t); });
}

// The highest point between a and c, given b between them at least as high as both: Brent's
// search, parabolic steps where they behave and golden sections where not. Times are taken
// from a.t, so that the tolerance is not lost in the size of seconds since 1970.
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

// The body's light and the observer's sky at one time.
struct Light {
    double t = 0.0;
    Sample sample;
    double lit = 0.0;   // km outside the Earth's umbra: negative inside it, or with no place
    double dark = 0.0;  // how far the sine of the Sun's elevation lies below the dark sky's
};

Light light_of(const Sky& sky, const Sample& s)
{
    Light light;
    light.t = s.t;
    light.sample = s;
    const double days = s.t / seconds_per_day;
    light.lit = s.sine > out_of_sight ? umbra_margin(s.position, days) : -1.0;
    const Vector3 sun = vec3_scale(sun_direction(days), sun_distance(days));
    light.dark = std::sin(dark_sky_sun_elevation) - elevation_sine(*sky.observer, sun, greenwich_sidereal(days));
    return light;
}

Light light_at(const Sky& sky, double t)
{
    return light_of(sky, sample_at(sky, t));
}

bool visible_now(const Light& light)
{
    return light.lit > 0.0 && light.dark > 0.0;
}

// The first part of the pass from p.rise to p.set in which the body can be seen, and what the
// pass has of light and dark. The light is sampled as the sky is near a pass, but at least
// every two minutes: the Sun's height changes by half a degree in that time, and a body
// crosses into or out of the shadow once in many minutes.
void find_visible_part(const Sky& sky, Pass& p)
{
    constexpr double coarsest_light_step = 120.0;  // seconds
    const double step = std::min(sky.step, coarsest_light_step);
    const auto lit = [](const Light& l) { return l.lit; };
    const auto dark = [](const Light& l) { return l.dark; };
    const auto at = [&sky](double t) { return light_at(sky, t); };

    // The visible part's highest point so far and the points either side of it, for the
    // maximum finding where that point lies inside the part.
    bool open = false;
    bool first_kept = true;
    bool after_due = false;
    Light before{}, best{}, after{}, previous{};
    const auto keep = [&](const Light& l) {
        if (after_due) {
            after = l;
            after_due = false;
        }
        if (first_kept || l.sample.sine > best.sample.sine) {
            before = first_kept ? l : previous;
            best = l;
            after_due = true;
        }
        first_kept = false;
        previous = l;
    };
    const auto begin = [&](const Light& l) {
        p.visible = open = true;
        p.visible_from = l.t;
        keep(l);
    };
    const auto close = [&](const Light& end) {
        open = false;
        p.visible_until = end.t;
        if (p.culmination >= p.visible_from && p.culmination <= p.visible_until) {
            p.visible_max_elevation = p.max_elevation;
            return;
        }
        Sample top = best.sample;
        if (!after_due && before.t < best.t && before.sample.sine < best.sample.sine &&
            best.sample.sine >= after.sample.sine)
            top = highest(sky, before.sample, best.sample, after.sample);
        p.visible_max_elevation = std::asin(std::clamp(top.sine, -1.0, 1.0));
    };

    Light a = light_at(sky, p.rise);
    p.any_sunlit = a.lit > 0.0;
    p.any_dark = a.dark > 0.0;
    if (visible_now(a)) begin(a);
    while (a.t < p.set) {
        const Light b = light_at(sky, std::min(a.t + step, p.set));
        p.any_sunlit = p.any_sunlit || b.lit > 0.0;
        p.any_dark = p.any_dark || b.dark > 0.0;
        // where the light or the sky changes between the two, in time order
        struct Change {
            Light at;
            bool of_light;
        } changes[2];
        int count = 0;
        if ((a.lit > 0.0) != (b.lit > 0.0)) changes[count++] = {root_between(a, b, lit, at), true};
        if ((a.dark > 0.0) != (b.dark > 0.0)) changes[count++] = {root_between(a, b, dark, at), false};
        if (count == 2 && changes[1].at.t < changes[0].at.t) std::swap(changes[0], changes[1]);
        bool now_lit = a.lit > 0.0;
        bool now_dark = a.dark > 0.0;
        for (int k = 0; k < count; ++k) {
            // after its change, the one that changed is as b has it
            if (changes[k].of_light) now_lit = b.lit > 0.0;
            else now_dark = b.dark > 0.0;
            if (now_lit && now_dark && !p.visible) {
                begin(changes[k].at);
            } else if (!(now_lit && now_dark) && open) {
                keep(changes[k].at);
                close(changes[k].at);
                return;
            }
        }
        if (open) keep(b);
        a = b;
    }
    if (open) close(a);
}

double azimuth_at(const Sky& sky, const Sample& s)
{
    return look_angles(*sky.observer, s.position, Vector3{}, greenwich_sidereal(s.t / seconds_per_day)).azimuth;
}

// One search from start to end: its samples run from a step before start to a step after end,
// so that a rise, set or highest point near either end has samples about it too; what lies
// outside is cut off as each pass is finished.
struct Search {
    const Sky& sky;
    double start, end;
    Sample at_start, at_end;
    std::vector<Pass>& out;
    std::size_t most;
    std::size_t found = 0;
    bool over = false;  // a pass rose after the end, or enough were found

    // the pass being followed
    bool up = false;
    bool risen = false;  // its rise was seen
    Sample rise{}, best{};  // best: its highest point so far within start - end
    bool has_best = false;

    void consider(const Sample& s)
    {
        if (s.t < start || s.t > end) return;
        if (!has_best || s.sine > best.sine) best = s;
        has_best = true;
    }

    void begin(bool seen, const Sample& rise_point)
    {
        up = true;
        risen = seen;
        rise = rise_point;
        has_best = false;
    }

    void finish(bool seen, const Sample& set)
    {
        up = false;
        const bool rises_in = risen && rise.t >= start;
        const bool sets_in = seen && set.t <= end;
        if (risen && rise.t > end) {
            over = true;
            return;
        }
        if (seen && set.t < start) return;
        if (!rises_in) consider(at_start);
        if (!sets_in) consider(at_end);
        // A pass can only be found lower than its threshold where the model's positions jump
        // about (elements far outside their use), or a millisecond from an end: no pass then.
        if (!has_best || !above(sky, best)) return;
        Pass p;
        p.has_rise = rises_in;
        p.has_set = sets_in;
        p.rise = rises_in ? rise.t : start;
        p.set = sets_in ? set.t : end;
        if (rises_in) p.rise_azimuth = azimuth_at(sky, rise);
        if (sets_in) p.set_azimuth = azimuth_at(sky, set);
        p.culmination = best.t;
        p.max_elevation = std::asin(std::clamp(best.sine, -1.0, 1.0));
        p.culmination_azimuth = azimuth_at(sky, best);
        const Light top = light_of(sky, best);
        p.sunlit = top.lit > 0.0;
        p.observer_dark = top.dark > 0.0;
        find_visible_part(sky, p);
        out.push_back(p);
        if (++found >= most) over = true;
    }

    // the samples b and then c, after a (valid when has_a)
    void advance(bool has_a, const Sample& a, const Sample& b, const Sample& c)
    {
        // A highest point about b, where the body can be in the sky at all.
        if (has_a && a.sine < b.sine && b.sine >= c.sine && b.angle <= sky.reach) {
            const Sample top = highest(sky, a, b, c);
            if (up) {
                consider(top);
            } else if (above(sky, top)) {
                // a pass that rose and set between samples
                begin(true, crossing(sky, a, top));
                consider(top);
                finish(true, crossing(sky, top, c));
                if (over) return;
            }
        }
        if (!up && above(sky, c)) {
            begin(true, crossing(sky, b, c));
            consider(c);
        } else if (up && !above(sky, c)) {
            finish(true, crossing(sky, b, c));
        } else if (up) {
            consider(c);
        }
    }
};

}  // namespace

PassBody pass_body_of_sgp4(const Sgp4Model& model)
{
    PassBody body;
    body.place = place_sgp4;
    body.body = &model;
    body.mean_motion = model.no_kozai / 60.0;
    body.eccentricity = model.ecco;
    return body;
}

PassBody pass_body_of_kepler(const Body& source)
{
    PassBody body;
    body.place = place_kepler;
    body.body = &source;
    body.mean_motion = source.n * 2.0 * pi / seconds_per_day;
    body.eccentricity = source.e;
    return body;
}

void find_passes(const PassBody& body, const Observer& observer, double start, double end,
                 double min_elevation, std::vector<Pass>& out, std::size_t most)
{
    Sky sky;
    if (most == 0 || !(start <= end) || !std::isfinite(start) || !std::isfinite(end) ||
        !sky_of(body, observer, min_elevation, sky))
        return;
    Search search{sky, start, end, sample_at(sky, start), sample_at(sky, end), out, most};

    const double last = end + sky.step;
    Sample a, b = sample_at(sky, start - sky.step);
    bool has_a = false;
    if (above(sky, b)) {
        search.begin(false, b);
        search.consider(b);
    }
    while (b.t < last && !search.over) {
        // Far from the sky, skip as far as the fastest motion allows; the skip ends before
        // the body can come within reach, so no pass lies inside it.
        double step = sky.step;
        if (b.angle > sky.reach) step = std::max(step, (b.angle - sky.reach) / sky.rate);
        const Sample c = sample_at(sky, std::min(b.t + step, last));
        search.advance(has_a, a, b, c);
        a = b;
        b = c;
        has_a = true;
    }
    if (search.up && !search.over) search.finish(false, b);
}

bool next_pass(const PassBody& body, const Observer& observer, double from, double span,
               double min_elevation, Pass& out)
{
    std::vector<Pass> found;
    find_passes(body, observer, from, from + span, min_elevation, found, 1);
    if (found.empty()) return false;
    out = found.front();
    return true;
}
