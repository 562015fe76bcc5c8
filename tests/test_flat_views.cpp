// SPDX-License-Identifier: MIT
// The arithmetic of the views beside the globe, without a display: where the map lies in the
// window and a place on it, a footprint's outline and ground on the map, and where a direction in
// the sky lies on the polar plot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "orbit/geodetic.h"
#include "render/map_geometry.h"
#include "render/sky_view.h"

namespace {

constexpr double pi = std::numbers::pi;
constexpr double degree = pi / 180.0;

TEST(MapView, TheMapIsTheLargestTwoToOneRectangleCentredInTheWindow)
{
    struct Case {
        int width, height;
        double left, bottom, map_width;
    };
    // as wide as the window where it is at least half as tall, else as tall as the window
    // (in whole pixels and an even width)
    for (const Case& c : {Case{800, 600, 0, 100, 800}, Case{800, 400, 0, 0, 800}, Case{1000, 300, 200, 0, 600},
                          Case{801, 601, 0, 100, 800}, Case{803, 300, 101, 0, 600}, Case{0, 0, 0, 0, 0},
                          Case{-5, 100, 0, 50, 0}}) {
        const MapArea a = map_area(c.width, c.height);
        EXPECT_EQ(a.left, c.left) << c.width << " x " << c.height;
        EXPECT_EQ(a.bottom, c.bottom) << c.width << " x " << c.height;
        EXPECT_EQ(a.width, c.map_width) << c.width << " x " << c.height;
        EXPECT_EQ(a.height, c.map_width / 2) << c.width << " x " << c.height;
    }
    // north up, longitude -180 at the left edge and +180 at the right
    const MapArea a = map_area(800, 600);
    struct Place {
        double latitude, longitude, x, y;
    };
    for (const Place& p : {Place{-90, -180, 0, 100}, Place{90, 180, 800, 500}, Place{0, 0, 400, 300},
                           Place{45, -90, 200, 400}, Place{-30, 190, 822.2222222222222, 233.33333333333334}}) {
        double x = 0.0, y = 0.0;
        map_point(a, p.latitude * degree, p.longitude * degree, x, y);
        EXPECT_NEAR(x, p.x, 1e-9) << p.latitude << ", " << p.longitude;
        EXPECT_NEAR(y, p.y, 1e-9) << p.latitude << ", " << p.longitude;
    }
}

Vector3 direction_of(double latitude_deg, double longitude_deg)
{
    const double lat = latitude_deg * degree;
    const double lon = longitude_deg * degree;
    return Vector3{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

// the angle between a unit vector and the direction of a ground point (geodetic latitude)
double angle_to(const Vector3& u, double latitude, double longitude)
{
    const Vector3 g = earth_fixed_of_geodetic(GeodeticPoint{latitude, longitude, 0.0});
    const double length = std::hypot(g.x, g.y, g.z);
    return std::acos(std::clamp((u.x * g.x + u.y * g.y + u.z * g.z) / length, -1.0, 1.0));
}

TEST(MapView, AFootprintsOutlineIsItsTrueCircleAndOneHoldingAPoleRunsAcrossTheMap)
{
    struct Case {
        const char* name;
        double latitude, longitude, angle_deg;
        int pole;
    };
    // a low orbit's footprint on the equator, one across the map's edge, one that holds the
    // north pole and one the south
    for (const Case& c : {Case{"equator", 0, 30, 20, 0}, Case{"across the edge", 10, 175, 25, 0},
                          Case{"north pole", 75, -40, 30, 1}, Case{"south pole", -80, 120, 15, -1},
                          Case{"near the pole, without it", 50, 10, 30, 0}}) {
        SCOPED_TRACE(c.name);
        const Vector3 u = direction_of(c.latitude, c.longitude);
        const double angle = c.angle_deg * degree;
        const MapFootprint f = footprint_on_map(u, angle, 180);
        EXPECT_EQ(f.pole, c.pole);
        ASSERT_GE(f.longitude.size(), 180u);
        ASSERT_EQ(f.latitude.size(), f.longitude.size());
        double west = f.longitude.front();
        double east = west;
        for (std::size_t k = 0; k < f.longitude.size(); ++k) {
            // every point on the circle, and no jump between neighbours
            EXPECT_NEAR(angle_to(u, f.latitude[k], f.longitude[k]), angle, 1e-9) << k;
            if (k > 0) {
                EXPECT_LT(std::fabs(f.longitude[k] - f.longitude[k - 1]), 20 * degree) << k;
            }
            west = std::min(west, f.longitude[k]);
            east = std::max(east, f.longitude[k]);
        }
        if (c.pole != 0) {
            // once across all longitudes from west to east, ending a turn on from its start
            EXPECT_NEAR(f.longitude.back() - f.longitude.front(), 2 * pi, 1e-12);
            for (std::size_t k = 1; k < f.longitude.size(); ++k) EXPECT_GT(f.longitude[k], f.longitude[k - 1]) << k;
        } else {
            EXPECT_LT(east - west, pi) << "a closed outline spans less than half the map";
        }
        if (std::string(c.name) == "across the edge") {
            EXPECT_GT(east, pi) << "it runs on past +180";
        }
    }
    // nothing for no ground seen, or a half of the Earth and more
    EXPECT_TRUE(footprint_on_map(direction_of(0, 0), 0.0, 180).longitude.empty());
    EXPECT_TRUE(footprint_on_map(direction_of(0, 0), pi / 2, 180).longitude.empty());
}

TEST(MapView, AFootprintsGroundAlongEachMeridianEndsOnItsOutlineOrAtThePole)
{
    struct Case {
        double latitude, longitude, angle_deg;
    };
    for (const Case& c : {Case{10, 175, 25}, Case{75, -40, 30}, Case{-80, 120, 15}, Case{-20, -100, 40}}) {
        SCOPED_TRACE(c.latitude);
        const Vector3 u = direction_of(c.latitude, c.longitude);
        const double angle = c.angle_deg * degree;
        int met = 0;
        for (int k = -180; k < 180; k += 3) {
            const double longitude = k * degree;
            double south = 0.0, north = 0.0;
            if (!footprint_on_meridian(u, angle, longitude, south, north)) {
                // a meridian that misses it: its nearest point is farther than the angle
                for (int j = -89; j <= 89; ++j) EXPECT_GT(angle_to(u, j * degree, longitude), angle) << k << " " << j;
                continue;
            }
            ++met;
            ASSERT_LE(south, north);
            for (const double end : {south, north}) {
                if (std::fabs(end) < pi / 2 - 1e-12) {
                    EXPECT_NEAR(angle_to(u, end, longitude), angle, 1e-9) << k;
                }
            }
            // inside between the ends, outside beyond them
            EXPECT_LT(angle_to(u, 0.5 * (south + north), longitude), angle) << k;
            if (north < pi / 2 - 0.01) {
                EXPECT_GT(angle_to(u, north + 0.005, longitude), angle) << k;
            }
            if (south > -pi / 2 + 0.01) {
                EXPECT_GT(angle_to(u, south - 0.005, longitude), angle) << k;
            }
        }
        EXPECT_GT(met, 0);
        if (std::fabs(c.latitude) + c.angle_deg > 90) {
            EXPECT_EQ(met, 120) << "a pole inside: every meridian";
        }
    }
}

TEST(SkyView, TheZenithIsTheCentreNorthIsUpEastRightAndTheZenithAngleGoesInProportion)
{
    const SkyPlot plot = sky_plot(800, 600);
    EXPECT_DOUBLE_EQ(plot.radius, 270.0) << "45 % of the smaller side";
    EXPECT_DOUBLE_EQ(plot.centre_x, 400.5);
    EXPECT_DOUBLE_EQ(plot.centre_y, 300.5);
    EXPECT_DOUBLE_EQ(sky_plot(300, 900).radius, 135.0);
    struct Case {
        double azimuth_deg, elevation_deg, dx, dy;  // from the centre, in horizon radii
        bool above;
    };
    for (const Case& c : {Case{0, 90, 0, 0, true}, Case{0, 0, 0, 1, true}, Case{90, 0, 1, 0, true},
                          Case{180, 30, 0, -2.0 / 3, true}, Case{270, 60, -1.0 / 3, 0, true},
                          Case{45, 45, std::sqrt(0.125), std::sqrt(0.125), true}, Case{120, -10, 0.96225, -0.55556, false}}) {
        double x = 0.0, y = 0.0;
        EXPECT_EQ(sky_point(plot, c.azimuth_deg * degree, c.elevation_deg * degree, x, y), c.above);
        EXPECT_NEAR((x - plot.centre_x) / plot.radius, c.dx, 1e-4) << c.azimuth_deg << ", " << c.elevation_deg;
        EXPECT_NEAR((y - plot.centre_y) / plot.radius, c.dy, 1e-4) << c.azimuth_deg << ", " << c.elevation_deg;
    }
}

}  // namespace
