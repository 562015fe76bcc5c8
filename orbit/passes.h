// SPDX-License-Identifier: MIT
// The passes of a body over an observer: when it rises above a least elevation, when it
// culminates and how high, when it sets, and whether it can be seen by eye then (in sunlight,
// against a dark sky). Pure arithmetic on plain values; times are seconds since 1970-01-01
// 00:00 UTC.
//
// The search follows the sine of the elevation. While the body is too far from the observer's
// sky to rise soon, it skips as far as the orbit's fastest motion allows; near it, it samples
// the sky a dozen times per crossing, and every rise, set and highest point found between
// samples is refined by root and maximum finding. Rise, set and culmination come out to a few
// milliseconds and the highest elevation to well under 0.001 degree. Within each pass the
// body's light and the sky's darkness are sampled as finely, and where either changes the
// time is refined by the same root finding: the part that can be seen comes out as closely.
#pragma once

#include <cstddef>
#include <vector>

#include "model/maths.h"
#include "orbit/look_angles.h"
#include "orbit/sgp4.h"

struct Body;

// What the search needs of a body: where it stands, and its orbit's mean motion and
// eccentricity, which bound how far out and how fast it can move across the sky.
struct PassBody {
    // Writes the body's position (km, model frame) at seconds since 1970; false where the body
    // has none (a decayed orbit, say), which the search takes as a body out of sight.
    bool (*place)(const void* body, double seconds, Vector3& position) = nullptr;
    const void* body = nullptr;  // what place reads; it must outlive the search
    double mean_motion = 0.0;    // radians per second
    double eccentricity = 0.0;   // 0 - 1
};

// a body placed by its SGP4 model, which must outlive the search
PassBody pass_body_of_sgp4(const Sgp4Model& model);
// a body of kind 0 or 1 placed by Kepler's equation from its elements, as the viewer places it
PassBody pass_body_of_kepler(const Body& body);

// How dark the sky must be to see a satellite: the Sun this far below the horizon (civil
// twilight's end), radians.
constexpr double dark_sky_sun_elevation = radians(-6.0);

struct Pass {
    // false when the pass was under way when the search began (rise is then the search's
    // start) or still is when it ended (set is then its end)
    bool has_rise = false;
    bool has_set = false;
    double rise = 0.0;         // seconds since 1970
    double culmination = 0.0;  // the highest point within the search's time
    double set = 0.0;
    double rise_azimuth = 0.0;  // radians from north through east, at rise and set
    double set_azimuth = 0.0;
    double max_elevation = 0.0;  // radians, at culmination
    double culmination_azimuth = 0.0;  // radians from north through east, where it stands highest
    bool sunlit = false;         // the body in sunlight at culmination (outside orbit/sun.h's umbra)
    bool observer_dark = false;  // the Sun below dark_sky_sun_elevation for the observer then

    // The part of the pass the eye can see: the body above the least elevation, in sunlight,
    // and the Sun below dark_sky_sun_elevation for the observer, all at once; cut to the
    // search's time as rise and set are. A pass long enough to leave the shadow and go back
    // into it (of a high orbit) can have more than one such part: this is the first.
    bool visible = false;
    double visible_from = 0.0;   // seconds since 1970
    double visible_until = 0.0;
    double visible_max_elevation = 0.0;  // radians: the highest the body stands in that part
    // what the pass has of each, for why no part of it can be seen
    bool any_sunlit = false;  // the body is in sunlight for some part of the pass
    bool any_dark = false;    // the sky is dark for some part of it
};

// Appends to out, in time order, the passes of body over observer from start to end (seconds
// since 1970) that reach min_elevation (radians, 0 to under pi/2), and at most `most` of them.
// A body whose orbit cannot rise that high for the observer gives none at once.
void find_passes(const PassBody& body, const Observer& observer, double start, double end,
                 double min_elevation, std::vector<Pass>& out, std::size_t most = static_cast<std::size_t>(-1));

// The pass under way at `from` or the next one to rise, looked for up to span seconds ahead;
// false when there is none in that time.
bool next_pass(const PassBody& body, const Observer& observer, double from, double span,
               double min_elevation, Pass& out);
