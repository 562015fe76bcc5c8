// SPDX-License-Identifier: MIT
// The simulation: one tick of simulated time, and the scene reset after bodies are loaded. The
// clock is sim/clock.h's, the real-time clock's frame pacing sim/pacing.h's and the placement
// of bodies from their elements sim/placement.h's.
#pragma once

#include <cstdint>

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

// the ticks since the last trail sample; program entry sets it to 0 before anything else
void reset_trail_tick_count();
std::int32_t trail_tick_count_now();
