// SPDX-License-Identifier: MIT
// The world map: the whole Earth as an equirectangular map, north up, longitude -180 at the left
// edge and +180 at the right, as large as the window holds at 2:1 (its whole width, in any
// window taller than half its width) and centred. On it: the day picture with the night side
// darkened along the true line between day and night and the cities' lights there, or the plain
// map of the Earth's colour without pictures; a grid of 30 degrees; every body's and catalogue
// satellite's sub-point in its colour, the bodies' names as on the globe; the selected
// satellite's ground track from one revolution back to one ahead, cut where it leaves one edge
// for the other, with arrows along its motion, and its footprint as it lies on the ground; the
// Sun's sub-point; the observer's marker.
#pragma once

#include "render/plot_points.h"

// draws the map in the client area, which the frame has cleared, with depth and lighting as the
// frame keeps them (both are put back); the catalogue's legend, the clock and the facts are the
// frame's to draw after it
void draw_map_view(const FlatViewFrame& frame);
