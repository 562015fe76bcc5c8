// The simulation tick and the scene reset.
//
// By default a tick is not paced: the message loop runs one whenever no message is waiting,
// and simulated time advances speed * time_step seconds per tick, as fast as the machine
// draws. The real-time clock instead sets the time from the wall clock on every tick, so that
// speed 1 is the time of day, and paces the ticks by what they would change on the screen.
#include "sim/sim.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "model/calendar.h"
#include "model/catalogue.h"
#include "model/scene.h"
#include "orbit/gravity.h"
#include "orbit/kepler.h"
#include "orbit/sgp4_place.h"
#include "orbit/vector.h"
#include "render/camera.h"
#include "render/clock_label.h"
#include "render/frame.h"
#include "render/resources.h"
#include "sim/catalogue_motion.h"

namespace {

// Ticks since the last trail sample. It belongs to the message loop's lifetime: neither a
// reset nor a newly loaded file restarts it.
std::int32_t trail_tick_count = 0;

ClockMode clock_mode = ClockMode::PerTick;

double read_system_wall_clock()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
double (*wall_clock)() = read_system_wall_clock;

// The real-time clock runs from an anchor: the simulated and the wall time at one moment, and
// the speed since then. The dialog may set sim_time or speed between two ticks; either starts
// a new anchor, so the clock never jumps when only the speed changes.
struct RealTimeAnchor {
    double wall = 0.0;           // seconds since 1970, as the wall clock read them
    double simulated = 0.0;      // seconds since 1970, with their fraction
    std::int32_t speed = 0;
    std::int64_t written = 0;    // the sim_time the last tick wrote
};
RealTimeAnchor anchor;
double precise_time = 0.0;       // the real-time clock's seconds with their fraction
double last_wall = 0.0;          // the wall clock at the last tick
double last_trail_sample = 0.0;  // the simulated time of the last sample, real-time clock only

// What the latest tick drew, against which the real-time clock's pacing tells whether the
// picture would change.
struct DrawnFrame {
    bool drawn = false;          // false until a tick on this clock
    double wall = 0.0;           // seconds since 1970, when it was drawn
    double rotation_angle = 0.0;
    Vector3 rotation_axis;
    double scene_scale = 0.0;
    PixelRect client;
    Vector3 positions[body_table_size];
    int count = 0;
    std::int32_t selected = 0;         // the body whose facts and track are drawn
    std::uint64_t placed = 0;          // the placement revision: resets and the dialog's edits
    std::uint64_t catalogue_choice = 0;  // the catalogue's revision of its chosen satellite
    std::vector<CataloguePoint> points;  // the catalogue's points as drawn
    double pixels_per_second = 0.0;  // of the fastest body on the screen, from the tick before
};
DrawnFrame drawn_frame;

constexpr double shortest_frame = 1.0 / 60.0;  // seconds: the display's rate is enough
constexpr double longest_frame = 1.0;           // seconds between frames at the most
constexpr double smooth_step = 1.0;             // pixels a body may move from frame to frame
constexpr double second_margin = 0.001;         // seconds after the label's second turns over

// Seconds per trail sample on the real-time clock: the stretch twelve ticks of time_step cover
// on the other clock at the same speed, so trails look alike on both clocks.
double real_time_trail_interval()
{
    return 12.0 * std::fabs(static_cast<double>(time_step) * static_cast<double>(speed));
}

// The SGP4 state of each record whose motion is Sgp4, started from its element lines by the
// reset; a record whose lines do not give a model is not placed by SGP4 (it stays put).
Sgp4Model sgp4_models[body_table_size];
bool sgp4_ready[body_table_size] = {};

// Counts the resets and edits: what a body's placement gives may have changed at each.
std::uint64_t placement_revision = 0;

void start_sgp4_models()
{
    for (int j = 0; j < body_table_size; ++j) {
        TleProblem why;
        sgp4_ready[j] = j < body_count && body_table[j].motion == Sgp4 &&
                        sgp4_model_from_lines(body_table[j], sgp4_models[j], why);
    }
}

// Why each body has no place at the clock's time, Ok while it has one (mirrored in
// body_unplaced, which the drawing reads).
Sgp4Result placement_results[body_table_size] = {};

// Notes whether a placement gave the body a place. A body that comes back after a time
// without one starts its trail afresh where it is, rather than from where it was last seen.
void note_placement(int j, Sgp4Result result)
{
    Body& body = body_table[j];
    const bool placed = result == Sgp4Result::Ok;
    if (placed && body_unplaced[j]) {
        for (Vector3& sample : body.trail) sample = body.position;
    }
    placement_results[j] = result;
    body_unplaced[j] = !placed;
}

// the result of a Kepler placement in the model's terms: elements with no orbit
Sgp4Result kepler_result(bool placed)
{
    return placed ? Sgp4Result::Ok : Sgp4Result::InvalidElements;
}

void sample_trails()
{
    for (int i = 0; i < body_count; ++i) {
        Body& body = body_table[i];
        body.trail[body.trail_head] = body.position;
        body.trail_head = body.trail_head < trail_length - 1 ? body.trail_head + 1 : 0;
    }
}

// Every body from index 1 on that moves along its elements, placed at the time given in
// seconds since 1970 (with a fraction on the real-time clock). Body 0 is the centre.
void place_bodies(double seconds)
{
    const double now = placement_days(seconds);
    for (int j = 1; j < body_count; ++j) {
        Body& body = body_table[j];
        if (body.motion == Keplerian) {
            note_placement(j, kepler_result(propagate_kepler(body, now)));
        } else if (body.motion == Sgp4) {
            note_placement(j, sgp4_ready[j] ? place_by_sgp4(sgp4_models[j], body, seconds)
                                            : Sgp4Result::NotInitialised);
        }
    }
}

// The placement of a reset and of the dialog, which also place an Integrated body from its
// elements: by SGP4 for a body of that kind, by Kepler's equation for every other.
Sgp4Result place_from_elements(int j, double seconds)
{
    Body& body = body_table[j];
    if (body.motion == Sgp4)
        return sgp4_ready[j] ? place_by_sgp4(sgp4_models[j], body, seconds) : Sgp4Result::NotInitialised;
    return kepler_result(propagate_kepler(body, placement_days(seconds)));
}

// An Integrated body is placed from its elements only at a reset; gravity moves it from
// wherever that left it, so it always has a place.
void note_reset_placement(int j, Sgp4Result result)
{
    note_placement(j, body_table[j].motion == Integrated ? Sgp4Result::Ok : result);
}

// the real-time clock's next time, seconds since 1970 with their fraction
double next_real_time()
{
    const double wall = wall_clock();
    if (sim_time != anchor.written) {
        // The dialog set the clock: it runs on from that time, from now.
        anchor.simulated = static_cast<double>(sim_time);
        anchor.wall = wall;
        anchor.speed = speed;
    } else if (speed != anchor.speed) {
        // A new speed counts from the last tick, where the old one left the clock.
        anchor.simulated = precise_time;
        anchor.wall = last_wall;
        anchor.speed = speed;
    }
    last_wall = wall;
    const double next = anchor.simulated + (wall - anchor.wall) * static_cast<double>(speed);
    return std::clamp(next, static_cast<double>(earliest_calendar_seconds),
                      static_cast<double>(latest_calendar_seconds));
}

// How far the bodies moved on the screen since the frame before, in pixels per wall-clock
// second: each body's move in the scene, scaled as drawn and taken at the nearest its orbit
// can bring it to the eye, which can only overstate it. A body at the eye or behind it moves
// without bound.
double fastest_on_screen(double wall_seconds)
{
    const double eye = vec3_length(vec3_sub(view_eye, view_centre));
    const double scale = std::fabs(scene_scale);
    double fastest = 0.0;
    // false when the move is without bound
    const auto note_move = [&](const Vector3& now, const Vector3& then) {
        const double moved = vec3_length(vec3_sub(now, then)) * scale;
        if (moved == 0.0) return true;
        const double depth = eye - vec3_length(now) * scale;
        if (!(depth > 0.0) || !std::isfinite(moved)) return false;
        fastest = std::max(fastest, moved * pixels_per_kilometre(depth));
        return true;
    };
    for (int i = 0; i < body_count && i < drawn_frame.count; ++i)
        if (!note_move(body_table[i].position, drawn_frame.positions[i])) return HUGE_VAL;
    // The catalogue's points past its bodies move as fast as any body, and may be the only
    // low orbits of the scene.
    const std::size_t points = std::min(catalogue_points.size(), drawn_frame.points.size());
    for (std::size_t i = catalogue_bodies; i < points; ++i) {
        const CataloguePoint& now = catalogue_points[i];
        const CataloguePoint& then = drawn_frame.points[i];
        if (now.colour[3] == 0 || then.colour[3] == 0) continue;  // no place on one of the two
        if (!note_move(Vector3{now.position[0], now.position[1], now.position[2]},
                       Vector3{then.position[0], then.position[1], then.position[2]}))
            return HUGE_VAL;
    }
    if (fastest == 0.0) return 0.0;
    return wall_seconds > 0.0 ? fastest / wall_seconds : HUGE_VAL;
}

void note_drawn_frame()
{
    const double wall = last_wall;
    drawn_frame.pixels_per_second = drawn_frame.drawn ? fastest_on_screen(wall - drawn_frame.wall) : HUGE_VAL;
    drawn_frame.drawn = true;
    drawn_frame.wall = wall;
    drawn_frame.rotation_angle = rotation_angle;
    drawn_frame.rotation_axis = rotation_axis;
    drawn_frame.scene_scale = scene_scale;
    drawn_frame.client = client_rect;
    drawn_frame.count = std::clamp<int>(body_count, 0, body_table_size);
    drawn_frame.selected = selected_body;
    drawn_frame.placed = placement_revision;
    drawn_frame.catalogue_choice = catalogue_choice_revision();
    drawn_frame.points = catalogue_points;
    for (int i = 0; i < drawn_frame.count; ++i) drawn_frame.positions[i] = body_table[i].position;
}

bool picture_changed()
{
    const PixelRect& c = drawn_frame.client;
    return rotation_angle != drawn_frame.rotation_angle || rotation_axis.x != drawn_frame.rotation_axis.x ||
           rotation_axis.y != drawn_frame.rotation_axis.y || rotation_axis.z != drawn_frame.rotation_axis.z ||
           scene_scale != drawn_frame.scene_scale || c.left != client_rect.left || c.top != client_rect.top ||
           c.right != client_rect.right || c.bottom != client_rect.bottom || body_count != drawn_frame.count ||
           selected_body != drawn_frame.selected || placement_revision != drawn_frame.placed ||
           catalogue_choice_revision() != drawn_frame.catalogue_choice ||
           sim_time != anchor.written || speed != anchor.speed;
}

// the wall-clock time at which the clock label's second next turns over; never at speed 0
double next_label_second()
{
    if (speed == 0) return HUGE_VAL;
    // the label shows the whole second the clock has reached
    const double shown = std::floor(precise_time);
    const double boundary = speed > 0 ? shown + 1.0 : shown;
    return anchor.wall + (boundary - anchor.simulated) / static_cast<double>(speed) + second_margin;
}

void advance_real_time()
{
    const double before = precise_time;
    precise_time = next_real_time();
    sim_time = static_cast<std::int64_t>(std::floor(precise_time));
    anchor.written = sim_time;
    sim_tm = utc_calendar(sim_time);

    integrate_gravity_over(precise_time - before);
    place_bodies(precise_time);
    // the next tick is guessed to come as long after this one as this one came after the last
    place_catalogue(precise_time, 2.0 * precise_time - before);

    // Sampled by simulated time, so that a trail spans the same stretch of orbit at any frame
    // rate; a clock set far away by the dialog samples at once.
    const double interval = real_time_trail_interval();
    if (interval > 0.0 && std::fabs(precise_time - last_trail_sample) >= interval) {
        last_trail_sample = precise_time;
        sample_trails();
    }
    // the frame of this tick shows what the tick left
    note_drawn_frame();
}

void advance_per_tick()
{
    // The clock is held inside the calendar's range, so the sum cannot overflow: both terms
    // are far below 2^62.
    const std::int64_t step = std::int64_t{speed} * std::int64_t{time_step};
    sim_time = std::clamp(sim_time + step, earliest_calendar_seconds, latest_calendar_seconds);
    sim_tm = utc_calendar(sim_time);

    integrate_gravity();

    // sim_tm is normalised, so its seconds are the same for every body.
    const double now = static_cast<double>(utc_seconds(sim_tm));
    place_bodies(now);
    const std::int64_t next = std::clamp(sim_time + step, earliest_calendar_seconds, latest_calendar_seconds);
    place_catalogue(now, now + static_cast<double>(next - sim_time));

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

void start_clock(ClockMode mode)
{
    if (mode == ClockMode::PerTick) {
        start_clock_at(mode, static_cast<double>(std::time(nullptr)));
    } else {
        start_clock_at(mode, wall_clock());
    }
}

void start_clock_at(ClockMode mode, double seconds)
{
    clock_mode = mode;
    drawn_frame = DrawnFrame{};
    // frames on this clock come when the label's second turns over, not every few frames
    refresh_clock_label_every_frame(mode == ClockMode::RealTime);
    seconds = std::clamp(std::isfinite(seconds) ? seconds : 0.0, static_cast<double>(earliest_calendar_seconds),
                         static_cast<double>(latest_calendar_seconds));
    if (mode == ClockMode::PerTick) {
        // this clock counts whole seconds
        sim_time = static_cast<std::int64_t>(std::floor(seconds));
    } else {
        precise_time = seconds;
        sim_time = static_cast<std::int64_t>(std::floor(precise_time));
        const double wall = wall_clock();
        anchor = RealTimeAnchor{wall, precise_time, speed, sim_time};
        last_wall = wall;
        last_trail_sample = precise_time;
    }
    sim_tm = utc_calendar(sim_time);
}

ClockMode current_clock_mode()
{
    return clock_mode;
}

void set_wall_clock(double (*read)())
{
    wall_clock = read ? read : read_system_wall_clock;
}

void advance_simulation()
{
    if (clock_mode == ClockMode::RealTime) {
        advance_real_time();
    } else {
        advance_per_tick();
    }
}

void simulation_tick()
{
    advance_simulation();
    render_frame();
}

std::uint32_t milliseconds_until_next_tick()
{
    if (clock_mode != ClockMode::RealTime || !drawn_frame.drawn) return 0;
    double due = drawn_frame.wall + longest_frame;
    if (picture_changed()) {
        due = drawn_frame.wall;
    } else {
        // a clock held at the end of the calendar's range has no second ahead
        if (const double turn = next_label_second(); turn > drawn_frame.wall) due = std::min(due, turn);
        if (drawn_frame.pixels_per_second > 0.0)
            due = std::min(due, drawn_frame.wall + smooth_step / drawn_frame.pixels_per_second);
    }
    due = std::max(due, drawn_frame.wall + shortest_frame);
    const double wait = due - wall_clock();
    if (!(wait > 0.0)) return 0;
    // rounded up (past the last microsecond), so that the loop does not wake a moment early
    // and wait again
    return static_cast<std::uint32_t>(std::ceil(std::min(wait, longest_frame) * 1000.0 - 0.001));
}

double clock_seconds()
{
    // The real-time clock keeps the fraction that sim_time drops; the dialog may have set
    // sim_time since the last tick, and then sim_time is the clock.
    if (clock_mode == ClockMode::RealTime && sim_time == anchor.written) return precise_time;
    return static_cast<double>(sim_time);
}

const Sgp4Model* sgp4_model_of(int index)
{
    return index >= 0 && index < body_table_size && sgp4_ready[index] ? &sgp4_models[index] : nullptr;
}

Sgp4Result placement_result_of(int index)
{
    return index >= 0 && index < body_table_size ? placement_results[index] : Sgp4Result::Ok;
}

std::uint64_t placement_revision_now()
{
    return placement_revision;
}

void reset_motion_state()
{
    ++placement_revision;
    start_sgp4_models();
    const double seconds = static_cast<double>(utc_seconds(sim_tm));
    for (int j = 0; j < body_table_size; ++j) {
        body_unplaced[j] = false;
        placement_results[j] = Sgp4Result::Ok;
    }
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
    ++placement_revision;
    // A kind set by the dialog may be new to this record: its model starts from its lines.
    if (body_table[index].motion == Sgp4 && !sgp4_ready[index]) {
        TleProblem why;
        sgp4_ready[index] = sgp4_model_from_lines(body_table[index], sgp4_models[index], why);
    }
    const Sgp4Result result = place_from_elements(index, static_cast<double>(utc_seconds(sim_tm)));
    if (index > 0) note_reset_placement(index, result);
}

void reset_scene()
{
    for (int i = 0; i < body_count; ++i) {
        const Body& body = body_table[i];
        if (body.motion == Integrated) {
            make_cube_list(i, body.colour);
        } else {
            make_sphere_list(i, body.radius, body.colour);
        }
    }
    reset_motion_state();
    font_list_base = build_font_lists();
}
