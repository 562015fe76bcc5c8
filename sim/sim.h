// The simulation: one tick of simulated time, and the scene reset after bodies are loaded.
#pragma once

#include <cstdint>

// the clock, gravity, Keplerian placement and trail sampling of one tick, without drawing
void advance_simulation();
// advance_simulation, then one frame
void simulation_tick();
// display lists, each body's state at the current time and one second later, trails, font
void reset_scene();

// the ticks since the last trail sample; program entry sets it to 0 before anything else
void reset_trail_tick_count();
std::int32_t trail_tick_count_now();
