// SPDX-License-Identifier: MIT
// What the simulation tells about its satellites: the selected body described for the frame
// (its place, speed, epoch and a way to place it at other times), and at a load, which bodies
// have no place at the clock's time and how old the element sets are then.
#pragma once

#include <string>
#include <vector>

#include "model/selected_satellite.h"
#include "orbit/sgp4.h"

// The selected body (selected_body) as the frame draws it: false for body 0, the centre, and
// for a selection outside the bodies in use. The frame's source of the selected satellite.
bool describe_selected_body(SelectedSatellite& out);

// The orbit's facts that an SGP4 model gives, the same for a body and for a satellite of the
// catalogue: the epoch of its element set, its period and its eccentricity (the search for its
// passes needs both). A model the theory refused tells none of them.
void describe_sgp4_orbit(const Sgp4Model& model, SelectedSatellite& out);

// Where body `key` of the table stands at seconds since 1970 (scene frame, km), placed as the
// tick places it; false where its model gives no place, and for a body moved by gravity.
bool place_body_at(std::int64_t key, double seconds, Vector3& scene_km);

// whether a failure of the model says the orbit has come down ("decayed")
bool has_decayed(Sgp4Result result);

// the catalogue number of element line 1 as text ("25544"), empty when it gives none
std::string catalogue_text(const char* line1);

struct PlacementCensus {
    int satellites = 0;                  // the bodies from index 1 on
    std::vector<std::string> decayed;    // names of those whose orbit has come down by the clock's time
    std::vector<std::string> unplaced;   // names of the others that have no place then
    int element_sets = 0;                // of SGP4 bodies whose lines give a model
    int old_sets = 0;                    // of those, the sets more than old_set_days from the clock
    double nearest_old_days = 0.0;       // the least and the most of their distances, days
    double farthest_old_days = 0.0;
    std::string only_old_name;           // the name of the set when old_sets is 1
};
constexpr double old_set_days = 30.0;
// after a reset: every body's place at the clock's time and every set's age
PlacementCensus placement_census();

// The satellite selected now, for the frame: a satellite of the catalogue that a click or Find
// chose, when it is none of the bodies (its facts, track and footprint from a model of its
// own), else the selected body as describe_selected_body gives it.
bool describe_selected_satellite(SelectedSatellite& out);
