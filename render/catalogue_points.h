// SPDX-License-Identifier: MIT
// The catalogue in the frame: every satellite a point in its orbit class's colour, the chosen
// one larger and in white, and a legend of the classes at the bottom left. Nothing is drawn for
// an empty catalogue. (The chosen satellite's facts are the facts text's, as for a body.)
#pragma once

#include <string>
#include <vector>

#include "model/catalogue.h"
#include "render/labels.h"

// the points, under the scene's turn and scale (render_frame calls it before the bodies); keeps
// the matrices it drew with for catalogue_point_at
void draw_catalogue_points();
// Draws count points from an interleaved array of the format given (GL_C4UB_V2F for the flat
// views, or GL_C4UB_V3F: the colour first, whose alpha 0 leaves a point out), unlit and of the
// globe's points' size; the point `chosen` (-1: none) again larger and white. The matrices in
// force place them.
void draw_catalogue_point_array(unsigned format, const void* array, int count, int chosen);
// the legend, in client pixels (after the clock label)
void draw_catalogue_overlay();

// What the last frame drew of the catalogue, for the frame benchmark's baseline, which draws the
// same with the same calls: each class's points (three floats each, window coordinates with the
// depth negated, in the order drawn), the chosen satellite's point (empty when none was drawn),
// the legend's lines, and the viewport that the window coordinates are of.
struct CatalogueDrawing {
    std::vector<float> positions[orbit_class_count];
    std::vector<float> chosen;
    std::string legend[orbit_class_count];
    std::vector<int> viewport;
    bool offered = false;  // the choice was the one the workers offered the frame
};
CatalogueDrawing last_catalogue_drawing();

// The view of the last frame that drew the catalogue's points, under which the workers choose
// the next frame's; false before the first such frame.
struct CatalogueView;
bool last_catalogue_view(CatalogueView& out);
// Offers the next frame a choice made for it (render/catalogue_choice.h): the frame takes it when
// it was made under the frame's view and from the points the frame draws, and chooses itself
// otherwise. choice comes back as the offer held before, its buffers for the next choice.
struct CatalogueChoice;
void offer_catalogue_choice(CatalogueChoice& choice);
// the same with every placed point, none left out: the drawing whose frame the frame's must be
CatalogueDrawing every_catalogue_point();
// the window pixels the legend takes, for no name to cover; false when there is none
bool catalogue_legend_box(ScreenBox& out);

// The satellite whose point the last frame drew nearest to the client pixel (x, y), within a
// few pixels and not hidden by the Earth; its catalogue index, or -1.
int catalogue_point_at(int x, int y);
