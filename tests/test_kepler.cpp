// SPDX-License-Identifier: MIT
// Kepler placement and the epoch conversion: orbit geometry, the century rule of the epoch,
// independence from the local time zone, and elements without a finite position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>

#include "model/maths.h"
#include "orbit/vector.h"
#include "model/orbit_file.h"
#include "model/scene.h"
#include "model/start_state.h"
#include "orbit/kepler.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr double mu = gravitational_constant * earth_mass * 1e-9;  // km^3 / s^2
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// days since 1970 the way the viewer hands them over, from seconds of the UTC clock
double days_of(std::int64_t seconds)
{
    return static_cast<double>(seconds) * (1.0 / 60.0) * (1.0 / 60.0) * (1.0 / 24.0);
}

Vector3 difference(const Vector3& a, const Vector3& b)
{
    return Vector3{a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector3 position_at(Body body, double t)
{
    propagate_kepler(body, t);
    return body.position;
}

double epoch_days(const Body& body)
{
    return epoch_to_days(body, body.epoch_calendar);
}

// the semi-major axis from Kepler's third law, computed independently of the placement
double semi_major_axis(double revolutions_per_day)
{
    const double period = 86400.0 / revolutions_per_day;
    return std::cbrt(mu * period * period / (4 * pi * pi));
}

// A body with every angle 0 and the given eccentricity, mean motion and epoch.
Body plain_orbit(double e, double n = 15.70692146755016, double epoch = 26354.5)
{
    Body b;
    b.omega = b.ohm = b.iota = b.M = 0.0;
    b.e = e;
    b.n = n;
    b.epoch = epoch;
    return b;
}

struct EpochCase {
    double epoch;
    double days;
};

class EpochToDays : public ::testing::TestWithParam<EpochCase> {};

// Expected days computed with a calendar library outside this program: the days from
// 1970-01-01 to 31 December of the year before, plus the day part.
TEST_P(EpochToDays, CountsFromTheStartOfTheRightCentury)
{
    Body b;
    b.epoch = GetParam().epoch;
    EXPECT_DOUBLE_EQ(epoch_days(b), GetParam().days) << "epoch " << GetParam().epoch;
}

INSTANTIATE_TEST_SUITE_P(
    CenturyRule, EpochToDays,
    ::testing::Values(EpochCase{99127.52951171, 10591 + 127.52951171},  // 1999
                      EpochCase{71001.0, 365.0},                         // 1971-01-01
                      EpochCase{26354.5, 20453 + 354.5},                 // 2026
                      EpochCase{5123.5, 12783 + 123.5},                  // 2005
                      EpochCase{0.0, 10956},                             // 2000, day 0
                      EpochCase{1366.25, 11322 + 366.25},                // 2001, day 366 is 2002-01-01
                      EpochCase{38001.0, 24836 + 1.0},                   // 2038, past 32-bit seconds
                      EpochCase{56001.0, 31410 + 1.0},                   // 2056, last of the 2000s
                      EpochCase{57001.0, -4749 + 1.0},                   // 1957, before 1970
                      EpochCase{100001.0, 10956 + 1.0},                  // 100 years since 1900
                      EpochCase{126354.5, 20453 + 354.5}));               // 2026 again, written 126

TEST(EpochToDays, EpochsWithoutADateGiveNaN)
{
    for (double epoch : {nan, inf, -inf, 1e20, -1e20}) {
        Body b;
        b.epoch = epoch;
        EXPECT_TRUE(std::isnan(epoch_days(b))) << epoch;
    }
}

TEST(Kepler, SampleOrbitStaysBetweenPerigeeAndApogee)
{
    const Body sample;  // construction values: a = 6734.97 km, e = 0.0007053
    const double t0 = epoch_days(sample);
    double lowest = inf, highest = 0.0;
    for (int i = 0; i < 400; ++i) {
        const double r = vec3_length(position_at(sample, t0 + i * (5500.76 / 86400.0) / 400));
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    EXPECT_NEAR(lowest, 6730.22, 0.01);
    EXPECT_NEAR(highest, 6739.72, 0.01);
}

TEST(Kepler, CirclesHaveTheRadiusOfThirdLaw)
{
    struct { double n, iota, ohm, omega, M; } cases[] = {
        {15.70692146755016, 51.6619, 191.9634, 79.4731, 280.7144},
        {1.00273781, 0.05, 80, 0, 10},  // geostationary
        {2.0, 63.4, 220, 270, 0},
    };
    for (const auto& c : cases) {
        Body b = plain_orbit(0.0, c.n);
        b.iota = c.iota;
        b.ohm = c.ohm;
        b.omega = c.omega;
        b.M = c.M;
        const double a = semi_major_axis(c.n);
        for (double dt : {0.0, 0.1, 0.37, 1234.5}) {
            EXPECT_NEAR(vec3_length(position_at(b, epoch_days(b) + dt)), a, a * 1e-12) << c.n;
            Vector3 element;
            ASSERT_TRUE(kepler_element_frame_position(b, epoch_days(b) + dt, element));
            EXPECT_NEAR(vec3_length(element), a, a * 1e-12);
        }
    }
    EXPECT_NEAR(semi_major_axis(15.70692146755016), 6734.97, 0.005);
}

TEST(Kepler, ZeroAnglesStartAtPerigeeOnTheXAxisAndTurnByTheObliquity)
{
    // The epoch 26354.5 is 2026-12-20 12:00 UTC, so with M = 0 the body is at perigee there.
    const Body b = plain_orbit(0.25);
    const double a = semi_major_axis(b.n);
    const double t = days_of((20807LL * 86400) + 43200);
    ASSERT_EQ(epoch_days(b), t);
    const Vector3 perigee = position_at(b, t);
    EXPECT_NEAR(perigee.x, a * 0.75, 1e-9 * a);
    EXPECT_NEAR(perigee.y, 0.0, 1e-9 * a);
    EXPECT_NEAR(perigee.z, 0.0, 1e-9 * a);

    // A quarter turn later on a circle the body is a along Q = (0, cos e, sin e), and in the
    // element frame along y.
    const Body circle = plain_orbit(0.0);
    const double quarter = t + 0.25 / circle.n;
    const Vector3 scene = position_at(circle, quarter);
    EXPECT_NEAR(scene.x, 0.0, 1e-9 * a);
    EXPECT_NEAR(scene.y, a * std::cos(obliquity), 1e-9 * a);
    EXPECT_NEAR(scene.z, a * std::sin(obliquity), 1e-9 * a);
    Vector3 element;
    ASSERT_TRUE(kepler_element_frame_position(circle, quarter, element));
    EXPECT_NEAR(element.x, 0.0, 1e-9 * a);
    EXPECT_NEAR(element.y, a, 1e-9 * a);
    EXPECT_NEAR(element.z, 0.0, 1e-9 * a);
}

TEST(Kepler, SceneFrameIsTheElementFrameTurnedAboutX)
{
    Body b;  // construction values: every angle nonzero
    const double t = 20000.3;
    Vector3 element;
    ASSERT_TRUE(kepler_element_frame_position(b, t, element));
    const Vector3 scene = position_at(b, t);
    const double c = std::cos(obliquity), s = std::sin(obliquity);
    EXPECT_DOUBLE_EQ(scene.x, element.x);
    EXPECT_NEAR(scene.y, c * element.y - s * element.z, 1e-9);
    EXPECT_NEAR(scene.z, s * element.y + c * element.z, 1e-9);
}

// An element named in a table.
enum class Element { omega, ohm, iota, M, e, n, epoch };

void set_element(Body& b, Element which, double value)
{
    switch (which) {
    case Element::omega: b.omega = value; break;
    case Element::ohm: b.ohm = value; break;
    case Element::iota: b.iota = value; break;
    case Element::M: b.M = value; break;
    case Element::e: b.e = value; break;
    case Element::n: b.n = value; break;
    case Element::epoch: b.epoch = value; break;
    }
}

double element(const Body& b, Element which)
{
    switch (which) {
    case Element::omega: return b.omega;
    case Element::ohm: return b.ohm;
    case Element::iota: return b.iota;
    case Element::M: return b.M;
    case Element::e: return b.e;
    case Element::n: return b.n;
    case Element::epoch: break;
    }
    return b.epoch;
}

TEST(Kepler, FullTurnsOfAnAngleGiveTheSamePosition)
{
    Body base;
    base.e = 0.3;
    const double t = 20000.7;
    const Vector3 expected = position_at(base, t);
    for (Element angle : {Element::omega, Element::ohm, Element::iota, Element::M}) {
        for (double turns : {1.0, -2.0, 10.0}) {
            Body b = base;
            set_element(b, angle, element(b, angle) + 360.0 * turns);
            const Vector3 got = position_at(b, t);
            // the anomaly is some 10^6 radians at t, whose last bit is 1e-10 radians, some
            // 1e-6 km along the orbit
            EXPECT_LT(vec3_length(difference(got, expected)), 1e-5) << turns << " turns";
        }
    }
}

TEST(Kepler, SolvesKeplersEquationByFiveFixedPointSteps)
{
    // With every angle 0 the element frame position is a (cos E - e, sqrt(1 - e^2) sin E, 0),
    // so E can be read back from it without knowing a: x / r = (cos E - e) / (1 - e cos E).
    auto eccentric_anomaly = [](double e, double A) {
        Body b = plain_orbit(e);
        b.M = A * 180.0 / pi;
        Vector3 p;
        EXPECT_TRUE(kepler_element_frame_position(b, epoch_days(b), p));
        EXPECT_GT(p.y, 0.0);  // both cases lie in the first half turn
        const double ratio = p.x / vec3_length(p);
        return std::acos((ratio + e) / (1 + e * ratio));
    };

    // e = 0.9, A = 3.0: the fifth iterate, not the root 3.0670
    const double E = eccentric_anomaly(0.9, 3.0);
    EXPECT_NEAR(E, 3.105894927050545, 1e-9);

    // e = 0.0007053: five steps reach the root
    const double near_circle = eccentric_anomaly(0.0007053, 1.0);
    EXPECT_NEAR(near_circle - 0.0007053 * std::sin(near_circle), 1.0, 1e-12);
}

TEST(Kepler, OneSecondApartGivesTheOrbitalVelocity)
{
    // The scene reset takes the difference of placements one second apart as the velocity.
    // At some 20000 days since 1970 the two times differ in their last few digits only, so the
    // difference must come from the epoch-relative time, not from two large angles.
    struct { double e, epoch; } cases[] = {
        {0.0, 24280.0},   // epoch near t
        // epoch 25 years before t: the anomaly is some 10^6 radians; e small enough for five
        // Kepler steps to reach the orbit itself (with e = 0.3 they leave 1e-4 of the speed)
        {0.0007053, 99127.52951171},
    };
    const std::int64_t now = 20000LL * 86400 + 12345;
    for (const auto& c : cases) {
        Body b = plain_orbit(c.e, 15.70692146755016, c.epoch);
        b.iota = 51.6;
        b.ohm = 120;
        b.omega = 33;
        const double a = semi_major_axis(b.n);
        const Vector3 before = position_at(b, days_of(now - 1));
        const Vector3 here = position_at(b, days_of(now));
        const Vector3 after = position_at(b, days_of(now + 1));
        const double r = vec3_length(here);
        const double vis_viva = std::sqrt(mu * (2 / r - 1 / a));  // km/s
        const double central = vec3_length(difference(after, before)) / 2;
        EXPECT_NEAR(central, vis_viva, vis_viva * 1e-6) << "e " << c.e;
        // the forward difference the reset uses, and the backward one, agree to the change of
        // velocity over one second (under 0.01 km/s at this height)
        const double forward = vec3_length(difference(after, here));
        const double backward = vec3_length(difference(here, before));
        EXPECT_NEAR(forward, vis_viva, 0.01);
        EXPECT_NEAR(backward, vis_viva, 0.01);
    }
}

TEST(Kepler, WritesOnlyThePositionAndRepeatsItself)
{
    Body b;
    b.motion = Integrated;
    b.velocity = Vector3{1, 2, 3};
    b.gravity_position = Vector3{4, 5, 6};
    b.trail[7] = Vector3{8, 9, 10};
    b.trail_head = 7;
    std::strcpy(b.name, "KEEP");
    Body before = b;

    propagate_kepler(b, 20000.5);
    const Vector3 first = b.position;
    EXPECT_GT(vec3_length(first), 6000.0);
    propagate_kepler(b, 20000.5);
    EXPECT_EQ(std::memcmp(&b.position, &first, sizeof first), 0);

    before.position = b.position;
    EXPECT_EQ(std::memcmp(&before, &b, sizeof b), 0);
}

struct Degenerate {
    const char* what;
    bool in_time;     // the case is in the time, not in an element
    Element element;
    double value;
};

class NoFinitePosition : public ::testing::TestWithParam<Degenerate> {};

TEST_P(NoFinitePosition, LeavesThePositionAsItWas)
{
    const Degenerate& c = GetParam();
    Body b;
    double t = 20000.5;
    if (c.in_time) t = c.value;
    else set_element(b, c.element, c.value);
    b.position = Vector3{1, 2, 3};
    propagate_kepler(b, t);
    EXPECT_EQ(b.position.x, 1.0);
    EXPECT_EQ(b.position.y, 2.0);
    EXPECT_EQ(b.position.z, 3.0);

    Vector3 out{4, 5, 6};
    EXPECT_FALSE(kepler_element_frame_position(b, t, out));
    EXPECT_EQ(out.x, 4.0);
    EXPECT_EQ(out.y, 5.0);
    EXPECT_EQ(out.z, 6.0);
}

INSTANTIATE_TEST_SUITE_P(
    Elements, NoFinitePosition,
    ::testing::Values(
        Degenerate{"n0", false, Element::n, 0.0},
        Degenerate{"nNegative", false, Element::n, -15.0},
        Degenerate{"nTiny", false, Element::n, 1e-300},  // a period beyond the range
        Degenerate{"nInfinite", false, Element::n, inf},
        Degenerate{"nNaN", false, Element::n, nan},
        Degenerate{"e1", false, Element::e, 1.0},
        Degenerate{"eAbove1", false, Element::e, 1.5},
        Degenerate{"eMinus1", false, Element::e, -1.0},
        Degenerate{"eNaN", false, Element::e, nan},
        Degenerate{"omegaNaN", false, Element::omega, nan},
        Degenerate{"ohmInfinite", false, Element::ohm, inf},
        Degenerate{"iotaMinusInfinity", false, Element::iota, -inf},
        Degenerate{"MNaN", false, Element::M, nan},
        Degenerate{"epochNaN", false, Element::epoch, nan},
        Degenerate{"epochYearUnheld", false, Element::epoch, 1e20},
        Degenerate{"tNaN", true, Element::n, nan},
        Degenerate{"tInfinite", true, Element::n, inf},
        Degenerate{"tHuge", true, Element::n, 1e307}),  // finite, but the anomaly overflows
    [](const ::testing::TestParamInfo<Degenerate>& param) { return std::string(param.param.what); });

// Sets TZ for the life of the object and puts back what it was.
class TimeZone {
public:
    explicit TimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ")) saved_ = old, had_ = true;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone()
    {
        if (had_) setenv("TZ", saved_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::string saved_;
    bool had_ = false;
};

// seconds that mktime gives for 2026-12-20 12:00 read as local time
std::time_t local_noon()
{
    std::tm noon{};
    noon.tm_year = 126;
    noon.tm_mon = 11;
    noon.tm_mday = 20;
    noon.tm_hour = 12;
    return std::mktime(&noon);
}

TEST(Kepler, ResultsDoNotDependOnTheLocalTimeZone)
{
    Body b;
    b.epoch = 26354.5;
    const double t = 20807.25;

    struct Result {
        double days;
        Vector3 position;
        std::time_t local;
    };
    auto run = [&](const char* zone) {
        TimeZone scope(zone);
        return Result{epoch_days(b), position_at(b, t), local_noon()};
    };
    // POSIX zone strings need no zone database: "JST-9" is 9 hours east of UTC.
    const Result utc = run("UTC0");
    const Result east = run("JST-9");
    const Result west = run("EST5EDT,M3.2.0,M11.1.0");

    // the zones really differ for the C library
    EXPECT_EQ(utc.local - east.local, 9 * 3600);
    EXPECT_EQ(west.local - utc.local, 5 * 3600);

    for (const Result* r : {&east, &west}) {
        EXPECT_EQ(r->days, utc.days);
        EXPECT_EQ(std::memcmp(&r->position, &utc.position, sizeof(Vector3)), 0);
    }
    EXPECT_EQ(utc.days, 20453 + 354.5);
}

}  // namespace

namespace {

// Four element sets of this century from the SGP4 verification set (SGP4-VER.TLE) of Vallado,
// Crawford, Hujsak and Kelso, "Revisiting Spacetrack Report #3", AIAA 2006-6753, each with the
// position that standard SGP4 gives at its epoch (tsince 0) in its TEME frame, in km, taken
// from the paper's verification output tcppver.out as shipped with the python-sgp4 package.
const char* const reference_sets =
    "DELTA-1-DEB\n"
    "1 06251U 62025E   06176.82412014  .00008885  00000-0  12808-3 0  3985\n"
    "2 06251  58.0579  54.0425 0030035 139.1568 221.1854 15.56387291  6774\n"
    "3 0 1 1 1 1 1\n"
    "CBERS-2\n"
    "1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836\n"
    "2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550\n"
    "3 0 1 1 1 1 1\n"
    "SL-12-DEB\n"
    "1 29238U 06022G   06177.28732010  .00766286  10823-4  13334-2 0   101\n"
    "2 29238  51.5595 213.7903 0202579  95.2503 267.9010 15.73823839  1061\n"
    "3 0 1 1 1 1 1\n"
    "MOLNIYA-2-14\n"
    "1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813\n"
    "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656\n"
    "3 0 1 1 1 1 1\n";

struct ReferencePosition {
    Vector3 teme;      // km, SGP4 at tsince 0
    double tolerance;  // km
};

// The placement is two-body motion from mean elements; SGP4 adds the effects of the Earth's
// oblateness (J2 and beyond), drag and, for the 12-hour orbit, the Moon and the Sun, with its own
// constants. At the epoch the two differ mainly by the short-periodic terms that separate mean
// from osculating elements, in low orbit about J2 (R/a)^2 a, some 10 km: measured 12.8, 15.1 and
// 11.7 km, so 25 km. For the Molniya orbit (e = 0.69) the five fixed Kepler steps stop 0.014 rad
// short of the root, some 340 km along the orbit, and a fully solved two-body position is still
// about 100 km from SGP4 there; measured 250.6 km, so 300 km.
const ReferencePosition references[] = {
    {{3988.31022699, 5498.96657235, 0.90055879}, 25.0},
    {{-2715.28237486, -6619.26436889, -0.01341443}, 25.0},
    {{-5566.59512819, -3789.75991159, 67.60382245}, 25.0},
    {{2349.89483350, -14785.93811562, 0.02119378}, 300.0},
};

TEST(KeplerReference, ElementFramePositionAtTheEpochAgreesWithSgp4)
{
    restore_start_state();
    TempDir dir;
    ASSERT_EQ(load_orbit_file(dir.write("reference.txt", reference_sets).c_str()), 4);
    for (int i = 0; i < 4; ++i) {
        const Body& b = body_table[i];
        const std::string name(b.name, strnlen(b.name, name_length));
        // The reader takes the epoch's year from the designator (1962 for 62025E), but at the
        // epoch itself the anomaly is M whatever the year.
        const double t = epoch_days(b);
        Vector3 p;
        ASSERT_TRUE(kepler_element_frame_position(b, t, p)) << name;
        const double miss = vec3_length(difference(p, references[i].teme));
        EXPECT_LT(miss, references[i].tolerance) << name;
    }
    restore_start_state();
}

}  // namespace
