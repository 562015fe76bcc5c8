// SPDX-License-Identifier: MIT
// varnolt-ephemeris, run as a program on files written for each case: its CSV, its times, its
// velocities, its SGP4 bodies against the published verification output, its help, its notes
// on what a file could not give, and its one-line errors with their exit codes.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/maths.h"
#include "orbit/vector.h"
#include "model/orbit_file.h"
#include "model/scene.h"
#include "model/start_state.h"
#include "model/tle_lines.h"
#include "orbit/kepler.h"
#include "orbit/sgp4.h"
#include "tests/support/ephemeris_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tle_generator.h"

namespace {

const char* const scene =
    "0 60000 1\n"
    "Earth\n"
    "3 0 5.974e24 6378.1 0.2 0.4 1\n"
    "LOW\n"
    "1 90001U 26001A   26354.50000000\n"
    "2 90001  97.6000  40.0000 0010000  90.0000   0.0000 14.80000000\n"
    "3 0 1000 420 1 0.35 0.25\n"
    "FAR\n"
    "1 90002U 99001A   99127.52951171\n"
    "2 90002  30.0000  90.0000 1000000  45.0000 120.0000  8.00000000\n"
    "3 1 500 300 1 0.65 0.1\n";

const std::string fixtures = std::string(VARNOLT_SOURCE_DIR) + "/tests/fixtures/sgp4/";

// A verification element set as a TLE file holds it: its two lines, without the columns of its
// published run after column 69. mend rewrites both checksums, which three sets get wrong on
// purpose.
std::string verification_lines(int catalogue, bool mend = false)
{
    char number[8];
    std::snprintf(number, sizeof number, "%05d", catalogue);
    std::istringstream in(read_text_file(fixtures + "SGP4-VER.TLE"));
    std::string lines;
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 69 || line.compare(2, 5, number) != 0 || (line[0] != '1' && line[0] != '2'))
            continue;
        line.resize(69);
        if (mend) line[68] = static_cast<char>('0' + tle_checksum(line));
        lines += line + "\n";
    }
    return lines;
}

struct PublishedRow {
    double minutes;
    Vector3 r, v;  // TEME, km and km/s
};

// the published output of one set: the rows after its "N xx" line, up to the next set's
std::vector<PublishedRow> published_rows(int catalogue)
{
    std::istringstream in(read_text_file(fixtures + "tcppver.out"));
    std::vector<PublishedRow> rows;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        if (line.find("xx") != std::string::npos) {
            int number = 0;
            fields >> number;
            inside = number == catalogue;
            continue;
        }
        PublishedRow row;
        if (inside && fields >> row.minutes >> row.r.x >> row.r.y >> row.r.z >> row.v.x >> row.v.y >> row.v.z)
            rows.push_back(row);
    }
    return rows;
}

class EphemerisTest : public ::testing::Test {
protected:
    void SetUp() override { restore_start_state(); }
    void TearDown() override { restore_start_state(); }

    Outcome run(const std::vector<std::string>& args) { return run_ephemeris(dir, args); }

    TempDir dir;
};

const char* const header =
    "time,index,name,scene_x_km,scene_y_km,scene_z_km,element_x_km,element_y_km,element_z_km,"
    "scene_vx_km_s,scene_vy_km_s,scene_vz_km_s,element_vx_km_s,element_vy_km_s,element_vz_km_s,"
    "latitude_deg,longitude_deg,altitude_km,catalogue_number";
constexpr std::size_t columns = 19;
// what follows the name of a body with no place, up to its catalogue number
const std::string no_coordinates(16, ',');

double number(const std::string& field)
{
    return std::strtod(field.c_str(), nullptr);
}

// the three numbers of a row from its field `first` on: 3 is the scene position, 6 the
// position in the frame of the elements, 9 and 12 the velocities in those frames
Vector3 triple(const std::vector<std::string>& f, std::size_t first)
{
    return Vector3{number(f.at(first)), number(f.at(first + 1)), number(f.at(first + 2))};
}

TEST_F(EphemerisTest, OneTimePrintsEveryPlacedBodyAsTheViewerPlacesIt)
{
    const std::string file = dir.write("scene.txt", scene);
    const Outcome r = run({file, "--at", "2026-12-20T12:00:00Z"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], header);

    // the same placement in this process, at 2026-12-20 12:00 UTC in days since 1970
    ASSERT_EQ(load_orbit_file(file.c_str()), 3);
    const double t = (20807.0 * 86400 + 43200) * (1.0 / 60) * (1.0 / 60) * (1.0 / 24);
    const char* const names[] = {"LOW", "FAR"};
    for (int i = 1; i <= 2; ++i) {
        const std::vector<std::string> f = fields_of(lines[i]);
        ASSERT_EQ(f.size(), columns) << lines[i];
        EXPECT_EQ(f[0], "2026-12-20T12:00:00Z");
        EXPECT_EQ(f[1], std::to_string(i));
        EXPECT_EQ(f[2], names[i - 1]);
        Body b = body_table[i];
        propagate_kepler(b, t);
        Vector3 e;
        ASSERT_TRUE(kepler_element_frame_position(b, t, e));
        const double want[] = {b.position.x, b.position.y, b.position.z, e.x, e.y, e.z};
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(std::strtod(f[3 + k].c_str(), nullptr), want[k], 5e-7) << lines[i];
    }
    // The epoch of LOW (26354.5) is this very time and its M is 0: it stands at its perigee,
    // a (1 - e) from the centre, with a from Kepler's third law for 14.8 revolutions a day.
    const std::vector<std::string> low = fields_of(lines[1]);
    const double r_low = std::hypot(std::strtod(low[6].c_str(), nullptr),
                                    std::strtod(low[7].c_str(), nullptr),
                                    std::strtod(low[8].c_str(), nullptr));
    const double period = 86400.0 / 14.8;
    const double a = std::cbrt(gravitational_constant * earth_mass * 1e-9 * period * period /
                               (4 * 3.141592653589793 * 3.141592653589793));
    EXPECT_NEAR(r_low, a * (1 - 0.001), 1e-5);
}

TEST_F(EphemerisTest, SeriesStepsThroughTimesAndBodies)
{
    const std::string file = dir.write("scene.txt", scene);
    struct {
        std::vector<std::string> args;
        std::vector<std::string> times;
    } cases[] = {
        {{file, "--from", "2026-12-31T23:59:00Z", "--step", "30", "--count", "3"},
         {"2026-12-31T23:59:00Z", "2026-12-31T23:59:30Z", "2027-01-01T00:00:00Z"}},
        {{"--count=2", "--step=-86400", "--from=2024-03-01T00:00:00Z", file},
         {"2024-03-01T00:00:00Z", "2024-02-29T00:00:00Z"}},
    };
    for (const auto& c : cases) {
        const Outcome r = run(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = lines_of(r.out);
        ASSERT_EQ(lines.size(), 1 + 2 * c.times.size());
        for (std::size_t k = 0; k < c.times.size(); ++k) {
            for (int body = 1; body <= 2; ++body) {
                const std::vector<std::string> f = fields_of(lines[1 + 2 * k + (body - 1)]);
                EXPECT_EQ(f[0], c.times[k]);
                EXPECT_EQ(f[1], std::to_string(body));
            }
        }
        // every row of a body is a different place
        EXPECT_NE(fields_of(lines[1])[3], fields_of(lines[3])[3]);
    }
}

TEST_F(EphemerisTest, NamesAreQuotedAndUnplaceableBodiesHaveEmptyCoordinates)
{
    const std::string thirty_two = "ABCDEFGHIJKLMNOPQRSTUVWXYZ,\"4567";
    ASSERT_EQ(thirty_two.size(), 32u);
    const std::string file = dir.write(
        "scene.txt",
        std::string("Earth\n3 0 5.974e24 6378.1 1 1 1\n") +
            "Comma,\"Quote\"\n2 1 10 20 0001000 30 40 15.0\n3 0 1 1 1 1 1\n" +
            "NO-MOTION\n2 1 10 20 0001000 30 40 0\n3 0 1 1 1 1 1\n" +
            thirty_two + "\n3 0 1 1 1 1 1\n");
    const Outcome r = run({file, "--at", "2000-01-01T00:00:00Z"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].rfind("2000-01-01T00:00:00Z,1,\"Comma,\"\"Quote\"\"\",", 0), 0u) << lines[1];
    EXPECT_EQ(fields_of(lines[1])[2], "Comma,\"Quote\"");
    EXPECT_EQ(lines[2], "2000-01-01T00:00:00Z,2,NO-MOTION" + no_coordinates);
    EXPECT_EQ(fields_of(lines[3])[2], thirty_two);
    EXPECT_EQ(fields_of(lines[3]).size(), columns);
}

// The published verification runs, given as they are published (minutes from the epoch),
// through an orbit file body of kind 2 and through a TLE file: a near-earth set with a period
// of 133 minutes, and a deep-space one taken before its epoch.
TEST_F(EphemerisTest, Sgp4BodiesReproduceThePublishedVerificationRows)
{
    struct {
        int catalogue;
        double first, step;  // minutes from the epoch
        std::size_t rows;
        const char* first_time;  // the epoch plus the first offset, read by hand from the set
        const char* last_time;
    } cases[] = {
        {5, 0, 360, 13, "2000-06-27T18:50:19.733568Z", "2000-06-30T18:50:19.733568Z"},
        {4632, -5184, 120, 3, "2004-01-28T07:27:25.308576Z", "2004-01-28T11:27:25.308576Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("catalogue number " + std::to_string(c.catalogue));
        const std::string lines = verification_lines(c.catalogue);
        std::vector<PublishedRow> want;
        for (const PublishedRow& row : published_rows(c.catalogue))
            for (std::size_t k = 0; k < c.rows; ++k)
                if (row.minutes == c.first + c.step * static_cast<double>(k)) want.push_back(row);
        ASSERT_EQ(want.size(), c.rows);
        const std::string files[] = {
            dir.write("set.txt", "0 60000 1\nEarth\n3 0 5.974e24 6378.1 1 1 1\nSET\n" + lines +
                                     "3 2 1000 10 1 1 1\n"),
            dir.write("set.tle", "SET\n" + lines),
        };
        for (const std::string& file : files) {
            const Outcome r = run({file, "--since-epoch=" + std::to_string(c.first), "--step",
                                   std::to_string(c.step * 60), "--count", std::to_string(c.rows)});
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            const std::vector<std::string> out = lines_of(r.out);
            ASSERT_EQ(out.size(), 1 + c.rows) << file;
            for (std::size_t k = 0; k < c.rows; ++k) {
                const std::vector<std::string> f = fields_of(out[1 + k]);
                ASSERT_EQ(f.size(), columns) << out[1 + k];
                EXPECT_EQ(f[1], "1");
                EXPECT_EQ(f[2], "SET");
                EXPECT_LT(vec3_distance(triple(f, 6), want[k].r), 1e-3) << file << " at " << want[k].minutes << " min";
                EXPECT_LT(vec3_distance(triple(f, 12), want[k].v), 1e-6) << file << " at " << want[k].minutes << " min";
                // the scene sees TEME turned as the viewer turns it
                EXPECT_LT(vec3_distance(triple(f, 3), turned_by_obliquity(triple(f, 6))), 2e-6);
                EXPECT_LT(vec3_distance(triple(f, 9), turned_by_obliquity(triple(f, 12))), 2e-9);
            }
            EXPECT_EQ(fields_of(out[1])[0], c.first_time);
            EXPECT_EQ(fields_of(out.back())[0], c.last_time);

            // The same instant asked for as a UTC time gives the same place: the time shown is
            // the one the body was placed at.
            const Outcome at = run({file, "--at", c.first_time});
            ASSERT_EQ(at.status, 0) << at.err;
            EXPECT_LT(vec3_distance(triple(fields_of(lines_of(at.out).at(1)), 6), want[0].r), 1e-3);
        }
    }
}

// What a file holds that the tool cannot place is named on standard error, one line each, and
// its rows have empty coordinates where there is nothing to print.
TEST_F(EphemerisTest, NotesNameWhatAFileCouldNotGive)
{
    const std::string good = verification_lines(5);
    const std::string refused = verification_lines(33334, true);  // lines that read; the model refuses them
    const std::string earth = "0 60000 1\nEarth\n3 0 5.974e24 6378.1 1 1 1\n";
    struct Row {
        std::string start;  // time, index and name
        bool placed;
        std::string number = "";  // the catalogue number the row ends with
    };
    struct {
        std::string name, text;
        std::vector<std::string> args;
        std::vector<std::string> notes;  // after "varnolt-ephemeris: FILE: "
        std::vector<Row> rows;
    } cases[] = {
        {"checksum.tle", "GOOD\n" + good + "BAD\n" + verification_lines(33334),
         {"--at", "2000-06-28T00:00:00Z"},
         {"BAD: bad checksum on line 1; skipped"},
         {{"2000-06-28T00:00:00Z,1,GOOD", true}}},
        {"refused.tle", "GOOD\n" + good + "REFUSED\n" + refused,
         {"--at", "2006-06-24T00:00:00Z"},
         {"REFUSED: model refuses it: perturbed eccentricity out of range; its rows have empty coordinates"},
         {{"2006-06-24T00:00:00Z,1,GOOD", true}, {"2006-06-24T00:00:00Z,2,REFUSED", false, "33334"}}},
        {"cut.txt", earth + "CUT\n" + good.substr(0, 70) + good.substr(70, 35) + "\n3 2 1 1 1 1 1\n",
         {"--since-epoch", "0"},
         {"CUT: line 2 is too short; it is not moved by SGP4"},
         {{",1,CUT", false}}},
        // decayed 55 minutes after its epoch: the row of that time keeps its time
        {"decay.tle", "DECAY\n" + verification_lines(28872),
         {"--since-epoch", "50", "--step", "300", "--count", "2"},
         {},
         {{"2005-11-29T01:18:58.939104Z,1,DECAY", true}, {"2005-11-29T01:23:58.939104Z,1,DECAY", false, "28872"}}},
        // every one of the forty, the one the model refuses among them
        {"forty.tle", read_text_file(VARNOLT_SOURCE_DIR "/tests/fixtures/forty.tle"),
         {"--at", "2026-12-20T12:00:00Z"},
         {"33334: model refuses it: perturbed eccentricity out of range; its rows have empty coordinates"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.write(c.name, c.text);
        std::vector<std::string> args{file};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string notes;
        for (const std::string& note : c.notes) notes += "varnolt-ephemeris: " + file + ": " + note + "\n";
        EXPECT_EQ(r.err, notes);
        const std::vector<std::string> lines = lines_of(r.out);
        ASSERT_EQ(lines.size(), 1 + (c.rows.empty() ? 40 : c.rows.size()));
        for (std::size_t k = 0; k < c.rows.size(); ++k) {
            const std::string& line = lines[1 + k];
            if (!c.rows[k].placed) {
                EXPECT_EQ(line, c.rows[k].start + no_coordinates + c.rows[k].number);
                continue;
            }
            EXPECT_EQ(line.rfind(c.rows[k].start + ",", 0), 0u) << line;
            const std::vector<std::string> f = fields_of(line);
            ASSERT_EQ(f.size(), columns) << line;
            for (std::size_t i = 3; i < columns; ++i) EXPECT_NE(f[i], "") << line;
        }
    }
}

// A TLE file of any size is printed whole, in file order: every satellite a row per time.
TEST_F(EphemerisTest, EverySatelliteOfATenThousandSetFileIsPrinted)
{
    const std::string file = dir.write("ten-thousand.tle", tle_generator::file_of(10000, 26, 354.5));
    const Outcome r = run({file, "--at", "2026-12-20T12:00:00Z"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 10001u);
    EXPECT_EQ(lines[0], header);
    for (int k = 0; k < 10000; ++k) {
        const std::vector<std::string> f = fields_of(lines[static_cast<std::size_t>(k) + 1]);
        ASSERT_EQ(f.size(), columns) << lines[static_cast<std::size_t>(k) + 1];
        ASSERT_EQ(f[1], std::to_string(k + 1));
        ASSERT_EQ(f[2], tle_generator::name_at(k));
        ASSERT_NE(f[3], "") << "satellite " << k << " has no place";
    }
    // an Alpha-5 one beyond the table, where the model puts it
    const tle_generator::Set set = tle_generator::set_at(9999, 26, 354.5);
    TleRecord record;
    TleProblem why;
    ASSERT_TRUE(read_tle_lines(set.line1, set.line2, record, why)) << why.text;
    Sgp4Model model;
    ASSERT_EQ(sgp4_init(record, model), Sgp4Result::Ok);
    Vector3 position, velocity;
    ASSERT_EQ(sgp4_propagate(model, (1797768000.0 / 86400.0 - record.epoch_days_since_1970) * 1440.0, position, velocity),
              Sgp4Result::Ok);
    EXPECT_LT(vec3_distance(triple(fields_of(lines.back()), 6), position), 1e-5);
}

TEST_F(EphemerisTest, FractionalTimesArePlacedAndTheColumnKeepsOnePrecision)
{
    // Whole seconds where no time of the run has a fraction; else milliseconds for every row,
    // or microseconds where a time needs them, so that the column keeps one width.
    const std::string file = dir.write("scene.txt", scene);
    struct {
        std::vector<std::string> args;
        std::vector<std::string> times;
        double first_seconds;  // the first time, seconds since 1970
    } cases[] = {
        {{"--at", "2026-12-20T12:00:00.25Z"}, {"2026-12-20T12:00:00.250Z"}, 1797768000.25},
        {{"--from", "2026-12-31T23:59:59.5Z", "--step", "0.25", "--count", "3"},
         {"2026-12-31T23:59:59.500Z", "2026-12-31T23:59:59.750Z", "2027-01-01T00:00:00.000Z"},
         1798761599.5},
        {{"--from", "2026-12-20T12:00:00Z", "--step", "-1.5", "--count", "2"},
         {"2026-12-20T12:00:00.000Z", "2026-12-20T11:59:58.500Z"}, 1797768000.0},
        {{"--from", "1969-12-31T23:59:59.999999Z", "--step", "0.000001", "--count", "2"},
         {"1969-12-31T23:59:59.999999Z", "1970-01-01T00:00:00.000000Z"}, -0.000001},
        {{"--from", "2026-12-20T12:00:00Z", "--step", "60", "--count", "2"},
         {"2026-12-20T12:00:00Z", "2026-12-20T12:01:00Z"}, 1797768000.0},
    };
    ASSERT_EQ(load_orbit_file(file.c_str()), 3);
    for (const auto& c : cases) {
        std::vector<std::string> args{file};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = lines_of(r.out);
        ASSERT_EQ(lines.size(), 1 + 2 * c.times.size());
        for (std::size_t k = 0; k < c.times.size(); ++k) EXPECT_EQ(fields_of(lines[1 + 2 * k])[0], c.times[k]);

        // the first row of LOW stands where the viewer's placement puts it at that instant
        Body low = body_table[1];
        propagate_kepler(low, placement_days(c.first_seconds));
        EXPECT_LT(vec3_distance(triple(fields_of(lines[1]), 3), low.position), 1e-6) << lines[1];
    }
}

// Three bodies: at their own epochs plus 90 minutes they stand where a --at of their own time
// puts them; a body whose epoch lies past the year 9999 has no time to be shown at.
TEST_F(EphemerisTest, SinceEpochTakesEveryBodyAtItsOwnEpoch)
{
    const std::string file = dir.write("scene.txt", std::string(scene) +
                                                        "FUTURE\n"
                                                        "1 90003U 99001A   99999999.0\n"
                                                        "2 90003  30.0000  90.0000 0001000  45.0000 120.0000 15.00000000\n"
                                                        "3 0 1 1 1 1 1\n");
    const Outcome r = run({file, "--since-epoch", "90"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], ",3,FUTURE" + no_coordinates);

    // LOW's epoch 26354.5 is 2026-12-20 12:00; FAR's 99127.52951171 is 1999-05-07 at
    // 0.52951171 days, 12:42:29.811744. The column takes the microseconds FAR's time needs.
    const char* const own_times[] = {"2026-12-20T13:30:00.000000Z", "1999-05-07T14:12:29.811744Z"};
    for (int i = 1; i <= 2; ++i) {
        const std::vector<std::string> f = fields_of(lines[i]);
        ASSERT_EQ(f.size(), columns) << lines[i];
        EXPECT_EQ(f[0], own_times[i - 1]);
        const Outcome at = run({file, "--at", own_times[i - 1]});
        ASSERT_EQ(at.status, 0) << at.err;
        const std::vector<std::string> g = fields_of(lines_of(at.out).at(i));
        for (std::size_t column : {3, 6}) EXPECT_LT(vec3_distance(triple(f, column), triple(g, column)), 1e-5);
        for (std::size_t column : {9, 12}) EXPECT_LT(vec3_distance(triple(f, column), triple(g, column)), 1e-8);
    }
}

// LOW (e = 0.001) converges in the placement's five steps, so the velocity printed must be the
// two-body orbit's: its speed by the vis-viva law and its angular momentum by the orbit's size.
TEST_F(EphemerisTest, KeplerVelocitiesAreThoseOfTheOrbit)
{
    const Outcome r =
        run({dir.write("scene.txt", scene), "--since-epoch", "0", "--step", "1234.5", "--count", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 5u);
    const double mu = gravitational_constant * earth_mass * 1e-9;  // km^3 / s^2
    const double period = 86400.0 / 14.8;
    const double a = std::cbrt(mu * period * period / (4 * 3.141592653589793 * 3.141592653589793));
    const double e = 0.001;
    for (const std::size_t row : {1, 3}) {
        const std::vector<std::string> f = fields_of(lines[row]);
        ASSERT_EQ(f[2], "LOW");
        const Vector3 p = triple(f, 6), v = triple(f, 12);
        EXPECT_NEAR(vec3_length(v), std::sqrt(mu * (2 / vec3_length(p) - 1 / a)), 1e-6) << lines[row];
        const Vector3 h{p.y * v.z - p.z * v.y, p.z * v.x - p.x * v.z, p.x * v.y - p.y * v.x};
        EXPECT_NEAR(vec3_length(h), std::sqrt(mu * a * (1 - e * e)), 1e-2) << lines[row];
        EXPECT_LT(vec3_distance(triple(f, 9), turned_by_obliquity(v)), 1e-9) << lines[row];
    }
}

// In both frames, a Kepler body's velocity is the motion of the positions printed a second
// before and after, also where the placement's five steps have not converged (FAR, e = 0.1).
// (SGP4's own velocity is not quite the rate of its positions; the published rows check it.)
TEST_F(EphemerisTest, KeplerVelocitiesAreTheMotionOfThePrintedPositions)
{
    const Outcome r =
        run({dir.write("scene.txt", scene), "--from", "2000-06-28T00:00:00Z", "--step", "1", "--count", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 7u);
    for (std::size_t b = 0; b < 2; ++b) {
        const std::vector<std::string> before = fields_of(lines[1 + b]);
        const std::vector<std::string> now = fields_of(lines[3 + b]);
        const std::vector<std::string> after = fields_of(lines[5 + b]);
        for (const std::size_t frame : {3, 6}) {
            const Vector3 p0 = triple(before, frame), p1 = triple(after, frame);
            const Vector3 moved{(p1.x - p0.x) / 2, (p1.y - p0.y) / 2, (p1.z - p0.z) / 2};
            EXPECT_LT(vec3_distance(triple(now, frame + 6), moved), 2e-5) << lines[3 + b];
        }
    }
}

TEST_F(EphemerisTest, HelpExplainsUsageWithAnExample)
{
    for (const char* flag : {"--help", "-h"}) {
        const Outcome r = run({"scene.txt", flag, "--bogus"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find("Usage: varnolt-ephemeris FILE --at TIME"), std::string::npos);
        EXPECT_NE(r.out.find("--from TIME --step SECONDS --count N"), std::string::npos);
        EXPECT_NE(r.out.find("--since-epoch MINUTES [--step SECONDS --count N]"), std::string::npos);
        EXPECT_NE(r.out.find("2026-12-20T12:00:00.25Z"), std::string::npos);
        EXPECT_NE(r.out.find("element_vx_km_s"), std::string::npos);
        EXPECT_NE(r.out.find("Example, on the scene installed with the viewer:\n  varnolt-ephemeris " VARNOLT_INSTALLED_SCENE " "),
                  std::string::npos);
        EXPECT_NE(r.out.find("empty coordinates"), std::string::npos);
    }
}

// The tool's reference, from which its manual page is made, names every option the help lists:
// an option added to the tool alone would be missing from both.
TEST_F(EphemerisTest, TheReferenceNamesEveryOptionOfTheHelp)
{
    const std::string reference = read_all(VARNOLT_SOURCE_DIR "/docs/ephemeris.md");
    ASSERT_FALSE(reference.empty());
    const Outcome r = run({"--help"});
    ASSERT_EQ(r.status, 0);
    std::set<std::string> options;
    for (std::size_t at = r.out.find("--"); at != std::string::npos; at = r.out.find("--", at + 2)) {
        std::size_t end = at + 2;
        while (end < r.out.size() && (std::islower(static_cast<unsigned char>(r.out[end])) || r.out[end] == '-')) ++end;
        if (end > at + 2) options.insert(r.out.substr(at, end - at));
    }
    EXPECT_GE(options.size(), 14u);
    const auto named = [&](const std::string& option) {
        // in code, and whole: `--step` or `--step SECONDS`, not `--steps`
        for (std::size_t at = reference.find("`" + option); at != std::string::npos;
             at = reference.find("`" + option, at + 1)) {
            const char next = reference[at + 1 + option.size()];
            if (!std::islower(static_cast<unsigned char>(next)) && next != '-') return true;
        }
        return false;
    };
    for (const std::string& option : options) EXPECT_TRUE(named(option)) << option << " is not in docs/ephemeris.md";
}

TEST_F(EphemerisTest, BadUsageGivesOneErrorLineAndStatus2)
{
    const std::string file = dir.write("scene.txt", scene);
    const std::string at = "2026-12-20T12:00:00Z";
    struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{}, "no orbit file given"},
        {{file}, "no time given"},
        {{file, "other.txt", "--at", at}, "more than one orbit file"},
        {{file, "--at"}, "--at needs a value"},
        {{file, "--at", "2026-12-20 12:00:00"}, "expected a UTC time like 2026-12-20T12:00:00Z"},
        {{file, "--at", "2026-12-20T12:00:00+1:00"}, "expected a UTC time"},
        {{file, "--at", "2025-02-29T00:00:00Z"}, "no such date"},
        {{file, "--at", "2026-12-20T24:00:00Z"}, "no such time of day"},
        {{file, "--at", at, "--at", at}, "--at given more than once"},
        {{file, "--at", at, "--count", "2"}, "cannot be combined"},
        {{file, "--from", at, "--count", "2"}, "needs all of --from, --step and --count"},
        {{file, "--from", at, "--step", "0", "--count", "2"}, "--step must not be 0"},
        {{file, "--from", at, "--step", "1.0000001", "--count", "2"}, "at most 6 decimals"},
        {{file, "--from", at, "--step", "1.", "--count", "2"}, "expected a number of seconds"},
        {{file, "--from", at, "--step", "1e3", "--count", "2"}, "expected a number of seconds"},
        {{file, "--at", "2026-12-20T12:00:00.123456789012Z"}, "at most 6 digits after the seconds' point"},
        {{file, "--at", "2026-12-20T12:00:00.Z"}, "expected a UTC time"},
        {{file, "--at", "2026-12-20T12:00:00,5Z"}, "expected a UTC time"},
        {{file, "--since-epoch", "10", "--at", at}, "--since-epoch cannot be combined"},
        {{file, "--since-epoch", "10", "--from", at, "--step", "1", "--count", "2"},
         "--since-epoch cannot be combined"},
        {{file, "--since-epoch", "10", "--step", "60"}, "needs both --step and --count"},
        {{file, "--since-epoch", "1e3"}, "expected a number of minutes"},
        {{file, "--since-epoch", "nan"}, "expected a number of minutes"},
        {{file, "--since-epoch", ""}, "expected a number of minutes"},
        {{file, "--since-epoch", "-5259600001"}, "at most 10000 years either way"},
        {{file, "--since-epoch", "0", "--step", "400000", "--count", "1000000"},
         "more than 10000 years from the epoch"},
        {{file, "--from", at, "--step", "60", "--count", "0"}, "from 1 to 1000000"},
        {{file, "--from", at, "--step", "60", "--count", "1000001"}, "from 1 to 1000000"},
        {{file, "--from", "9999-12-31T23:00:00Z", "--step", "3600", "--count", "2"},
         "outside the years 0000 to 9999"},
        {{file, "--speed", "2"}, "unknown option '--speed'"},
        {{file, "--at", "2026\n12-20"}, "'2026?12-20'"},  // quoted back on the one line
        {{file, "--\xc2\x9b" "31m\xc3\xa9"}, "unknown option '--?31m\xc3\xa9'"},  // U+009B, then é
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        expect_usage_error(run(c.args), c.says);
    }
}

TEST_F(EphemerisTest, UnreadableFilesGiveTheSystemsReasonAndStatus1)
{
    // Paths come back printable: 0x9B, alone or as U+009B in UTF-8, starts a control sequence
    // on some terminals as ESC [ does.
    const std::string folder = dir.path().string();
    struct {
        std::string path;
        std::string shown;
        const char* reason;
    } cases[] = {
        {folder + "/missing.txt", folder + "/missing.txt", "No such file or directory"},
        {folder, folder, "Is a directory"},
        {folder + "/\x9b" "31m\xc2\x9b" "0m\x1b[1m.txt", folder + "/?31m?0m?[1m.txt", "No such file or directory"},
        // a program gave a stream of junk bodies and notes
        {EPHEMERIS_PROGRAM, EPHEMERIS_PROGRAM, "not a text file"},
    };
    for (const auto& c : cases) {
        const Outcome r = run({c.path, "--at", "2026-12-20T12:00:00Z"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "varnolt-ephemeris: cannot read '" + c.shown + "': " + c.reason + "\n");
    }
}

TEST_F(EphemerisTest, AFileWithoutPlacedBodiesPrintsOnlyTheHeader)
{
    const Outcome r = run({dir.write("centre.txt", "Earth\n3 0 5.974e24 6378.1 1 1 1\n"), "--at",
                       "2026-12-20T12:00:00Z"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(header) + "\n");
    EXPECT_NE(r.err.find("no body beside the centre"), std::string::npos);
}

}  // namespace
