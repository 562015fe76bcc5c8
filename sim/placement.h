// SPDX-License-Identifier: MIT
// Placing the bodies of the body table from their elements: by Kepler's equation, or by SGP4
// for the bodies of that kind, with what each placement gave.
#pragma once

#include <cstdint>

#include "orbit/sgp4.h"

// the SGP4 model of a body of that kind whose lines gave one at the last reset, else null
const Sgp4Model* sgp4_model_of(int index);
// why a body has no place at the clock's time (Decayed, ...), Ok while it has one; kept in step
// with body_unplaced by every placement
Sgp4Result placement_result_of(int index);
// changes with every reset and every body the dialog places
std::uint64_t placement_revision_now();

// ---- For the tick and the reset ----

// A reset's start: the SGP4 models from the element lines of the bodies in use, every body
// with a place until a placement says otherwise.
void start_placement();
// the dialog changed a body: its model starts from its lines when its kind is new to it
void start_edited_placement(int index);
// Every body from index 1 on that moves along its elements, placed at the time given in
// seconds since 1970 (with a fraction on the real-time clock). Body 0 is the centre.
void place_bodies(double seconds);
// The placement of a reset and of the dialog, which also place an Integrated body from its
// elements: by SGP4 for a body of that kind, by Kepler's equation for every other.
Sgp4Result place_from_elements(int index, double seconds);
// notes what a reset's or the dialog's placement gave; an Integrated body always has a place
void note_reset_placement(int index, Sgp4Result result);
