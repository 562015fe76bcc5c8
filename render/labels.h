// SPDX-License-Identifier: MIT
// Names that can be read: each body's name in a readable shade of its colour, drawn only where
// it lies over no other name, no text of the frame's own and no Earth in front of its body; and
// where every body and name landed in the last frame, for a click to find.
#pragma once

#include "model/types.h"

// A rectangle of window pixels, x from the left and y from the bottom edge, as OpenGL counts
// them; left and bottom inside, right and top just outside.
struct ScreenBox {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
};
bool boxes_overlap(const ScreenBox& a, const ScreenBox& b);
// distance in pixels from a point (window pixels, y from the bottom) to a box, 0 inside it
double distance_to_box(double x, double y, const ScreenBox& b);

// the cells a text of `characters` glyphs covers with its raster position at (x, y): 10 pixels
// a character, row 0 one pixel below y and row 11 ten above
ScreenBox text_box(double x, double y, int characters);
// the glyphs a body's name draws, for its text_box: its printable ASCII bytes, up to the first
// zero or the record's 32 bytes, whichever comes first
int name_glyph_count(const char* name);

// The colour a name is drawn in: the shade the lit name had (the global ambient on the default
// material ambient, and the second light at 45 degrees to a normal facing the viewer), raised
// towards white until it stands out from black at a contrast of 3 to 1.
void label_colour(const Vector3& colour, float rgb[3]);
// the contrast of a colour (0 - 1 per channel, sRGB) against black, 1 to 21
double contrast_on_black(const float rgb[3]);

struct LabelCandidate {
    ScreenBox box;          // where the name would be drawn
    double distance = 0.0;  // of its body from the eye, scene units
    bool selected = false;  // the selected body's name goes first
    bool hidden = false;    // its body is behind the Earth, or its name off the window
};
// Decides which names are drawn: the selected one first, then by nearness to the eye; a name is
// drawn when its body is not hidden, its box keeps a glyph's width (8 pixels) clear of every box
// in `reserved` (the clock, the facts text, the legend) and overlaps no name already drawn. shown[i] answers for candidates[i]; count at most 32.
void place_labels(const LabelCandidate* candidates, int count, const ScreenBox* reserved, int reserved_count,
                  bool* shown);

// whether the segment from eye to point passes through the sphere of radius r about centre
// before it reaches the point (all in one frame)
bool hidden_behind_sphere(const Vector3& eye, const Vector3& point, const Vector3& centre, double r);

// ---- What the last frame showed where, for picking ----

// forgets every body of the last frame; the frame calls it before it draws its bodies
void clear_drawn_bodies();
// notes that body `index` was drawn with its centre at window pixel (x, y), radius_px across
// half its sphere, at distance from the eye, with its name in name_box when name_shown
void note_drawn_body(int index, double x, double y, double radius_px, double distance, bool name_shown,
                     const ScreenBox& name_box);
// The body a click at client pixel (x, y from the top) points at: the nearest to the eye of the
// bodies whose sphere or shown name lies within a few pixels of it; -1 for none. Body 0, the
// centre, is not a satellite and is never picked.
int body_at_client_point(int x, int y_from_top);
// whether the last frame drew the name of body index
bool last_frame_showed_name(int index);
