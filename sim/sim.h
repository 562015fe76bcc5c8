// The simulation: one tick of simulated time, and the scene reset after bodies are loaded.
#pragma once

#include <cstdint>

// the clock, gravity, Keplerian placement and trail sampling of one tick, without drawing
void advance_simulation();
// advance_simulation, then one frame
void simulation_tick();
// display lists, each body's state at the current time and one second later, trails, font
void reset_scene();

// the motion part of the reset, which needs no GL: from body 1 on, gravity_position and the
// trail at the current time, position one second later, velocity the difference
void reset_motion_state();

// the ticks since the last trail sample; program entry sets it to 0 before anything else
void reset_trail_tick_count();
std::int32_t trail_tick_count_now();
