// SPDX-License-Identifier: MIT
// The simulation clock. By default it is not paced: each tick advances simulated time by
// speed * time_step seconds, as fast as the machine draws. The real-time clock instead sets the
// time from the wall clock on every tick, so that speed 1 is the time of day.
#include "sim/clock.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "model/calendar.h"
#include "model/scene.h"
#include "render/clock_label.h"

namespace {

ClockMode clock_mode = ClockMode::PerTick;

double read_system_wall_clock()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
double (*wall_clock)() = read_system_wall_clock;

RealTimeAnchor anchor;
double precise_time = 0.0;       // the real-time clock's seconds with their fraction
double last_wall = 0.0;          // the wall clock at the last tick
double last_trail_sample = 0.0;  // the simulated time of the last sample, real-time clock only
std::uint64_t starts = 0;

// Seconds per trail sample on the real-time clock: the stretch twelve ticks of time_step cover
// on the other clock at the same speed, so trails look alike on both clocks.
double real_time_trail_interval()
{
    return 12.0 * std::fabs(static_cast<double>(time_step) * static_cast<double>(speed));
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

}  // namespace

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
    ++starts;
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

double clock_seconds()
{
    // The real-time clock keeps the fraction that sim_time drops; the dialog may have set
    // sim_time since the last tick, and then sim_time is the clock.
    if (clock_mode == ClockMode::RealTime && sim_time == anchor.written) return precise_time;
    return static_cast<double>(sim_time);
}

std::int64_t advance_per_tick_clock()
{
    // The clock is held inside the calendar's range, so the sum cannot overflow: both terms
    // are far below 2^62.
    const std::int64_t step = std::int64_t{speed} * std::int64_t{time_step};
    sim_time = std::clamp(sim_time + step, earliest_calendar_seconds, latest_calendar_seconds);
    sim_tm = utc_calendar(sim_time);
    return std::clamp(sim_time + step, earliest_calendar_seconds, latest_calendar_seconds);
}

double advance_real_time_clock()
{
    const double before = precise_time;
    precise_time = next_real_time();
    sim_time = static_cast<std::int64_t>(std::floor(precise_time));
    anchor.written = sim_time;
    sim_tm = utc_calendar(sim_time);
    return before;
}

bool real_time_trail_sample_due()
{
    // a clock set far away by the dialog samples at once
    const double interval = real_time_trail_interval();
    if (interval > 0.0 && std::fabs(precise_time - last_trail_sample) >= interval) {
        last_trail_sample = precise_time;
        return true;
    }
    return false;
}

const RealTimeAnchor& real_time_anchor()
{
    return anchor;
}

double precise_clock_seconds()
{
    return precise_time;
}

double last_wall_reading()
{
    return last_wall;
}

double read_wall_clock()
{
    return wall_clock();
}

std::uint64_t clock_start_count()
{
    return starts;
}
