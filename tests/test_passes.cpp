// SPDX-License-Identifier: MIT
// Look angles, the Earth's shadow and the pass search, on their own: the geometry of the look
// from places built to be straight up, due north and due east; the shadow's cone; and the
// search's own consistency (a search cut in two finds what one search finds; the next pass from
// any time; events that are what they say; the visible part as a scan second by second finds
// it). Their agreement with an independent computation on
// real sets is tested through the ephemeris tool (test_ephemeris_observer.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/orbit_file.h"
#include "model/scene.h"
#include "model/start_state.h"
#include "model/tle_lines.h"
#include "orbit/kepler.h"
#include "orbit/look_angles.h"
#include "orbit/passes.h"
#include "orbit/sgp4.h"
#include "orbit/sgp4_place.h"
#include "orbit/sidereal.h"
#include "orbit/sun.h"
#include "orbit/vector.h"

namespace {

constexpr double pi = 3.141592653589793;
constexpr double degree = pi / 180.0;

Vector3 plus(const Vector3& a, const Vector3& b)
{
    return Vector3{a.x + b.x, a.y + b.y, a.z + b.z};
}

TEST(LookAngles, TheEarthTurnsAtTheRateOfTheSiderealAngle)
{
    const double days = 20000.3;
    const double turned = std::remainder(greenwich_sidereal(days + 1000.0 / seconds_per_day) -
                                             greenwich_sidereal(days - 1000.0 / seconds_per_day),
                                         2 * pi);
    EXPECT_NEAR(turned / 2000.0, earth_turn_rate, 1e-14);
}

// An observer at 30 N 40 E, 200 m up, with the Earth turned by one radian: bodies placed
// straight up, on the horizon due north and due east, and above the ground as it turns.
TEST(LookAngles, LookFromAPlaceIsItsOwnHorizonAndZenith)
{
    const Observer o = observer_at(GeodeticPoint{30.0 * degree, 40.0 * degree, 0.2});
    const double gmst = 1.0;
    auto model = [gmst](const Vector3& fixed) { return model_frame_of_earth_fixed(fixed, gmst); };
    // the motion of a point fixed to the ground, in the model frame
    auto riding = [](const Vector3& p) { return Vector3{-earth_turn_rate * p.y, earth_turn_rate * p.x, 0.0}; };

    struct {
        Vector3 offset;  // from the observer, Earth-fixed, km
        double azimuth_deg, elevation_deg;
    } cases[] = {
        {vec3_scale(o.up, 500.0), 0.0, 90.0},
        {vec3_scale(o.north, 1000.0), 0.0, 0.0},
        {vec3_scale(o.east, 1000.0), 90.0, 0.0},
        {plus(vec3_scale(o.north, -300.0), vec3_scale(o.up, 300.0)), 180.0, 45.0},
        {plus(vec3_scale(o.east, -300.0), vec3_scale(o.up, -300.0)), 270.0, -45.0},
    };
    for (const auto& c : cases) {
        const Vector3 p = model(plus(o.position, c.offset));
        const double range = vec3_length(c.offset);
        // riding with the ground: no range rate; moving away along the line at 2 km/s: 2
        for (const double away : {0.0, 2.0}) {
            const Vector3 v = plus(riding(p), model(vec3_scale(c.offset, away / range)));
            const LookAngles look = look_angles(o, p, v, gmst);
            if (c.elevation_deg != 90.0) {
                EXPECT_NEAR(look.azimuth / degree, c.azimuth_deg, 1e-9);
            }
            EXPECT_NEAR(look.elevation / degree, c.elevation_deg, 1e-9);
            EXPECT_NEAR(look.range, range, 1e-9);
            EXPECT_NEAR(look.range_rate, away, 1e-12);
        }
        EXPECT_NEAR(elevation_sine(o, p, gmst), std::sin(c.elevation_deg * degree), 1e-12);
    }
    // the point under a body 400 km above the observer is the observer's own place
    const GeodeticPoint under = sub_point(model(plus(o.position, vec3_scale(o.up, 400.0))), gmst);
    EXPECT_NEAR(under.latitude / degree, 30.0, 1e-10);
    EXPECT_NEAR(under.longitude / degree, 40.0, 1e-10);
    EXPECT_NEAR(under.height, 400.2, 1e-9);
}

TEST(Sun, TheShadowIsTheUmbrasConeBehindTheEarth)
{
    const double days = 20000.5;
    const Vector3 sun = sun_direction(days);
    // a direction across the Sun's
    Vector3 across{sun.y, -sun.x, 0.0};
    vec3_normalize(across);
    // The cone's radius shrinks by some 4.6 km per 1000 km behind the Earth, to nothing about 1.4
    // million km out; each case stands ten km or more from its edge.
    struct {
        double along, aside;  // km toward the Sun, and across
        bool lit;
    } cases[] = {
        {7000.0, 0.0, true},       // on the day side
        {10.0, 0.0, true},
        {-7000.0, 0.0, false},     // straight behind the Earth
        {-7000.0, 6330.0, false},
        {-7000.0, 6360.0, true},   // inside the Earth's radius, but where the cone has narrowed
        {-42164.0, 6150.0, false}, // the geostationary belt: the cone's radius there is some 6180 km
        {-42164.0, 6210.0, true},
        {-400000.0, 4000.0, false},  // the Moon's distance, where it is some 4500 km
        {-400000.0, 5000.0, true},
        {-2000000.0, 0.0, true},   // beyond the cone's point
    };
    for (const auto& c : cases) {
        const Vector3 p = plus(vec3_scale(sun, c.along), vec3_scale(across, c.aside));
        EXPECT_EQ(in_sunlight(p, days), c.lit) << c.along << " " << c.aside;
        EXPECT_EQ(umbra_margin(p, days) > 0.0, c.lit) << c.along << " " << c.aside;
    }
    // the margin is the distance to the cone's surface: it grows as a body moves out across it
    const double inner = umbra_margin(plus(vec3_scale(sun, -7000.0), vec3_scale(across, 6300.0)), days);
    const double outer = umbra_margin(plus(vec3_scale(sun, -7000.0), vec3_scale(across, 6400.0)), days);
    EXPECT_NEAR(outer - inner, 100.0, 0.01);
}

// the space station in July 2018, as published
Sgp4Model station()
{
    TleRecord record;
    TleProblem why;
    Sgp4Model model{};
    EXPECT_TRUE(read_tle_lines("1 25544U 98067A   18184.80969102  .00001614  00000-0  31745-4 0  9993",
                               "2 25544  51.6414 295.8524 0003435 262.6267 204.2868 15.54005638121106",
                               record, why));
    EXPECT_EQ(sgp4_init(record, model), Sgp4Result::Ok);
    return model;
}

constexpr double july_4_2018 = 1530662400.0;  // 2018-07-04T00:00:00Z, seconds since 1970

// Two searches that meet inside a pass find what one search over both finds: the pass is cut
// in two at the meeting, each half saying so, and every other pass is the same.
TEST(Passes, ASearchCutInTwoFindsWhatOneSearchFinds)
{
    const Sgp4Model model = station();
    const PassBody body = pass_body_of_sgp4(model);
    const Observer o = observer_at(GeodeticPoint{45.5 * degree, -73.57 * degree, 0.03});
    const double start = july_4_2018, end = start + 2 * seconds_per_day;
    std::vector<Pass> whole;
    find_passes(body, o, start, end, 0.0, whole);
    ASSERT_GE(whole.size(), 8u);
    const std::size_t cut_pass = whole.size() / 2;
    const double cut = 0.5 * (whole[cut_pass].rise + whole[cut_pass].culmination);

    std::vector<Pass> halves;
    find_passes(body, o, start, cut, 0.0, halves);
    const std::size_t first_half = halves.size();
    find_passes(body, o, cut, end, 0.0, halves);
    ASSERT_EQ(halves.size(), whole.size() + 1);
    const Pass& before = halves[first_half - 1];
    const Pass& after = halves[first_half];
    EXPECT_TRUE(before.has_rise && !before.has_set && before.set == cut);
    EXPECT_TRUE(!after.has_rise && after.has_set && after.rise == cut);
    EXPECT_NEAR(before.rise, whole[cut_pass].rise, 1e-3);
    EXPECT_NEAR(after.set, whole[cut_pass].set, 1e-3);
    // the first half ends while the body still climbs: its highest point is the cut
    EXPECT_EQ(before.culmination, cut);
    EXPECT_NEAR(after.culmination, whole[cut_pass].culmination, 1e-2);
    EXPECT_NEAR(after.max_elevation, whole[cut_pass].max_elevation, 1e-9);

    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i == cut_pass) continue;
        const Pass& p = halves[i < cut_pass ? i : i + 1];
        EXPECT_NEAR(p.rise, whole[i].rise, 1e-3) << i;
        EXPECT_NEAR(p.culmination, whole[i].culmination, 1e-2) << i;
        EXPECT_NEAR(p.set, whole[i].set, 1e-3) << i;
        EXPECT_NEAR(p.max_elevation, whole[i].max_elevation, 1e-9) << i;
        EXPECT_EQ(p.sunlit, whole[i].sunlit) << i;
        EXPECT_EQ(p.observer_dark, whole[i].observer_dark) << i;
    }

    // The next pass from inside one is that one, under way; from just after its set, the next.
    Pass next;
    ASSERT_TRUE(next_pass(body, o, cut, seconds_per_day, 0.0, next));
    EXPECT_FALSE(next.has_rise);
    EXPECT_NEAR(next.set, whole[cut_pass].set, 1e-3);
    ASSERT_TRUE(next_pass(body, o, whole[cut_pass].set + 1.0, seconds_per_day, 0.0, next));
    EXPECT_TRUE(next.has_rise);
    EXPECT_NEAR(next.rise, whole[cut_pass + 1].rise, 1e-3);
    // and none within a minute of a set, the next rise being an orbit away
    EXPECT_FALSE(next_pass(body, o, whole[cut_pass].set + 1.0, 60.0, 0.0, next));
}

// The visible part of each pass, against a scan of every second of it with the same light and
// sky: over a station's passes at dusk and dawn, in summer and winter, the part begins and ends
// where the scan's first run of visible seconds does, and climbs as high; a pass with none has
// none in the scan either, and what it lacks (light, a dark sky) is what the scan lacks.
TEST(Passes, TheVisiblePartIsWhereEverySecondOfThePassCanBeSeen)
{
    const Sgp4Model model = station();
    const PassBody body = pass_body_of_sgp4(model);
    struct Seen {
        bool visible, lit, dark;
    };
    int visible_passes = 0, partly = 0, lit_only = 0, dark_only = 0, both_apart = 0;
    for (const GeodeticPoint place : {GeodeticPoint{45.5 * degree, -73.57 * degree, 0.03},
                                      GeodeticPoint{-37.81 * degree, 144.96 * degree, 0.03},
                                      GeodeticPoint{51.48 * degree, 0.0, 0.05},
                                      GeodeticPoint{35.7 * degree, 139.7 * degree, 0.0}}) {
        const Observer o = observer_at(place);
        const auto seen_at = [&](double t, double& elevation) {
            Vector3 p, v;
            EXPECT_EQ(sgp4_propagate(model, sgp4_minutes_at(model, t), p, v), Sgp4Result::Ok);
            const double days = t / seconds_per_day;
            const double gmst = greenwich_sidereal(days);
            elevation = std::asin(elevation_sine(o, p, gmst));
            const Vector3 sun = vec3_scale(sun_direction(days), sun_distance(days));
            const bool dark = elevation_sine(o, sun, gmst) < std::sin(dark_sky_sun_elevation);
            const bool lit = umbra_margin(p, days) > 0.0;
            return Seen{lit && dark, lit, dark};
        };
        std::vector<Pass> passes;
        find_passes(body, o, july_4_2018, july_4_2018 + 2 * seconds_per_day, 0.0, passes);
        ASSERT_GE(passes.size(), 8u);
        for (const Pass& p : passes) {
            SCOPED_TRACE("pass rising at " + std::to_string(p.rise));
            double first = NAN, last = NAN, highest = -1.0, elevation = 0.0;
            bool any_lit = false, any_dark = false, run_over = false;
            for (double t = std::ceil(p.rise); t <= p.set; t += 1.0) {
                const Seen s = seen_at(t, elevation);
                any_lit = any_lit || s.lit;
                any_dark = any_dark || s.dark;
                if (s.visible && !run_over) {
                    if (std::isnan(first)) first = t;
                    last = t;
                    highest = std::max(highest, elevation);
                } else if (!std::isnan(first)) {
                    run_over = true;
                }
            }
            EXPECT_EQ(p.any_sunlit, any_lit);
            EXPECT_EQ(p.any_dark, any_dark);
            ASSERT_EQ(p.visible, !std::isnan(first));
            if (!p.visible) {
                lit_only += any_lit && !any_dark;
                dark_only += any_dark && !any_lit;
                both_apart += any_lit && any_dark;
                continue;
            }
            ++visible_passes;
            partly += p.visible_from > p.rise + 1.0 || p.visible_until < p.set - 1.0;
            // the scan's seconds lie within the part, which reaches less than a second beyond them
            EXPECT_LE(p.visible_from, first);
            EXPECT_GT(p.visible_from, first - 1.0);
            EXPECT_GE(p.visible_until, last);
            EXPECT_LT(p.visible_until, last + 1.0);
            EXPECT_GE(p.visible_max_elevation, highest - 1e-9);
            EXPECT_NEAR(p.visible_max_elevation, highest, 0.5 * degree);  // a second of the fastest climb
            EXPECT_LE(p.visible_max_elevation, p.max_elevation + 1e-12);
            // at its ends it is seen, or the pass has only just risen or is about to set
            if (p.visible_until - p.visible_from > 0.02) {
                for (const double end : {p.visible_from + 0.01, p.visible_until - 0.01})
                    EXPECT_TRUE(seen_at(end, elevation).visible) << end;
            }
        }
    }
    // what the cases hold: parts cut by the shadow or the twilight, and passes seen not at all
    EXPECT_GE(visible_passes, 6);
    EXPECT_GE(partly, 4);
    EXPECT_GE(lit_only + dark_only, 10);
    std::printf("visible %d (%d in part); not visible: lit only %d, dark only %d, both apart %d\n", visible_passes,
                partly, lit_only, dark_only, both_apart);
}

// A Kepler body of the default scene: at each rise and set it stands at the least elevation,
// and at culmination as high as the table says, higher than a few seconds either side, and in
// the direction the table says.
TEST(Passes, KeplerBodiesRiseCulminateAndSetWhereTheySay)
{
    restore_start_state();
    ASSERT_GE(load_orbit_file(VARNOLT_SOURCE_DIR "/scenes/default.txt"), 2);
    const Body polar = body_table[1];  // 97.6 degrees, some 640 km up
    const PassBody body = pass_body_of_kepler(polar);
    const Observer o = observer_at(GeodeticPoint{60.0 * degree, 25.0 * degree, 0.0});
    const double least = 10.0 * degree;
    auto elevation = [&](double seconds) {
        Vector3 p;
        EXPECT_TRUE(kepler_element_frame_position(polar, placement_days(seconds), p));
        return std::asin(elevation_sine(o, p, greenwich_sidereal(seconds / seconds_per_day)));
    };
    auto azimuth = [&](double seconds) {
        Vector3 p;
        EXPECT_TRUE(kepler_element_frame_position(polar, placement_days(seconds), p));
        return look_angles(o, p, Vector3{}, greenwich_sidereal(seconds / seconds_per_day)).azimuth;
    };
    std::vector<Pass> passes;
    const double start = 1797768000.0;  // 2026-12-20T12:00:00Z
    find_passes(body, o, start, start + seconds_per_day, least, passes);
    ASSERT_GE(passes.size(), 3u);
    for (const Pass& p : passes) {
        EXPECT_TRUE(p.has_rise && p.has_set);
        EXPECT_LT(p.rise, p.culmination);
        EXPECT_LT(p.culmination, p.set);
        // a millisecond of a low orbit is some 0.0004 degrees of elevation near the horizon
        EXPECT_NEAR(elevation(p.rise) / degree, 10.0, 1e-3);
        EXPECT_NEAR(elevation(p.set) / degree, 10.0, 1e-3);
        EXPECT_NEAR(elevation(p.culmination), p.max_elevation, 1e-12);
        EXPECT_LT(elevation(p.culmination - 3.0), p.max_elevation);
        EXPECT_LT(elevation(p.culmination + 3.0), p.max_elevation);
        EXPECT_NEAR(p.culmination_azimuth, azimuth(p.culmination), 1e-12);
        EXPECT_NEAR(p.rise_azimuth, azimuth(p.rise), 1e-12);
    }
    restore_start_state();
}

}  // namespace
