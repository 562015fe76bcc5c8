// SPDX-License-Identifier: MIT
// The observer's sky on the real GL path: satellites at known azimuths and elevations drawn at
// their places on the polar plot, none below the horizon, the compass's letters, the selected
// satellite's pass from rise to set, and what the view says without an observer.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "model/maths.h"
#include "model/scene.h"
#include "orbit/geodetic.h"
#include "orbit/kepler.h"
#include "orbit/look_angles.h"
#include "orbit/passes.h"
#include "orbit/sidereal.h"
#include "render/earth_image.h"
#include "render/labels.h"
#include "render/observer_facts.h"
#include "render/observer_marker.h"
#include "render/plot_points.h"
#include "render/resources.h"
#include "render/selection.h"
#include "render/sky_view.h"
#include "tests/support/render_window.h"

namespace {

constexpr double start_time = 1797768000.0;  // 2026-12-20 12:00 UTC
const GeodeticPoint montreal{radians(45.5), radians(-73.57), 0.05};

// a scene position range km from the observer toward azimuth and elevation (degrees)
Vector3 in_the_sky(const Observer& o, double azimuth_deg, double elevation_deg, double range_km, double seconds)
{
    const double az = radians(azimuth_deg);
    const double el = radians(elevation_deg);
    const double e = range_km * std::cos(el) * std::sin(az);
    const double n = range_km * std::cos(el) * std::cos(az);
    const double u = range_km * std::sin(el);
    const Vector3 fixed{o.position.x + e * o.east.x + n * o.north.x + u * o.up.x,
                        o.position.y + e * o.east.y + n * o.north.y + u * o.up.y,
                        o.position.z + e * o.east.z + n * o.north.z + u * o.up.z};
    return scene_of_earth_fixed(fixed, seconds);
}

// where a direction is drawn, pixels from the left and the top, worked out here from the plot's
// description: the horizon 45 % of the smaller side from the centre, north up, east right
Spot on_plot(int width, int height, double azimuth_deg, double elevation_deg)
{
    const double radius = 0.45 * std::min(width, height);
    const double from_centre = radius * (90.0 - elevation_deg) / 90.0;
    const double cx = std::floor(width / 2.0) + 0.5;
    const double cy = std::floor(height / 2.0) + 0.5;
    return {cx + from_centre * std::sin(radians(azimuth_deg)), height - (cy + from_centre * std::cos(radians(azimuth_deg)))};
}

Pixel readable(const Vector3& colour)
{
    float rgb[3];
    label_colour(colour, rgb);
    return {static_cast<int>(std::lround(rgb[0] * 255)), static_cast<int>(std::lround(rgb[1] * 255)),
            static_cast<int>(std::lround(rgb[2] * 255))};
}

int pixels_like(const Frame& frame, Pixel colour)
{
    int count = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) count += near_colour(frame.at(x, y), colour);
    return count;
}

class SkyViewTest : public RenderWindowTest {
protected:
    void SetUp() override
    {
        RenderWindowTest::SetUp();
        view_mode = ViewMode::Sky;
    }
    void TearDown() override
    {
        set_selected_satellite_source(nullptr);
        set_viewer_observer(nullptr);
        replace_catalogue({});
        RenderWindowTest::TearDown();
    }
};

TEST_F(SkyViewTest, ASatelliteAtAKnownAzimuthAndElevationIsDrawnAtItsPlaceOnThePlot)
{
    ASSERT_NO_FATAL_FAILURE(open(800, 600));
    font_list_base = build_font_lists();
    set_viewer_observer(&montreal);
    const Observer o = *viewer_observer();
    // at 17:00 UTC it is noon at 73.57 W: the Sun stands low in the south
    const double t = start_time + 5 * 3600.0;
    sim_time = static_cast<std::int64_t>(t);
    struct Case {
        double azimuth, elevation;
        Vector3 colour;
    };
    const Case cases[] = {{0, 89.9, {1, 0, 0}},   {90, 2, {0, 1, 0}},  {200, 30, {0, 0, 1}},
                          {315, 60, {1, 0, 1}}, {120, -10, {0, 1, 1}}};
    body_count = 1 + static_cast<int>(std::size(cases));
    for (int i = 1; i < body_count; ++i) {
        const Case& c = cases[i - 1];
        body_table[i].position = in_the_sky(o, c.azimuth, c.elevation, 1500.0, t);
        body_table[i].colour = c.colour;
        std::snprintf(body_table[i].name, name_length, "AT-%d", i);
    }
    const Frame frame = draw_and_read("sky-places");
    for (int i = 1; i < body_count; ++i) {
        const Case& c = cases[i - 1];
        if (c.elevation < 0) {
            EXPECT_EQ(pixels_like(frame, readable(c.colour)), 0) << "below the horizon, yet drawn";
            continue;
        }
        const Spot s = on_plot(width_, height_, c.azimuth, c.elevation);
        const Pixel p = frame.at(static_cast<int>(s.x), static_cast<int>(s.y));
        EXPECT_TRUE(near_colour(p, readable(c.colour)))
            << "azimuth " << c.azimuth << ", elevation " << c.elevation << ": (" << p.r << ", " << p.g << ", " << p.b
            << ") at " << s.x << ", " << s.y;
    }
    // the Sun where it stands, a yellow disc
    const Vector3 sun = sun_in_earth_frame(t);
    const double sun_azimuth = degrees(std::atan2(vec3_dot(sun, o.east), vec3_dot(sun, o.north)));
    const double sun_elevation = degrees(std::asin(vec3_dot(sun, o.up)));
    ASSERT_GT(sun_elevation, 15.0);
    const Spot sun_spot = on_plot(width_, height_, sun_azimuth, sun_elevation);
    const Pixel yellow = frame.at(static_cast<int>(sun_spot.x), static_cast<int>(sun_spot.y));
    EXPECT_TRUE(yellow.r > 240 && yellow.g > 220 && yellow.b < 80) << yellow.r << " " << yellow.g << " " << yellow.b;

    // the compass: N above the horizon's top, E right of its right end
    const double radius = 0.45 * 600;
    const double cx = 400.5, cy = 300.5;
    EXPECT_TRUE(cell_shows_glyph(frame, static_cast<int>(std::floor(cx - 4)), static_cast<int>(std::floor(cy + radius + 8)),
                                 'N', not_black));
    EXPECT_TRUE(cell_shows_glyph(frame, static_cast<int>(std::floor(cx + radius + 8)), static_cast<int>(std::floor(cy - 5)),
                                 'E', not_black));
    EXPECT_TRUE(cell_shows_glyph(frame, static_cast<int>(std::floor(cx - 4)), static_cast<int>(std::floor(cy - radius - 18)),
                                 'S', not_black));

    // the catalogue's points too, above the horizon only
    std::vector<CatalogueSatellite> satellites(2);
    std::strcpy(satellites[0].name, "UP");
    std::strcpy(satellites[1].name, "DOWN");
    replace_catalogue(std::move(satellites));
    catalogue_points.resize(2);
    const Vector3 up = in_the_sky(o, 250, 45, 2000.0, t);
    const Vector3 down = in_the_sky(o, 70, -5, 2000.0, t);
    catalogue_points[0] = {{255, 128, 0, 255}, {static_cast<float>(up.x), static_cast<float>(up.y), static_cast<float>(up.z)}};
    catalogue_points[1] = {{255, 128, 0, 255}, {static_cast<float>(down.x), static_cast<float>(down.y), static_cast<float>(down.z)}};
    body_count = 1;
    const Frame points = draw_and_read("sky-points");
    const Spot seen = on_plot(width_, height_, 250, 45);
    EXPECT_TRUE(near_colour(points.at(static_cast<int>(seen.x), static_cast<int>(seen.y)), {255, 128, 0}));
    EXPECT_GE(pixels_like(points, {255, 128, 0}), 3);
    EXPECT_LE(pixels_like(points, {255, 128, 0}), 6) << "only the one above the horizon";
    const PlotPick pick = plotted_point_at(static_cast<int>(seen.x), static_cast<int>(seen.y));
    EXPECT_EQ(pick.catalogue, 0);
}

// A satellite on a circular orbit 500 km up that passes nearly overhead of the observer.
constexpr double pass_radius_km = 6878.137;
constexpr double pass_period_s = 5677.0;
Vector3 pass_normal{0, 0, 1};
bool place_passing(std::int64_t, double seconds, Vector3& scene_km)
{
    // a circle through the observer's zenith at start_time, in the scene frame
    const Observer o = observer_at(montreal);
    const Vector3 u = scene_of_earth_fixed(o.up, start_time);
    const Vector3 v = vec3_cross(pass_normal, u);
    const double a = two_pi * (seconds - start_time) / pass_period_s;
    scene_km = Vector3{pass_radius_km * (u.x * std::cos(a) + v.x * std::sin(a)),
                       pass_radius_km * (u.y * std::cos(a) + v.y * std::sin(a)),
                       pass_radius_km * (u.z * std::cos(a) + v.z * std::sin(a))};
    return true;
}
bool describe_passing(SelectedSatellite& out)
{
    out = SelectedSatellite{};
    std::strcpy(out.name, "OVERHEAD");
    out.seconds = static_cast<double>(sim_time);
    out.placed = place_passing(0, out.seconds, out.position);
    out.period_seconds = pass_period_s;
    out.eccentricity = 0.0;
    out.epoch_seconds = start_time;
    out.place_at = place_passing;
    out.revision = 1;
    out.colour = {0, 1, 0};
    return true;
}

TEST_F(SkyViewTest, TheSelectedSatellitesPassRunsFromItsRiseToItsSetWithItsTimesAtItsEnds)
{
    ASSERT_NO_FATAL_FAILURE(open(800, 600));
    font_list_base = build_font_lists();
    set_viewer_observer(&montreal);
    // its plane holds the scene's axis and the observer's zenith: it climbs nearly to the zenith
    const Observer o = *viewer_observer();
    const Vector3 up = scene_of_earth_fixed(o.up, start_time);
    const Vector3 axis = turned_by_obliquity({0, 0, 1});
    pass_normal = vec3_cross(up, axis);
    const double length = std::sqrt(vec3_dot(pass_normal, pass_normal));
    pass_normal = Vector3{pass_normal.x / length, pass_normal.y / length, pass_normal.z / length};
    // a few minutes before it culminates
    sim_time = static_cast<std::int64_t>(start_time - 240.0);
    body_count = 1;
    set_selected_satellite_source(describe_passing);
    const Frame frame = draw_and_read("sky-pass");

    // the path lies where the satellite's directions are, at every minute of the pass
    const Pixel shade = readable({0, 1, 0});
    int looked = 0, found = 0;
    for (double t = start_time - 400.0; t <= start_time + 400.0; t += 30.0) {
        Vector3 at;
        place_passing(0, t, at);
        const LookAngles look = look_angles(o, turned_back_by_obliquity(at), Vector3{}, greenwich_sidereal(t / seconds_per_day));
        if (look.elevation < radians(3)) continue;
        const Spot s = on_plot(width_, height_, degrees(look.azimuth), degrees(look.elevation));
        ++looked;
        bool near = false;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) near = near || near_colour(frame.at(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy), shade);
        found += near;
    }
    EXPECT_GE(looked, 10);
    EXPECT_EQ(found, looked) << "places of the pass without its path";
    // the times of rise and set are written beyond its ends, outside the horizon
    int outside = 0;
    const double radius = 0.45 * 600;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (near_colour(frame.at(x, y), shade) && std::hypot(x - 400.5, (600 - y) - 300.5) > radius + 8 && y > 140)
                ++outside;
    EXPECT_GT(outside, 60) << "no times at the ends of the path";
}

TEST_F(SkyViewTest, TheSkyDrawsThePassPickedFromAListOrElseTheOneUnderWayOrNext)
{
    set_viewer_observer(&montreal);
    const Observer o = *viewer_observer();
    const Vector3 up = scene_of_earth_fixed(o.up, start_time);
    pass_normal = vec3_cross(up, turned_by_obliquity({0, 0, 1}));
    const double length = std::sqrt(vec3_dot(pass_normal, pass_normal));
    pass_normal = Vector3{pass_normal.x / length, pass_normal.y / length, pass_normal.z / length};
    const double now = start_time - 240.0;
    sim_time = static_cast<std::int64_t>(now);
    SelectedSatellite s;
    ASSERT_TRUE(describe_passing(s));

    Pass under_way;
    ASSERT_TRUE(pass_for_sky(s, o, now, std::nan(""), under_way));
    EXPECT_LT(under_way.rise, now);
    EXPECT_GT(under_way.set, now);
    // a later pass, as a list gives it: its rise to the second, or a minute off
    PassBody body;
    body.place = [](const void*, double t, Vector3& model) {
        Vector3 scene;
        place_passing(0, t, scene);
        model = turned_back_by_obliquity(scene);
        return true;
    };
    body.mean_motion = two_pi / pass_period_s;
    body.eccentricity = 0.0;
    Pass later;
    ASSERT_TRUE(next_pass(body, o, under_way.set + 60.0, 2 * 86400.0, 0.0, later));
    for (const double picked : {later.rise, later.rise + 60.0}) {
        Pass shown;
        ASSERT_TRUE(pass_for_sky(s, o, now, picked, shown));
        EXPECT_NEAR(shown.rise, later.rise, 1e-6) << picked - later.rise;
    }
    // a time no pass rises at: the pass under way again
    Pass fallback;
    ASSERT_TRUE(pass_for_sky(s, o, now, later.rise + 1800.0, fallback));
    EXPECT_NEAR(fallback.rise, under_way.rise, 1e-6);
}

TEST_F(SkyViewTest, WithoutAnObserverTheSkySaysHowToNameOne)
{
    ASSERT_NO_FATAL_FAILURE(open(800, 600));
    font_list_base = build_font_lists();
    const Frame frame = draw_and_read("sky-no-observer");
    const std::string first = sky_needs_observer[0];
    const int x = static_cast<int>(std::floor((800 - 10.0 * first.size()) / 2.0));
    const int baseline = static_cast<int>(std::floor(300 + 4.0));
    EXPECT_TRUE(cell_shows_glyph(frame, x, baseline, static_cast<unsigned char>(first[0]), not_black));
    EXPECT_TRUE(cell_shows_glyph(frame, x + 10, baseline, static_cast<unsigned char>(first[1]), not_black));
}

}  // namespace
