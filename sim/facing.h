// SPDX-License-Identifier: MIT
// Facing the selected satellite: F turns the globe so that the satellite faces the viewer, and
// each tick keeps it so, before its frame, until a drag or an arrow key turns the scene another
// way (view/view.h's facing).
#pragma once

// false, and nothing turned, when no satellite with a place is selected
bool face_selected_satellite();
// while the scene faces a satellite: turns it to where the selected one is now
void keep_facing_selected_satellite();
