// The catalogue in the frame: every satellite a point in its orbit class's colour, the chosen
// one larger and in white, and a legend of the classes at the bottom left. Nothing is drawn for
// an empty catalogue. (The chosen satellite's facts are the facts text's, as for a body.)
#pragma once

#include "render/labels.h"

// the points, under the scene's turn and scale (render_frame calls it after the bodies); keeps
// the matrices it drew with for catalogue_point_at
void draw_catalogue_points();
// Draws count points from an interleaved array of the format given (GL_C4UB_V3F, or GL_C4UB_V2F
// for the flat views: the colour first, whose alpha 0 leaves a point out), unlit, as the
// catalogue's points are; the point `chosen` (-1: none) again larger and white. The matrices in
// force place them.
void draw_catalogue_point_array(unsigned format, const void* points, int count, int chosen);
// the legend, in client pixels (after the clock label)
void draw_catalogue_overlay();
// the window pixels the legend takes, for no name to cover; false when there is none
bool catalogue_legend_box(ScreenBox& out);

// The satellite whose point the last frame drew nearest to the client pixel (x, y), within a
// few pixels and not hidden by the Earth; its catalogue index, or -1.
int catalogue_point_at(int x, int y);
