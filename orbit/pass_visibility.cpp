// SPDX-License-Identifier: MIT
// The part of a pass the eye can see: the body in sunlight and the observer's sky dark, each
// followed through the pass from rise to set and refined where it changes, by the pass
// search's own root finding (orbit/pass_search.h).
#include "orbit/pass_search.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "orbit/kepler.h"
#include "orbit/sidereal.h"
#include "orbit/sun.h"
#include "orbit/vector.h"

namespace {

using namespace pass_search;

Light light_at(const Sky& sky, double t)
{
    return light_of(sky, sample_at(sky, t));
}

bool visible_now(const Light& light)
{
    return light.lit > 0.0 && light.dark > 0.0;
}

}  // namespace

namespace pass_search {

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

}  // namespace pass_search
