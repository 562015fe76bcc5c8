// SPDX-License-Identifier: MIT
// What the facts text adds for an observer on the ground: where to look for the selected
// satellite now (its azimuth and elevation), and its next pass (when it rises or sets, how
// high it climbs, and which part of it the eye can see).
//
// The passes are searched for only when they are needed: for a new satellite or observer,
// when the clock leaves the span of time searched (a jump, or running on past it), or when
// no further pass is known. The passes of that span are kept, so that once one has set the
// next is at hand. A frame that needs no search spends a few microseconds on these lines.
#pragma once

#include "orbit/look_angles.h"
#include "orbit/passes.h"
#include "render/facts_text.h"

// The span searched about the clock's time: the passes from this far behind it (so that a
// clock that runs backward does not search again at once) to this far ahead, seconds.
constexpr double pass_search_behind = 0.5 * 86400.0;
constexpr double pass_search_ahead = 3.0 * 86400.0;

// The lines, after the satellite's own (add_satellite_facts):
//   "seen from 45.50 N 73.57 W: azimuth 204.1, elevation -8.3 deg"
//   "437.800 MHz heard at 437.801460 MHz, +1.460 kHz"             (with a radio frequency)
//   "next pass rises 2018-07-04 07:27:57 UTC, highest 14.0 deg"   (or under way, or none)
//   "visible 07:31:03 to 07:37:08, up to 14 deg"                  (or why not: pass_text.h)
// The look needs the satellite's place now, what it hears also its velocity, the pass its
// place_at, period and eccentricity; without them those lines are left out. A pass is one
// that reaches the least elevation set below.
void add_observer_facts(FactsText& facts, const SelectedSatellite& satellite, const Observer& observer);

// The least elevation a pass must reach, at which it rises and sets: radians, 0 (the start)
// to under pi/2, as the Passes window and the ephemeris tool's --min-elevation take it.
void set_pass_least_elevation(double radians);
// The frequency the satellite sends on, Hz; 0 (the start) for none. With one, the facts say
// what the observer hears: shifted by the range rate, first order in v/c (orbit/doppler.h).
void set_radio_frequency(double hz);

// The pass the sky draws for the satellite: where chosen_rise is a time (seconds since 1970, a
// pass picked from a list), the pass that rises within two minutes of it; otherwise, or where
// the satellite has no such pass, the one under way at `now` or the next, as the facts text
// tells it. false when there is none (or the satellite cannot be searched).
bool pass_for_sky(const SelectedSatellite& satellite, const Observer& observer, double now, double chosen_rise,
                  Pass& out);
