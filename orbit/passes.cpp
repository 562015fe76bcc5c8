// SPDX-License-Identifier: MIT
// The search for passes: the sky sampled from start to end, skipping where the body is far from
// it, and every rise, highest point and set found between samples refined; the sampling and
// refining are orbit/pass_sky.cpp's, the visible part orbit/pass_visibility.cpp's.
#include "orbit/passes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/maths.h"
#include "orbit/kepler.h"
#include "orbit/pass_search.h"
#include "orbit/sgp4_place.h"
#include "orbit/sidereal.h"

namespace {

using namespace pass_search;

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
