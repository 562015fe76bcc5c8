// SPDX-License-Identifier: MIT
// The bodies of the body table: each one's display list (or the Earth's picture for the
// centre), its trail, and its name where the name can be read.
#pragma once

#include "render/labels.h"

// What the names of this frame must keep clear of (the frame's own texts, in window pixels, at
// most max_kept_clear boxes), and the body whose name goes first, first_named (-1 for none). draw_scene
// says so before it calls draw_bodies.
constexpr int max_kept_clear = 12;
void keep_names_clear_of(const ScreenBox* boxes, int count, int first_named);

// each body's list, trail and name, in the scene's frame (under the rotation and the scale)
void draw_bodies();
