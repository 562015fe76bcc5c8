// SPDX-License-Identifier: MIT
// What the viewer's facts text says of a satellite seen from an observer (where to look, the
// next pass and whether the eye can see it) against what varnolt-ephemeris prints for the same
// element sets, observer and time: the tool's figures are held to an independent computation,
// so these hold the viewer to it too. The satellite is described as the frame is given it, by
// the simulation's record of the selected body.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "model/scene.h"
#include "model/observer_text.h"
#include "model/scene_file.h"
#include "model/start_state.h"
#include "model/utc_text.h"
#include "orbit/look_angles.h"
#include "render/facts_text.h"
#include "render/observer_facts.h"
#include "sim/catalogue_motion.h"
#include "sim/satellites.h"
#include "sim/clock.h"
#include "sim/sim.h"
#include "tests/support/ephemeris_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tle_generator.h"

namespace {

constexpr double degree = 3.141592653589793 / 180;

// Published sets: the space station's of 2018 placed by SGP4 and, as a body of kind 0, by
// Kepler's equation, and a geostationary one of 2018; a Molniya orbit of 2006 (SDP4), in a file
// of its own, since far from its epoch every placement of it integrates its resonance anew.
const char* const sets_of_2018 =
    "0 60000 1\n"
    "Earth\n3 0 5.974e24 6378.1 0.2 0.4 1\n"
    "ISS\n"
    "1 25544U 98067A   18184.80969102  .00001614  00000-0  31745-4 0  9993\n"
    "2 25544  51.6414 295.8524 0003435 262.6267 204.2868 15.54005638121106\n"
    "3 2 1000 400 1 1 0\n"
    "KEPLER\n"
    "1 25544U 98067A   18184.80969102  .00001614  00000-0  31745-4 0  9993\n"
    "2 25544  51.6414 295.8524 0003435 262.6267 204.2868 15.54005638121106\n"
    "3 0 1000 400 1 1 0\n"
    "INTELSAT\n"
    "1 28626U 05008A   18020.50190044 -.00000269  00000-0  00000+0 0  9998\n"
    "2 28626   0.0191 301.3919 0002426 153.0283 171.2290  1.00271105 47560\n"
    "3 2 1000 400 0 1 1\n";
const char* const set_of_2006 =
    "0 60000 1\n"
    "Earth\n3 0 5.974e24 6378.1 0.2 0.4 1\n"
    "MOLNIYA\n"
    "1 09880U 77021A   06176.56157475  .00000421  00000-0  10000-3 0  9814\n"
    "2 09880  64.5968 349.3786 7069051 270.0229  16.3320  2.00813614112380\n"
    "3 2 1000 400 1 0 1\n";

double seconds_of(const std::string& text)
{
    std::int64_t microseconds = 0;
    const char* why = parse_utc_time(text, microseconds);
    EXPECT_EQ(why, nullptr) << text;
    return static_cast<double>(microseconds) * 1e-6;
}

// a time of the facts text, "2018-07-04 07:27:57 UTC", in seconds since 1970
double seconds_of_facts_time(std::string text)
{
    EXPECT_EQ(text.size(), 23u) << text;
    if (text.size() != 23u) return NAN;
    text[10] = 'T';
    return seconds_of(text.substr(0, 19) + "Z");
}

// the seconds since midnight of a time of day in the facts text, "07:31:03" or "Jul 04 07:31:03"
double time_of_day(const std::string& text)
{
    int h = 0, m = 0, sec = 0;
    EXPECT_GE(text.size(), 8u) << text;
    if (text.size() < 8 || std::sscanf(text.c_str() + text.size() - 8, "%2d:%2d:%2d", &h, &m, &sec) != 3) {
        ADD_FAILURE() << "no time of day in " << text;
        return NAN;
    }
    return h * 3600.0 + m * 60.0 + sec;
}

// the columns of a CSV table, by the names of its header row
struct Table {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    std::string at(const std::vector<std::string>& row, const std::string& column) const
    {
        for (std::size_t k = 0; k < header.size(); ++k)
            if (header[k] == column) return row.at(k);
        ADD_FAILURE() << "no column " << column;
        return {};
    }
};
Table table_of(const Outcome& run)
{
    EXPECT_EQ(run.status, 0) << run.err;
    Table t;
    const std::vector<std::string> lines = lines_of(run.out);
    if (lines.empty()) return t;
    t.header = fields_of(lines[0]);
    for (std::size_t k = 1; k < lines.size(); ++k) t.rows.push_back(fields_of(lines[k]));
    return t;
}

struct Case {
    const char* file;
    const char* observer;  // as the command lines take it
    int body;
    const char* time;
};

class ObserverFactsTest : public ::testing::Test {
protected:
    void SetUp() override { restore_start_state(); }
    void TearDown() override { restore_start_state(); }
    TempDir dir;
};

TEST_F(ObserverFactsTest, LookAndNextPassAreTheEphemerisToolsForTheSameSetObserverAndTime)
{
    dir.write("2018.txt", sets_of_2018);
    dir.write("2006.txt", set_of_2006);
    const Case cases[] = {
        // Montreal: a pass the eye can see coming, then under way before and after its top; a
        // pass in a sky that is not dark; the geostationary satellite, up all the time
        {"2018.txt", "45.5017,-73.5673,30", 1, "2018-07-04T07:20:00Z"},
        {"2018.txt", "45.5017,-73.5673,30", 1, "2018-07-04T07:30:00Z"},
        {"2018.txt", "45.5017,-73.5673,30", 1, "2018-07-04T07:35:00Z"},
        {"2018.txt", "45.5017,-73.5673,30", 1, "2018-07-04T08:55:00Z"},
        {"2018.txt", "45.5017,-73.5673,30", 2, "2018-07-04T07:20:00Z"},
        {"2018.txt", "45.5017,-73.5673,30", 3, "2018-07-04T07:20:00Z"},
        // Sydney: passes in the Earth's shadow
        {"2018.txt", "-33.87,151.21,58", 1, "2018-07-04T11:30:00Z"},
        {"2018.txt", "-33.87,151.21,58", 1, "2018-07-04T11:45:00Z"},
        // London: the Molniya orbit's long passes, coming and under way
        {"2006.txt", "51.4778,-0.0015,46", 1, "2006-06-25T13:00:00Z"},
        {"2006.txt", "51.4778,-0.0015,46", 1, "2006-06-26T03:00:00Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.observer + " body " + std::to_string(c.body) + " at " + c.time);
        const double t = seconds_of(c.time);
        ObserverPlace place;
        ASSERT_EQ(parse_observer_place(c.observer, place), nullptr);
        const Observer observer = observer_at({place.latitude_deg * degree, place.longitude_deg * degree,
                                               place.height_m / 1000});

        // the viewer: the file loaded, the clock at the time, the body selected
        const std::string path = (dir.path() / c.file).string();
        const SceneFileReport loaded = load_scene_file(path.c_str());
        ASSERT_GT(loaded.count, c.body);
        body_count = loaded.count;
        start_clock_at(ClockMode::PerTick, t);
        reset_motion_state();
        speed = 0;
        advance_simulation();  // the reset leaves the bodies a second on; a tick places them now
        selected_body = c.body;
        SelectedSatellite satellite;
        ASSERT_TRUE(describe_selected_body(satellite));
        FactsText facts;
        add_observer_facts(facts, satellite, observer);
        ASSERT_EQ(facts.count, 3);

        // where to look
        const Table look = table_of(run_ephemeris(dir, {path, "--at", c.time, "--observer", c.observer}));
        const std::vector<std::string>* row = nullptr;
        for (const auto& r : look.rows)
            if (look.at(r, "index") == std::to_string(c.body)) row = &r;
        ASSERT_NE(row, nullptr);
        double azimuth = 0, elevation = 0;
        ASSERT_EQ(std::sscanf(facts.lines[0].text, "seen from %*[^:]: azimuth %lf, elevation %lf deg", &azimuth,
                              &elevation), 2) << facts.lines[0].text;
        const double tool_azimuth = std::stod(look.at(*row, "azimuth_deg"));
        EXPECT_LE(std::fabs(std::remainder(azimuth - tool_azimuth, 360.0)), 0.0501) << facts.lines[0].text;
        EXPECT_NEAR(elevation, std::stod(look.at(*row, "elevation_deg")), 0.0501) << facts.lines[0].text;

        // The next pass: the tool's table from a day before to four days after, so that every
        // pass the viewer can name lies whole inside it.
        const double table_end = t + 4 * 86400.0;
        const Table passes = table_of(run_ephemeris(
            dir, {path, "--passes", "--observer", c.observer, "--from", format_utc_time(static_cast<std::int64_t>(t - 86400) * 1000000),
                  "--days", "5"}));
        const std::vector<std::string>* next = nullptr;
        for (const auto& r : passes.rows) {
            if (passes.at(r, "index") != std::to_string(c.body)) continue;
            const std::string set = passes.at(r, "set_time");
            if ((set.empty() ? table_end : seconds_of(set)) >= t) {
                next = &r;
                break;
            }
        }
        ASSERT_NE(next, nullptr) << "the tool has no pass";
        const std::string line = facts.lines[1].text;
        const std::string rise = passes.at(*next, "rise_time");
        const std::string set = passes.at(*next, "set_time");
        char when[32] = {};
        double highest = 0;
        if (!rise.empty() && seconds_of(rise) > t) {
            ASSERT_EQ(std::sscanf(line.c_str(), "next pass rises %23[^,], highest %lf deg", when, &highest), 2) << line;
            EXPECT_NEAR(seconds_of_facts_time(when), seconds_of(rise), 0.501) << line;
        } else if (!set.empty()) {
            ASSERT_EQ(std::sscanf(line.c_str(), "pass under way, sets %23[^,], highest %lf deg", when, &highest), 2) << line;
            EXPECT_NEAR(seconds_of_facts_time(when), seconds_of(set), 0.501) << line;
        } else {
            // up through both spans: the viewer says how far it looked
            ASSERT_EQ(std::sscanf(line.c_str(), "pass under way past %23[^,], highest %lf deg", when, &highest), 2) << line;
            EXPECT_EQ(seconds_of_facts_time(when), t + pass_search_ahead) << line;
            continue;  // its highest point and its light are those of another span
        }
        EXPECT_NEAR(highest, std::stod(passes.at(*next, "max_elevation_deg")), 0.0501) << line;
        // the part of the pass that can be seen: its ends to the nearest second
        const std::string seen = facts.lines[2].text;
        const std::string from = passes.at(*next, "visible_from");
        if (from.empty()) {
            EXPECT_EQ(seen.rfind("not visible, because ", 0), 0u) << seen;
            continue;
        }
        const std::size_t to = seen.find(" to "), up = seen.find(", up to ");
        ASSERT_TRUE(seen.rfind("visible ", 0) == 0 && to != std::string::npos && up != std::string::npos) << seen;
        EXPECT_LE(std::fabs(std::remainder(time_of_day(seen.substr(8, to - 8)) - seconds_of(from), 86400.0)), 0.501)
            << seen;
        EXPECT_LE(std::fabs(std::remainder(time_of_day(seen.substr(to + 4, up - to - 4)) -
                                               seconds_of(passes.at(*next, "visible_until")), 86400.0)), 0.501)
            << seen;
        EXPECT_NEAR(std::stod(seen.substr(up + 8)), std::stod(passes.at(*next, "visible_max_elevation_deg")), 0.501)
            << seen;
    }
}

// With a frequency and a least elevation: the facts add what the observer hears, the tool's
// doppler_hz for the same set, place and time to the hertz the line shows, and the next pass is
// the tool's with --min-elevation.
TEST_F(ObserverFactsTest, TheFrequencyHeardAndTheNextPassAboveALeastElevationAreTheTools)
{
    dir.write("2018.txt", sets_of_2018);
    const std::string path = (dir.path() / "2018.txt").string();
    const char* const observer_text = "45.5017,-73.5673,30";
    ObserverPlace place;
    ASSERT_EQ(parse_observer_place(observer_text, place), nullptr);
    const Observer observer = observer_at({place.latitude_deg * degree, place.longitude_deg * degree,
                                           place.height_m / 1000});
    set_radio_frequency(437.8e6);
    set_pass_least_elevation(10.0 * degree);
    for (const char* time : {"2018-07-04T07:20:00Z", "2018-07-04T07:31:00Z"}) {
        SCOPED_TRACE(time);
        const double t = seconds_of(time);
        const SceneFileReport loaded = load_scene_file(path.c_str());
        body_count = loaded.count;
        start_clock_at(ClockMode::PerTick, t);
        reset_motion_state();
        speed = 0;
        advance_simulation();
        selected_body = 1;
        SelectedSatellite satellite;
        ASSERT_TRUE(describe_selected_body(satellite));
        FactsText facts;
        add_observer_facts(facts, satellite, observer);
        ASSERT_EQ(facts.count, 4);

        const Table look = table_of(run_ephemeris(dir, {path, "--at", time, "--observer", observer_text, "--frequency", "437.8"}));
        const std::vector<std::string>* row = nullptr;
        for (const auto& r : look.rows)
            if (look.at(r, "index") == "1") row = &r;
        ASSERT_NE(row, nullptr);
        double sent = 0, heard = 0, shift_khz = 0;
        ASSERT_EQ(std::sscanf(facts.lines[1].text, "%lf MHz heard at %lf MHz, %lf kHz", &sent, &heard, &shift_khz), 3)
            << facts.lines[1].text;
        const double tool_shift = std::stod(look.at(*row, "doppler_hz"));
        EXPECT_EQ(sent, 437.8);
        EXPECT_NEAR(shift_khz * 1000.0, tool_shift, 0.5005) << facts.lines[1].text;
        EXPECT_NEAR(heard * 1e6, 437.8e6 + tool_shift, 0.5005) << facts.lines[1].text;

        const Table passes = table_of(run_ephemeris(
            dir, {path, "--passes", "--observer", observer_text, "--from", time, "--days", "2", "--min-elevation", "10"}));
        const std::vector<std::string>* next = nullptr;
        for (const auto& r : passes.rows)
            if (!next && passes.at(r, "index") == "1") next = &r;
        ASSERT_NE(next, nullptr);
        const std::string rise = passes.at(*next, "rise_time");
        char when[32] = {};
        double highest = 0;
        const std::string line = facts.lines[2].text;
        if (rise.empty()) {
            ASSERT_EQ(std::sscanf(line.c_str(), "pass under way, sets %23[^,], highest %lf deg", when, &highest), 2) << line;
            EXPECT_NEAR(seconds_of_facts_time(when), seconds_of(passes.at(*next, "set_time")), 0.501) << line;
        } else {
            ASSERT_EQ(std::sscanf(line.c_str(), "next pass rises %23[^,], highest %lf deg", when, &highest), 2) << line;
            EXPECT_NEAR(seconds_of_facts_time(when), seconds_of(rise), 0.501) << line;
        }
        EXPECT_GE(highest, 10.0);
        EXPECT_NEAR(highest, std::stod(passes.at(*next, "max_elevation_deg")), 0.0501) << line;
    }
    set_radio_frequency(0.0);
    set_pass_least_elevation(0.0);
}

// A satellite of the catalogue beyond the bodies is told of as a body is: the same set as the
// second body and as the 42nd satellite gives the same facts, look and pass, line for line.
TEST_F(ObserverFactsTest, ASatelliteBeyondTheBodiesHasTheFactsAndPassOfABody)
{
    const std::string iss = "1 25544U 98067A   18184.80969102  .00001614  00000-0  31745-4 0  9993\n"
                            "2 25544  51.6414 295.8524 0003435 262.6267 204.2868 15.54005638121106\n";
    const std::string path = dir.write("many.tle", "ISS\n" + iss + tle_generator::file_of(40, 26, 354.5) + "ISS\n" + iss);
    ASSERT_EQ(load_scene_file(path.c_str()).count, 31);
    ASSERT_EQ(catalogue.size(), 42u);
    body_count = 31;
    start_clock_at(ClockMode::PerTick, seconds_of("2018-07-04T07:20:00Z"));
    reset_motion_state();
    speed = 0;
    advance_simulation();
    ObserverPlace place;
    ASSERT_EQ(parse_observer_place("45.5017,-73.5673,30", place), nullptr);
    const Observer observer = observer_at({place.latitude_deg * degree, place.longitude_deg * degree,
                                           place.height_m / 1000});

    SelectedSatellite told[2];
    FactsText facts[2];
    const std::int32_t chosen[2] = {0, 41};
    for (int k = 0; k < 2; ++k) {
        selected_body = 1;
        choose_catalogue_index(chosen[k]);
        ASSERT_TRUE(describe_selected_satellite(told[k])) << chosen[k];
        add_satellite_facts(facts[k], told[k]);
        add_observer_facts(facts[k], told[k], observer);
    }
    EXPECT_EQ(told[0].body_index, 1);
    EXPECT_EQ(told[1].body_index, -1);
    EXPECT_TRUE(told[1].placed);
    EXPECT_NEAR(told[1].position.x, told[0].position.x, 1e-6);
    EXPECT_NEAR(told[1].position.z, told[0].position.z, 1e-6);
    EXPECT_NEAR(told[1].velocity.y, told[0].velocity.y, 1e-9);
    EXPECT_EQ(told[1].epoch_seconds, told[0].epoch_seconds);
    EXPECT_EQ(told[1].period_seconds, told[0].period_seconds);
    EXPECT_EQ(told[1].eccentricity, told[0].eccentricity);
    ASSERT_EQ(facts[1].count, facts[0].count);
    for (int line = 0; line < facts[0].count; ++line)
        EXPECT_STREQ(facts[1].lines[line].text, facts[0].lines[line].text) << "line " << line;
    // the look, the next pass and whether it can be seen
    EXPECT_NE(std::string(facts[1].lines[facts[1].count - 2].text).find("next pass rises 2018-07-04 07:2"),
              std::string::npos) << facts[1].lines[facts[1].count - 2].text;
    stop_catalogue_motion();
}

}  // namespace
