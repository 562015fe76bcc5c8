// SPDX-License-Identifier: MIT
// The observer's lines of the facts text, and the passes kept between frames for them.
#include "render/observer_facts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "model/calendar.h"
#include "model/maths.h"
#include "orbit/doppler.h"
#include "orbit/kepler.h"
#include "orbit/passes.h"
#include "orbit/sidereal.h"
#include "orbit/vector.h"
#include "render/pass_text.h"

namespace {

// the search stops short of times whose whole seconds a 64-bit count no longer holds
constexpr double latest_seconds = 9.0e15;

double least_elevation = 0.0;  // radians
double radio_hz = 0.0;

// The passes of one satellite over one observer through one span of time, and what they
// belong to.
struct PassSpan {
    bool (*place_at)(std::int64_t, double, Vector3&) = nullptr;
    std::int64_t key = 0;
    std::uint64_t revision = 0;
    double period = 0.0;
    double eccentricity = 0.0;
    GeodeticPoint place;
    double least_elevation = 0.0;
    double from = 0.0;   // seconds since 1970
    double until = 0.0;
    bool searched = false;
    std::vector<Pass> passes;  // in time order
};
PassSpan kept;

bool belongs_to(const PassSpan& span, const SelectedSatellite& s, const Observer& o)
{
    return span.searched && span.place_at == s.place_at && span.key == s.key && span.revision == s.revision &&
           span.period == s.period_seconds && span.eccentricity == s.eccentricity && same_place(span.place, o.place) &&
           span.least_elevation == least_elevation;
}

// The satellite's place in the model frame, where the search works: its scene position with
// the scene's turn by the obliquity taken back.
bool place_in_model_frame(const void* span, double seconds, Vector3& position)
{
    const PassSpan& s = *static_cast<const PassSpan*>(span);
    Vector3 scene;
    if (!s.place_at(s.key, seconds, scene)) return false;
    position = turned_back_by_obliquity(scene);
    return true;
}

// searches the passes of the span from `from` to `until`, seconds since 1970
void search_between(PassSpan& span, const SelectedSatellite& s, const Observer& o, double from, double until)
{
    span.place_at = s.place_at;
    span.key = s.key;
    span.revision = s.revision;
    span.period = s.period_seconds;
    span.eccentricity = s.eccentricity;
    span.place = o.place;
    span.least_elevation = least_elevation;
    span.from = from;
    span.until = until;
    span.searched = true;
    span.passes.clear();
    PassBody body;
    body.place = place_in_model_frame;
    body.body = &span;
    body.mean_motion = 2.0 * pi / s.period_seconds;
    body.eccentricity = s.eccentricity;
    find_passes(body, o, span.from, span.until, least_elevation, span.passes);
}

void search(PassSpan& span, const SelectedSatellite& s, const Observer& o, double now)
{
    search_between(span, s, o, now - pass_search_behind, now + pass_search_ahead);
}

// when a pass stops counting as the next one: at its set, or at the span's end for a pass
// still up then
double end_of(const PassSpan& span, const Pass& p)
{
    return p.has_set ? p.set : span.until;
}

// the pass under way at `now` or the first after it among those kept; null when none is
const Pass* next_kept(const PassSpan& span, double now)
{
    for (const Pass& p : span.passes)
        if (end_of(span, p) >= now) return &p;
    return nullptr;
}

// The next pass at `now`, searched for where what is kept does not tell it: null when there
// is none within the span searched.
const Pass* next_pass_at(const SelectedSatellite& s, const Observer& o, double now)
{
    if (!belongs_to(kept, s, o) || now < kept.from || now > kept.until) search(kept, s, o, now);
    const Pass* next = next_kept(kept, now);
    // Nearing the end of the span with nothing after, or with a pass that runs past it: the
    // span moves on, so that what is said reaches well ahead of the clock.
    if ((!next || !next->has_set) && kept.until - now < 0.5 * pass_search_ahead) {
        search(kept, s, o, now);
        next = next_kept(kept, now);
    }
    return next;
}

// whether the satellite's passes can be searched for at `now`: it has a place, and an orbit
// known well enough
bool searchable(const SelectedSatellite& s, double now)
{
    return s.placed && s.place_at && s.period_seconds > 0.0 && std::isfinite(s.period_seconds) &&
           s.eccentricity >= 0.0 && s.eccentricity < 1.0 && std::fabs(now) < latest_seconds;
}

// "2018-07-04 07:27:56 UTC", to the nearest second
void time_text(double seconds, char* out, std::size_t size)
{
    const CalendarRecord c = utc_calendar(static_cast<std::int64_t>(std::llround(seconds)));
    std::snprintf(out, size, "%04lld-%02d-%02d %02d:%02d:%02d UTC", static_cast<long long>(c.tm_year) + 1900,
                  c.tm_mon + 1, c.tm_mday, c.tm_hour, c.tm_min, c.tm_sec);
}

// the look at the satellite from the observer now
void add_look(FactsText& facts, const SelectedSatellite& s, const Observer& o)
{
    const Vector3& p = s.position;
    if (!s.placed || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
    const Vector3& v = s.velocity;
    const bool moving = std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    const LookAngles look = look_angles(o, turned_back_by_obliquity(p), moving ? turned_back_by_obliquity(v) : Vector3{},
                                        greenwich_sidereal(s.seconds / seconds_per_day));
    double azimuth = std::round(degrees(look.azimuth) * 10.0) / 10.0;
    if (azimuth >= 360.0) azimuth -= 360.0;  // 359.96 reads as north, 0.0
    const double latitude = degrees(o.place.latitude);
    const double longitude = degrees(o.place.longitude);
    add_facts_line(facts, nullptr, "seen from %.2f %c %.2f %c: azimuth %.1f, elevation %.1f deg",
                   std::fabs(latitude), latitude < 0.0 ? 'S' : 'N', std::fabs(longitude),
                   longitude < 0.0 ? 'W' : 'E', azimuth, degrees(look.elevation));
    if (radio_hz > 0.0 && moving) {
        const Doppler heard = doppler_at(radio_hz, look.range_rate);
        add_facts_line(facts, nullptr, "%.3f MHz heard at %.6f MHz, %+.3f kHz", radio_hz * 1e-6,
                       heard.received_hz * 1e-6, heard.shift_hz * 1e-3);
    }
}

void add_next_pass(FactsText& facts, const SelectedSatellite& s, const Observer& o)
{
    const double now = s.seconds;
    // A satellite with no place now has come down, or its model failed: it has no passes to
    // come. So has one whose orbit is not known well enough to search.
    if (!searchable(s, now)) return;
    const Pass* p = next_pass_at(s, o, now);
    char when[48];
    if (!p) {
        time_text(kept.until, when, sizeof when);
        add_facts_line(facts, nullptr, "no pass before %s", when);
        return;
    }
    const double highest = degrees(p->max_elevation);
    if (p->has_rise && p->rise > now) {
        time_text(p->rise, when, sizeof when);
        add_facts_line(facts, nullptr, "next pass rises %s, highest %.1f deg", when, highest);
    } else if (p->has_set) {
        time_text(p->set, when, sizeof when);
        add_facts_line(facts, nullptr, "pass under way, sets %s, highest %.1f deg", when, highest);
    } else {
        time_text(kept.until, when, sizeof when);
        add_facts_line(facts, nullptr, "pass under way past %s, highest %.1f deg", when, highest);
    }
    char seen[pass_visibility_text_size];
    pass_visibility_text(*p, seen, sizeof seen);
    add_facts_line(facts, nullptr, "%s", seen);
}

}  // namespace

void set_pass_least_elevation(double radians)
{
    least_elevation = std::isfinite(radians) ? std::clamp(radians, 0.0, 89.0 * pi / 180.0) : 0.0;
}

void set_radio_frequency(double hz)
{
    radio_hz = std::isfinite(hz) && hz > 0.0 ? hz : 0.0;
}

void add_observer_facts(FactsText& facts, const SelectedSatellite& satellite, const Observer& observer)
{
    add_look(facts, satellite, observer);
    add_next_pass(facts, satellite, observer);
}

bool pass_for_sky(const SelectedSatellite& satellite, const Observer& observer, double now, double chosen_rise,
                  Pass& out)
{
    if (!searchable(satellite, now)) return false;
    // a pass picked from a list may lie days ahead: the span about it is kept apart from the
    // facts text's, which follows the clock
    constexpr double chosen_reach = 120.0;  // seconds
    static PassSpan chosen;
    if (std::isfinite(chosen_rise) && std::fabs(chosen_rise) < latest_seconds) {
        const double from = chosen_rise - 2.0 * chosen_reach;
        if (!belongs_to(chosen, satellite, observer) || chosen.from != from)
            search_between(chosen, satellite, observer, from, chosen_rise + chosen_reach + satellite.period_seconds);
        for (const Pass& p : chosen.passes) {
            if (p.has_rise && std::fabs(p.rise - chosen_rise) <= chosen_reach) {
                out = p;
                return true;
            }
        }
    }
    const Pass* next = next_pass_at(satellite, observer, now);
    if (!next) return false;
    out = *next;
    return true;
}
