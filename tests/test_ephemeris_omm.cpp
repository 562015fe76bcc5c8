// SPDX-License-Identifier: MIT
// The ephemeris tool on element set messages: the four encodings of the same sets give the same
// rows, and the rows place each set where python-sgp4 places it from the same message
// (tests/reference/omm_positions.csv), within a centimetre; every row ends with the set's
// catalogue number as its source writes it; and --write converts a file into each form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/support/ephemeris_run.h"
#include "tests/support/tle_generator.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string fixtures = VARNOLT_SOURCE_DIR "/tests/fixtures/omm/";
constexpr double tolerance_km = 1e-5;  // 1 cm; the tool writes millimetres

struct Reference {
    std::string file, number, minutes;
    double r[3];
};

std::vector<Reference> references()
{
    std::vector<Reference> out;
    for (const std::string& line : lines_of(read_all(VARNOLT_SOURCE_DIR "/tests/reference/omm_positions.csv"))) {
        if (line.empty() || line[0] == '#' || line.rfind("file,", 0) == 0) continue;
        const std::vector<std::string> f = fields_of(line);
        out.push_back({f[0], f[1], f[2], {std::stod(f[3]), std::stod(f[4]), std::stod(f[5])}});
    }
    return out;
}

TEST(EphemerisOmmTest, EveryEncodingGivesTheSameRowsWherePythonSgp4PlacesTheSets)
{
    TempDir dir;
    const std::vector<Reference> figures = references();
    ASSERT_EQ(figures.size(), 120u);
    std::map<std::string, std::string> rows_at;  // the rows of sets.csv at each time
    std::size_t compared = 0;
    for (const char* file : {"sets.csv", "sets.xml", "sets.json", "sets-strings.json", "sets.kvn"}) {
        for (const char* minutes : {"0.0", "47.5", "360.0", "1440.0", "4320.0", "-720.0"}) {
            const Outcome run = run_ephemeris(dir, {fixtures + file, "--since-epoch", minutes});
            ASSERT_EQ(run.status, 0) << file << ": " << run.err;
            EXPECT_EQ(run.err, "") << file;
            if (!rows_at.count(minutes)) rows_at[minutes] = run.out;
            EXPECT_EQ(run.out, rows_at[minutes]) << file << " at " << minutes << " minutes";

            const std::vector<std::string> lines = lines_of(run.out);
            ASSERT_EQ(lines.size(), 5u) << run.out;
            const std::vector<std::string> header = fields_of(lines[0]);
            const auto column = [&](const char* name) {
                return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
            };
            // the sets in file order, as the reference numbers them
            const char* const numbers[] = {"25544", "9880", "28626", "270000123"};
            for (std::size_t k = 0; k < 4; ++k) {
                const std::vector<std::string> row = fields_of(lines[k + 1]);
                for (const Reference& ref : figures) {
                    if (ref.file != file || ref.number != numbers[k] || ref.minutes != minutes) continue;
                    const double dx = std::stod(row.at(column("element_x_km"))) - ref.r[0];
                    const double dy = std::stod(row.at(column("element_y_km"))) - ref.r[1];
                    const double dz = std::stod(row.at(column("element_z_km"))) - ref.r[2];
                    // the tool rounds to the millimetre: half of it may come on top of the difference
                    EXPECT_LT(std::sqrt(dx * dx + dy * dy + dz * dz), tolerance_km) << file << " " << ref.number << " at " << minutes;
                    ++compared;
                }
            }
        }
    }
    EXPECT_EQ(compared, figures.size());
}

// the last field of each row after the header
std::vector<std::string> last_fields(const std::string& csv)
{
    std::vector<std::string> out;
    const std::vector<std::string> lines = lines_of(csv);
    for (std::size_t k = 1; k < lines.size(); ++k) out.push_back(fields_of(lines[k]).back());
    return out;
}

TEST(EphemerisOmmTest, EveryRowEndsWithTheCatalogueNumberItsSourceWrites)
{
    TempDir dir;
    const Outcome omm = run_ephemeris(dir, {fixtures + "sets.xml", "--at", "2026-12-20T12:00:00Z"});
    ASSERT_EQ(omm.status, 0) << omm.err;
    EXPECT_EQ(lines_of(omm.out).at(0).substr(lines_of(omm.out).at(0).rfind(',')), ",catalogue_number");
    EXPECT_EQ(last_fields(omm.out), (std::vector<std::string>{"25544", "9880", "28626", "270000123"}));
    // a TLE file's numbers as its columns write them, the Alpha-5 form among them
    const std::string tle = dir.write("sets.tle", tle_generator::file_of(21, 26, 354.5));
    const Outcome lines = run_ephemeris(dir, {tle, "--at", "2026-12-20T12:00:00Z"});
    ASSERT_EQ(lines.status, 0) << lines.err;
    const std::vector<std::string> numbers = last_fields(lines.out);
    ASSERT_EQ(numbers.size(), 21u);
    EXPECT_EQ(numbers[0], "10001");
    EXPECT_EQ(numbers[19], "A0000");
}

TEST(EphemerisOmmTest, WriteConvertsAFileIntoEachFormWhoseRowsAreTheOriginals)
{
    TempDir dir;
    const std::string source = fixtures + "sets.kvn";
    const auto rows_of = [&](const std::string& file) {
        const Outcome r = run_ephemeris(dir, {file, "--since-epoch", "0", "--step", "3600", "--count", "25"});
        EXPECT_EQ(r.status, 0) << file << ": " << r.err;
        return r.out;
    };
    const std::string original = rows_of(source);
    for (const char* format : {"omm-csv", "omm-xml", "omm-json", "omm-kvn"}) {
        const Outcome written = run_ephemeris(dir, {source, "--write", format});
        ASSERT_EQ(written.status, 0) << format << ": " << written.err;
        EXPECT_EQ(written.err, "") << format;
        EXPECT_EQ(rows_of(dir.write(std::string("converted.") + format, written.out)), original) << format;
    }

    // a TLE holds three of the four, to the published lines, and says why not the fourth
    const Outcome tle = run_ephemeris(dir, {source, "--write", "tle"});
    ASSERT_EQ(tle.status, 0) << tle.err;
    EXPECT_EQ(tle.out, read_all(fixtures + "sets.tle"));
    EXPECT_EQ(tle.err, "varnolt-ephemeris: " + source + ": \xC4\x8C" "ESK\xC3\x9D \"\xCE\xA3" "AT\", \xE8\xA1\x9B\xE6\x98\x9F: "
                       "catalogue number 270000123 is past Z9999 (339999), the last a TLE's five columns hold; not written\n");
    const std::vector<std::string> three = lines_of(rows_of(dir.write("converted.tle", tle.out)));
    const std::vector<std::string> four = lines_of(original);
    ASSERT_EQ(three.size(), 1 + 3 * 25u);
    // the same rows but for the number, which the TLE writes in its five columns ("09880")
    const auto without_number = [](const std::string& row) { return row.substr(0, row.rfind(',')); };
    for (std::size_t k = 1, m = 1; k < four.size(); ++k)
        if (fields_of(four[k]).back() != "270000123") EXPECT_EQ(without_number(three.at(m++)), without_number(four[k]));
    EXPECT_EQ(fields_of(three.at(2)).back(), "09880");

    // an orbit file's sets are its bodies that move by element lines (named by their first
    // word, as the orbit file names them); the others are named
    const std::string scene = dir.write(
        "scene.txt", "0 60000 1\nEarth\n3 0 5.974e24 6378.1 1 1 1\n"
                     "KEPLER\n2 1 10 20 0001000 30 40 15.0\n3 0 1 1 1 1 1\n"
                     "ISS\n1 25544U 98067A   18184.80969102  .00001614  00000-0  31745-4 0  9993\n"
                     "2 25544  51.6414 295.8524 0003435 262.6267 204.2868 15.54005638121106\n3 2 1 1 1 1 1\n");
    const Outcome from_scene = run_ephemeris(dir, {scene, "--write", "tle"});
    ASSERT_EQ(from_scene.status, 0) << from_scene.err;
    const std::vector<std::string> published = lines_of(read_all(fixtures + "sets.tle"));
    EXPECT_EQ(from_scene.out, "ISS\n" + published.at(1) + "\n" + published.at(2) + "\n");
    EXPECT_EQ(from_scene.err, "varnolt-ephemeris: " + scene +
                                  ": KEPLER: moved by its Kepler elements, not by an element set; not written\n");

    for (const std::vector<std::string>& bad : {std::vector<std::string>{source, "--write", "xml"},
                                                std::vector<std::string>{source, "--write", "tle", "--at", "2026-12-20T12:00:00Z"},
                                                std::vector<std::string>{source, "--write"}}) {
        const Outcome r = run_ephemeris(dir, bad);
        EXPECT_EQ(r.status, 2) << bad.back();
        EXPECT_NE(r.err.find("--write"), std::string::npos) << r.err;
    }
}

}  // namespace
