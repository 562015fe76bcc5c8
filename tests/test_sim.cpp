// SPDX-License-Identifier: MIT
// The simulation: the clock, placement, gravity and trail sampling of a tick, and the motion
// state a reset gives. Drawing is left out: advance_simulation is the tick without its frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstring>

#include "model/maths.h"
#include "model/calendar.h"
#include "model/catalogue.h"
#include "model/orbit_file.h"
#include "model/scene.h"
#include "orbit/kepler.h"
#include "orbit/sgp4_place.h"
#include "model/scene_file.h"
#include "model/start_state.h"
#include "sim/catalogue_motion.h"
#include "sim/satellites.h"
#include "sim/clock.h"
#include "sim/pacing.h"
#include "sim/placement.h"
#include "sim/sim.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tle_generator.h"

namespace {

double days_of(std::int64_t seconds)
{
    return static_cast<double>(seconds) * (1.0 / 60.0) * (1.0 / 60.0) * (1.0 / 24.0);
}

bool finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool same(const Vector3& a, const Vector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

class SimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        restore_start_state();
        reset_trail_tick_count();
        sim_time = 1797768000;  // 2026-12-20 12:00:00 UTC
        sim_tm = utc_calendar(sim_time);
        speed = 16;
        time_step = 1;
    }
    void TearDown() override { restore_start_state(); }

    // Earth, two satellites and an Integrated probe, from an orbit file.
    void load_small_scene()
    {
        TempDir dir;
        const char* scene =
            "0 60000 1\n"
            "Earth\n3 0 5.974e24 6378.1 0.2 0.4 1\n"
            "LOW\n1 1U 26001A 26354.5\n2 1 51.6 300 0005000 30 180 15.5\n3 0 1000 400 1 1 0\n"
            "HIGH\n1 2U 26002A 26354.5\n2 2 55 150 0020000 0 270 3\n3 0 1000 400 0 1 1\n"
            "PROBE\n1 3U 26003A 26354.5\n2 3 30 90 1000000 45 120 8\n3 1 500 300 1 0.6 0\n";
        body_count = load_orbit_file(dir.write("scene.txt", scene).c_str());
        ASSERT_EQ(body_count, 4);
    }
};

TEST_F(SimTest, TheClockAdvancesBySpeedTimesTimeStep)
{
    struct Step {
        std::int32_t speed, time_step;
        std::int64_t per_tick;
    };
    for (const Step& s : {Step{16, 1, 16}, Step{0, 1, 0}, Step{16, 0, 0}, Step{-4, 3, -12},
                          Step{2147483647, 2147483647, 4611686014132420609}}) {
        sim_time = 1797768000;
        speed = s.speed;
        time_step = s.time_step;
        advance_simulation();
        advance_simulation();
        EXPECT_EQ(sim_time, std::min<std::int64_t>(1797768000 + 2 * s.per_tick, latest_calendar_seconds));
        const CalendarRecord expected = utc_calendar(sim_time);
        EXPECT_EQ(std::memcmp(&sim_tm, &expected, sizeof expected), 0);
    }
}

TEST_F(SimTest, KeplerianBodiesFollowTheirElementsAndIntegratedOnesFallFreely)
{
    load_small_scene();
    reset_motion_state();
    const Body probe_before = body_table[3];
    const Vector3 earth_before = body_table[0].position;

    advance_simulation();

    Body expected_low = body_table[1];
    propagate_kepler(expected_low, days_of(sim_time));
    EXPECT_TRUE(same(body_table[1].position, expected_low.position));
    EXPECT_TRUE(same(body_table[0].position, earth_before));  // body 0 is never placed

    // Drift first, with the velocity of the reset: 16 s at about 4 km/s.
    const Body& probe = body_table[3];
    EXPECT_NEAR(probe.position.x, probe_before.position.x + probe_before.velocity.x * 16, 1e-6);
    EXPECT_NEAR(probe.position.z, probe_before.position.z + probe_before.velocity.z * 16, 1e-6);
    EXPECT_TRUE(same(probe.gravity_position, probe.position));
    // Then the pull of the Earth: the velocity change points back toward the origin.
    const Vector3 dv{probe.velocity.x - probe_before.velocity.x, probe.velocity.y - probe_before.velocity.y,
                     probe.velocity.z - probe_before.velocity.z};
    EXPECT_LT(dv.x * probe.position.x + dv.y * probe.position.y + dv.z * probe.position.z, 0.0);

    // The probe stays near its Keplerian orbit for a while (semi-implicit Euler, 16 s steps).
    for (int i = 0; i < 200; ++i) advance_simulation();
    Body kepler_probe = body_table[3];
    propagate_kepler(kepler_probe, days_of(sim_time) + 0.5 / 86400.0);
    const double apart = std::hypot(probe.position.x - kepler_probe.position.x,
                                    probe.position.y - kepler_probe.position.y,
                                    probe.position.z - kepler_probe.position.z);
    EXPECT_LT(apart, 200.0);
}

TEST_F(SimTest, AResetGivesEachBodyItsStateNowAndOneSecondLater)
{
    load_small_scene();
    body_table[0].position = Vector3{1, 2, 3};
    body_table[0].velocity = Vector3{4, 5, 6};
    body_table[0].trail[7] = Vector3{8, 9, 10};
    body_table[2].trail_head = 17;
    const Body earth_before = body_table[0];

    reset_motion_state();

    const std::int64_t now = utc_seconds(sim_tm);
    for (int j = 1; j < body_count; ++j) {
        SCOPED_TRACE(j);
        Body at_now = body_table[j];
        propagate_kepler(at_now, days_of(now));
        Body later = body_table[j];
        propagate_kepler(later, days_of(now + 1));
        const Body& b = body_table[j];
        EXPECT_TRUE(same(b.gravity_position, at_now.position));
        EXPECT_TRUE(same(b.position, later.position));
        EXPECT_NEAR(b.velocity.x, later.position.x - at_now.position.x, 1e-12);
        EXPECT_NEAR(b.velocity.y, later.position.y - at_now.position.y, 1e-12);
        const double speed_km_s = std::hypot(b.velocity.x, b.velocity.y, b.velocity.z);
        EXPECT_GT(speed_km_s, 2.0);   // orbital speeds, kilometres per second
        EXPECT_LT(speed_km_s, 11.0);
        for (const Vector3& sample : b.trail) EXPECT_TRUE(same(sample, at_now.position));
    }
    EXPECT_EQ(body_table[2].trail_head, 17);  // the head is left where it was
    EXPECT_EQ(std::memcmp(&body_table[0], &earth_before, sizeof(Body)), 0);
}

TEST_F(SimTest, TrailsAreSampledEveryTwelfthTickIntoTheRing)
{
    load_small_scene();
    reset_motion_state();
    for (int tick = 1; tick <= 11; ++tick) advance_simulation();
    EXPECT_EQ(body_table[1].trail_head, 0);
    advance_simulation();  // the 12th
    EXPECT_EQ(body_table[1].trail_head, 1);
    EXPECT_EQ(body_table[0].trail_head, 1);  // body 0 too
    EXPECT_TRUE(same(body_table[1].trail[0], body_table[1].position));

    for (int tick = 0; tick < 12 * 127; ++tick) advance_simulation();
    EXPECT_EQ(body_table[1].trail_head, 0);  // 128 samples: the head is back at the start
    EXPECT_TRUE(same(body_table[1].trail[127], body_table[1].position));

    // A newly loaded file and its reset do not restart the count.
    for (int tick = 0; tick < 5; ++tick) advance_simulation();
    load_small_scene();
    reset_motion_state();
    for (int tick = 0; tick < 6; ++tick) advance_simulation();
    EXPECT_EQ(body_table[1].trail_head, 0);
    advance_simulation();  // 12 ticks since the last sample
    EXPECT_EQ(body_table[1].trail_head, 1);
}

TEST_F(SimTest, AfterAFullRingNoSampleOfTheResetIsLeft)
{
    load_small_scene();
    reset_motion_state();
    const Vector3 reset_point = body_table[1].trail[0];
    for (int tick = 0; tick < 12 * 128; ++tick) advance_simulation();
    for (const Vector3& sample : body_table[1].trail) EXPECT_FALSE(same(sample, reset_point));
}

// ---- Bodies of the SGP4 kind ----

// One published element set three times: by Kepler's equation, by SGP4, and by SGP4 from lines
// with a broken checksum.
const char* const station_three_ways =
    "0 60000 1\n"
    "Earth\n3 0 5.974e24 6378.1 0.2 0.4 1\n"
    "KEPLER\n"
    "1 25544U 98067A   18184.80969102  .00001614  00000-0  31745-4 0  9993\n"
    "2 25544  51.6414 295.8524 0003435 262.6267 204.2868 15.54005638121106\n"
    "3 0 1000 400 1 1 0\n"
    "SGP4\n"
    "1 25544U 98067A   18184.80969102  .00001614  00000-0  31745-4 0  9993\n"
    "2 25544  51.6414 295.8524 0003435 262.6267 204.2868 15.54005638121106\n"
    "3 2 1000 400 0 1 1\n"
    "BROKEN\n"
    "1 25544U 98067A   18184.80969102  .00001614  00000-0  31745-4 0  9994\n"
    "2 25544  51.6414 295.8524 0003435 262.6267 204.2868 15.54005638121106\n"
    "3 2 1000 400 1 0 0\n";

TEST_F(SimTest, Sgp4BodiesFollowTheModelInTheSceneFrameAndBrokenLinesStayPut)
{
    TempDir dir;
    body_count = load_orbit_file(dir.write("scene.txt", station_three_ways).c_str());
    ASSERT_EQ(body_count, 4);
    sim_time = 1530646257;  // 2018-07-03 19:30:57 UTC, about 5 minutes after the epoch
    sim_tm = utc_calendar(sim_time);
    body_table[3].position = Vector3{1, 2, 3};
    reset_motion_state();

    // The model's own position, turned as the Kepler placement turns its frame.
    Sgp4Model model;
    TleProblem why;
    ASSERT_TRUE(sgp4_model_from_lines(body_table[2], model, why)) << why.text;
    Vector3 teme, velocity;
    ASSERT_EQ(sgp4_propagate(model, sgp4_minutes_at(model, static_cast<double>(sim_time)), teme, velocity),
              Sgp4Result::Ok);
    const Vector3 expected = turned_by_obliquity(teme);
    EXPECT_NEAR(body_table[2].gravity_position.x, expected.x, 1e-9);
    EXPECT_NEAR(body_table[2].gravity_position.y, expected.y, 1e-9);
    EXPECT_NEAR(body_table[2].gravity_position.z, expected.z, 1e-9);
    const double speed_km_s = std::hypot(body_table[2].velocity.x, body_table[2].velocity.y, body_table[2].velocity.z);
    EXPECT_NEAR(speed_km_s, std::hypot(velocity.x, velocity.y, velocity.z), 0.01);

    // Both motions of the same elements share one scene: tens of km apart, not thousands.
    EXPECT_LT(vec3_distance(body_table[1].gravity_position, body_table[2].gravity_position), 50.0);

    // Lines that fail their checksum are not placed by the model, now or on a tick.
    for (int tick = 0; tick < 3; ++tick) advance_simulation();
    EXPECT_TRUE(same(body_table[3].position, Vector3{1, 2, 3}));
    EXPECT_GT(vec3_distance(body_table[2].position, expected), 10.0);  // the good one moved on
}

// ---- The real-time clock, on a wall clock the test moves by hand ----

double fake_wall = 0.0;
double read_fake_wall()
{
    return fake_wall;
}

class RealTimeTest : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        fake_wall = 1797768000.25;  // 2026-12-20 12:00:00.25 UTC
        set_wall_clock(read_fake_wall);
        speed = 1;
        start_clock(ClockMode::RealTime);
    }
    void TearDown() override
    {
        start_clock(ClockMode::PerTick);
        set_wall_clock(nullptr);
        SimTest::TearDown();
    }
    // runs ticks at the given frame rate until the wall clock has moved by seconds
    void run_for(double seconds, double frames_per_second)
    {
        const int frames = static_cast<int>(std::lround(seconds * frames_per_second));
        for (int f = 0; f < frames; ++f) {
            fake_wall += 1.0 / frames_per_second;
            advance_simulation();
        }
    }
};

TEST_F(RealTimeTest, TheClockIsTheStartTimePlusTheElapsedWallTimeTimesSpeed)
{
    EXPECT_EQ(sim_time, 1797768000);  // started at the wall clock's time
    struct Step {
        const char* what;
        std::int32_t speed;
        double wall_seconds;
        std::int64_t clock_after;
    };
    // Each row continues from the one before: a new speed never makes the clock jump.
    for (const Step& s : {Step{"real time", 1, 10.0, 1797768010}, Step{"a hundred times", 100, 2.0, 1797768210},
                          Step{"stopped", 0, 30.0, 1797768210}, Step{"backward", -3, 10.0, 1797768180},
                          Step{"real time again", 1, 1.0, 1797768181}}) {
        speed = s.speed;
        run_for(s.wall_seconds, 50.0);
        EXPECT_EQ(sim_time, s.clock_after) << s.what;
        const CalendarRecord expected = utc_calendar(sim_time);
        EXPECT_EQ(std::memcmp(&sim_tm, &expected, sizeof expected), 0) << s.what;
    }

    // The dialog sets the clock: it runs on from there, from the first tick after (one frame of
    // the five seconds has passed by then).
    sim_time = 1000000000;
    run_for(5.0, 50.0);
    EXPECT_EQ(sim_time, 1000000004);
}

TEST_F(RealTimeTest, BodiesAreAtTheTimeWithItsFractionAndTrailsSpanTheSameTimeAtAnyFrameRate)
{
    load_small_scene();
    reset_motion_state();
    run_for(0.5, 10.0);  // 12:00:00.75
    Body expected = body_table[1];
    propagate_kepler(expected, placement_days(1797768000.75));
    EXPECT_NEAR(body_table[1].position.x, expected.position.x, 1e-6);
    EXPECT_NEAR(body_table[1].position.y, expected.position.y, 1e-6);
    EXPECT_EQ(sim_time, 1797768000);

    // 12 simulated seconds a sample at speed 1 and time step 1, whatever the frame rate.
    for (const double rate : {7.0, 60.0, 900.0}) {
        load_small_scene();
        reset_motion_state();
        const std::int32_t head_before = body_table[1].trail_head;
        run_for(120.0, rate);
        const int samples = (body_table[1].trail_head - head_before + trail_length) % trail_length;
        EXPECT_GE(samples, 9) << rate << " frames a second";
        EXPECT_LE(samples, 10) << rate << " frames a second";
    }
}

// The real-time clock paces its ticks by what they would change on the screen: how long the
// loop may wait after a tick, before the wall clock moves on.
TEST_F(RealTimeTest, TicksComeWhenTheLabelsSecondTurnsOverOrTheViewChanges)
{
    client_rect = PixelRect{0, 0, 800, 600};
    EXPECT_EQ(milliseconds_until_next_tick(), 0u) << "the first frame is due at once";
    struct Case {
        const char* what;
        std::int32_t speed;
        std::uint32_t wait;  // milliseconds, from a tick at 12:00:00.25
    };
    // The label shows the whole second reached; a frame comes a millisecond after it turns.
    for (const Case& c : {Case{"real time", 1, 751}, Case{"ten times", 10, 76}, Case{"backward", -2, 126},
                          Case{"stopped: once a second", 0, 1000}, Case{"faster than the display", 1000, 17}}) {
        fake_wall = 1797768000.25;
        speed = c.speed;
        start_clock(ClockMode::RealTime);
        advance_simulation();
        // after a start the second frame comes at the display's rate, to see how things move
        EXPECT_EQ(milliseconds_until_next_tick(), 17u) << c.what;
        advance_simulation();
        EXPECT_EQ(milliseconds_until_next_tick(), c.wait) << c.what;
        fake_wall += c.wait / 1000.0;
        EXPECT_EQ(milliseconds_until_next_tick(), 0u) << c.what;
    }

    // A turn, a zoom, a new size, a speed or a time set in the dialog: at the display's rate.
    const auto change_after_a_tick = [&](const std::function<void()>& change) {
        fake_wall = 1797768000.25;
        speed = 1;
        start_clock(ClockMode::RealTime);
        advance_simulation();
        advance_simulation();
        change();
        return milliseconds_until_next_tick();
    };
    EXPECT_EQ(change_after_a_tick([] { rotation_angle += 0.01; }), 17u);
    EXPECT_EQ(change_after_a_tick([] { scene_scale += 0.01; }), 17u);
    EXPECT_EQ(change_after_a_tick([] { client_rect.bottom = 500; }), 17u);
    EXPECT_EQ(change_after_a_tick([] { speed = 2; }), 17u);
    EXPECT_EQ(change_after_a_tick([] { sim_time = 1000000000; }), 17u);
    client_rect = PixelRect{0, 0, 800, 600};

    // A clock held at the end of the calendar's range waits for nothing but the next second.
    fake_wall = 1797768000.25;
    start_clock(ClockMode::RealTime);
    sim_time = latest_calendar_seconds;
    for (int i = 0; i < 4; ++i) {
        advance_simulation();
        fake_wall += 1.0;
    }
    fake_wall -= 1.0;
    EXPECT_EQ(milliseconds_until_next_tick(), 1000u);

    // The other clock draws on every idle pass.
    start_clock(ClockMode::PerTick);
    advance_simulation();
    EXPECT_EQ(milliseconds_until_next_tick(), 0u);
}

TEST_F(RealTimeTest, ABodyMovingOnTheScreenBringsTheNextTickSooner)
{
    client_rect = PixelRect{0, 0, 800, 600};
    load_small_scene();
    body_count = 2;  // the Earth and the low orbit
    reset_motion_state();
    // At the shipped scale a low orbit moves a pixel in several seconds: the label decides.
    // Zoomed in thirteen times it moves a few pixels a second, and the frame comes as it has
    // moved one.
    struct Case {
        double scale;
        bool sooner;
    };
    view_eye = Vector3{60000.0, 0.0, 0.0};
    for (const Case& c : {Case{0.375, false}, Case{5.0, true}}) {
        scene_scale = c.scale;
        fake_wall = 1797768000.25;
        start_clock(ClockMode::RealTime);
        advance_simulation();
        fake_wall += 0.1;
        advance_simulation();  // the second tick measures the move
        const std::uint32_t wait = milliseconds_until_next_tick();
        if (c.sooner) {
            EXPECT_GT(wait, 17u) << c.scale;
            EXPECT_LT(wait, 651u) << c.scale;
        } else {
            EXPECT_EQ(wait, 651u) << c.scale;
        }
    }
}

// A catalogue's points past its 30 bodies are watched too: when the bodies do not move (sets
// the theory refuses, left unplaced), a low satellite among the points alone brings the next
// tick sooner than the label's second.
TEST_F(RealTimeTest, ALowPointPastTheBodiesBringsTheNextTickSooner)
{
    std::string unplaced;
    for (int i = 0; i < 30; ++i) {
        // mean motion 0.9 and eccentricity 0.9: its perigee lies under the ground
        tle_generator::Set sunk = tle_generator::set_at(40 + i, 26, 354.5);
        sunk.line2 = tle_generator::with_checksum(sunk.line2.substr(0, 26) + "9000000" + sunk.line2.substr(33, 10) +
                                                  "  0.9000" + sunk.line2.substr(51, 17));
        unplaced += "SUNK\n" + sunk.line1 + "\n" + sunk.line2 + "\n";
    }
    ASSERT_EQ(tle_generator::class_at(0), 'L');
    const tle_generator::Set low = tle_generator::set_at(0, 26, 354.5);
    TempDir dir;
    const std::string still_path = dir.write("still.tle", unplaced);
    const std::string low_path = dir.write("low.tle", unplaced + low.name + "\n" + low.line1 + "\n" + low.line2 + "\n");

    client_rect = PixelRect{0, 0, 800, 600};
    view_eye = Vector3{60000.0, 0.0, 0.0};
    const auto wait_after_two_ticks = [&](const std::string& path) {
        const SceneFileReport report = load_scene_file(path.c_str());
        EXPECT_EQ(report.problem, 0) << path;
        body_count = report.count;
        scene_scale = 5.0;  // zoomed in on the low orbits, as in the test above
        fake_wall = 1797768000.25;
        start_clock(ClockMode::RealTime);
        reset_motion_state();
        advance_simulation();
        fake_wall += 0.1;
        advance_simulation();  // the second tick measures the move
        return milliseconds_until_next_tick();
    };
    EXPECT_EQ(wait_after_two_ticks(still_path), 651u) << "nothing moves: the label's second decides";
    EXPECT_EQ(catalogue.size(), 30u);
    const std::uint32_t with_low = wait_after_two_ticks(low_path);
    ASSERT_EQ(catalogue_points.size(), 31u);
    EXPECT_EQ(catalogue_points[30].colour[3], 255) << "the low satellite is placed";
    EXPECT_GT(with_low, 17u);
    EXPECT_LT(with_low, 651u);
    stop_catalogue_motion();
}

// A million ticks over bodies the arithmetic has trouble with, on a clock that crosses 2038 and,
// running backward, 1901: nothing may crash or become NaN.
TEST_F(SimTest, DegenerateBodiesSurviveALongRunAcrossTheEndsOfOldClocks)
{
    TempDir dir;
    const char* scene =
        "0 60000 1\n"
        "Earth\n3 1 5.974e24 6378.1 0.2 0.4 1\n"
        "TWIN-A\n1 1U 26001A 26354.5\n2 1 51.6 300 0005000 30 180 15.5\n3 1 1000 400 1 1 0\n"
        "TWIN-B\n1 1U 26001A 26354.5\n2 1 51.6 300 0005000 30 180 15.5\n3 1 1000 400 1 1 0\n"
        "MASSLESS\n1 2U 26002A 26354.5\n2 2 55 150 0020000 0 270 3\n3 1 0 400 0 1 1\n"
        "STILL\n1 3U 26003A 26354.5\n2 3 30 90 1000000 45 120 0\n3 0 10 300 1 0.6 0\n"
        "OPEN\n1 4U 26004A 26354.5\n2 4 30 90 15000000 45 120 8\n3 0 10 300 1 0.6 0\n"
        "OPEN-FALLING\n1 4U 26004A 26354.5\n2 4 30 90 15000000 45 120 8\n3 1 10 300 1 0.6 0\n";
    struct Run {
        std::int64_t start;
        std::int32_t speed;
    };
    // 2038-01-01 forward and 1902-01-01 backward, each about 3.7 years in a million ticks.
    for (const Run run : {Run{2145916800, 116}, Run{-2145916800, -116}}) {
        restore_start_state();
        body_count = load_orbit_file(dir.write("scene.txt", scene).c_str());
        ASSERT_EQ(body_count, 7);
        sim_time = run.start;
        sim_tm = utc_calendar(sim_time);
        speed = run.speed;
        reset_motion_state();
        for (int tick = 0; tick < 1000000; ++tick) advance_simulation();
        EXPECT_EQ(sim_time, run.start + 116000000LL * (run.speed > 0 ? 1 : -1));
        for (int i = 0; i < body_count; ++i) {
            SCOPED_TRACE(body_table[i].name);
            EXPECT_TRUE(finite(body_table[i].position));
            EXPECT_TRUE(finite(body_table[i].velocity));
            EXPECT_TRUE(finite(body_table[i].gravity_position));
            for (const Vector3& sample : body_table[i].trail) ASSERT_TRUE(finite(sample));
        }
    }
}

// ---- Bodies with no place, and what the frame and the shell are told ----

TEST_F(SimTest, ABodyWithNoPlaceAtTheClocksTimeIsMarkedUntilTheClockComesBack)
{
    TempDir dir;
    body_count = load_orbit_file(dir.write("scene.txt", station_three_ways).c_str());
    ASSERT_EQ(body_count, 4);
    const std::int64_t near_epoch = 1530646257;  // 2018-07-03 19:30:57 UTC
    sim_time = near_epoch;
    sim_tm = utc_calendar(sim_time);
    reset_motion_state();
    EXPECT_FALSE(body_unplaced[0]);
    EXPECT_FALSE(body_unplaced[1]);
    EXPECT_FALSE(body_unplaced[2]);
    EXPECT_TRUE(body_unplaced[3]) << "lines that fail their checksum give no place";
    EXPECT_EQ(placement_result_of(3), Sgp4Result::NotInitialised);

    // 150 years on, past what the model takes: the SGP4 body has no place, the Kepler one has
    sim_time = near_epoch + 150LL * 365 * 86400;
    sim_tm = utc_calendar(sim_time);
    speed = 0;
    advance_simulation();
    EXPECT_FALSE(body_unplaced[1]);
    EXPECT_TRUE(body_unplaced[2]);
    EXPECT_EQ(placement_result_of(2), Sgp4Result::TimeOutOfRange);

    // back near the epoch: placed again, its trail starting afresh where it is
    sim_time = near_epoch + 600;
    sim_tm = utc_calendar(sim_time);
    advance_simulation();
    EXPECT_FALSE(body_unplaced[2]);
    for (const Vector3& sample : body_table[2].trail) ASSERT_TRUE(same(sample, body_table[2].position));
}

TEST_F(SimTest, ALoadsCensusNamesTheDecayedSatellitesAndHowOldTheSetsAre)
{
    const struct {
        std::int64_t clock;
        std::size_t decayed;
        int old_sets;
        double nearest;   // days, to within a day
        double farthest;
    } cases[] = {
        {1797768000, 14, 30, 7482, 16926},  // 2026-12-20 12:00 UTC: most sets are two decades old
        {1151236800, 6, 12, 70, 9443},      // 2006-06-25 12:00 UTC: near most of their epochs
    };
    for (const auto& c : cases) {
        restore_start_state();
        const SceneFileReport report = load_scene_file(VARNOLT_SOURCE_DIR "/tests/fixtures/forty.tle");
        ASSERT_EQ(report.count, 31);
        body_count = report.count;
        sim_time = c.clock;
        sim_tm = utc_calendar(sim_time);
        reset_motion_state();
        const PlacementCensus census = placement_census();
        EXPECT_EQ(census.satellites, 30);
        EXPECT_EQ(census.decayed.size(), c.decayed) << c.clock;
        EXPECT_EQ(census.old_sets, c.old_sets) << c.clock;
        EXPECT_NEAR(census.nearest_old_days, c.nearest, 1.0) << c.clock;
        EXPECT_NEAR(census.farthest_old_days, c.farthest, 1.0) << c.clock;
        // every body named has no place, and every body without one is named
        int unplaced = 0;
        for (int i = 1; i < body_count; ++i) unplaced += body_unplaced[i];
        EXPECT_EQ(static_cast<std::size_t>(unplaced), census.decayed.size() + census.unplaced.size());
    }
}

TEST_F(SimTest, TheSelectedBodyIsDescribedWithItsPlaceSpeedEpochAndPeriod)
{
    TempDir dir;
    body_count = load_orbit_file(dir.write("scene.txt", station_three_ways).c_str());
    sim_time = 1530646257;
    sim_tm = utc_calendar(sim_time);
    reset_motion_state();
    const double epoch_seconds = (17532 + 183.80969102) * 86400.0;  // 2018 day 184.8..., from 1970

    SelectedSatellite s;
    for (const int none : {0, 4, -1}) {
        selected_body = none;
        EXPECT_FALSE(describe_selected_body(s)) << none;
    }

    selected_body = 2;  // by SGP4
    ASSERT_TRUE(describe_selected_body(s));
    EXPECT_STREQ(s.name, "SGP4");
    EXPECT_STREQ(s.catalogue, "25544");
    EXPECT_TRUE(s.placed);
    EXPECT_EQ(s.body_index, 2);
    EXPECT_EQ(s.seconds, static_cast<double>(sim_time));
    EXPECT_TRUE(same(s.position, body_table[2].position));
    EXPECT_NEAR(std::hypot(s.velocity.x, s.velocity.y, s.velocity.z), 7.66, 0.02);
    EXPECT_NEAR(s.epoch_seconds, epoch_seconds, 1e-3);
    EXPECT_NEAR(s.period_seconds / 60, 1440 / 15.54005638, 0.2);  // the model's own mean motion
    // placed at another time as the tick places it
    Vector3 later;
    ASSERT_TRUE(s.place_at(s.key, static_cast<double>(sim_time) + 600, later));
    sim_time += 600;
    sim_tm = utc_calendar(sim_time);
    speed = 0;
    advance_simulation();
    EXPECT_LT(vec3_distance(later, body_table[2].position), 1e-6);

    selected_body = 1;  // by Kepler's equation: its speed is the motion of its placement
    ASSERT_TRUE(describe_selected_body(s));
    EXPECT_NEAR(std::hypot(s.velocity.x, s.velocity.y, s.velocity.z), 7.66, 0.05);
    EXPECT_NEAR(s.period_seconds, 86400 / 15.54005638121106, 1e-6);
    EXPECT_NEAR(s.epoch_seconds, epoch_seconds, 1e-3);

    selected_body = 3;  // lines the model never took
    ASSERT_TRUE(describe_selected_body(s));
    EXPECT_FALSE(s.placed);
    EXPECT_STREQ(s.why_unplaced, "elements not accepted");
    EXPECT_FALSE(s.place_at(s.key, static_cast<double>(sim_time), later));

    // a reset tells the frame's track that what it kept is stale
    const std::uint64_t before = s.revision;
    reset_motion_state();
    ASSERT_TRUE(describe_selected_body(s));
    EXPECT_NE(s.revision, before);

    const struct {
        const char* line;
        const char* catalogue;
    } lines[] = {{"1 25544U 98067A   18184.80969102", "25544"}, {"1 1U 26001A 26354.5", "1"},
                 {"1 A0001U 26001A", "A0001"}, {"1 90001 26001A", "90001"}, {"", ""}, {"2 25544", ""}};
    for (const auto& l : lines) EXPECT_EQ(catalogue_text(l.line), l.catalogue) << l.line;
}

TEST_F(SimTest, TheClockStartsAtAGivenTime)
{
    start_clock_at(ClockMode::PerTick, 1797768000.75);
    EXPECT_EQ(sim_time, 1797768000);  // whole seconds on this clock
    EXPECT_EQ(sim_tm.tm_hour, 12);
    fake_wall = 1000.0;
    set_wall_clock(read_fake_wall);
    speed = 1;
    start_clock_at(ClockMode::RealTime, 1151236800.5);  // runs on from it, not from the wall's time
    EXPECT_EQ(sim_time, 1151236800);
    EXPECT_DOUBLE_EQ(clock_seconds(), 1151236800.5);
    fake_wall += 10.0;
    advance_simulation();
    EXPECT_EQ(sim_time, 1151236810);
    start_clock(ClockMode::PerTick);
    set_wall_clock(nullptr);
}

}  // namespace
