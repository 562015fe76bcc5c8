// SPDX-License-Identifier: MIT
// The catalogue: every satellite of a plain TLE file, however many the file holds, beside the
// body table. The first catalogue_bodies of them are also bodies 1 - 30 of the table, with
// spheres, names and trails; every one of them is drawn as a point in the colour of its orbit's
// class. The table and the Body record do not grow for it.
//
// The catalogue is plain data on the program's thread: the TLE reader fills it, the simulation
// writes the places of its points, the frame draws them. The simulation's worker threads never
// touch anything here; they write buffers of their own, which the program's thread swaps in.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/scene.h"
#include "model/tle_lines.h"

constexpr int catalogue_bodies = 30;  // satellites that are also bodies: the table's 31 less the Earth

enum class OrbitClass : std::uint8_t {
    Low,              // a period of 128 minutes or less
    Medium,           // between the low orbits and the geostationary belt, or beyond it
    Geostationary,    // a period within a tenth of a day of one day
    HighlyEccentric,  // eccentricity 0.25 or more, whatever the period
};
constexpr int orbit_class_count = 4;

// the class of an orbit from its mean elements
OrbitClass orbit_class_of(const TleRecord& elements);
// "low", "medium", "geostationary", "highly eccentric"
const char* orbit_class_name(OrbitClass orbit_class);
// each class's colour, red, green and blue 0 - 255: none of them the trails' yellow or the
// clock's red
extern const std::uint8_t orbit_class_colours[orbit_class_count][3];

struct CatalogueSatellite {
    TleRecord elements;            // as its two lines give them; the motion model starts from these
    char name[name_length + 1];    // printable UTF-8, zero-terminated: its name, or its number
    OrbitClass orbit_class;
};

// Writes name into satellite.name as the catalogue keeps names: as printable_text makes it
// (well-formed UTF-8 stays, control bytes and broken sequences become '?', and so do the
// non-characters U+FFFE and U+FFFF), without the white space around it, cut to name_length
// bytes between two characters, never inside one.
void set_catalogue_name(CatalogueSatellite& satellite, std::string_view name);

// One satellite's point as the frame draws it, 16 bytes in the layout GL_C4UB_V3F takes whole.
struct CataloguePoint {
    std::uint8_t colour[4];  // its class's colour; alpha 255 when placed, 0 when it has no place
    float position[3];       // km, in the scene's frame
};
static_assert(sizeof(CataloguePoint) == 16);

extern std::vector<CatalogueSatellite> catalogue;    // in file order; empty for an orbit file
extern std::vector<CataloguePoint> catalogue_points; // empty, or one per satellite, by the simulation
extern std::int32_t orbit_class_counts[orbit_class_count];  // satellites of each class
// The satellite a click or Find chose: its index in the catalogue, or -1, and selected_body
// when it was chosen (one of the first catalogue_bodies is body index + 1 too). The choice
// stands while selected_body does: selecting another body (the elements dialog's UP and DOWN,
// a click on a body) leaves no catalogue choice behind.
extern std::int32_t catalogue_selection;
extern std::int32_t catalogue_selection_body;

// chooses satellite index of the catalogue (-1: none) as the choice of the selected body now
void choose_catalogue_index(std::int32_t index);
// the chosen satellite's index in the catalogue, or -1 when none is chosen (see above)
std::int32_t selected_catalogue_index();

// The catalogue's satellite that body index of the table is (a file of element sets makes its
// first catalogue_bodies satellites bodies 1 - 30, under the same names), or null for a body of
// no catalogue. Its record holds what no pair of element lines can: a catalogue number past
// 339999, an epoch to the microsecond.
const CatalogueSatellite* catalogue_satellite_of_body(int index);

// Makes satellites the catalogue: the places are emptied until the simulation places them, the
// counts are taken and the choice is dropped. An empty list empties it and frees its memory.
void replace_catalogue(std::vector<CatalogueSatellite>&& satellites);
// changes with every replace_catalogue, so that what is worked out from a catalogue can tell it
// is still the one it was worked out from
std::uint64_t catalogue_revision();

// The first satellite in file order that text names: by its catalogue number when text is one
// (digits, or the Alpha-5 form, leading zeros and surrounding spaces aside), else by the
// beginning of its name, else by any part of it, without regard to case. -1 when none does, or
// when text is empty.
std::int32_t find_catalogue_satellite(std::string_view text);

// The first body in the table whose name begins with text, else the first whose name holds it,
// without regard to case: Find's search where there is no catalogue. -1 when none does.
std::int32_t find_body_by_name(std::string_view text);

// The catalogue number text names: digits (a leading + or zeros allowed) or a letter and four
// digits as in the lines' columns, spaces around it ignored; -1 when text is not one.
std::int32_t read_catalogue_number_text(std::string_view text);
