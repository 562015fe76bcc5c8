// SPDX-License-Identifier: MIT
// The world map on the real GL path: each sub-point on the texel of its latitude and longitude,
// a track cut where it crosses the map's edge, a footprint that holds a pole drawn as a band,
// and a click finding the nearest sub-point.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "model/maths.h"
#include "model/orbit_file.h"
#include "model/scene.h"
#include "orbit/geodetic.h"
#include "orbit/kepler.h"
#include "orbit/sidereal.h"
#include "render/earth_image.h"
#include "render/frame.h"
#include "render/labels.h"
#include "render/map_geometry.h"
#include "render/plot_points.h"
#include "render/resources.h"
#include "render/selection.h"
#include "tests/support/quarters_picture.h"
#include "tests/support/render_window.h"

namespace {

constexpr double start_time = 1797768000.0;  // 2026-12-20 12:00 UTC

// where a place (degrees) lies in the frame, pixels from the left and the top
Spot on_map(int width, int height, double latitude_deg, double longitude_deg)
{
    const MapArea area = map_area(width, height);
    double x = 0.0, y = 0.0;
    map_point(area, radians(latitude_deg), radians(longitude_deg), x, y);
    return {x, height - y};
}

// a scene position this high above a place (degrees) at the time
Vector3 above(double latitude_deg, double longitude_deg, double height_km, double seconds)
{
    return scene_of_earth_fixed(earth_fixed_of_geodetic({radians(latitude_deg), radians(longitude_deg), height_km}),
                                seconds);
}

Pixel readable(const Vector3& colour)
{
    float rgb[3];
    label_colour(colour, rgb);
    return {static_cast<int>(std::lround(rgb[0] * 255)), static_cast<int>(std::lround(rgb[1] * 255)),
            static_cast<int>(std::lround(rgb[2] * 255))};
}

class MapViewTest : public RenderWindowTest {
protected:
    void SetUp() override
    {
        RenderWindowTest::SetUp();
        view_mode = ViewMode::Map;
    }
    void TearDown() override
    {
        set_selected_satellite_source(nullptr);
        forget_earth_images();
        replace_catalogue({});
        RenderWindowTest::TearDown();
    }

    void open_map(bool with_picture)
    {
        ASSERT_NO_FATAL_FAILURE(open(800, 600));
        body_table[0].radius = 6378.1;
        body_table[0].colour = {0.5, 0.5, 0.5};
        font_list_base = build_font_lists();
        if (with_picture) {
            ASSERT_TRUE(upload_earth_images(quarters_picture(), nullptr));
        }
    }
};

TEST_F(MapViewTest, EverySubPointLiesOnTheTexelOfItsLatitudeAndLongitude)
{
    ASSERT_NO_FATAL_FAILURE(open_map(true));
    // the shipped scene's satellites, through a day: the Earth turns under them
    ASSERT_EQ(load_orbit_file(VARNOLT_SOURCE_DIR "/scenes/default.txt"), 7);
    body_count = 7;
    body_table[0].radius = 6378.1;
    // and a catalogue of four points over places of each quarter, 700 km up
    struct Place {
        double latitude, longitude;
    };
    // (off the grid's lines)
    const Place places[] = {{40, -100}, {35, 100}, {-33, -57}, {-25, 135}};
    std::vector<CatalogueSatellite> satellites(4);
    for (int k = 0; k < 4; ++k) {
        std::snprintf(satellites[k].name, sizeof satellites[k].name, "POINT-%d", k);
        satellites[k].orbit_class = static_cast<OrbitClass>(k);
    }
    replace_catalogue(std::move(satellites));
    catalogue_points.resize(4);

    int discs = 0, texels = 0;
    for (int hour = 0; hour < 24; hour += 2) {
        const double t = start_time + hour * 3600.0 + 737.0;
        sim_time = static_cast<std::int64_t>(t);
        for (int i = 1; i < body_count; ++i) ASSERT_TRUE(propagate_kepler(body_table[i], placement_days(t)));
        for (int k = 0; k < 4; ++k) {
            CataloguePoint& p = catalogue_points[static_cast<std::size_t>(k)];
            std::copy(orbit_class_colours[k], orbit_class_colours[k] + 3, p.colour);
            p.colour[3] = 255;
            const Vector3 at = above(places[k].latitude, places[k].longitude, 700.0, t);
            p.position[0] = static_cast<float>(at.x);
            p.position[1] = static_cast<float>(at.y);
            p.position[2] = static_cast<float>(at.z);
        }
        const Frame frame = draw_and_read("map-quarters-" + std::to_string(hour));

        // each body's disc, in its colour, on its sub-point
        std::vector<Spot> spots;
        std::vector<GeodeticPoint> under;
        for (int i = 1; i < body_count; ++i) {
            GeodeticPoint g = geodetic_of_earth_fixed(earth_fixed_of_scene(body_table[i].position, t));
            under.push_back(g);
            spots.push_back(on_map(width_, height_, degrees(g.latitude), degrees(g.longitude)));
        }
        for (std::size_t i = 0; i < spots.size(); ++i) {
            bool crowded = false;
            for (std::size_t j = 0; j < spots.size(); ++j)
                crowded = crowded || (j != i && std::hypot(spots[i].x - spots[j].x, spots[i].y - spots[j].y) < 40);
            if (crowded) continue;
            const Pixel p = frame.at(static_cast<int>(spots[i].x), static_cast<int>(spots[i].y));
            EXPECT_TRUE(near_colour(p, readable(body_table[i + 1].colour)))
                << body_table[i + 1].name << " at hour " << hour << ": (" << p.r << ", " << p.g << ", " << p.b << ")";
            ++discs;
            // and the picture just south of the disc is the quarter of that place
            const double latitude = degrees(under[i].latitude) - 10 * 180.0 / 400;
            const double longitude = degrees(under[i].longitude);
            if (std::fabs(latitude) < 3 || std::fabs(longitude) < 3 || std::fabs(longitude) > 177) continue;
            const Pixel south = frame.at(static_cast<int>(spots[i].x), static_cast<int>(spots[i].y) + 10);
            EXPECT_EQ(quarter_of(south), quarter_of(latitude, longitude))
                << body_table[i + 1].name << " at hour " << hour << ": (" << south.r << ", " << south.g << ", "
                << south.b << ")";
            ++texels;
        }
        // each point of the catalogue in its class's colour on its place, and the picture
        // beside it the place's quarter
        for (int k = 0; k < 4; ++k) {
            const Spot s = on_map(width_, height_, places[k].latitude, places[k].longitude);
            bool seen = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const Pixel p = frame.at(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy);
                    seen = seen || (p.r == orbit_class_colours[k][0] && p.g == orbit_class_colours[k][1] &&
                                    p.b == orbit_class_colours[k][2]);
                }
            bool near_a_body = false;
            for (const Spot& b : spots) near_a_body = near_a_body || std::hypot(b.x - s.x, b.y - s.y) < 14;
            if (near_a_body) continue;
            EXPECT_TRUE(seen) << "point " << k << " at hour " << hour;
            const Pixel beside = frame.at(static_cast<int>(s.x) + 4, static_cast<int>(s.y));
            EXPECT_EQ(quarter_of(beside), quarter_of(places[k].latitude, places[k].longitude))
                << "point " << k << " at hour " << hour << ": (" << beside.r << ", " << beside.g << ", " << beside.b
                << ") at " << s.x << ", " << s.y;
        }
    }
    EXPECT_GE(discs, 30);
    EXPECT_GE(texels, 25);

    // no picture (or --plain-earth): the map is the Earth's colour, with the grid
    forget_earth_images();
    body_table[0].colour = {0.5, 0.5, 0.5};
    const Frame plain = draw_and_read("map-plain");
    const Spot middle = on_map(width_, height_, 15, 15);
    EXPECT_TRUE(near_colour(plain.at(static_cast<int>(middle.x), static_cast<int>(middle.y)), {128, 128, 128}));
    const Spot grid = on_map(width_, height_, 15, 30);
    const Pixel line = plain.at(static_cast<int>(grid.x), static_cast<int>(grid.y));
    EXPECT_GT(line.r, 150) << "the meridian of 30 degrees east";
}

// An inclined circular orbit 800 km up whose sub-point crosses the map's edge at the start
// time, from the east of the edge to the west.
constexpr double edge_radius_km = 7178.137;
constexpr double edge_period_s = 6052.0;
double edge_phase = 0.0;  // radians along the orbit at start_time, found by the test
bool place_on_edge_orbit(std::int64_t, double seconds, Vector3& scene_km)
{
    const double a = edge_phase + two_pi * (seconds - start_time) / edge_period_s;
    const double i = radians(51.6);
    // in the frame of the elements, its node on the x axis
    const Vector3 model{edge_radius_km * std::cos(a), edge_radius_km * std::sin(a) * std::cos(i),
                        edge_radius_km * std::sin(a) * std::sin(i)};
    scene_km = turned_by_obliquity(model);
    return true;
}

// the satellite as the frame is told of it: with its track, and its footprint only when placed
bool edge_placed = false;
bool describe_edge_orbit(SelectedSatellite& out)
{
    out = SelectedSatellite{};
    std::strcpy(out.name, "EDGE");
    out.seconds = start_time;
    out.placed = edge_placed && place_on_edge_orbit(0, start_time, out.position);
    out.period_seconds = edge_period_s;
    out.epoch_seconds = start_time;
    out.place_at = place_on_edge_orbit;
    out.revision = 1;
    out.colour = {0, 1, 0};
    return true;
}

TEST_F(MapViewTest, ATrackThatCrossesTheMapsEdgeLeavesAtOneEdgeAndComesInAtTheOther)
{
    ASSERT_NO_FATAL_FAILURE(open_map(false));
    body_count = 1;
    sim_time = static_cast<std::int64_t>(start_time);
    // the phase at which the sub-point stands at 179 degrees east, going east
    for (int k = 0; k < 3600; ++k) {
        edge_phase = two_pi * k / 3600;
        Vector3 now, later;
        place_on_edge_orbit(0, start_time, now);
        place_on_edge_orbit(0, start_time + 60, later);
        const double lon = degrees(geodetic_of_earth_fixed(earth_fixed_of_scene(now, start_time)).longitude);
        const double next = degrees(geodetic_of_earth_fixed(earth_fixed_of_scene(later, start_time + 60)).longitude);
        if (lon > 178.8 && lon < 179.2 && (next > lon || next < -170)) break;
    }
    edge_placed = false;  // the track alone, without the footprint
    set_selected_satellite_source(describe_edge_orbit);
    const Frame frame = draw_and_read("map-track-across-the-edge");

    // the track's own places, densely, a revolution either way
    std::vector<Spot> track;
    for (int k = -2000; k <= 2000; ++k) {
        const double t = start_time + k * edge_period_s / 2000;
        Vector3 at;
        place_on_edge_orbit(0, t, at);
        const GeodeticPoint g = geodetic_of_earth_fixed(earth_fixed_of_scene(at, t));
        track.push_back(on_map(width_, height_, degrees(g.latitude), degrees(g.longitude)));
    }
    const Pixel shade = readable({0, 1, 0});
    // every pixel of the track's shade on the map lies on the track (or on one of its arrows
    // beside it): none on a line across the map from one edge to the other (the facts above the
    // map name the satellite in that shade too)
    const MapArea area = map_area(width_, height_);
    int drawn = 0, astray = 0;
    for (int y = height_ - static_cast<int>(area.bottom + area.height); y < height_ - static_cast<int>(area.bottom); ++y)
        for (int x = 0; x < frame.width; ++x) {
            if (!near_colour(frame.at(x, y), shade)) continue;
            ++drawn;
            double nearest = 1e9;
            for (const Spot& s : track) nearest = std::min(nearest, std::hypot(s.x - x, s.y - y));
            if (nearest > 9) ++astray;
        }
    EXPECT_GT(drawn, 1000);
    EXPECT_EQ(astray, 0) << "pixels of the track away from it";
    // it reaches both edges at the latitude where it crosses them
    Vector3 now;
    place_on_edge_orbit(0, start_time + 60, now);
    const double crossing = degrees(geodetic_of_earth_fixed(earth_fixed_of_scene(now, start_time + 60)).latitude);
    const int row = static_cast<int>(on_map(width_, height_, crossing, 0).y);
    auto shade_in = [&](int x0, int x1) {
        for (int y = row - 4; y <= row + 4; ++y)
            for (int x = x0; x <= x1; ++x)
                if (near_colour(frame.at(x, y), shade)) return true;
        return false;
    };
    EXPECT_TRUE(shade_in(0, 2)) << "at the left edge";
    EXPECT_TRUE(shade_in(width_ - 3, width_ - 1)) << "at the right edge";
}

TEST_F(MapViewTest, AFootprintThatHoldsAPoleIsABandAcrossTheTopOfTheMap)
{
    ASSERT_NO_FATAL_FAILURE(open_map(false));
    body_count = 1;
    sim_time = static_cast<std::int64_t>(start_time);
    static Vector3 where;
    set_selected_satellite_source([](SelectedSatellite& out) {
        out = SelectedSatellite{};
        std::strcpy(out.name, "HIGH");
        out.seconds = start_time;
        out.placed = true;
        out.position = where;
        out.colour = {0, 1, 0};
        return true;
    });
    // tinted: the footprint's faint green over the grey map
    auto tinted = [](Pixel p) { return p.g > p.r + 8 && p.g > p.b + 8; };
    const MapArea area = map_area(800, 600);
    const int top = height_ - static_cast<int>(area.bottom + area.height) + 2;
    const int middle_row = height_ - static_cast<int>(area.bottom + area.height / 4);  // 45 S

    // 3,000 km over 80 degrees north: it sees 46 degrees about its sub-point, the pole within
    where = above(80, -30, 3000, start_time);
    const Frame polar = draw_and_read("map-footprint-polar");
    int band_columns = 0, outline_columns = 0;
    for (int x = 0; x < width_; x += 4) {
        band_columns += tinted(polar.at(x, top));
        bool outline = false;
        for (int y = top; y < height_ / 2; ++y) outline = outline || near_colour(polar.at(x, y), readable({0, 1, 0}));
        outline_columns += outline;
        EXPECT_FALSE(tinted(polar.at(x, middle_row))) << "column " << x;
    }
    EXPECT_EQ(band_columns, width_ / 4) << "the band runs across the whole top";
    EXPECT_EQ(outline_columns, width_ / 4) << "its outline crosses every column";

    // the same over the equator is a closed outline: its ground stops short of the far side
    where = above(0, -30, 3000, start_time);
    const Frame closed = draw_and_read("map-footprint-equator");
    const Spot centre = on_map(width_, height_, 0, -30);
    const Spot far_side = on_map(width_, height_, 0, 150);
    EXPECT_TRUE(tinted(closed.at(static_cast<int>(centre.x) + 20, static_cast<int>(centre.y) + 20)));
    EXPECT_FALSE(tinted(closed.at(static_cast<int>(far_side.x), static_cast<int>(far_side.y))));
    EXPECT_FALSE(tinted(closed.at(static_cast<int>(centre.x), top))) << "no band over the top";
}

TEST_F(MapViewTest, AClickFindsTheNearestSubPointOfABodyOrOfTheCatalogue)
{
    ASSERT_NO_FATAL_FAILURE(open_map(false));
    const double t = start_time;
    sim_time = static_cast<std::int64_t>(t);
    body_count = 3;
    std::strcpy(body_table[1].name, "ONE");
    std::strcpy(body_table[2].name, "TWO");
    body_table[1].position = above(10, 20, 500, t);
    body_table[2].position = above(-40, -120, 500, t);
    std::vector<CatalogueSatellite> satellites(1);
    std::strcpy(satellites[0].name, "POINT");
    replace_catalogue(std::move(satellites));
    catalogue_points.resize(1);
    const Vector3 at = above(12, 26, 500, t);
    catalogue_points[0] = CataloguePoint{{255, 0, 0, 255}, {static_cast<float>(at.x), static_cast<float>(at.y),
                                                           static_cast<float>(at.z)}};
    draw_and_read("map-picking");
    struct Case {
        double latitude, longitude;
        int body, point;
    };
    // on a sub-point, beside one, between two (the nearer), and far from all
    for (const Case& c : {Case{10, 20, 1, -1}, Case{-40, -118, 2, -1}, Case{12, 26, -1, 0}, Case{11, 21, 1, -1},
                          Case{11.5, 25, -1, 0}, Case{60, 100, -1, -1}}) {
        const Spot s = on_map(width_, height_, c.latitude, c.longitude);
        const PlotPick pick = plotted_point_at(static_cast<int>(s.x), static_cast<int>(s.y));
        EXPECT_EQ(pick.body, c.body) << c.latitude << ", " << c.longitude;
        EXPECT_EQ(pick.catalogue, c.point) << c.latitude << ", " << c.longitude;
    }
    // and on a body's name, written up and to the right of its disc, as on the globe
    const Spot two = on_map(width_, height_, -40, -120);
    EXPECT_EQ(plotted_point_at(static_cast<int>(two.x) + 20, static_cast<int>(two.y) - 10).body, 2);
    // the globe's frame forgets them
    view_mode = ViewMode::Globe;
    record_body_lists();
    draw_and_read("map-picking-globe");
    const Spot one = on_map(width_, height_, 10, 20);
    EXPECT_EQ(plotted_point_at(static_cast<int>(one.x), static_cast<int>(one.y)).body, -1);
}

}  // namespace
