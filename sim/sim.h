// The simulation: one tick of simulated time, and the scene reset after bodies are loaded.
#pragma once

#include <cstdint>

#include "orbit/sgp4.h"

// the clock, gravity, Keplerian placement and trail sampling of one tick, without drawing
void advance_simulation();
// advance_simulation, then one frame
void simulation_tick();
// display lists, each body's state at the current time and one second later, trails, font
void reset_scene();

// the motion part of the reset, which needs no GL: from body 1 on, gravity_position and the
// trail at the current time, position one second later, velocity the difference. Bodies of the
// Sgp4 kind are placed by SGP4 from their element lines; lines that do not give a model leave
// the body where it was. Then the catalogue's models start and its satellites are placed.
void reset_motion_state();

// places one body at the clock's calendar time after the dialog changed it: by SGP4 for an
// Sgp4 body, by Kepler's equation for any other (an Integrated one included)
void place_edited_body(int index);

// How the clock runs. PerTick: each tick adds speed * time_step seconds. RealTime: each tick
// sets the clock to its start time plus the elapsed wall-clock time * speed (1 is real time,
// 0 stops, negative runs backward), and trails are sampled by simulated time.
enum class ClockMode { PerTick, RealTime };
// sets the mode and starts the clock at the wall clock's time: at program entry, and when the
// menu switches the mode
void start_clock(ClockMode mode);
// the same, starting the clock at a given time, seconds since 1970 (held inside the calendar's
// range; the per-tick clock drops the fraction); the real-time clock runs on from it
void start_clock_at(ClockMode mode, double seconds);
ClockMode current_clock_mode();
// the wall clock the real-time clock reads, seconds since 1970 (for tests; null: the system's)
void set_wall_clock(double (*read)());

// Frame pacing, chosen with the clock. How many milliseconds the message loop may wait for
// input before the next tick is due; 0 when it is due now. On the per-tick clock always 0: a
// tick on every idle pass, as fast as the machine draws. On the real-time clock a frame is
// drawn only when the picture changes: at most 60 a second while the view turns, zooms or the
// window's size, the clock's speed, its time or the scene changes; otherwise when the clock
// label's second turns over or the fastest body has moved a pixel on the screen, and at
// least once a second.
std::uint32_t milliseconds_until_next_tick();
// the clock's time, seconds since 1970, with the fraction the real-time clock keeps
double clock_seconds();
// the SGP4 model of a body of that kind whose lines gave one at the last reset, else null
const Sgp4Model* sgp4_model_of(int index);
// why a body has no place at the clock's time (Decayed, ...), Ok while it has one; kept in step
// with body_unplaced by every placement
Sgp4Result placement_result_of(int index);
// changes with every reset and every body the dialog places
std::uint64_t placement_revision_now();

// the ticks since the last trail sample; program entry sets it to 0 before anything else
void reset_trail_tick_count();
std::int32_t trail_tick_count_now();
