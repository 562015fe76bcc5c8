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

#include <vector>

#include "render/plot_points.h"

// the map's rectangle in client pixels, from the bottom left
struct MapArea {
    double left = 0.0;
    double bottom = 0.0;
    double width = 0.0;
    double height = 0.0;
};
MapArea map_area(int width, int height);
// where a geodetic latitude and a longitude (radians) lie on the map, client pixels from the
// bottom left; a longitude past +-pi lies beyond that edge
void map_point(const MapArea& area, double latitude, double longitude, double& x, double& y);

// A footprint (the ground within `angle` radians of the direction `centre`, a unit vector of the
// Earth-fixed frame, as the globe draws it) on the map: its outline in order round it, as
// geodetic latitudes and longitudes (radians), the longitudes running on without a jump (past
// +-pi where it crosses the map's edge). pole is +1 or -1 when the north or south pole lies
// inside it: the outline then runs once across all longitudes, and the footprint is the band
// between it and that edge of the map.
struct MapFootprint {
    std::vector<double> latitude;
    std::vector<double> longitude;
    int pole = 0;
};
MapFootprint footprint_on_map(const Vector3& centre, double angle, int points);
// the geodetic latitudes (radians) from south to north of the footprint's ground along the
// meridian at longitude (radians); false where the meridian misses it
bool footprint_on_meridian(const Vector3& centre, double angle, double longitude, double& south, double& north);

// draws the map in the client area, which the frame has cleared, with depth and lighting as the
// frame keeps them (both are put back); the catalogue's legend, the clock and the facts are the
// frame's to draw after it
void draw_map_view(const FlatViewFrame& frame);
