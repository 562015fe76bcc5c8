// SPDX-License-Identifier: MIT
// Which of the catalogue's points a frame draws, and where in the window.
//
// The renderer's cost is per point it is given, and on the shipped view most points of a large
// catalogue can show nothing: the depth test would throw away every pixel of a point that the
// Earth hides, and of one whose two-pixel square is the very square of a nearer point of its
// class. So the frame turns the points into window coordinates itself and gives the renderer
// those: it knows then which pixels each point covers and at what depth, to the bit, and leaves
// out a point whose square a point of its own class, as near or nearer, covers already. The
// points the Earth hides are left out where that is certain: seen well inside its limb and well
// beyond the middle of the Earth along the line of sight, so that neither the Earth's facets nor
// the depth pushed back for the lines on the ground could let them through. Each class is drawn
// in catalogue order after the one before, so that what is left out could not have shown: the
// frame is the one every point gives (bench/bench_frame.cpp checks it to the pixel).
//
// Plain arithmetic on what it is given: the choice touches nothing but its own buffers, so
// that the catalogue's workers can make it for the next frame while this one is drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/catalogue.h"

// What the choice of the points needs of a frame.
struct CatalogueView {
    double modelview[16] = {};      // the scene's frame to the eye's, as GL keeps it
    double projection[16] = {};
    std::int32_t viewport[4] = {};  // window pixels: left, bottom, width, height
    std::int32_t depth_bits = 0;    // of the depth buffer
    std::int32_t earth_hides = 0;   // 1 when the Earth is drawn as its sphere
    double earth[3] = {};           // its centre, scene km
    double earth_radius = 0;        // as drawn, km
    std::int32_t class_counts[orbit_class_count] = {};  // the catalogue's satellites of each class
};
bool same_view(const CatalogueView& a, const CatalogueView& b);

// The points a frame draws of a catalogue, class by class: three floats each, window x and y of
// the square's centre and the depth negated, as an orthographic projection of the viewport
// from -1 to 1 in depth takes them.
struct CatalogueChoice {
    CatalogueView view;  // the view it was made under
    std::vector<float> positions[orbit_class_count];
    std::size_t count = 0;  // of the points it was made for
    bool made = false;
};

// Chooses, of the count points, those from first on that can show under view into choice
// (all: every one that lands in the view volume, none left out); owners is the chooser's
// working space, a table of the window's pixels. Touches only choice and owners.
void choose_catalogue_points(const CatalogueView& view, const CataloguePoint* points, std::size_t first,
                             std::size_t count, bool all, CatalogueChoice& choice, std::vector<std::int32_t>& owners);
// Adds points first to last to a choice, every one that lands (drawing a point more never changes
// what shows): for the points the choice was made without.
void add_catalogue_points(const CataloguePoint* points, std::size_t first, std::size_t last, CatalogueChoice& choice);

// A point's window coordinates as the choice puts them, with the centre of its pixel for an odd
// size of point; false when it does not land in the view volume or the Earth hides it.
bool land_catalogue_point(const CatalogueView& view, const CataloguePoint& point, float out[3]);
