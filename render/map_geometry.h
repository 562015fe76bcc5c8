// SPDX-License-Identifier: MIT
// The world map's geometry, arithmetic alone: the map's rectangle in the window, where a place
// lies on it, and a footprint as it lies on the ground, for the map's drawing
// (render/map_view.cpp) to place in pixels.
#pragma once

#include <vector>

#include "model/types.h"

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
