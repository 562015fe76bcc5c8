// SPDX-License-Identifier: MIT
// How the ephemeris tool places each body of its file, and the times it counts in.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "model/scene.h"
#include "orbit/sgp4.h"

namespace ephemeris {

constexpr double unplaced = NAN;

// How a body is placed: its model for kind 2 (ready false when its lines give none), and its
// epoch for --since-epoch, as days since 1970 (NaN when it has none). A body of an orbit file
// is its record of the table; a satellite of a TLE file is one of the catalogue, however many.
struct BodyPlan {
    int index = 0;                 // its place in the file, the centre being 0
    std::string name;
    const Body* body = nullptr;    // of an orbit file
    bool sgp4 = false;
    bool ready = false;
    Sgp4Model model{};
    double epoch_days = unplaced;
    // as its source publishes it ("25544", "A0001" in the Alpha-5 form, "270000123"); empty for a
    // body moved by Kepler's equation or gravity
    std::string catalogue_number;
};

// the bodies of an orbit file from the second on, as the table holds them; unplaced_note ends
// the note on a body whose lines the model refuses
std::vector<BodyPlan> body_plans(const std::string& path, int count, const char* unplaced_note);
// every satellite of a TLE file, in file order, numbered from 1 as the table numbers them; the
// first few the model refuses are named, the others counted
std::vector<BodyPlan> satellite_plans(const std::string& path, const char* unplaced_note);

// Days since 1970 as whole microseconds, or false when they lie outside the years 0000 to 9999.
bool microseconds_from_days(double days, std::int64_t& out);
// seconds since 1970 of a time in microseconds: exact for whole seconds, as the clock gives them
double seconds_of(std::int64_t microseconds);

}  // namespace ephemeris
