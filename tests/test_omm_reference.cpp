// SPDX-License-Identifier: MIT
// The sets of every encoding placed by our SGP4 where python-sgp4, initialised from the same
// messages by its own reader, places them (tests/reference/make_omm_reference.py made the
// figures): within a centimetre, at the epoch, within the first revolution, days on and before.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/omm_file.h"
#include "orbit/sgp4.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr double position_tolerance_km = 1e-5;    // 1 cm
constexpr double velocity_tolerance_km_s = 1e-8;  // 0.01 mm/s

// One row of the reference table: which fixture file and set it belongs to, the minutes from that
// set's epoch, and the expected position in km and velocity in km/s.
struct Figure {
    std::string file;
    std::int32_t catalogue_number;
    double minutes;
    double r[3], v[3];
};

// Skips blank lines, '#' comments and the "file," heading, then takes the cells strictly in column
// order. A cell that is not a number makes stoi or stod throw, which fails the test instead of
// yielding a zero figure.
std::vector<Figure> reference_figures()
{
    std::istringstream in(read_text_file(VARNOLT_SOURCE_DIR "/tests/reference/omm_positions.csv"));
    std::vector<Figure> figures;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("file,", 0) == 0) continue;
        std::istringstream row(line);
        Figure f;
        std::string cell;
        std::getline(row, f.file, ',');
        std::getline(row, cell, ',');
        f.catalogue_number = std::stoi(cell);
        std::getline(row, cell, ',');
        f.minutes = std::stod(cell);
        for (double* value : {&f.r[0], &f.r[1], &f.r[2], &f.v[0], &f.v[1], &f.v[2]}) {
            std::getline(row, cell, ',');
            *value = std::stod(cell);
        }
        figures.push_back(f);
    }
    return figures;
}

TEST(OmmReferenceTest, EveryEncodingPlacesItsSetsWherePythonSgp4DoesWithinACentimetre)
{
    const std::vector<Figure> figures = reference_figures();
    // Five files of four sets at six times make 120 rows. Without this check an empty table would
    // pass, since the loop below would have nothing to compare.
    ASSERT_EQ(figures.size(), 5u * 4u * 6u);
    std::map<std::string, std::map<std::int32_t, Sgp4Model>> models;
    for (const Figure& f : figures) {
        // Each file is read once, at its first figure, and its four models are kept under their
        // catalogue numbers for the later rows.
        if (!models.count(f.file)) {
            const OmmSets sets = read_omm_text(read_text_file(VARNOLT_SOURCE_DIR "/tests/fixtures/omm/" + f.file));
            ASSERT_EQ(sets.satellites.size(), 4u) << f.file;
            for (const CatalogueSatellite& s : sets.satellites)
                ASSERT_EQ(sgp4_init(s.elements, models[f.file][s.elements.catalogue_number]), Sgp4Result::Ok) << s.name;
        }
        // Must come before the lookup below, because operator[] would quietly insert an
        // uninitialised model for a number the file did not give.
        ASSERT_TRUE(models[f.file].count(f.catalogue_number)) << f.file << " " << f.catalogue_number;
        Vector3 r, v;
        ASSERT_EQ(sgp4_propagate(models[f.file][f.catalogue_number], f.minutes, r, v), Sgp4Result::Ok);
        // The three-argument hypot gives the straight-line distance between the two points, so the
        // tolerance bounds the whole error and not each axis.
        const double dr = std::hypot(r.x - f.r[0], r.y - f.r[1], r.z - f.r[2]);
        const double dv = std::hypot(v.x - f.v[0], v.y - f.v[1], v.z - f.v[2]);
        EXPECT_LT(dr, position_tolerance_km) << f.file << " " << f.catalogue_number << " at " << f.minutes;
        EXPECT_LT(dv, velocity_tolerance_km_s) << f.file << " " << f.catalogue_number << " at " << f.minutes;
    }
}

}  // namespace
