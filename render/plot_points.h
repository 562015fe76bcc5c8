// SPDX-License-Identifier: MIT
// What the map and the sky draw flat on the window, in client pixels: the catalogue's points, the
// bodies as discs in their colours with their names placed as on the globe, and where each was
// drawn in the last such frame, for a click to find. Both views draw under a projection that
// maps straight onto client pixels, y counted from the bottom, with lighting and depth off.
#pragma once

#include <cstdint>
#include <vector>

#include "orbit/look_angles.h"
#include "render/labels.h"
#include "render/selection.h"

// the most boxes a view keeps names clear of: the frame's and a view's own
constexpr int max_flat_reserved = 24;

// What a view beside the globe is drawn for, decided by the frame once a frame.
struct FlatViewFrame {
    const SelectedSatellite* selected = nullptr;  // null: none is selected
    const Observer* observer = nullptr;           // null: none is named
    double seconds = 0.0;                         // the clock's time, since 1970
    const ScreenBox* reserved = nullptr;          // what no name may cover: the clock, the facts
    int reserved_count = 0;
    int width = 0;                                // the client area, pixels
    int height = 0;
};

// One catalogue satellite's point, 12 bytes in the layout GL_C4UB_V2F takes whole.
struct PlottedPoint {
    std::uint8_t colour[4];  // its class's colour; alpha 0: not drawn (no place, or out of sight)
    float x;                 // client pixels from the left
    float y;                 // and from the bottom
};
static_assert(sizeof(PlottedPoint) == 12);

// The points a view fills each frame, one for each satellite of the catalogue in its order (kept
// from frame to frame, so that a frame allocates nothing).
std::vector<PlottedPoint>& plotted_catalogue();
// Fills them from the catalogue's points at the clock's time (seconds since 1970): place is
// handed each placed satellite's Earth-fixed position (km) and writes where it lies, client
// pixels from the bottom left, or says that the view does not show it (false). The points the
// model gave no place are left out.
using PlotPlace = bool (*)(const void* view, const Vector3& fixed_km, double& x, double& y);
void plot_catalogue_points(double seconds, PlotPlace place, const void* view);
// draws them as the globe draws the catalogue, the chosen satellite larger and in white, and
// keeps them for plotted_point_at
void draw_plotted_catalogue();

struct PlottedBody {
    int index = -1;      // in body_table
    double x = 0.0;      // client pixels from the left
    double y = 0.0;      // and from the bottom
    double order = 0.0;  // after the selected body's, names are placed smallest first
};
// Discs of the bodies' colours, and their names where they cover no other name and no reserved
// box (the selected body's first); at most body_table_size of them, kept for plotted_point_at.
void draw_plotted_bodies(const PlottedBody* bodies, int count, const FlatViewFrame& frame);

// a filled disc at client pixel (x, y), radius in pixels, in rgb (0 - 1)
void draw_disc(double x, double y, double radius, const float rgb[3]);
// the observer's marker as the globe shows it: a white disc in a black ring
void draw_observer_mark(double x, double y);
// text with its first cell's raster position at client pixel (x, y), in rgb
void draw_text_at(double x, double y, const float rgb[3], const char* text);

// What the last flat frame drew nearest to client pixel (x, y counted from the top), within a
// few pixels: a body (a satellite of the table, never body 0) by its disc, or a satellite of the
// catalogue by its point, the body where both lie as near; off them all, a body by its name;
// -1 for neither.
struct PlotPick {
    int body = -1;
    int catalogue = -1;
};
PlotPick plotted_point_at(int x, int y_from_top);
// forgets what the last flat frame drew (the globe draws no flat points)
void forget_plotted_points();
