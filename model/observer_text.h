// SPDX-License-Identifier: MIT
// Reading an observer's place as the command lines give it: LAT,LON or LAT,LON,HEIGHT_M, the
// geodetic latitude and longitude in degrees (north and east positive) and the height in
// metres above the WGS-84 ellipsoid, for example 52.37,4.9 or -33.87,151.21,58. Independent of
// the process locale; only plain decimal numbers are numbers here.
#pragma once

#include <string_view>

struct ObserverPlace {
    double latitude_deg = 0.0;   // -90 - 90
    double longitude_deg = 0.0;  // -180 - 180, east positive
    double height_m = 0.0;       // min_observer_height_m - max_observer_height_m
};

// From the shore of the lowest sea on land to the edge of space.
constexpr double min_observer_height_m = -1000.0;
constexpr double max_observer_height_m = 100000.0;

// Reads text into out. Returns nullptr on success, otherwise why the text is not a place (and
// out is left as it was).
const char* parse_observer_place(std::string_view text, ObserverPlace& out);
