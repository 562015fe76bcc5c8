// The catalogue in the frame: every satellite a point in its orbit class's colour, the chosen
// one larger, a legend of the classes at the bottom left, and the chosen satellite's name and
// catalogue number under the clock. Nothing is drawn for an empty catalogue.
#pragma once

// the points, under the scene's turn and scale (render_frame calls it after the bodies); keeps
// the matrices it drew with for catalogue_point_at
void draw_catalogue_points();
// the legend and the chosen satellite's line, in client pixels (after the clock label)
void draw_catalogue_overlay();

// The satellite whose point the last frame drew nearest to the client pixel (x, y), within a
// few pixels and not hidden by the Earth; its catalogue index, or -1.
int catalogue_point_at(int x, int y);
