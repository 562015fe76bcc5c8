// SPDX-License-Identifier: MIT
// varnolt-ephemeris with an observer: the geodetic columns and the look angles of its rows, and
// its pass table, against an independent computation of the same real published element sets
// (tests/reference/, made by tests/reference/make_reference.py); the option errors; the help.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/calendar.h"
#include "tests/support/ephemeris_run.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string reference = std::string(VARNOLT_SOURCE_DIR) + "/tests/reference/";

// the rows of a reference file after its comment and header lines, as fields
std::vector<std::vector<std::string>> reference_rows(const std::string& name)
{
    std::vector<std::vector<std::string>> rows;
    bool header = true;
    for (const std::string& line : lines_of(read_text_file(reference + name))) {
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        rows.push_back(fields_of(line));
    }
    return rows;
}

// The element sets of forty.tle by key: catalogue number and epoch as line 1 writes them.
std::map<std::string, std::string> forty_sets()
{
    const std::vector<std::string> lines =
        lines_of(read_text_file(std::string(VARNOLT_SOURCE_DIR) + "/tests/fixtures/forty.tle"));
    std::map<std::string, std::string> sets;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].rfind("1 ", 0) == 0 && lines[i + 1].rfind("2 ", 0) == 0)
            sets[lines[i].substr(2, 5) + " " + lines[i].substr(18, 14)] = lines[i] + "\n" + lines[i + 1] + "\n";
    return sets;
}

// revolutions per day, from a set's second line
double mean_motion_of(const std::string& set)
{
    return std::strtod(set.substr(set.find("\n2 ") + 1 + 52, 11).c_str(), nullptr);
}

// a TLE file of the sets with these keys, in this order, named by their keys
std::string tle_of(const std::vector<std::string>& keys)
{
    const std::map<std::string, std::string> sets = forty_sets();
    std::string text;
    for (const std::string& key : keys) text += "SET " + key + "\n" + sets.at(key);
    return text;
}

// seconds since 1970 of a TIME text; NaN for an empty field
double seconds_of(const std::string& text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double second = 0.0;
    if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%lfZ", &year, &month, &day, &hour, &minute, &second) != 6)
        return NAN;
    return static_cast<double>(days_from_civil(year, month, day)) * 86400.0 + hour * 3600.0 + minute * 60.0 +
           second;
}

double number(const std::string& field)
{
    return std::strtod(field.c_str(), nullptr);
}

// the difference of two azimuths, degrees, across north
double azimuth_difference(double a, double b)
{
    return std::fabs(std::remainder(a - b, 360.0));
}

std::vector<std::string> words_of(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

class EphemerisObserverTest : public ::testing::Test {
protected:
    Outcome run(const std::vector<std::string>& args) { return run_ephemeris(dir, args); }
    TempDir dir;
};

// Every reference row asked for with --at: the sub-point and the look as both programs turn
// the Earth alike (UT1 taken as UTC), so what differs is the arithmetic: micrometres of SGP4
// and the rounding of the printed figures.
TEST_F(EphemerisObserverTest, GeodeticAndLookColumnsAgreeWithAnIndependentComputation)
{
    const std::vector<std::vector<std::string>> rows = reference_rows("look_angles.csv");
    ASSERT_GE(rows.size(), 15u);
    double worst_angle = 0.0, worst_km = 0.0, worst_rate = 0.0;
    for (const std::vector<std::string>& want : rows) {
        ASSERT_EQ(want.size(), 12u);
        SCOPED_TRACE(want[0] + " at " + want[4]);
        const std::string file = dir.write("set.tle", tle_of({want[0]}));
        const Outcome r = run({file, "--at", want[4], "--observer", want[1] + "," + want[2] + "," + want[3]});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = lines_of(r.out);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].substr(lines[0].find(",latitude_deg")),
                  ",latitude_deg,longitude_deg,altitude_km,azimuth_deg,elevation_deg,range_km,range_rate_km_s,"
                  "catalogue_number");
        const std::vector<std::string> got = fields_of(lines[1]);
        ASSERT_EQ(got.size(), 23u) << lines[1];
        const double angles[] = {number(got[15]) - number(want[5]),
                                 std::remainder(number(got[16]) - number(want[6]), 360.0),
                                 azimuth_difference(number(got[18]), number(want[8])),
                                 number(got[19]) - number(want[9])};
        for (double d : angles) worst_angle = std::max(worst_angle, std::fabs(d));
        worst_km = std::max({worst_km, std::fabs(number(got[17]) - number(want[7])),
                             std::fabs(number(got[20]) - number(want[10]))});
        worst_rate = std::max(worst_rate, std::fabs(number(got[21]) - number(want[11])));
        EXPECT_LT(std::fabs(angles[0]) + std::fabs(angles[1]) + angles[2] + std::fabs(angles[3]), 4e-6) << lines[1];
        EXPECT_NEAR(number(got[17]), number(want[7]), 1e-5) << lines[1];    // 1 cm
        EXPECT_NEAR(number(got[20]), number(want[10]), 1e-5) << lines[1];
        EXPECT_NEAR(number(got[21]), number(want[11]), 1e-7) << lines[1];   // 0.1 mm/s
    }
    std::printf("largest differences: %.2g degrees, %.2g km, %.2g km/s\n", worst_angle, worst_km, worst_rate);
}

// With a frequency the same rows gain the Doppler shift before the catalogue number: the
// frequency times the range rate the independent computation gives, over the speed of light,
// and no other column changes.
TEST_F(EphemerisObserverTest, WithAFrequencyTheLookRowsEndWithTheShiftOfTheRangeRate)
{
    const std::vector<std::vector<std::string>> rows = reference_rows("look_angles.csv");
    constexpr double sent_hz = 437.8e6;
    constexpr double light_km_s = 299792.458;
    for (const std::vector<std::string>& want : rows) {
        SCOPED_TRACE(want[0] + " at " + want[4]);
        const std::string file = dir.write("set.tle", tle_of({want[0]}));
        const std::string observer = want[1] + "," + want[2] + "," + want[3];
        const Outcome plain = run({file, "--at", want[4], "--observer", observer});
        const Outcome heard = run({file, "--at", want[4], "--observer", observer, "--frequency", "437.8"});
        ASSERT_EQ(heard.status, 0) << heard.err;
        const std::vector<std::string> lines = lines_of(heard.out);
        ASSERT_EQ(lines.size(), 2u);
        const std::string plain_head = lines_of(plain.out)[0], plain_row = lines_of(plain.out)[1];
        const std::string::size_type last = plain_head.rfind(',');
        EXPECT_EQ(lines[0], plain_head.substr(0, last) + ",doppler_hz" + plain_head.substr(last));
        std::vector<std::string> got = fields_of(lines[1]);
        ASSERT_EQ(got.size(), 24u) << lines[1];
        std::vector<std::string> without_shift = got;
        without_shift.erase(without_shift.begin() + 22);
        EXPECT_EQ(without_shift, fields_of(plain_row)) << lines[1];
        // 1e-7 km/s of the reference's range rate is 0.15 mHz here
        EXPECT_NEAR(number(got[22]), -sent_hz * number(want[11]) / light_km_s, 0.01) << lines[1];
    }
}

struct TablePass {
    std::string key;
    double rise, culmination, set;  // seconds since 1970; NaN where the table leaves it empty
    double rise_azimuth, max_elevation, set_azimuth;  // degrees
    std::string sunlit, dark;  // ours: "true" or "false"
    double sun_elevation = NAN, shadow_margin = NAN;  // the reference's: degrees, km
    double visible_from = NAN, visible_until = NAN, visible_max_elevation = NAN;  // NaN: not visible
    std::string visible_from_by, visible_until_by;  // the reference's: "pass", "shadow" or "twilight"
};

// the visible part's three columns, from column `first` on
void read_visible_part(TablePass& p, const std::vector<std::string>& f, std::size_t first)
{
    p.visible_from = seconds_of(f[first]);
    p.visible_until = seconds_of(f[first + 1]);
    p.visible_max_elevation = number(f[first + 2]);
}

// How closely an end of the visible part must agree, seconds, by what ends it there. A rise or
// set is found to a millisecond. Our Sun's 0.01 degree moves the shadow's edge by a second or
// so of a low orbit, and the end of twilight by several: where the Sun sinks slowly (a London
// summer night, some 0.09 degree a minute at -6 degrees) 0.01 degree is 7 seconds.
double visible_end_tolerance(const std::string& by)
{
    return by == "twilight" ? 10.0 : 1.0;
}

TablePass table_pass(const std::string& key, const std::vector<std::string>& f, std::size_t first)
{
    TablePass p;
    p.key = key;
    p.rise = seconds_of(f[first]);
    p.rise_azimuth = number(f[first + 1]);
    p.culmination = seconds_of(f[first + 2]);
    p.max_elevation = number(f[first + 3]);
    p.set = seconds_of(f[first + 4]);
    p.set_azimuth = number(f[first + 5]);
    return p;
}

// the same event in both tables, or both empty: seconds apart
double event_difference(double ours, double theirs)
{
    if (std::isnan(ours) && std::isnan(theirs)) return 0.0;
    return std::fabs(ours - theirs);  // NaN, which fails every bound, where only one is empty
}

// A day or two of passes over six places, with least elevations of 0, 5 and 10 degrees: low
// orbits, two Molniya orbits, a geostationary satellite always in view and one never, passes
// cut by the start and by the end. Rise and set within a second, the culmination of a low
// orbit within a few seconds (a slow body's highest point is too flat for its time to mean
// much) and its elevation within 0.01 degree; sunlit and observer_dark where the Sun and the
// shadow's edge are not too close to call; the visible part of each pass, which begins and
// ends at a rise or set, at the shadow's edge or at the end of twilight.
TEST_F(EphemerisObserverTest, PassTableAgreesWithAnIndependentComputation)
{
    const std::vector<std::vector<std::string>> cases = reference_rows("pass_cases.csv");
    const std::vector<std::vector<std::string>> rows = reference_rows("passes.csv");
    ASSERT_EQ(cases.size(), 6u);
    const std::map<std::string, std::string> sets = forty_sets();
    double worst_rise_set = 0.0, worst_culmination = 0.0, worst_elevation = 0.0, worst_azimuth = 0.0;
    double worst_visible = 0.0, worst_visible_elevation = 0.0, worst_any_culmination = 0.0;
    int compared_light = 0, visible_parts = 0;
    for (const std::vector<std::string>& c : cases) {
        ASSERT_EQ(c.size(), 8u);
        SCOPED_TRACE(c[0]);
        const std::vector<std::string> words = words_of(c[7]);
        std::vector<std::string> keys;
        for (std::size_t k = 0; k + 1 < words.size(); k += 2) keys.push_back(words[k] + " " + words[k + 1]);
        const double least = number(c[6]);

        std::vector<TablePass> want;
        for (const std::vector<std::string>& row : rows) {
            if (row[0] != c[0]) continue;
            TablePass p = table_pass(row[1], row, 2);
            p.sun_elevation = number(row[8]);
            p.shadow_margin = number(row[9]);
            p.visible_from = seconds_of(row[10]);
            p.visible_from_by = row[11];
            p.visible_until = seconds_of(row[12]);
            p.visible_until_by = row[13];
            p.visible_max_elevation = number(row[14]);
            want.push_back(p);
        }

        const Outcome r = run({dir.write("sets.tle", tle_of(keys)), "--passes", "--observer",
                               c[1] + "," + c[2] + "," + c[3], "--from", c[4], "--days", c[5],
                               "--min-elevation", c[6]});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const std::vector<std::string> lines = lines_of(r.out);
        ASSERT_GE(lines.size(), 1u);
        EXPECT_EQ(lines[0], "index,name,rise_time,rise_azimuth_deg,culmination_time,max_elevation_deg,"
                            "set_time,set_azimuth_deg,sunlit,observer_dark,visible_from,visible_until,"
                            "visible_max_elevation_deg");
        std::vector<TablePass> got;
        double previous_start = -INFINITY;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::vector<std::string> f = fields_of(lines[i]);
            ASSERT_EQ(f.size(), 13u) << lines[i];
            const std::size_t index = std::stoul(f[0]);
            ASSERT_TRUE(index >= 1 && index <= keys.size()) << lines[i];
            EXPECT_EQ(f[1], "SET " + keys[index - 1]);
            TablePass p = table_pass(keys[index - 1], f, 2);
            p.sunlit = f[8];
            p.dark = f[9];
            read_visible_part(p, f, 10);
            // in time order: by rise, or by the table's start for a pass under way then
            const double start = std::isnan(p.rise) ? seconds_of(c[4]) : p.rise;
            EXPECT_GE(start, previous_start) << lines[i];
            previous_start = start;
            EXPECT_GE(p.max_elevation, least) << lines[i];
            got.push_back(p);
        }

        // each reference pass and ours, paired by their culminations
        std::vector<bool> paired(got.size(), false);
        for (const TablePass& w : want) {
            SCOPED_TRACE(w.key + " culminating at " + std::to_string(w.culmination));
            std::size_t best = got.size();
            for (std::size_t i = 0; i < got.size(); ++i)
                if (!paired[i] && got[i].key == w.key && std::fabs(got[i].culmination - w.culmination) < 600 &&
                    (best == got.size() || std::fabs(got[i].culmination - w.culmination) <
                                               std::fabs(got[best].culmination - w.culmination)))
                    best = i;
            if (best == got.size()) {
                ADD_FAILURE() << "a pass of the reference is missing";
                continue;
            }
            paired[best] = true;
            const TablePass& g = got[best];
            const double rise = event_difference(g.rise, w.rise), set = event_difference(g.set, w.set);
            EXPECT_LE(rise, 1.0);
            EXPECT_LE(set, 1.0);
            EXPECT_NEAR(g.max_elevation, w.max_elevation, 0.01);
            worst_rise_set = std::max({worst_rise_set, rise, set});
            worst_elevation = std::max(worst_elevation, std::fabs(g.max_elevation - w.max_elevation));
            for (const auto& [ours, theirs] : {std::pair{g.rise_azimuth, w.rise_azimuth}, {g.set_azimuth, w.set_azimuth}}) {
                const double d = azimuth_difference(ours, theirs);
                if (std::isnan(theirs)) continue;
                EXPECT_LE(d, 0.01);
                worst_azimuth = std::max(worst_azimuth, d);
            }
            // periods under 225 minutes
            const bool low_orbit = mean_motion_of(sets.at(w.key)) > 6.4;
            if (low_orbit && !std::isnan(w.rise) && !std::isnan(w.set)) {
                EXPECT_LE(std::fabs(g.culmination - w.culmination), 3.0);
                worst_culmination = std::max(worst_culmination, std::fabs(g.culmination - w.culmination));
            }
            if (!std::isnan(w.rise) && !std::isnan(w.set))
                worst_any_culmination = std::max(worst_any_culmination, std::fabs(g.culmination - w.culmination));
            // Our Sun is good to about 0.01 degree, some 1.5 km at a low orbit's distance.
            if (std::fabs(w.shadow_margin) > 5.0) {
                EXPECT_EQ(g.sunlit, w.shadow_margin > 0 ? "true" : "false");
                ++compared_light;
            }
            if (std::fabs(w.sun_elevation + 6.0) > 0.05) {
                EXPECT_EQ(g.dark, w.sun_elevation < -6.0 ? "true" : "false");
            }
            // the visible part, whose highest elevation follows its ends
            const double from = event_difference(g.visible_from, w.visible_from);
            const double until = event_difference(g.visible_until, w.visible_until);
            EXPECT_LE(from, visible_end_tolerance(w.visible_from_by)) << "visible from, by " << w.visible_from_by;
            EXPECT_LE(until, visible_end_tolerance(w.visible_until_by)) << "visible until, by " << w.visible_until_by;
            if (!std::isnan(w.visible_from)) {
                ++visible_parts;
                EXPECT_NEAR(g.visible_max_elevation, w.visible_max_elevation, 0.01 + 0.5 * std::max(from, until));
                worst_visible = std::max({worst_visible, from, until});
                worst_visible_elevation = std::max(worst_visible_elevation,
                                                   std::fabs(g.visible_max_elevation - w.visible_max_elevation));
            }
        }
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(paired[i]) << "a pass the reference does not have: " << got[i].key << " at "
                                   << got[i].culmination;
    }
    EXPECT_GE(compared_light, 40);
    EXPECT_GE(visible_parts, 13);
    std::printf("largest differences: rise and set %.3g s, culmination %.3g s (of any orbit %.3g s), elevation "
                "%.2g degrees, azimuth %.2g degrees; visible part's ends %.3g s, its elevation %.2g degrees\n",
                worst_rise_set, worst_culmination, worst_any_culmination, worst_elevation, worst_azimuth,
                worst_visible, worst_visible_elevation);
}

// With an observer, a body with no place has empty look cells as it has empty coordinates; a
// Kepler body of an orbit file gets its look too; and the rows of --since-epoch turn the Earth
// by each body's own time, as an --at of that time does.
TEST_F(EphemerisObserverTest, LookColumnsFollowEveryKindOfRow)
{
    const std::string scene = dir.write(
        "scene.txt", "0 60000 1\nEarth\n3 0 5.974e24 6378.1 1 1 1\n"
                     "LOW\n1 90001U 26001A   26354.50000000\n2 90001  97.6000  40.0000 0010000  90.0000   0.0000 14.80000000\n3 0 1 1 1 1 1\n"
                     "NO-MOTION\n2 1 10 20 0001000 30 40 0\n3 0 1 1 1 1 1\n");
    const Outcome r = run({scene, "--at", "2026-12-20T12:00:00Z", "--observer", "60,25"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<std::string> low = fields_of(lines[1]);
    ASSERT_EQ(low.size(), 23u);
    for (std::size_t i = 15; i < 22; ++i) EXPECT_NE(low[i], "") << lines[1];
    // 14.8 revolutions a day: some 640 km up, and seen from at least that far
    EXPECT_NEAR(number(low[17]), 640.0, 30.0);
    EXPECT_GE(number(low[20]), number(low[17]));
    EXPECT_EQ(lines[2], "2026-12-20T12:00:00Z,2,NO-MOTION" + std::string(20, ','));

    const std::string tle = dir.write("set.tle", tle_of({"25544 18184.80969102"}));
    const Outcome since = run({tle, "--since-epoch", "100", "--observer", "-33.87,151.21,58"});
    ASSERT_EQ(since.status, 0) << since.err;
    const std::vector<std::string> own = fields_of(lines_of(since.out).at(1));
    const Outcome at = run({tle, "--at", own[0], "--observer", "-33.87,151.21,58"});
    ASSERT_EQ(at.status, 0) << at.err;
    const std::vector<std::string> same = fields_of(lines_of(at.out).at(1));
    for (std::size_t i = 15; i < 22; ++i) EXPECT_NEAR(number(own[i]), number(same[i]), 1e-5) << i;
}

// The pass table of an orbit file: Kepler bodies pass as SGP4 ones do, and the rows hold
// together: in order, each event where its pass says, each pass as high as the least elevation.
TEST_F(EphemerisObserverTest, PassTableOfAnOrbitFileHoldsTogether)
{
    const std::string from = "2026-12-20T12:00:00Z";
    const Outcome r = run({VARNOLT_SOURCE_DIR "/scenes/default.txt", "--passes", "--observer", "60,25,100",
                           "--from", from, "--days", "0.5", "--min-elevation", "5"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_GE(lines.size(), 4u);
    const double start = seconds_of(from), end = start + 43200.0;
    bool polar = false;
    int visible = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = fields_of(lines[i]);
        ASSERT_EQ(f.size(), 13u) << lines[i];
        polar = polar || f[1] == "LOW-POLAR";
        const double rise = f[2].empty() ? start : seconds_of(f[2]);
        const double culmination = seconds_of(f[4]);
        const double set = f[6].empty() ? end : seconds_of(f[6]);
        EXPECT_EQ(f[2].empty(), f[3].empty()) << lines[i];
        EXPECT_EQ(f[6].empty(), f[7].empty()) << lines[i];
        EXPECT_TRUE(start <= rise && rise <= culmination && culmination <= set && set <= end) << lines[i];
        EXPECT_GE(number(f[5]), 5.0) << lines[i];
        EXPECT_TRUE(f[8] == "true" || f[8] == "false") << lines[i];
        EXPECT_TRUE(f[9] == "true" || f[9] == "false") << lines[i];
        // times to the millisecond
        EXPECT_EQ(f[4].size(), std::string("2026-12-20T12:00:00.000Z").size()) << lines[i];
        // the visible part lies within the pass, no higher than it, or there is none
        EXPECT_TRUE(f[10].empty() == f[11].empty() && f[11].empty() == f[12].empty()) << lines[i];
        if (f[10].empty()) {
            EXPECT_TRUE(f[8] == "false" || f[9] == "false") << "seen at culmination, so visible: " << lines[i];
            continue;
        }
        ++visible;
        EXPECT_TRUE(rise <= seconds_of(f[10]) && seconds_of(f[10]) <= seconds_of(f[11]) && seconds_of(f[11]) <= set)
            << lines[i];
        EXPECT_GE(number(f[12]), 5.0 - 1e-3) << lines[i];
        EXPECT_LE(number(f[12]), number(f[5])) << lines[i];
    }
    EXPECT_GE(visible, 1) << "a polar orbit over Finland in a December night";
    EXPECT_TRUE(polar) << "a 97.6 degree orbit 640 km up passes over 60 degrees north twice in half a day";
}

TEST_F(EphemerisObserverTest, BadObserverAndPassOptionsGiveOneErrorLineAndStatus2)
{
    const std::string file = dir.write("set.tle", tle_of({"25544 18184.80969102"}));
    const std::string at = "2018-07-04T00:00:00Z";
    struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{file, "--at", at, "--observer", "91,0"}, "--observer '91,0': the latitude must lie from -90 to 90"},
        {{file, "--at", at, "--observer", "0,-180.5"}, "the longitude must lie from -180 to 180"},
        {{file, "--at", at, "--observer", "0,0,-2000"}, "the height must lie from -1000 to 100000 metres"},
        {{file, "--at", at, "--observer", "52.37"}, "expected LAT,LON or LAT,LON,HEIGHT_M"},
        {{file, "--at", at, "--observer=52.37;4.9"}, "expected LAT,LON"},
        {{file, "--at", at, "--observer", "1,2", "--observer", "1,2"}, "--observer given more than once"},
        {{file, "--passes", "--from", at, "--days", "1"}, "needs all of --observer, --from and --days"},
        {{file, "--passes", "--observer", "1,2", "--days", "1"}, "needs all of --observer, --from and --days"},
        {{file, "--passes", "--observer", "1,2", "--from", at}, "needs all of --observer, --from and --days"},
        {{file, "--passes", "--observer", "1,2", "--at", at, "--days", "1"}, "--passes cannot be combined"},
        {{file, "--passes", "--observer", "1,2", "--from", at, "--days", "1", "--step", "60"},
         "--passes cannot be combined"},
        {{file, "--passes", "--observer", "1,2", "--from", at, "--days", "0"}, "a number of days above 0"},
        {{file, "--passes", "--observer", "1,2", "--from", at, "--days", "366.5"}, "at most 366"},
        {{file, "--passes", "--observer", "1,2", "--from", at, "--days", "1e2"}, "a number of days"},
        {{file, "--passes", "--observer", "1,2", "--from", "9999-12-31T00:00:00Z", "--days", "2"},
         "outside the years 0000 to 9999"},
        {{file, "--passes", "--observer", "1,2", "--from", at, "--days", "1", "--min-elevation", "90"},
         "from 0 up to, but not including, 90"},
        {{file, "--passes", "--observer", "1,2", "--from", at, "--days", "1", "--min-elevation", "-1"},
         "from 0 up to"},
        {{file, "--passes", "--observer", "1,2", "--from", "2018-07-04T12:00", "--days", "1"}, "expected a UTC time"},
        {{file, "--passes=yes", "--observer", "1,2", "--from", at, "--days", "1"}, "--passes takes no value"},
        {{file, "--passes", "--passes"}, "--passes given more than once"},
        {{file, "--at", at, "--days", "1"}, "--days belongs to --passes"},
        {{file, "--at", at, "--min-elevation", "10"}, "--min-elevation belongs to --passes"},
        {{file, "--at", at, "--frequency", "437.8"}, "--frequency needs --observer"},
        {{file, "--at", at, "--observer", "1,2", "--frequency", "0"}, "above 0, at most 300000"},
        {{file, "--at", at, "--observer", "1,2", "--frequency=300000.5"}, "above 0, at most 300000"},
        {{file, "--at", at, "--observer", "1,2", "--frequency", "145.8MHz"}, "a frequency in MHz"},
        {{file, "--passes", "--observer", "1,2", "--from", at, "--days", "1", "--frequency", "145.8"},
         "not to --passes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        expect_usage_error(run(c.args), c.says);
    }
}

TEST_F(EphemerisObserverTest, HelpExplainsTheObserverThePassTableAndTheirLimits)
{
    const Outcome r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* words : {"--observer LAT,LON[,HEIGHT_M]", "--passes --observer", "--min-elevation DEG",
                              "--frequency MHZ", "doppler_hz",
                              "latitude_deg", "range_rate_km_s", "rise_azimuth_deg", "observer_dark",
                              "one the eye can see", "visible_from", "visible_max_elevation_deg", "civil twilight",
                              "umbra", "no refraction", "UT1"})
        EXPECT_NE(r.out.find(words), std::string::npos) << words;
}

}  // namespace
