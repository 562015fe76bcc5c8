// SPDX-License-Identifier: MIT
// The SGP4 motion model against the published verification set, and the strict reader of the
// two element lines it starts from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "model/maths.h"
#include "model/scene.h"
#include "model/tle_lines.h"
#include "orbit/kepler.h"
#include "orbit/sgp4.h"
#include "orbit/sgp4_terms.h"
#include "tests/support/sgp4_verification.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace sgp4_verification;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// the station's set of 2018, used where any good set will do
const char* const station_line1 = "1 25544U 98067A   18184.80969102  .00001614  00000-0  31745-4 0  9993";
const char* const station_line2 = "2 25544  51.6414 295.8524 0003435 262.6267 204.2868 15.54005638121106";

// The checks here are EXPECT because gtest's ASSERT macros need a function returning void. A
// failed read is therefore reported with both lines, and the caller still goes on with the record
// as it stands.
TleRecord read_or_fail(const std::string& line1, const std::string& line2)
{
    TleRecord r;
    TleProblem why;
    EXPECT_TRUE(read_tle_lines(line1, line2, r, why)) << why.text << "\n" << line1 << "\n" << line2;
    return r;
}

// ---------------------------------------------------------------------------------------------
// The verification set

TEST(Sgp4Verification, EveryPublishedRunWithinOneMetreAndItsFailuresAtTheSameTimes)
{
    const std::vector<VerificationSet> sets = read_sets();
    const std::vector<ExpectedRun> runs = read_expected();
    ASSERT_EQ(sets.size(), 33u);
    ASSERT_EQ(runs.size(), sets.size());

    double worst_position = 0.0, worst_velocity = 0.0;
    int rows_compared = 0;
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const VerificationSet& set = sets[k];
        const ExpectedRun& run = runs[k];
        SCOPED_TRACE("catalogue number " + std::to_string(set.catalogue));
        ASSERT_EQ(run.catalogue, set.catalogue);
        const std::vector<double> times = schedule(set);
        ASSERT_LE(run.rows.size(), times.size());

        Sgp4Model model;
        const Sgp4Result init = sgp4_init(read_or_fail(set.line1, set.line2), model);
        if (init != Sgp4Result::Ok) {
            // The published run failed at its epoch too: it printed only the epoch row, with
            // what its output held before, and nothing after.
            EXPECT_EQ(run.rows.size(), 1u) << sgp4_result_text(init);
            std::printf("catalogue %5d: refused at its epoch: %s\n", set.catalogue, sgp4_result_text(init));
            continue;
        }
        for (std::size_t i = 0; i < run.rows.size(); ++i) {
            const ExpectedRow& row = run.rows[i];
            ASSERT_NEAR(times[i], row.minutes, 1e-6);
            Vector3 r, v;
            const Sgp4Result result = sgp4_propagate(model, times[i], r, v);
            ASSERT_EQ(result, Sgp4Result::Ok) << "at " << times[i] << " min: " << sgp4_result_text(result);
            const double dr = vec3_distance(r, row.r);
            const double dv = vec3_distance(v, row.v);
            EXPECT_LT(dr, 1e-3) << "position at " << times[i] << " min, km";
            EXPECT_LT(dv, 1e-6) << "velocity at " << times[i] << " min, km/s";
            worst_position = std::max(worst_position, dr);
            worst_velocity = std::max(worst_velocity, dv);
            ++rows_compared;
        }
        if (run.rows.size() < times.size()) {
            const double t = times[run.rows.size()];
            Vector3 r{1, 2, 3}, v{4, 5, 6};
            const Sgp4Result result = sgp4_propagate(model, t, r, v);
            EXPECT_NE(result, Sgp4Result::Ok) << "the published run stops at " << t << " min";
            EXPECT_EQ(r.x, 1.0);
            EXPECT_EQ(v.z, 6.0);
            std::printf("catalogue %5d: fails at %.7f min: %s\n", set.catalogue, t, sgp4_result_text(result));
        }
    }
    std::printf("%d rows compared; worst position %.3g mm, worst velocity %.3g mm/s\n", rows_compared,
                worst_position * 1e6, worst_velocity * 1e6);
}

// ---------------------------------------------------------------------------------------------
// The model's own guards

Sgp4Model station_model()
{
    Sgp4Model model;
    EXPECT_EQ(sgp4_init(read_or_fail(station_line1, station_line2), model), Sgp4Result::Ok);
    return model;
}

TEST(Sgp4Model, IsAPlainValueThatCopiesWhole)
{
    // Being trivially copyable means that plain assignment, or a byte copy, carries the whole
    // state, with no pointer fix-up or destructor involved.
    static_assert(std::is_trivially_copyable_v<Sgp4Model>);
    const Sgp4Model original = station_model();
    Sgp4Model copies[2];
    copies[1] = original;
    Vector3 r1, v1, r2, v2;
    ASSERT_EQ(sgp4_propagate(original, 95.5, r1, v1), Sgp4Result::Ok);
    ASSERT_EQ(sgp4_propagate(copies[1], 95.5, r2, v2), Sgp4Result::Ok);
    // The bytes are compared rather than the values, so the copy has to give bit-identical
    // results, down to the sign of a zero.
    EXPECT_EQ(std::memcmp(&r1, &r2, sizeof r1), 0);
    EXPECT_EQ(std::memcmp(&v1, &v2, sizeof v1), 0);
}

TEST(Sgp4Model, RefusesElementsWithoutAnOrbit)
{
    const TleRecord good = read_or_fail(station_line1, station_line2);
    struct Case {
        const char* what;
        // A pointer to member lets one table name the field to spoil. Each case starts again from
        // the good record, so a refusal can be put down to that single change.
        double TleRecord::*field;
        double value;
    };
    const Case cases[] = {
        {"eccentricity 1", &TleRecord::eccentricity, 1.0},
        {"negative eccentricity", &TleRecord::eccentricity, -0.1},
        {"mean motion 0", &TleRecord::mean_motion, 0.0},
        {"negative mean motion", &TleRecord::mean_motion, -15.0},
        {"inclination past 180 degrees", &TleRecord::inclination, 180.5},
        {"NaN inclination", &TleRecord::inclination, nan},
        {"infinite drag term", &TleRecord::bstar, inf},
        {"NaN epoch", &TleRecord::epoch_days_since_1970, nan},
    };
    for (const Case& c : cases) {
        TleRecord r = good;
        r.*c.field = c.value;
        Sgp4Model model;
        EXPECT_EQ(sgp4_init(r, model), Sgp4Result::InvalidElements) << c.what;
    }
    // a mean motion so high that the orbit lies inside the Earth: refused at its epoch, and the
    // refused model, like an empty one, places nothing afterwards
    TleRecord inside = good;
    // At 40 revolutions a day the period is 36 minutes, which by Kepler's third law means a
    // semi-major axis near 3600 km, well under the Earth's radius of about 6378 km. The elements
    // are well formed, hence Decayed and not InvalidElements.
    inside.mean_motion = 40.0;
    Sgp4Model refused;
    EXPECT_EQ(sgp4_init(inside, refused), Sgp4Result::Decayed);
    const Sgp4Model empty{};
    // The cast gives both list entries the type const Sgp4Model*. Without it the two pointer types
    // differ and the list's element type cannot be deduced.
    for (const Sgp4Model* model : {static_cast<const Sgp4Model*>(&refused), &empty}) {
        Vector3 r{1, 2, 3}, v{4, 5, 6};
        EXPECT_EQ(sgp4_propagate(*model, 10.0, r, v), Sgp4Result::NotInitialised);
        EXPECT_EQ(r.z, 3.0);
        EXPECT_EQ(v.y, 5.0);
    }
}

TEST(Sgp4Model, TimesOutOfRangeLeaveTheOutputsAlone)
{
    const Sgp4Model model = station_model();
    // One percent past each end tests the bound itself. NaN needs its own case because it compares
    // false with everything, so a test such as t > limit does not catch it.
    for (double t : {nan, inf, -inf, sgp4_max_minutes * 1.01, -sgp4_max_minutes * 1.01}) {
        Vector3 r{1, 2, 3}, v{4, 5, 6};
        EXPECT_EQ(sgp4_propagate(model, t, r, v), Sgp4Result::TimeOutOfRange) << t;
        EXPECT_EQ(r.y, 2.0);
        EXPECT_EQ(v.x, 4.0);
    }
}

// A resonant orbit is integrated in 720-minute steps from its epoch. Far from it every call
// used to integrate the whole way again; it now goes on from the state the last call kept
// (or from the checkpoint behind it when time runs back), and answers as a fresh copy of the
// model, which integrates from the epoch, does: to the bit.
TEST(Sgp4Model, AResonantOrbitGoesOnFromItsLastStateAndAnswersAsOneFromTheEpoch)
{
    constexpr double step = 720.0;  // minutes
    constexpr double thirty_years = 30 * 365.25 * 1440.0;
    for (const int catalogue : {9880, 28626}) {  // 12-hour and 24-hour resonance
        SCOPED_TRACE("catalogue number " + std::to_string(catalogue));
        Sgp4Model model;
        for (const VerificationSet& set : read_sets()) {
            if (set.catalogue == catalogue) {
                ASSERT_EQ(sgp4_init(read_or_fail(set.line1, set.line2), model), Sgp4Result::Ok);
            }
        }
        ASSERT_NE(model.deep.resonance, 0);
        const Sgp4Model fresh = model;
        // out, on and back a little (within the checkpoint), back past it, across the epoch,
        // and out again the other way
        const double times[] = {thirty_years, thirty_years + 1.5, thirty_years + 3 * step + 7, thirty_years - 2 * step,
                                thirty_years - 300 * step, thirty_years - 300 * step + 1, 10.0, -10.0,
                                -thirty_years, -thirty_years - 5 * step, 0.0, thirty_years + 4 * step};
        for (const double t : times) {
            Vector3 r, v;
            const Sgp4Result result = sgp4_propagate(model, t, r, v);
            Sgp4Model from_epoch = fresh;
            Vector3 r0, v0;
            ASSERT_EQ(sgp4_propagate(from_epoch, t, r0, v0), result) << t;
            EXPECT_EQ(std::memcmp(&r, &r0, sizeof r), 0) << "position at " << t << " min";
            EXPECT_EQ(std::memcmp(&v, &v0, sizeof v), 0) << "velocity at " << t << " min";
            // The state kept is the whole step short of t; the checkpoint, at a multiple of 64
            // steps, is the state the integration from the epoch reaches there.
            const Sgp4ResonanceState& last = model.deep.resonance_last;
            EXPECT_EQ(last.atime, std::copysign(std::floor(std::fabs(t) / step) * step, t)) << t;
            EXPECT_EQ(std::memcmp(&last, &from_epoch.deep.resonance_last, sizeof last), 0) << t;
            const Sgp4ResonanceState& checkpoint = model.deep.resonance_checkpoint;
            EXPECT_EQ(std::fmod(checkpoint.atime, 64 * step), 0.0) << t;
            Sgp4Model to_checkpoint = fresh;
            sgp4_propagate(to_checkpoint, checkpoint.atime, r0, v0);
            EXPECT_EQ(std::memcmp(&checkpoint, &to_checkpoint.deep.resonance_last, sizeof checkpoint), 0) << t;
        }
    }
}

// At the ends of the time range every kind of orbit gives a result that is either a position
// or a failure, never NaN, and a resonant one is integrated within its bound.
TEST(Sgp4Model, TheEndsOfTheTimeRangeGiveAFiniteAnswer)
{
    const char* const sets[][2] = {
        {station_line1, station_line2},
        {"1 28626U 05008A   18020.50190044 -.00000269  00000-0  00000+0 0  9998",
         "2 28626   0.0191 301.3919 0002426 153.0283 171.2290  1.00271105 47560"},
        {"1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
         "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656"},
    };
    // The three sets differ in mean motion: 15.54 revolutions a day is a low orbit, 1.0027 keeps
    // pace with the Earth's rotation, and 2.0049 with eccentricity 0.69 is an eccentric half-day
    // orbit. The last two are the near-resonant ones.
    for (const auto& set : sets) {
        Sgp4Model model;
        ASSERT_EQ(sgp4_init(read_or_fail(set[0], set[1]), model), Sgp4Result::Ok);
        for (double t : {sgp4_max_minutes, -sgp4_max_minutes}) {
            Vector3 r, v;
            if (sgp4_propagate(model, t, r, v) == Sgp4Result::Ok) {
                // Adding the six components tests them in one go: a NaN or an infinity in one of
                // them cannot be cancelled by the others.
                EXPECT_TRUE(std::isfinite(r.x + r.y + r.z + v.x + v.y + v.z)) << set[0];
            }
        }
    }
}

// Element sets from anywhere in the ranges the line columns can hold, at times from anywhere in
// the model's range: every answer is a finite position or a failure that leaves the outputs be.
TEST(Sgp4Model, AnyElementsGiveAFinitePositionOrAFailure)
{
    // The fixed seed makes the draws repeat, so a failing case can be reproduced. Adding or
    // reordering draws changes all the elements that follow.
    std::mt19937_64 random(20061);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const TleRecord base = read_or_fail(station_line1, station_line2);
    int placed = 0, refused = 0;
    for (int k = 0; k < 4000; ++k) {
        TleRecord r = base;
        // Every fifth orbit takes its eccentricity evenly from 0 to just under 1. The others use a
        // fourth power, which crowds them towards circular orbits: a draw of 0.5 becomes 0.0625.
        r.eccentricity = k % 5 == 0 ? 0.9999999 * unit(random) : std::pow(unit(random), 4.0);
        // Every third orbit spans the whole 99.99999999 that the column can hold, and many of
        // those are too fast to exist. The rest lie between 0.5 and 17.5 revolutions a day.
        r.mean_motion = k % 3 == 0 ? 99.99999999 * unit(random) : 0.5 + 17.0 * unit(random);
        // The first factor gives the sign and the power gives the scale, from 1e-8 up to 10, so
        // small and large drag terms both occur and the size stays below 5.
        r.bstar = (unit(random) - 0.5) * std::pow(10.0, 9.0 * unit(random) - 8.0);
        r.inclination = 180.0 * unit(random);
        r.raan = 360.0 * unit(random);
        r.arg_perigee = 360.0 * unit(random);
        r.mean_anomaly = 360.0 * unit(random);
        Sgp4Model model;
        if (sgp4_init(r, model) != Sgp4Result::Ok) {
            ++refused;
            continue;
        }
        // The first three times lie within 10000 minutes of the epoch, about seven days either
        // way; the fourth is drawn from the full range.
        for (int j = 0; j < 4; ++j) {
            // mostly within a few days, sometimes at the far ends of the range
            const double t = j == 3 ? (unit(random) - 0.5) * 2.0 * sgp4_max_minutes : (unit(random) - 0.5) * 2e4;
            Vector3 position{1, 2, 3}, velocity{4, 5, 6};
            if (sgp4_propagate(model, t, position, velocity) == Sgp4Result::Ok) {
                ++placed;
                ASSERT_TRUE(std::isfinite(position.x + position.y + position.z + velocity.x + velocity.y + velocity.z));
                // A result of Ok also promises a place no lower than 6378.135 km from the centre,
                // the Earth's equatorial radius in the model. Anything lower has to be reported as
                // a failure.
                ASSERT_GE(std::sqrt(position.x * position.x + position.y * position.y + position.z * position.z), 6378.135);
            } else {
                ASSERT_EQ(position.y, 2.0);
                ASSERT_EQ(velocity.z, 6.0);
            }
        }
    }
    // both outcomes are common: the draw reaches well inside and well outside the model's range
    EXPECT_GT(placed, 1000);
    EXPECT_GT(refused, 100);
}

// The model's own sines, cosines and arc tangents against the library's, over every quadrant,
// the reduction's edges and the points where the arc tangent changes its reduction.
TEST(Sgp4Model, ItsSinesCosinesAndArcTangentsAgreeWithTheLibrary)
{
    using namespace sgp4_terms;
    double worst_sin_cos = 0.0, worst_turn = 0.0, worst_atan = 0.0;
    for (int i = -200000; i <= 200000; ++i) {
        // multiples of 2^-7 and 2^-12, so that x + delta is exact: -1562 to 1562 radians, and
        // turns of -0.24 to 0.24, every length of turn
        const double x = i / 128.0;
        const double delta = (i % 1000) / 4096.0;
        const SinCos sc = sin_cos(x);
        worst_sin_cos = std::max({worst_sin_cos, std::fabs(sc.s - std::sin(x)), std::fabs(sc.c - std::cos(x))});
        // The sine and cosine of x + delta come from those already found for x, so this measures
        // the error of both steps together. That is why its limit is twice that of sin_cos alone.
        const SinCos t = turned(sc, delta);
        worst_turn = std::max({worst_turn, std::fabs(t.s - std::sin(x + delta)), std::fabs(t.c - std::cos(x + delta))});
        // The angle runs to 24.6 radians either way, nearly four turns. Scaling z by 0.4 to 1.6
        // takes the points off the unit circle, so the arc tangent meets ratios other than those
        // of a plain sine and cosine.
        const double y = std::sin(i * 0.000123), z = std::cos(i * 0.000123) * (1.0 + (i % 7) * 0.1);
        worst_atan = std::max(worst_atan, std::fabs(arc_tangent(y, z) - std::atan2(y, z)));
    }
    EXPECT_LT(worst_sin_cos, 4e-16);
    EXPECT_LT(worst_turn, 8e-16);
    EXPECT_LT(worst_atan, 8e-16);
    for (double x : {0.0, -0.0, 1e6 * 0.999, -1e6 * 0.999, 1e7, -3e9, pi / 4, -pi / 4, 3 * pi / 4})
        EXPECT_NEAR(sin_cos(x).s, std::sin(x), 4e-16 * std::max(1.0, std::fabs(x) * 1e-10)) << x;
    // The sign of a zero decides the side of the cut: atan2(0, -1) is pi but atan2(-0, -1) is -pi.
    // These edge cases have to match the library exactly, without a tolerance.
    const double zeros_and_ends[][2] = {{0.0, 1.0}, {-0.0, 1.0}, {0.0, -1.0}, {-0.0, -1.0}, {1.0, 0.0},
                                        {-1.0, -0.0}, {0.0, 0.0}, {1.0, 1.0}, {-1.0, -1.0}, {1e-300, 1.0}, {inf, 1.0}};
    for (const auto& p : zeros_and_ends)
        EXPECT_EQ(arc_tangent(p[0], p[1]), std::atan2(p[0], p[1])) << p[0] << ", " << p[1];
    // NaN gets its own check because it is unequal even to itself, so the equality test above
    // would fail on a correct answer.
    EXPECT_TRUE(std::isnan(arc_tangent(nan, 1.0)));
}

// ---------------------------------------------------------------------------------------------
// The line reader

TEST(TleLines, ReadsEveryFieldByItsColumns)
{
    struct Case {
        const char* what;
        std::string line1, line2;
        TleRecord expected;
    };
    TleRecord station;
    station.catalogue_number = 25544;
    station.epoch_year = 18;
    station.epoch_day = 184.80969102;
    // Day numbers in the set start at 1, so January 1 is day 1 and one day comes off: 184.80969102
    // adds 183.80969102 to the day number of the new year.
    station.epoch_days_since_1970 = 17532.0 + 183.80969102;  // 2018-01-01 is day 17532
    station.ndot = 0.00001614;
    station.nddot = 0.0;
    // The column reads 31745-4, with the decimal point understood before the digits and the last
    // two characters as a power of ten: 0.31745 times 1e-4.
    station.bstar = 0.31745e-4;
    station.inclination = 51.6414;
    station.raan = 295.8524;
    // The eccentricity column has no decimal point either; 0003435 stands for 0.0003435.
    station.eccentricity = 0.0003435;
    station.arg_perigee = 262.6267;
    station.mean_anomaly = 204.2868;
    // The line ends in 15.54005638121106 with no space between fields. The mean motion stops after
    // eight decimals; the digits after it are the revolution number and the checksum.
    station.mean_motion = 15.54005638;

    TleRecord decaying;  // negative first derivative, signed second derivative and drag term
    decaying.catalogue_number = 16925;
    decaying.epoch_year = 6;
    decaying.epoch_day = 151.67415771;
    decaying.epoch_days_since_1970 = 13149.0 + 150.67415771;  // 2006-01-01 is day 13149
    decaying.ndot = 0.02550794;
    decaying.nddot = -0.30915e-6;
    decaying.bstar = 0.18784e-3;
    decaying.inclination = 62.0906;
    decaying.raan = 295.0239;
    decaying.eccentricity = 0.5596327;
    decaying.arg_perigee = 245.1593;
    decaying.mean_anomaly = 47.9690;
    decaying.mean_motion = 4.88511875;

    TleRecord old = station;  // 57 is 1957: the first year of the two-digit rule
    old.epoch_year = 57;
    old.epoch_days_since_1970 = -4748.0 + 183.80969102;  // 1957-01-01 is day -4748
    TleRecord late = station;  // 56 is 2056: the last
    late.epoch_year = 56;
    late.epoch_days_since_1970 = 31411.0 + 183.80969102;  // 2056-01-01 is day 31411
    TleRecord negative_drag = station;
    negative_drag.bstar = -0.13525e-3;
    negative_drag.ndot = -0.00001614;

    const std::string l1 = station_line1, l2 = station_line2;
    const auto mended = [](std::string line) { return with_mended_checksum(line); };
    // Edits replace text of equal length so that later columns stay put. The year cases swap the
    // two characters at index 18, and the drag case puts 28 characters in place of columns 34 to
    // 61. The checksum is then mended, or the reader would refuse the line.
    const Case cases[] = {
        {"the station's set", l1, l2, station},
        {"signed derivatives and drag", "1 16925U 86065D   06151.67415771  .02550794 -30915-6  18784-3 0  4486",
         "2 16925  62.0906 295.0239 5596327 245.1593  47.9690  4.88511875148616", decaying},
        {"carriage returns and trailing spaces", l1 + "   \r", l2 + "\r\n", station},
        {"columns past 69 ignored", l1, l2 + "      0.0      1440.0", station},
        {"year 57", mended(l1.substr(0, 18) + "57" + l1.substr(20)), l2, old},
        {"year 56", mended(l1.substr(0, 18) + "56" + l1.substr(20)), l2, late},
        {"negative drag", mended(l1.substr(0, 33) + "-.00001614  00000-0 -13525-3" + l1.substr(61)), l2,
         negative_drag},
    };
    for (const Case& c : cases) {
        TleRecord r;
        TleProblem why;
        ASSERT_TRUE(read_tle_lines(c.line1, c.line2, r, why)) << c.what << ": " << why.text;
        const TleRecord& e = c.expected;
        EXPECT_EQ(why.fault, TleFault::None);
        EXPECT_EQ(r.catalogue_number, e.catalogue_number) << c.what;
        EXPECT_EQ(r.epoch_year, e.epoch_year) << c.what;
        // every number exactly as its digits give it
        EXPECT_EQ(r.epoch_day, e.epoch_day) << c.what;
        EXPECT_NEAR(r.epoch_days_since_1970, e.epoch_days_since_1970, 1e-9) << c.what;
        // the same instant as the orbit file's Kepler placement takes from the same epoch
        Body body;
        // The orbit file packs year and day into one number, so year 18 and day 184.80969102
        // become 18184.80969102.
        body.epoch = r.epoch_year * 1000.0 + r.epoch_day;
        EXPECT_NEAR(r.epoch_days_since_1970, epoch_to_days(body, body.epoch_calendar), 1e-8) << c.what;
        EXPECT_EQ(r.ndot, e.ndot) << c.what;
        EXPECT_EQ(r.nddot, e.nddot) << c.what;
        EXPECT_EQ(r.bstar, e.bstar) << c.what;
        EXPECT_EQ(r.inclination, e.inclination) << c.what;
        EXPECT_EQ(r.raan, e.raan) << c.what;
        EXPECT_EQ(r.eccentricity, e.eccentricity) << c.what;
        EXPECT_EQ(r.arg_perigee, e.arg_perigee) << c.what;
        EXPECT_EQ(r.mean_anomaly, e.mean_anomaly) << c.what;
        EXPECT_EQ(r.mean_motion, e.mean_motion) << c.what;
    }
}

TEST(TleLines, RefusesBrokenLinesWithTheReason)
{
    struct Case {
        std::string line1, line2;
        TleFault fault;
        const char* text;
    };
    const std::string l1 = station_line1, l2 = station_line2;
    const auto mended = [](std::string line) { return with_mended_checksum(line); };
    // line with the columns [from, from + text) replaced, checksum mended
    const auto edited = [&](const std::string& line, std::size_t from, const std::string& text) {
        return mended(line.substr(0, from - 1) + text + line.substr(from - 1 + text.size()));
    };
    const Case cases[] = {
        {l1, l2.substr(0, 68) + "4", TleFault::BadChecksum, "bad checksum on line 2"},
        {l1.substr(0, 68) + "0", l2, TleFault::BadChecksum, "bad checksum on line 1"},
        {l1.substr(0, 68) + "x", l2, TleFault::BadChecksum, "bad checksum on line 1"},
        {l1.substr(0, 68), l2, TleFault::TooShort, "line 1 is too short"},
        {l1, "", TleFault::TooShort, "line 2 is too short"},
        {l2, l1, TleFault::WrongLineNumber, "line 1 does not begin with 1"},
        {l1, edited(l2, 1, "3"), TleFault::WrongLineNumber, "line 2 does not begin with 2"},
        {l1, edited(l2, 3, "25545"), TleFault::CatalogueMismatch, "the two lines name different catalogue numbers"},
        {edited(l1, 3, "2A544"), l2, TleFault::UnreadableField, "unreadable catalogue number"},
        {edited(l1, 21, "184.8O969102"), l2, TleFault::UnreadableField, "unreadable epoch day"},
        {edited(l1, 21, "   .80969102"), l2, TleFault::FieldOutOfRange, "epoch day out of range"},
        {edited(l1, 21, "367.00000000"), l2, TleFault::FieldOutOfRange, "epoch day out of range"},
        {edited(l1, 21, "  0.50000000"), l2, TleFault::FieldOutOfRange, "epoch day out of range"},
        {edited(l1, 34, "       inf"), l2, TleFault::UnreadableField, "unreadable first derivative of mean motion"},
        {edited(l1, 45, " 000x0-0"), l2, TleFault::UnreadableField, "unreadable second derivative of mean motion"},
        {edited(l1, 54, " 31745*4"), l2, TleFault::UnreadableField, "unreadable drag term"},
        {l1, edited(l2, 9, " 51.64.4"), TleFault::UnreadableField, "unreadable inclination"},
        {l1, edited(l2, 9, "  1e1   "), TleFault::UnreadableField, "unreadable inclination"},
        {l1, edited(l2, 18, "        "), TleFault::UnreadableField, "unreadable right ascension of the node"},
        {l1, edited(l2, 27, "-003435"), TleFault::UnreadableField, "unreadable eccentricity"},
        {l1, edited(l2, 35, "0x1A    "), TleFault::UnreadableField, "unreadable argument of perigee"},
        {l1, edited(l2, 44, "   nan  "), TleFault::UnreadableField, "unreadable mean anomaly"},
        {l1, edited(l2, 53, "15,54005638"), TleFault::UnreadableField, "unreadable mean motion"},
    };
    const TleRecord before = read_or_fail(l1, l2);
    for (const Case& c : cases) {
        TleRecord r = before;
        TleProblem why;
        EXPECT_FALSE(read_tle_lines(c.line1, c.line2, r, why)) << c.text;
        EXPECT_EQ(why.fault, c.fault) << c.text;
        EXPECT_STREQ(why.text, c.text);
        EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0) << "the record changed: " << c.text;
    }
}

TEST(TleLines, ReadsAlpha5CatalogueNumbersAndKeepsThemAsPublished)
{
    // both lines' columns 3 - 7 replaced, checksums mended (a letter counts 0 in the sum)
    const auto numbered = [](const std::string& number) {
        std::string l1 = station_line1, l2 = station_line2;
        l1.replace(2, 5, number);
        l2.replace(2, 5, number);
        return std::pair{with_mended_checksum(l1), with_mended_checksum(l2)};
    };
    struct Good {
        const char* columns;
        std::int32_t number;
        const char* text;
    };
    for (const Good& c : {Good{"A0001", 100001, "A0001"}, Good{"H9999", 179999, "H9999"},
                          Good{"J0000", 180000, "J0000"}, Good{"P1234", 231234, "P1234"},
                          Good{"Z9999", 339999, "Z9999"}, Good{"00005", 5, "00005"},
                          Good{"    5", 5, "5"}, Good{"99999", 99999, "99999"}}) {
        const auto [l1, l2] = numbered(c.columns);
        const TleRecord r = read_or_fail(l1, l2);
        EXPECT_EQ(r.catalogue_number, c.number) << c.columns;
        EXPECT_STREQ(r.catalogue_text, c.text);
    }
    // I and O are never letters of the form, lower case is not, and the four places after the
    // letter are digits
    for (const char* columns : {"I0001", "O0001", "a0001", "A 001", "AB001", "A001 ", " A001", "-0001"}) {
        const auto [l1, l2] = numbered(columns);
        TleRecord r;
        TleProblem why;
        EXPECT_FALSE(read_tle_lines(l1, l2, r, why)) << columns;
        EXPECT_STREQ(why.text, "unreadable catalogue number") << columns;
    }
    // the two lines must still name the same number, checksum and line numbers as before
    const auto [a1, a2] = numbered("A0001");
    TleRecord r;
    TleProblem why;
    EXPECT_FALSE(read_tle_lines(a1, numbered("B0001").second, r, why));
    EXPECT_EQ(why.fault, TleFault::CatalogueMismatch);
    // Adding one modulo 10 gives a digit that is sure to be wrong and still a digit, so 9 becomes
    // 0 and the length stays 69.
    EXPECT_FALSE(read_tle_lines(a1.substr(0, 68) + std::to_string((a1[68] - '0' + 1) % 10), a2, r, why));
    EXPECT_EQ(why.fault, TleFault::BadChecksum);
    EXPECT_FALSE(read_tle_lines(a2, a1, r, why));
    EXPECT_EQ(why.fault, TleFault::WrongLineNumber);
}

TEST(TleLines, ChecksumCountsDigitsAndMinusSigns)
{
    // Over the first 68 columns the digits, plus one for each minus sign, add up to 173, and the
    // last digit is 3. Letters, points and spaces add nothing.
    EXPECT_EQ(tle_checksum(station_line1), 3);
    EXPECT_EQ(tle_checksum(station_line2), 6);
    EXPECT_EQ(tle_checksum("1-2-"), 5);  // 1 + 1 + 2 + 1
    EXPECT_EQ(tle_checksum(""), 0);
}

}  // namespace
