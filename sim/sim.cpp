// SPDX-License-Identifier: MIT
// The simulation tick and the scene reset.
//
// The tick moves the clock on (sim/clock.cpp), moves the bodies, samples their trails now and
// then, and draws a frame; on the real-time clock it notes what the frame shows for the pacing
// of the next (sim/pacing.cpp).
#include "sim/sim.h"

#include "model/calendar.h"
#include "model/scene.h"
#include "orbit/gravity.h"
#include "orbit/vector.h"
#include "render/catalogue_choice.h"
#include "render/catalogue_points.h"
#include "render/frame.h"
#include "render/resources.h"
#include "sim/catalogue_motion.h"
#include "sim/clock.h"
#include "sim/facing.h"
#include "sim/pacing.h"
#include "sim/placement.h"

namespace {

// Ticks since the last trail sample. It belongs to the message loop's lifetime: neither a
// reset nor a newly loaded file restarts it.
std::int32_t trail_tick_count = 0;

void sample_trails()
{
    for (int i = 0; i < body_count; ++i) {
        Body& body = body_table[i];
        body.trail[body.trail_head] = body.position;
        body.trail_head = body.trail_head < trail_length - 1 ? body.trail_head + 1 : 0;
    }
}

// The catalogue's places at now, and the workers set on those at next, to be chosen among under
// the last frame's view; the choice they made of the places now drawn goes to this frame.
void place_and_offer_catalogue(double now, double next)
{
    CatalogueView view;
    const bool viewed = last_catalogue_view(view);
    place_catalogue(now, next, viewed ? &view : nullptr);
    offer_catalogue_choice(catalogue_choice_made());
}

void advance_real_time()
{
    const double before = advance_real_time_clock();
    const double now = precise_clock_seconds();
    integrate_gravity_over(now - before);
    place_bodies(now);
    // the next tick is guessed to come as long after this one as this one came after the last
    place_and_offer_catalogue(now, 2.0 * now - before);

    // Sampled by simulated time, so that a trail spans the same stretch of orbit at any frame
    // rate.
    if (real_time_trail_sample_due()) sample_trails();
    // the frame of this tick shows what the tick left
    note_drawn_frame();
}

void advance_per_tick()
{
    const std::int64_t next = advance_per_tick_clock();
    integrate_gravity();

    // sim_tm is normalised, so its seconds are the same for every body.
    const double now = static_cast<double>(utc_seconds(sim_tm));
    place_bodies(now);
    place_and_offer_catalogue(now, now + static_cast<double>(next - sim_time));

    // The counter runs 0 - 11, so every 12th tick samples.
    if (trail_tick_count > 10) {
        trail_tick_count = 0;
        sample_trails();
    } else {
        ++trail_tick_count;
    }
}

}  // namespace

void reset_trail_tick_count()
{
    trail_tick_count = 0;
}

std::int32_t trail_tick_count_now()
{
    return trail_tick_count;
}

void advance_simulation()
{
    if (current_clock_mode() == ClockMode::RealTime) {
        advance_real_time();
    } else {
        advance_per_tick();
    }
}

void simulation_tick()
{
    advance_simulation();
    // a satellite the globe faces is kept facing where the tick has just put it
    keep_facing_selected_satellite();
    render_frame();
}

void reset_motion_state()
{
    start_placement();
    const double seconds = static_cast<double>(utc_seconds(sim_tm));
    for (int j = 1; j < body_count; ++j) {
        Body& body = body_table[j];
        const Sgp4Result now = place_from_elements(j, seconds);
        body.gravity_position = body.position;
        for (Vector3& sample : body.trail) sample = body.position;
        // The velocity is the displacement over one second, in km/s.
        place_from_elements(j, seconds + 1.0);
        body.velocity = vec3_sub(body.position, body.gravity_position);
        note_reset_placement(j, now);
    }
    start_catalogue_motion(seconds);
}

void place_edited_body(int index)
{
    start_edited_placement(index);
    const Sgp4Result result = place_from_elements(index, static_cast<double>(utc_seconds(sim_tm)));
    if (index > 0) note_reset_placement(index, result);
}

void reset_scene()
{
    for (int i = 0; i < body_count; ++i) record_body_list(i, body_table[i]);
    reset_motion_state();
    font_list_base = build_font_lists();
}
