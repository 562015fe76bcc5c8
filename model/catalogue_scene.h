// SPDX-License-Identifier: MIT
// The scene that a file of element sets makes, whatever its form (a TLE file, any encoding of
// the Orbit Mean-Elements Message): record 0 is the Earth, as in the shipped scene; the first
// catalogue_bodies sets become bodies 1 - 30 that move by SGP4 (motion kind Sgp4); the header
// values are chosen to show their orbits; and every set joins the catalogue.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/catalogue.h"

// The two element lines a body keeps (Body::element_lines), trimmed; empty where the set has
// none that a TLE could hold.
struct CatalogueBodyLines {
    std::string line1, line2;
};

// Writes body_table (the Earth and up to catalogue_bodies satellites, the k-th with lines[k]
// where there is one), the header values (the shipped scene's view distance and time step, the
// distance larger where the orbits need it, and the scale that fits them for the camera where it
// stands, at the view distance when it is not placed yet) and the catalogue, which takes
// satellites. Returns the bodies written, the Earth included; with no satellite it writes
// nothing and returns 0.
std::int32_t make_catalogue_scene(std::vector<CatalogueSatellite>&& satellites,
                                  const std::vector<CatalogueBodyLines>& lines);

// the view distance, km, that shows an orbit of the given apogee (km from the Earth's centre)
// with the shipped scene's scale, never less than the shipped scene's 60000 km, and never more
// than a view the frame can draw (5 million km): the fit of a file of sets always gives a view
double view_distance_for_apogee(double apogee_km);

// Whether the motion model places a set at all: the view of a file of element sets is fitted to
// the orbits of those it does. The model lies above this layer, so the program hands the check
// in; without one every set that reads counts.
using OrbitCheck = bool (*)(const TleRecord& elements);
void set_catalogue_orbit_check(OrbitCheck check);
