// SPDX-License-Identifier: MIT
// The Earth's turning, geodetic places and the Sun, against published examples and an
// independent geodesy library's figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model/maths.h"
#include "model/calendar.h"
#include "orbit/geodetic.h"
#include "orbit/kepler.h"
#include "orbit/sidereal.h"
#include "orbit/sun.h"

namespace {

constexpr double degree = pi / 180.0;

// days since 1970 of a UTC date and time
double days_at(int year, int month, int day, int hour, int minute)
{
    return static_cast<double>(days_from_civil(year, month, day)) + (hour * 60.0 + minute) / 1440.0;
}

TEST(Sidereal, MatchesTheTextbookExampleAndTurnsAtTheSiderealRate)
{
    // Vallado, Fundamentals of Astrodynamics and Applications, example 3-5: 1992-08-20 12:14 UT1
    const double days = days_at(1992, 8, 20, 12, 14);
    EXPECT_NEAR(greenwich_sidereal(days) / degree, 152.578787810, 1e-6);
    // one solar day turns the Earth 360.98565 degrees
    const double turn = std::remainder(greenwich_sidereal(days + 1.0) - greenwich_sidereal(days), 2 * pi);
    EXPECT_NEAR(turn / degree, 0.98564734, 1e-6);
}

TEST(Sidereal, TheSceneAndTheEarthFixedFrameTurnIntoEachOther)
{
    const double seconds = days_at(2026, 12, 20, 14, 19) * seconds_per_day;
    const Vector3 fixed{1234.5, -6543.2, 2222.0};
    EXPECT_LT(vec3_distance(earth_fixed_of_scene(scene_of_earth_fixed(fixed, seconds), seconds), fixed), 1e-9);
    // the Earth's axis in the scene is where the scene puts the model frame's z axis
    const Vector3 axis = earth_fixed_of_scene(turned_by_obliquity(Vector3{0.0, 0.0, 1.0}), seconds);
    EXPECT_LT(vec3_distance(axis, Vector3{0.0, 0.0, 1.0}), 1e-15);
    // a quarter turn after the equinox passed Greenwich, Greenwich lies on the model frame's y axis
    const Vector3 greenwich = model_frame_of_earth_fixed(Vector3{1.0, 0.0, 0.0}, 90.0 * degree);
    EXPECT_LT(vec3_distance(greenwich, Vector3{0.0, 1.0, 0.0}), 1e-15);
}

struct GeodeticCase {
    double latitude_deg, longitude_deg, height_km;
    Vector3 fixed_km;  // as Skyfield's wgs84.latlon(...).itrs_xyz gives it
};

// Skyfield 1.45 (python3-skyfield), WGS-84
const GeodeticCase geodetic_cases[] = {
    {34.352496, 46.4464, 5085.22, {6524.836674998439, 6862.873770228116, 6448.296856007148}},
    {-33.9, 151.2, 0.058, {-4643.988213445314, 2553.0541250699544, -3537.2776971215762}},
    {89.999, 10.0, 400.0, {0.11687235214585372, 0.020607748982174875, 6756.752313209542}},
    {0.0, 0.0, 0.0, {6378.137, 0.0, 0.0}},
    {51.4778, -0.0015, 0.046, {3980.609859915325, -0.10421212246311765, 4966.860510871189}},
};

TEST(Geodetic, AgreesWithAnIndependentLibraryBothWays)
{
    for (const GeodeticCase& c : geodetic_cases) {
        const GeodeticPoint point{c.latitude_deg * degree, c.longitude_deg * degree, c.height_km};
        EXPECT_LT(vec3_distance(earth_fixed_of_geodetic(point), c.fixed_km), 1e-6) << c.latitude_deg;
        const GeodeticPoint back = geodetic_of_earth_fixed(c.fixed_km);
        EXPECT_NEAR(back.latitude / degree, c.latitude_deg, 1e-9) << c.latitude_deg;
        EXPECT_NEAR(back.longitude / degree, c.longitude_deg, 1e-9) << c.latitude_deg;
        EXPECT_NEAR(back.height, c.height_km, 1e-6) << c.latitude_deg;
    }
}

TEST(Geodetic, HoldsAtThePolesTheCentreAndFarOut)
{
    const GeodeticPoint pole = geodetic_of_earth_fixed(Vector3{0.0, 0.0, -7000.0});
    EXPECT_DOUBLE_EQ(pole.latitude, -pi / 2);
    EXPECT_NEAR(pole.height, 7000.0 - wgs84_polar_radius, 1e-9);
    const GeodeticPoint centre = geodetic_of_earth_fixed(Vector3{});
    EXPECT_EQ(centre.latitude, 0.0);
    EXPECT_NEAR(centre.height, -wgs84_equatorial_radius, 1e-9);
    // a geostationary height and the Moon's distance round-trip to the millimetre
    for (double height : {35786.0, 384400.0}) {
        const GeodeticPoint point{-12.5 * degree, 170.0 * degree, height};
        const GeodeticPoint back = geodetic_of_earth_fixed(earth_fixed_of_geodetic(point));
        EXPECT_NEAR(back.latitude, point.latitude, 1e-12);
        EXPECT_NEAR(back.height, height, 1e-6);
    }
}

TEST(Geodetic, TheQuickLatitudeKeepsToTheIteratedOneFromTheGroundToBeyondTheGeostationaryBelt)
{
    double worst = 0.0;
    for (double height : {-5.0, 0.0, 0.4, 420.0, 2000.0, 20200.0, 35786.0, 2 * 42164.0}) {
        for (int k = -90; k <= 90; ++k) {
            const double latitude = k * degree;
            const Vector3 fixed = earth_fixed_of_geodetic({latitude, 0.7, height});
            const double quick = geodetic_latitude_quick(fixed);
            worst = std::max(worst, std::fabs(quick - geodetic_of_earth_fixed(fixed).latitude));
        }
    }
    EXPECT_LT(worst / degree, 1e-6);
    EXPECT_DOUBLE_EQ(geodetic_latitude_quick(Vector3{0.0, 0.0, 7000.0}), pi / 2);
    EXPECT_DOUBLE_EQ(geodetic_latitude_quick(Vector3{0.0, 0.0, -7000.0}), -pi / 2);
    EXPECT_EQ(geodetic_latitude_quick(Vector3{}), 0.0);
}

TEST(Sun, StandsWhereTheSeasonsBegin)
{
    // the published times of the March equinox and June solstice of 2026 (to the minute)
    const Vector3 equinox = sun_direction(days_at(2026, 3, 20, 14, 46));
    EXPECT_NEAR(std::asin(equinox.z) / degree, 0.0, 0.02);
    EXPECT_NEAR(std::atan2(equinox.y, equinox.x) / degree, 0.0, 0.02);
    const Vector3 solstice = sun_direction(days_at(2026, 6, 21, 8, 24));
    EXPECT_NEAR(std::asin(solstice.z) / degree, 23.436, 0.02);
    EXPECT_NEAR(std::atan2(solstice.y, solstice.x) / degree, 90.0, 0.02);
    EXPECT_NEAR(std::hypot(std::hypot(solstice.x, solstice.y), solstice.z), 1.0, 1e-15);
    // perihelion of 2026, 3 January 17:16, at 0.983301 au
    EXPECT_NEAR(sun_distance(days_at(2026, 1, 3, 17, 16)) / astronomical_unit, 0.983301, 1e-4);
}

}  // namespace
