// SPDX-License-Identifier: MIT
// Plain TLE files: telling them from orbit files, reading every set into the catalogue and the
// first thirty into bodies of the SGP4 kind, what a load reports about the sets and bodies it
// could not use, and what a load of a large file holds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>

#include "model/catalogue.h"
#include "model/load_progress.h"
#include "model/scene.h"
#include "model/scene_file.h"
#include "model/start_state.h"
#include "model/tle_file.h"
#include "tests/support/allocation_count.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tle_generator.h"

namespace {

const char* const iss_1 = "1 25544U 98067A   18184.80969102  .00001614  00000-0  31745-4 0  9993";
const char* const iss_2 = "2 25544  51.6414 295.8524 0003435 262.6267 204.2868 15.54005638121106";
// the same set with its first line's checksum one off
const char* const iss_1_bad = "1 25544U 98067A   18184.80969102  .00001614  00000-0  31745-4 0  9994";
const char* const hst_1 = "1 20580U 90037B   13107.72940891  .00001584  00000-0  10118-3 0  2193";
const char* const hst_2 = "2 20580  28.4702 309.1211 0003456  63.1635  29.3970 15.03482263 60582";

std::string name_of(const Body& body)
{
    return std::string(body.name, strnlen(body.name, name_length));
}

class TleFileTest : public ::testing::Test {
protected:
    void SetUp() override { restore_start_state(); }
    void TearDown() override { restore_start_state(); }
    TempDir dir;
};

TEST_F(TleFileTest, AFileWithElementLinesButNoPhysicalLineIsATleFile)
{
    const std::string two_line = std::string(iss_1) + "\n" + iss_2 + "\n";
    struct Case {
        std::string text;
        bool tle;
    };
    for (const Case& c : {Case{two_line, true}, Case{"ISS\n" + two_line, true}, Case{"0 ISS\r\n" + two_line, true},
                          // a satellite whose name begins with 3 is still a name
                          Case{"3CAT-2\n" + two_line, true},
                          Case{"X\n" + two_line + "3 2 1000 400 1 1 1\n", false},
                          Case{"X\n" + two_line + "3\n", false},
                          Case{"0 60000 1\nEarth\n3 0 5.974e24 6378.1 0.2 0.4 1\n", false},
                          Case{"", false}, Case{"just words\n", false},
                          // a line that begins with a space has no kind for the orbit reader either
                          Case{" 1 25544U\n", false}}) {
        EXPECT_EQ(looks_like_tle_file(c.text), c.tle) << c.text;
    }
}

TEST_F(TleFileTest, FortyPublishedSetsGiveTheCatalogueAndTheFirstThirtyAreBodies)
{
    const std::string path = VARNOLT_SOURCE_DIR "/tests/fixtures/forty.tle";
    const SceneFileReport report = load_scene_file(path.c_str());
    EXPECT_EQ(report.problem, 0);
    EXPECT_TRUE(report.tle);
    ASSERT_EQ(report.count, 31);
    EXPECT_EQ(report.satellites, 40);
    EXPECT_TRUE(report.notes.empty()) << report.notes[0];
    ASSERT_EQ(catalogue.size(), 40u);

    EXPECT_EQ(name_of(body_table[0]), "Earth");
    EXPECT_EQ(body_table[0].radius, 6378.1);
    // A set without a name line goes by its catalogue number; "0 " before a name is dropped.
    EXPECT_EQ(name_of(body_table[1]), "00005");
    EXPECT_EQ(name_of(body_table[3]), "DELTA 1 DEB");
    EXPECT_EQ(name_of(body_table[6]), "SMS 1 AKM");
    EXPECT_STREQ(body_table[3].element_lines[0],
                 "1 06251U 62025E   06176.82412014  .00008885  00000-0  12808-3 0  3985");
    std::set<std::tuple<double, double, double>> colours;
    for (int i = 1; i < 31; ++i) {
        EXPECT_EQ(body_table[i].motion, Sgp4) << i;
        EXPECT_GT(body_table[i].radius, 0.0);
        EXPECT_EQ(name_of(body_table[i]), catalogue[static_cast<std::size_t>(i - 1)].name) << i;
        colours.insert({body_table[i].colour.x, body_table[i].colour.y, body_table[i].colour.z});
    }
    EXPECT_GE(colours.size(), 12u);
    // The dialog's elements come from the set: DELTA 1 DEB's inclination and epoch.
    EXPECT_EQ(body_table[3].iota, 58.0579);
    EXPECT_DOUBLE_EQ(body_table[3].epoch, 6176.82412014);
    EXPECT_EQ(time_step, 1);
    // WIND's apogee, about 475,000 km, is among the first thirty: the view is made to fit it.
    EXPECT_GT(view_distance, 1.0e6);
    EXPECT_LT(view_distance, 1.3e6);
    // the ten beyond the table are in the catalogue, in file order
    EXPECT_STREQ(catalogue[39].name, "NOAA 18");
    EXPECT_STREQ(catalogue[39].elements.catalogue_text, "28654");
    EXPECT_EQ(catalogue[39].orbit_class, OrbitClass::Low);
}

TEST_F(TleFileTest, TenThousandSetsWithAlpha5NumbersAllJoinTheCatalogue)
{
    const SceneFileReport report =
        load_scene_file(dir.write("ten-thousand.tle", tle_generator::file_of(10000, 26, 354.5)).c_str());
    EXPECT_EQ(report.problem, 0);
    EXPECT_EQ(report.count, 31);
    EXPECT_EQ(report.satellites, 10000);
    EXPECT_TRUE(report.notes.empty());
    ASSERT_EQ(catalogue.size(), 10000u);
    for (const int k : {0, 19, 1234, 9999}) {
        const tle_generator::Set set = tle_generator::set_at(k, 26, 354.5);
        EXPECT_EQ(catalogue[static_cast<std::size_t>(k)].name, set.name);
        EXPECT_EQ(catalogue[static_cast<std::size_t>(k)].elements.catalogue_text, tle_generator::number_at(k));
    }
    // every 20th is numbered in the Alpha-5 form: the 20th is A0000, the last B0499
    EXPECT_EQ(catalogue[19].elements.catalogue_number, 100000);
    EXPECT_EQ(catalogue[9999].elements.catalogue_number, 100499);
    EXPECT_STREQ(catalogue[9999].elements.catalogue_text, "A0499");
    EXPECT_EQ(orbit_class_counts[static_cast<int>(OrbitClass::Low)], 6000);
    EXPECT_EQ(orbit_class_counts[static_cast<int>(OrbitClass::Medium)], 1500);
    EXPECT_EQ(orbit_class_counts[static_cast<int>(OrbitClass::Geostationary)], 1500);
    EXPECT_EQ(orbit_class_counts[static_cast<int>(OrbitClass::HighlyEccentric)], 1000);
    // The first thirty, Alpha-5 ones among them, are the bodies, lines and all.
    EXPECT_EQ(name_of(body_table[20]), "GEN-E-00019");
    EXPECT_EQ(std::string(body_table[20].element_lines[0]), tle_generator::set_at(19, 26, 354.5).line1);
    EXPECT_EQ(std::string(body_table[30].element_lines[1]), tle_generator::set_at(29, 26, 354.5).line2);
    // the view takes in the geostationary belt of the catalogue, though no body is in it
    EXPECT_GT(view_distance, view_distance_for_apogee(42164.0) - 1.0);
}

TEST_F(TleFileTest, AHundredThousandSetsLoadWholeWithMemoryForTheSetsAlone)
{
    const std::string path = dir.write("hundred-thousand.tle", tle_generator::file_of(100000, 26, 354.5));
    std::int64_t last_read = 0, total = 0, calls = 0;
    bool in_order = true;
    const long long before = allocation_count::live.load();
    allocation_count::start_peak();
    const SceneFileReport report = load_scene_file(path.c_str(), [&](std::int64_t read, std::int64_t size, std::int64_t) {
        in_order = in_order && read > last_read;
        last_read = read;
        total = size;
        ++calls;
    });
    EXPECT_EQ(report.problem, 0);
    EXPECT_EQ(report.satellites, 100000);
    EXPECT_EQ(catalogue.size(), 100000u);
    // the progress is told block by block, up to the whole file
    EXPECT_TRUE(in_order);
    EXPECT_GT(calls, 100);
    EXPECT_EQ(last_read, total);
    EXPECT_EQ(total, static_cast<std::int64_t>(std::filesystem::file_size(path)));
    // What the load held at most: the catalogue as it grew (its old and new storage at one
    // moment), a block and a few lines; not the file's 15 MB of text.
    const long long held = allocation_count::peak.load() - before;
    const long long satellites = static_cast<long long>(sizeof(CatalogueSatellite)) * 100000;
    if (allocation_count::counting) {
        EXPECT_LT(held, 3 * satellites + (1 << 20)) << "held " << held << " bytes; the satellites take " << satellites;
    }
}

TEST_F(TleFileTest, AFileOfEmptySetsNamesAFewCountsTheRestAndHoldsNothingAfter)
{
    // 16 MB of sets with nothing in them: 2,796,202 of them
    std::string empty_sets;
    while (empty_sets.size() + 6 <= 16u * 1024 * 1024) empty_sets += "1 \n2 \n";
    const std::string path = dir.write("empty-sets.tle", empty_sets);
    empty_sets = std::string();
    // a catalogue loaded before, which the failed load must leave as it is
    ASSERT_EQ(read_tle_file(tle_generator::file_of(50, 26, 354.5)).satellites, 50);

    const long long before = allocation_count::live.load();
    allocation_count::start_peak();
    {
        const SceneFileReport report = load_scene_file(path.c_str());
        EXPECT_EQ(report.problem, 0);
        EXPECT_TRUE(report.tle);
        EXPECT_EQ(report.count, 0);
        ASSERT_EQ(report.notes.size(), tle_problems_named);
        EXPECT_EQ(report.notes[0], "the set at line 1: line 1 is too short; skipped");
        EXPECT_EQ(report.notes[9], "the set at line 19: line 1 is too short; skipped");
        EXPECT_EQ(report.notes_left_out, 2796202 - 10);
    }
    if (allocation_count::counting) {
        EXPECT_LT(allocation_count::peak.load() - before, 1 << 20) << "the load held this much at most";
        EXPECT_EQ(allocation_count::live.load(), before) << "the load left this much held";
    }
    EXPECT_EQ(catalogue.size(), 50u);

    // Past the limit the file is refused whole, and the catalogue stays.
    std::filesystem::resize_file(path, scene_file_byte_limit + 1);
    EXPECT_EQ(load_scene_file(path.c_str()).problem, input_file_too_large);
    EXPECT_EQ(catalogue.size(), 50u);
}

double fake_now = 0.0;

TEST(ProgressLine, SaysNothingForASecondThenALineASecond)
{
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ProgressLine line;
    line.program = "varnolt";
    line.file = "big.tle";
    line.out = out;
    line.seconds_now = [] { return fake_now; };
    for (const double t : {10.0, 10.5, 10.99, 11.2, 11.9, 12.3, 12.4}) {
        fake_now = t;
        const auto tenths = static_cast<std::int64_t>(std::lround((t - 10.0) * 100));
        note_progress(line, tenths * 4, 1000, tenths * 400);
    }
    finish_progress(line, 100000);
    std::rewind(out);
    char text[512] = {};
    const std::size_t got = std::fread(text, 1, sizeof text - 1, out);
    std::fclose(out);
    EXPECT_EQ(std::string(text, got),
              "varnolt: reading big.tle: 48 %, 48000 sets so far\n"
              "varnolt: reading big.tle: 92 %, 92000 sets so far\n"
              "varnolt: read big.tle: 100000 sets\n");

    // a load that is over within the second says nothing at all
    ProgressLine quick;
    quick.seconds_now = [] { return fake_now; };
    quick.out = nullptr;  // would crash if written to
    note_progress(quick, 10, 100, 1);
    finish_progress(quick, 1);
}

TEST_F(TleFileTest, BadSetsAreSkippedAndNamedAndTheRestRead)
{
    const std::string text = std::string("ISS (ZARYA)\n") + iss_1_bad + "\n" + iss_2 + "\n" +
                             "HST   \n" + hst_1 + "\n" + hst_2 + "\n" +
                             "stray words\n" +
                             "SHORT\n1 25544U 98067A\n" + iss_2 + "\n" +
                             iss_1 + "\n" + iss_2 + "\n";
    const TleFileResult result = read_tle_file(text);
    EXPECT_EQ(result.count, 3);  // the Earth, HST and the unnamed station
    EXPECT_EQ(result.satellites, 2);
    EXPECT_EQ(result.problems, 3);
    ASSERT_EQ(result.skipped.size(), 3u);
    EXPECT_EQ(result.skipped[0], "ISS (ZARYA): bad checksum on line 1");
    EXPECT_EQ(result.skipped[1], "line 7: not part of an element set");
    EXPECT_NE(result.skipped[2].find("SHORT: "), std::string::npos) << result.skipped[2];
    EXPECT_EQ(name_of(body_table[1]), "HST");
    EXPECT_EQ(name_of(body_table[2]), "25544");
    // Only low orbits: the shipped scene's view.
    EXPECT_EQ(view_distance, 60000.0);
    EXPECT_DOUBLE_EQ(scene_scale, 0.375);
}

TEST_F(TleFileTest, NamesKeepTheirUtf8AndLoseOnlyWhatCannotBeShown)
{
    std::string sigmas;
    for (int k = 0; k < 20; ++k) sigmas += "\xCE\xA3";  // 40 bytes of two-byte letters
    struct Case {
        std::string line, name;
    };
    const Case cases[] = {
        {"\xC4\x8C" "ESK\xC3\x9D \xCE\xA3" "AT", "\xC4\x8C" "ESK\xC3\x9D \xCE\xA3" "AT"},
        {"0 \xE8\xA1\x9B\xE6\x98\x9F 1", "\xE8\xA1\x9B\xE6\x98\x9F 1"},
        {"BAD\x1B[31m", "BAD?[31m"},       // a terminal's control sequence
        {"CAF\xC9", "CAF?"},               // Latin-1, not UTF-8
        {sigmas, sigmas.substr(0, 32)},     // cut between two letters, at 32 bytes
        {sigmas.substr(1), "?" + sigmas.substr(2, 30)},  // a broken first letter, then 15 whole
    };
    for (const Case& c : cases) {
        restore_start_state();
        ASSERT_EQ(read_tle_file(c.line + "\n" + iss_1 + "\n" + iss_2 + "\n").satellites, 1) << c.line;
        EXPECT_EQ(std::string(catalogue[0].name), c.name) << c.line;
    }
}

TEST_F(TleFileTest, AFileOfOnlyBadSetsWritesNothing)
{
    body_table[0].mass = 42.0;
    const Body before_zero = body_table[0];
    const double distance_before = view_distance;
    const TleFileResult result = read_tle_file(std::string(iss_1_bad) + "\n" + iss_2 + "\n");
    EXPECT_EQ(result.count, 0);
    EXPECT_EQ(result.satellites, 0);
    EXPECT_EQ(result.skipped.size(), 1u);
    EXPECT_EQ(std::memcmp(&body_table[0], &before_zero, sizeof(Body)), 0);
    EXPECT_EQ(view_distance, distance_before);
}

TEST_F(TleFileTest, TheViewFitsTheLargestApogeeForTheCameraWhereItStands)
{
    EXPECT_EQ(view_distance_for_apogee(7000.0), 60000.0);
    // Geostationary: 42164 km, with a tenth to spare, at the shipped scale through 20 degrees.
    EXPECT_NEAR(view_distance_for_apogee(42164.0), 42164.0 * 1.1 * 0.375 / 0.17632698070846498, 1e-6);

    // A file loaded later keeps the camera where it is, so the scale makes up the difference.
    view_eye = Vector3{60000.0, 0.0, 0.0};
    const std::string geo = "1 28626U 05008A   18020.50190044 -.00000269  00000-0  00000+0 0  9998\n"
                            "2 28626   0.0191 301.3919 0002426 153.0283 171.2290  1.00271105 47560\n";
    ASSERT_EQ(read_tle_file(geo).count, 2);
    EXPECT_GT(view_distance, 95000.0);
    EXPECT_DOUBLE_EQ(scene_scale, 0.375 * 60000.0 / view_distance);
}

TEST_F(TleFileTest, OrbitFilesStillReadAndTheirUnusableSgp4BodiesAreNamed)
{
    const std::string scene = std::string("0 50000 2\nEarth\n3 0 5.974e24 6378.1 0.2 0.4 1\n") +
                              "GOOD\n" + iss_1 + "\n" + iss_2 + "\n3 2 1000 400 1 1 0\n" +
                              "BROKEN\n" + iss_1_bad + "\n" + iss_2 + "\n3 2 1000 400 1 0 0\n" +
                              "KEPLER\n" + iss_1_bad + "\n" + iss_2 + "\n3 0 1000 400 0 1 0\n";
    const SceneFileReport report = load_scene_file(dir.write("scene.txt", scene).c_str());
    EXPECT_FALSE(report.tle);
    EXPECT_EQ(report.count, 4);
    EXPECT_EQ(view_distance, 50000.0);
    ASSERT_EQ(report.notes.size(), 1u);  // a Kepler body does not read its lines by column
    EXPECT_EQ(report.notes[0], "BROKEN: bad checksum on line 1; it is not moved by SGP4");

    // Nothing to read, and what cannot be read.
    EXPECT_EQ(load_scene_file(dir.write("empty.txt", "").c_str()).count, 0);
    const SceneFileReport missing = load_scene_file((dir.path() / "gone.tle").c_str());
    EXPECT_NE(missing.problem, 0);
    EXPECT_EQ(missing.count, 0);
    EXPECT_EQ(load_scene_file(dir.path().c_str()).problem, EISDIR);
}

}  // namespace
