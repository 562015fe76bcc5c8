// SPDX-License-Identifier: MIT
// The simulation clock and the wall clock it may follow.
#pragma once

#include <cstdint>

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
// the clock's time, seconds since 1970, with the fraction the real-time clock keeps
double clock_seconds();

// ---- For the tick and its pacing ----

// One tick of the per-tick clock: sim_time += speed * time_step, held inside the calendar's
// range, and sim_tm its calendar. Returns the time the next tick will reach, seconds since 1970.
std::int64_t advance_per_tick_clock();
// One tick of the real-time clock from the wall clock: sim_time, sim_tm and the fraction.
// Returns the clock's seconds at the tick before, with their fraction.
double advance_real_time_clock();
// whether the real-time clock has run a trail's sampling interval of simulated time since the
// last sample (and notes a sample when it has)
bool real_time_trail_sample_due();

// The real-time clock runs from an anchor: the simulated and the wall time at one moment, and
// the speed since then. The dialog may set sim_time or speed between two ticks; either starts
// a new anchor, so the clock never jumps when only the speed changes.
struct RealTimeAnchor {
    double wall = 0.0;           // seconds since 1970, as the wall clock read them
    double simulated = 0.0;      // seconds since 1970, with their fraction
    std::int32_t speed = 0;
    std::int64_t written = 0;    // the sim_time the last tick wrote
};
const RealTimeAnchor& real_time_anchor();
// the real-time clock's seconds with their fraction, as its last tick left them
double precise_clock_seconds();
// the wall clock at the real-time clock's last tick, seconds since 1970
double last_wall_reading();
// the wall clock now, seconds since 1970
double read_wall_clock();
// counts the clock's starts: what was drawn on an earlier start says nothing of this one
std::uint64_t clock_start_count();
