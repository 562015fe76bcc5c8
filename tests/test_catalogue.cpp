// SPDX-License-Identifier: MIT
// The catalogue of a TLE file: the worker pool, the satellites' places computed on it a tick
// ahead, the orbit classes, Find's search and the chosen satellite. No display needed; these
// are also the tests the thread sanitizer build runs.
#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "model/catalogue.h"
#include "model/scene.h"
#include "model/catalogue_scene.h"
#include "model/start_state.h"
#include "model/tle_file.h"
#include "orbit/kepler.h"
#include "orbit/sgp4.h"
#include "orbit/sgp4_place.h"
#include "orbit/sgp4_terms.h"
#include "sim/catalogue_motion.h"
#include "sim/worker_pool.h"
#include "tests/support/tle_generator.h"

namespace {

constexpr double epoch_seconds = 1797768000.0;  // 2026-12-20 12:00 UTC, day 354.5 of 2026

// ---- The pool ----

TEST(WorkerPool, EveryItemIsDoneOnceByEveryJobWhateverThePoolsSize)
{
    for (const int workers : {0, 1, 3, 8}) {
        WorkerPool pool(workers);
        EXPECT_EQ(pool.workers(), workers);
        for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{10000}}) {
            std::vector<int> done(count, 0);
            std::atomic<int> slices{0};
            auto mark = [&](std::size_t first, std::size_t last) {
                ++slices;
                for (std::size_t i = first; i < last; ++i) ++done[i];
            };
            for (int round = 0; round < 3; ++round) pool.run_over(count, mark);
            for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(done[i], 3) << workers << " workers, item " << i;
            if (count == 0) {
                EXPECT_EQ(slices.load(), 0);
            }
        }
    }
}

struct Squares {
    std::vector<double> in, out;
};

void square_slice(void* context, std::size_t first, std::size_t last)
{
    Squares& s = *static_cast<Squares*>(context);
    for (std::size_t i = first; i < last; ++i) s.out[i] = s.in[i] * s.in[i];
}

TEST(WorkerPool, AJobRunsWhileTheHandingThreadWorksAndIsWholeAfterTheWait)
{
    WorkerPool pool(3);
    Squares squares;
    for (int i = 0; i < 50000; ++i) squares.in.push_back(i);
    squares.out.assign(squares.in.size(), -1.0);
    pool.start(squares.in.size(), square_slice, &squares);
    double own = 0;  // the handing thread's own work meanwhile, on its own data
    for (int i = 0; i < 100000; ++i) own += std::sqrt(static_cast<double>(i));
    pool.wait();
    EXPECT_GT(own, 0.0);
    for (std::size_t i = 0; i < squares.in.size(); ++i) ASSERT_EQ(squares.out[i], squares.in[i] * squares.in[i]) << i;

    // A second start waits for a job still in hand; a wait without one returns at once.
    pool.start(squares.in.size(), square_slice, &squares);
    pool.start(0, square_slice, &squares);
    pool.wait();
    pool.wait();
}

// the scheduler's state letter of each thread of this process but the calling one
std::vector<char> other_thread_states()
{
    std::vector<char> states;
    const std::string self = std::to_string(static_cast<long>(gettid()));
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (task.path().filename() == self) continue;
        std::ifstream stat(task.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t close = text.rfind(')');
        if (close != std::string::npos && close + 2 < text.size()) states.push_back(text[close + 2]);
    }
    return states;
}

TEST(WorkerPool, IdleWorkersSleepInsteadOfSpinning)
{
    WorkerPool pool(4);
    Squares squares;
    squares.in.assign(1000, 2.0);
    squares.out.assign(1000, 0.0);
    pool.run(squares.in.size(), square_slice, &squares);
    // Workers that spun between jobs would stay runnable; waiting on their condition, every
    // one of them is asleep once it has gone back to wait.
    bool asleep = false;
    std::vector<char> states;
    for (int look = 0; look < 3000 && !asleep; ++look) {
        states = other_thread_states();
        asleep = states.size() >= 4;
        for (const char state : states) asleep = asleep && state == 'S';
        if (!asleep) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(asleep) << std::string(states.begin(), states.end());
}

TEST(WorkerPool, TakesAsManyWorkersAsTheProcessorsTheProgramMayRunOn)
{
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    const int machine = default_worker_count();
    struct Case {
        int processors;
        int workers;
    };
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{3, 2}}) {
        if (CPU_COUNT(&before) < c.processors) continue;
        // the first processors of those allowed now
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < c.processors; ++cpu)
            if (CPU_ISSET(cpu, &before)) {
                CPU_SET(cpu, &some);
                ++taken;
            }
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        EXPECT_EQ(default_worker_count(), c.workers) << c.processors << " processors";
        ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    }
    EXPECT_EQ(default_worker_count(), machine);
}

// ---- The catalogue's places ----

class CatalogueMotionTest : public ::testing::Test {
protected:
    void SetUp() override { restore_start_state(); }
    void TearDown() override
    {
        stop_catalogue_motion();
        restore_start_state();
    }

    // a generated catalogue of count sets, read as a file is, with bodies placed as the reset
    // places them at epoch_seconds
    void load(int count, const std::string& extra = "")
    {
        const TleFileResult result = read_tle_file(tle_generator::file_of(count, 26, 354.5) + extra);
        ASSERT_GT(result.count, 0);
        body_count = result.count;
        for (int j = 1; j < body_count; ++j) {
            Sgp4Model model;
            TleProblem why;
            ASSERT_TRUE(sgp4_model_from_lines(body_table[j], model, why)) << why.text;
            place_by_sgp4(model, body_table[j], epoch_seconds);
        }
    }

    // where the model puts satellite i at seconds, as a point would hold it; false when it has no
    // place. The workers' batch gives the places of the model's baseline build to the bit.
    static bool expected_point(std::size_t i, double seconds, float out[3])
    {
        Sgp4Model model;
        if (sgp4_init(catalogue[i].elements, model) != Sgp4Result::Ok) return false;
        Vector3 position, velocity;
        if (sgp4_terms::baseline::propagate(model, sgp4_minutes_at(model, seconds), position, velocity) != Sgp4Result::Ok)
            return false;
        const Vector3 scene = turned_by_obliquity(position);
        out[0] = static_cast<float>(scene.x);
        out[1] = static_cast<float>(scene.y);
        out[2] = static_cast<float>(scene.z);
        return true;
    }

    // every point from index 30 on (the others sit on their bodies) is the model's at seconds
    static void expect_points_at(double seconds)
    {
        ASSERT_EQ(catalogue_points.size(), catalogue.size());
        for (std::size_t i = catalogue_bodies; i < catalogue.size(); ++i) {
            float want[3];
            const bool placed = expected_point(i, seconds, want);
            const CataloguePoint& p = catalogue_points[i];
            ASSERT_EQ(p.colour[3] != 0, placed) << "satellite " << i << " at " << seconds;
            if (!placed) continue;
            ASSERT_EQ(p.position[0], want[0]) << "satellite " << i << " at " << seconds;
            ASSERT_EQ(p.position[1], want[1]);
            ASSERT_EQ(p.position[2], want[2]);
            const std::uint8_t* rgb = orbit_class_colours[static_cast<int>(catalogue[i].orbit_class)];
            ASSERT_EQ(p.colour[0], rgb[0]);
            ASSERT_EQ(p.colour[2], rgb[2]);
        }
    }
};

TEST_F(CatalogueMotionTest, EverySatelliteIsPlacedByItsModelAtTheTicksOwnTime)
{
    load(3000);
    start_catalogue_motion(epoch_seconds);
    EXPECT_EQ(catalogue_models_ready(), 3000u);
    ASSERT_NE(catalogue_pool(), nullptr);
    EXPECT_GE(catalogue_pool()->workers(), 1);
    expect_points_at(epoch_seconds);

    // Ticks that come when they were expected draw the places prepared meanwhile; a tick at
    // another time (the dialog moved the clock, the speed changed) draws its own time's.
    double now = epoch_seconds;
    const double steps[] = {16.0, 16.0, 16.0, 86400.0 * 3, -5000.0, 16.0, 0.0};
    for (std::size_t k = 0; k < std::size(steps); ++k) {
        now += steps[k];
        const double next = now + (k + 1 < std::size(steps) ? steps[k + 1] : 16.0);
        place_catalogue(now, next);
        SCOPED_TRACE("tick " + std::to_string(k));
        expect_points_at(now);
    }
}

TEST_F(CatalogueMotionTest, ThePreparedPlacesServeATickWithinTheTolerance)
{
    load(500);
    start_catalogue_motion(epoch_seconds);
    // prepared for 16 s on; the tick comes at 16.4 s, as a real-time clock's would
    place_catalogue(epoch_seconds, epoch_seconds + 16.0);
    place_catalogue(epoch_seconds + 16.4, epoch_seconds + 32.8);
    expect_points_at(epoch_seconds + 16.0);
    // one that comes later than the tolerance gets its own time's
    place_catalogue(epoch_seconds + 40.0, epoch_seconds + 56.0);
    expect_points_at(epoch_seconds + 40.0);
}

TEST_F(CatalogueMotionTest, APointWithNoPlaceIsLeftOutAndTheBodiesPointsSitOnTheirSpheres)
{
    // A set that reads but that the theory refuses: it stands at its perigee, under the ground.
    tle_generator::Set sunk = tle_generator::set_at(40, 26, 354.5);
    sunk.line2 = tle_generator::with_checksum(sunk.line2.substr(0, 26) + "9000000" + sunk.line2.substr(33, 10) +
                                              "  0.0000" + sunk.line2.substr(51, 17));
    load(40, "SUNK\n" + sunk.line1 + "\n" + sunk.line2 + "\n");
    ASSERT_EQ(catalogue.size(), 41u);
    EXPECT_STREQ(catalogue[40].name, "SUNK");
    start_catalogue_motion(epoch_seconds);
    EXPECT_EQ(catalogue_models_ready(), 40u);
    EXPECT_EQ(catalogue_points[40].colour[3], 0);
    expect_points_at(epoch_seconds);

    // a body moved by the dialog takes its point along
    body_table[5].position = Vector3{1000.0, -2000.0, 3000.0};
    place_catalogue(epoch_seconds + 16.0, epoch_seconds + 32.0);
    EXPECT_EQ(catalogue_points[4].position[0], 1000.0f);
    EXPECT_EQ(catalogue_points[4].position[1], -2000.0f);
    EXPECT_EQ(catalogue_points[4].position[2], 3000.0f);
    EXPECT_EQ(catalogue_points[4].colour[3], 255);
    for (int i = 0; i < catalogue_bodies; ++i) {
        EXPECT_EQ(catalogue_points[static_cast<std::size_t>(i)].position[0], static_cast<float>(body_table[i + 1].position.x));
    }
    // and a body with no place now (its set decayed, its edited elements describe no orbit) is
    // not drawn, nor its point
    body_unplaced[8] = true;
    place_catalogue(epoch_seconds + 32.0, epoch_seconds + 48.0);
    EXPECT_EQ(catalogue_points[7].colour[3], 0);
    EXPECT_EQ(catalogue_points[6].colour[3], 255);
}

TEST_F(CatalogueMotionTest, TheChosenSatelliteSaysWhereItIs)
{
    load(200);
    start_catalogue_motion(epoch_seconds);
    EXPECT_EQ(selected_catalogue_fix(epoch_seconds).index, -1);

    choose_catalogue_index(150);
    place_catalogue(epoch_seconds + 60.0, epoch_seconds + 76.0);
    const CatalogueFix fix = selected_catalogue_fix(epoch_seconds + 60.0);
    EXPECT_EQ(fix.index, 150);
    ASSERT_EQ(fix.result, Sgp4Result::Ok);
    const CataloguePoint& point = catalogue_points[150];
    EXPECT_NEAR(fix.scene_km.x, point.position[0], 0.01);
    EXPECT_NEAR(fix.scene_km.y, point.position[1], 0.01);
    EXPECT_NEAR(fix.scene_km.z, point.position[2], 0.01);
    const double speed = std::hypot(fix.teme_km_s.x, fix.teme_km_s.y, fix.teme_km_s.z);
    EXPECT_GT(speed, 1.0);
    EXPECT_LT(speed, 11.0);
    EXPECT_EQ(fix.epoch_seconds, epoch_seconds);
    // GEN-L-00150 goes round 13.045 times a day
    EXPECT_NEAR(fix.period_seconds, 86400.0 / 13.045, 0.01);
    // elsewhere on its orbit, as the model puts it
    Vector3 later;
    ASSERT_TRUE(place_catalogue_satellite_at(150, epoch_seconds + 3600.0, later));
    float want[3];
    ASSERT_TRUE(expected_point(150, epoch_seconds + 3600.0, want));
    EXPECT_NEAR(later.x, want[0], 0.01);

    // The choice stands while the selected body does; one of the first thirty is its body.
    const std::uint64_t revision = catalogue_choice_revision();
    selected_body = 6;
    EXPECT_EQ(selected_catalogue_fix(epoch_seconds).index, -1);
    choose_catalogue_index(5);
    EXPECT_EQ(selected_catalogue_fix(epoch_seconds).index, 5);
    EXPECT_NE(catalogue_choice_revision(), revision);
    // a new catalogue drops the choice
    load(10);
    EXPECT_EQ(catalogue_selection, -1);
}

TEST_F(CatalogueMotionTest, AnEmptyCatalogueStopsTheMotion)
{
    load(100);
    start_catalogue_motion(epoch_seconds);
    place_catalogue(epoch_seconds + 16.0, epoch_seconds + 32.0);  // leaves a job in hand
    replace_catalogue({});
    start_catalogue_motion(epoch_seconds);
    EXPECT_TRUE(catalogue_points.empty());
    EXPECT_EQ(catalogue_models_ready(), 0u);
    place_catalogue(epoch_seconds + 48.0, epoch_seconds + 64.0);
    EXPECT_TRUE(catalogue_points.empty());
}

// ---- The view of a TLE file ----

TEST(CatalogueView, SetsTheModelRefusesTakeNoPartInTheViewsFit)
{
    restore_start_state();
    const std::string iss = "ISS\n1 25544U 98067A   18184.80969102  .00001614  00000-0  31745-4 0  9993\n"
                            "2 25544  51.6414 295.8524 0003435 262.6267 204.2868 15.54005638121106\n";
    // the station's set with another mean motion (revolutions a day, columns 53 - 63)
    const auto going_round = [](const char* name, const char* mean_motion) {
        const std::string line2 = "2 25544  51.6414 295.8524 0003435 262.6267 204.2868 " + std::string(mean_motion) + "121106";
        return std::string(name) + "\n" +
               tle_generator::with_checksum("1 25544U 98067A   18184.80969102  .00000000  00000-0  00000-0 0  999") +
               "\n" + tle_generator::with_checksum(line2.substr(0, 68)) + "\n";
    };
    struct Case {
        std::string file;
        double least, most;  // the view distance, km
    };
    const Case cases[] = {
        // a mean motion of 1e-8 would reach 20 million km: the model refuses it
        {iss + going_round("SLOW", " 0.00000001"), 60000.0, 60000.0},
        // a set it places reaches 910,000 km: the view takes it in
        {iss + going_round("FAR", " 0.01000000"), 2.0e6, 2.2e6},
    };
    set_catalogue_orbit_check(sgp4_places_elements);
    for (const Case& c : cases) {
        ASSERT_EQ(read_tle_file(c.file).count, 3);
        EXPECT_GE(view_distance, c.least);
        EXPECT_LE(view_distance, c.most);
    }
    set_catalogue_orbit_check(nullptr);
    // Whatever a set reaches, the fit is a view the frame can draw.
    ASSERT_EQ(read_tle_file(cases[0].file).count, 3);
    EXPECT_EQ(view_distance, 5.0e6);
    restore_start_state();
}

// ---- Classes and Find ----

TEST(Catalogue, OrbitClassesGoByPeriodAndEccentricity)
{
    struct Case {
        double mean_motion, eccentricity;
        OrbitClass expected;
    };
    for (const Case& c : {Case{15.5, 0.0003, OrbitClass::Low}, Case{11.25, 0.01, OrbitClass::Low},
                          Case{11.2, 0.01, OrbitClass::Medium}, Case{2.0, 0.005, OrbitClass::Medium},
                          Case{1.0027, 0.0002, OrbitClass::Geostationary}, Case{0.9, 0.1, OrbitClass::Geostationary},
                          Case{1.1, 0.0, OrbitClass::Geostationary}, Case{0.5, 0.05, OrbitClass::Medium},
                          Case{2.0056, 0.72, OrbitClass::HighlyEccentric}, Case{15.0, 0.25, OrbitClass::HighlyEccentric},
                          Case{1.0, 0.3, OrbitClass::HighlyEccentric}}) {
        TleRecord r;
        r.mean_motion = c.mean_motion;
        r.eccentricity = c.eccentricity;
        EXPECT_EQ(orbit_class_of(r), c.expected) << c.mean_motion << " " << c.eccentricity;
    }
}

TEST(Catalogue, FindTakesANumberThenTheBeginningOfANameThenAnyPartOfIt)
{
    restore_start_state();
    const std::string file = "ISS (ZARYA)\n1 25544U 98067A   18184.80969102  .00001614  00000-0  31745-4 0  9993\n"
                             "2 25544  51.6414 295.8524 0003435 262.6267 204.2868 15.54005638121106\n" +
                             tle_generator::file_of(60, 26, 354.5);
    ASSERT_GT(read_tle_file(file).count, 0);
    ASSERT_EQ(catalogue.size(), 61u);
    struct Case {
        const char* text;
        int expected;
    };
    for (const Case& c : {Case{"25544", 0}, Case{" 25544 ", 0}, Case{"10001", 1}, Case{"010001", 1},
                          Case{"A0000", 20}, Case{"A0002", 60}, Case{"100000", 20}, Case{"iss", 0}, Case{"ZARYA", 0},
                          Case{"gen-g", 16}, Case{"GEN-E-00039", 40}, Case{"-E-", 19}, Case{"00057", 58},
                          Case{"NOSUCH", -1}, Case{"", -1}, Case{"   ", -1}, Case{"99999", -1}, Case{"I0001", -1},
                          // zeros padded past nine characters count for no more than a few
                          Case{"0000025544", 0}, Case{" 000000000000000010001", 1}, Case{"0000000000", -1}}) {
        EXPECT_EQ(find_catalogue_satellite(c.text), c.expected) << '"' << c.text << '"';
    }
    EXPECT_EQ(read_catalogue_number_text("Z9999"), 339999);
    EXPECT_EQ(read_catalogue_number_text("A00001"), -1);
    EXPECT_EQ(read_catalogue_number_text("12ab"), -1);
    EXPECT_EQ(read_catalogue_number_text("000000000000"), 0);
    EXPECT_EQ(read_catalogue_number_text("0A0001"), -1);      // a zero before the Alpha-5 letter
    EXPECT_EQ(read_catalogue_number_text("1000000000"), -1);  // ten digits that are no padding
    restore_start_state();
}

}  // namespace
