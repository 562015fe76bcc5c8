// SPDX-License-Identifier: MIT
// Inside the pass search (orbit/passes.h): one body in one observer's sky, sampled and its
// crossings and highest points refined (orbit/pass_sky.cpp), and the part of a pass the eye can
// see (orbit/pass_visibility.cpp); the search for rise, culmination and set (orbit/passes.cpp)
// is built on both. Not for use outside orbit/pass*.cpp.
#pragma once

#include <cmath>

#include "orbit/passes.h"

namespace pass_search {

constexpr double out_of_sight = -2.0;     // the elevation sine given to a time with no place
constexpr double time_tolerance = 1e-3;  // seconds, of every rise, set and culmination
constexpr int most_refinements = 100;    // steps of one refinement; none needs near as many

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

// the body at t, seconds since 1970
Sample sample_at(const Sky& sky, double t);
// whether the body stands at least the least elevation high there
bool above(const Sky& sky, const Sample& s);

// Sets up the search's constants; false when the body can never stand min_elevation high for
// the observer (or has no orbit to speak of).
bool sky_of(const PassBody& body, const Observer& observer, double min_elevation, Sky& sky);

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
Sample crossing(const Sky& sky, const Sample& lo, const Sample& hi);

// The highest point between a and c, given b between them at least as high as both: Brent's
// search, parabolic steps where they behave and golden sections where not. Times are taken
// from a.t, so that the tolerance is not lost in the size of seconds since 1970.
Sample highest(const Sky& sky, const Sample& a, const Sample& b, const Sample& c);

// The body's light and the observer's sky at one time.
struct Light {
    double t = 0.0;
    Sample sample;
    double lit = 0.0;   // km outside the Earth's umbra: negative inside it, or with no place
    double dark = 0.0;  // how far the sine of the Sun's elevation lies below the dark sky's
};

// the body's light and the observer's sky at the sample's time
Light light_of(const Sky& sky, const Sample& s);

// The first part of the pass from p.rise to p.set in which the body can be seen, and what the
// pass has of light and dark. The light is sampled as the sky is near a pass, but at least
// every two minutes: the Sun's height changes by half a degree in that time, and a body
// crosses into or out of the shadow once in many minutes.
void find_visible_part(const Sky& sky, Pass& p);

}  // namespace pass_search
