// SPDX-License-Identifier: MIT
// The selected satellite described as a plain record: what the frame draws of it (its facts,
// ground track and footprint) and what the simulation tells of it, so that neither side
// reaches into the other.
#pragma once

#include <cstdint>
#include <limits>

#include "model/scene.h"

struct SelectedSatellite {
    char name[name_length + 1] = {};  // printable, zero-terminated
    char catalogue[16] = {};          // the catalogue number as text, empty when there is none
    double seconds = 0.0;             // the time the place below is for, seconds since 1970
    bool placed = false;              // false: the model gives no place at that time
    char why_unplaced[48] = {};       // "decayed", or the model's reason, when not placed
    Vector3 position;                 // scene frame, km
    Vector3 velocity;                 // scene frame, km/s
    double epoch_seconds = std::numeric_limits<double>::quiet_NaN();  // of its element set, s since 1970; NaN: none
    double period_seconds = 0.0;      // of one revolution; 0 when it has none (no track)
    // of its orbit, 0 - 1: with the period it bounds how far out and how fast the satellite
    // can move, which the search for its passes over an observer needs; NaN: not known (no
    // passes are looked for)
    double eccentricity = std::numeric_limits<double>::quiet_NaN();
    // Places the satellite at another time: its scene position in km, false where the model
    // gives none. key is handed back as it is.
    bool (*place_at)(std::int64_t key, double seconds, Vector3& scene_km) = nullptr;
    std::int64_t key = 0;
    // Changes whenever what place_at gives may have changed (another satellite, new
    // elements): the ground track kept from earlier frames is then thrown away.
    std::uint64_t revision = 0;
    Vector3 colour{1.0, 1.0, 1.0};    // its body's colour, 0 - 1; the track takes a readable shade
    int body_index = -1;              // its record in body_table, -1 when it has none there
};
