// SPDX-License-Identifier: MIT
// On the Earth: the picture under a satellite's sub-point, the observer's marker, and the
// selected satellite's track and footprint on the ground.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "model/orbit_file.h"
#include "model/scene.h"
#include "platform/platform.h"
#include "render/catalogue_points.h"
#include "render/context.h"
#include "tests/kit/testkit.h"
#include "tests/support/gl_window.h"
#include "orbit/geodetic.h"
#include "orbit/kepler.h"
#include "orbit/sidereal.h"
#include "render/earth_image.h"
#include "render/camera.h"
#include "render/clock_label.h"
#include "render/frame.h"
#include "render/ground_track.h"
#include "render/labels.h"
#include "render/observer_marker.h"
#include "render/resources.h"
#include "render/selection.h"
#include "tests/support/quarters_picture.h"
#include "tests/support/render_window.h"

namespace {

class EarthImageTest : public RenderWindowTest {
protected:
    void TearDown() override
    {
        set_viewer_observer(nullptr);
        forget_earth_images();
        RenderWindowTest::TearDown();
    }
};

TEST_F(EarthImageTest, TheTexelUnderASatellitesSubPointIsTheOneOfItsLatitudeAndLongitude)
{
    view_eye = {60000, 0, 0};
    scene_scale = 1.5;  // the Earth fills most of the height
    ASSERT_NO_FATAL_FAILURE(open(800, 600));
    Body& earth = body_table[0];
    earth.radius = 6378.1;
    earth.colour = {0.2, 0.4, 1.0};
    body_count = 1;  // only the Earth is drawn: nothing else may cover the sub-points
    record_body_lists();
    const DecodedImage picture = quarters_picture();
    ASSERT_TRUE(upload_earth_images(picture, nullptr));
    ASSERT_TRUE(earth_drawn_textured());

    // The satellites of the shipped scene, at times through a day: the Earth turns under them.
    Body satellites[5];
    ASSERT_EQ(load_orbit_file(VARNOLT_SOURCE_DIR "/scenes/default.txt"), 7);
    for (int k = 0; k < 5; ++k) satellites[k] = body_table[1 + k];
    body_count = 1;
    int checked = 0;
    for (int hour = 0; hour < 24; ++hour) {
        const double t = 1797768000.0 + hour * 3600.0 + 737.0;  // from 2026-12-20 12:12:17 UTC
        sim_time = static_cast<std::int64_t>(t);
        const Frame frame = draw_and_read("earth-quarters-" + std::to_string(hour));
        for (Body& satellite : satellites) {
            ASSERT_TRUE(propagate_kepler(satellite, placement_days(t)));
            const GeodeticPoint g = geodetic_of_earth_fixed(earth_fixed_of_scene(satellite.position, t));
            const double latitude = g.latitude * 180 / std::numbers::pi;
            const double longitude = g.longitude * 180 / std::numbers::pi;
            // clear of the quarters' edges, where the texture's filtering blends them
            if (std::fabs(latitude) < 8 || std::fabs(longitude) < 8 || std::fabs(longitude) > 172) continue;
            const Vector3 ground = scene_of_earth_fixed(earth_fixed_of_geodetic({g.latitude, g.longitude, 0}), t);
            // on the side facing the camera, away from the limb
            if (ground.x < 0.4 * std::hypot(ground.x, ground.y, ground.z)) continue;
            const Spot spot = project(ground, height_);
            const Pixel p = frame.at(static_cast<int>(spot.x), static_cast<int>(spot.y));
            EXPECT_EQ(quarter_of(p), quarter_of(latitude, longitude))
                << satellite.name << " at hour " << hour << ": latitude " << latitude << ", longitude " << longitude
                << ", pixel (" << p.r << ", " << p.g << ", " << p.b << ")";
            ++checked;
        }
    }
    EXPECT_GE(checked, 8) << "too few sub-points faced the camera";

    // --plain-earth, or no picture: the one-colour sphere of its list
    forget_earth_images();
    EXPECT_FALSE(earth_drawn_textured());
    const Frame plain = draw_and_read("earth-plain");
    const Pixel middle = plain.at(width_ / 2, height_ / 2);
    EXPECT_TRUE(is_shade_of(middle, earth.colour)) << middle.r << " " << middle.g << " " << middle.b;
}

TEST_F(EarthImageTest, TheObserversMarkerLiesOnItsPlaceTurnsWithTheEarthAndHidesBehindIt)
{
    view_eye = {60000, 0, 0};
    scene_scale = 0.375;
    ASSERT_NO_FATAL_FAILURE(open(800, 600));
    body_table[0].radius = 6378.1;
    body_count = 1;  // only the Earth: nothing else is white
    record_body_lists();
    ASSERT_TRUE(upload_earth_images(quarters_picture(), nullptr));
    const GeodeticPoint place{30 * std::numbers::pi / 180, 40 * std::numbers::pi / 180, 0.2};
    set_viewer_observer(&place);
    const Observer observer = *viewer_observer();
    auto is_white = [](Pixel p) { return p.r >= 250 && p.g >= 250 && p.b >= 250; };

    // Through a day the Earth turns the place past the camera and away from it.
    int near_side = 0, far_side = 0;
    for (int hour = 0; hour < 24; hour += 2) {
        const double t = 1797768000.0 + hour * 3600.0;
        sim_time = static_cast<std::int64_t>(t);
        const Frame frame = draw_and_read("observer-marker-" + std::to_string(hour));
        const Vector3 ground = scene_of_earth_fixed(drawn_surface_point(observer_ground_direction(observer)), t);
        const double facing = ground.x / std::hypot(ground.x, ground.y, ground.z);
        const Spot spot = project(ground, height_);
        const int cx = static_cast<int>(spot.x), cy = static_cast<int>(spot.y);
        int white = 0, white_near = 0, black_near = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const bool near = std::abs(x - cx) <= 7 && std::abs(y - cy) <= 7;
                const Pixel p = frame.at(x, y);
                white += is_white(p);
                white_near += near && is_white(p);
                black_near += near && is_black(p);
            }
        if (facing > 0.7) {
            // a white disc 7 pixels across in a black ring, on the green of the north-east
            EXPECT_TRUE(is_white(frame.at(cx, cy))) << "hour " << hour;
            EXPECT_GE(white_near, 20) << "hour " << hour;
            EXPECT_EQ(white, white_near) << "white away from the place at hour " << hour;
            EXPECT_GE(black_near, 15) << "no ring at hour " << hour;
            EXPECT_EQ(quarter_of(frame.at(cx + 10, cy)), Quarter::NorthEast) << "hour " << hour;
            ++near_side;
        } else if (facing < -0.1) {
            EXPECT_EQ(white, 0) << "the marker shows through the Earth at hour " << hour;
            ++far_side;
        }
    }
    EXPECT_GE(near_side, 2);
    EXPECT_GE(far_side, 2);
}

// A satellite on a circular polar orbit 1000 km up, described to the frame as selected.
constexpr double polar_radius_km = 7378.137;
constexpr double polar_period_s = 6000.0;
bool place_polar(std::int64_t, double seconds, Vector3& scene_km)
{
    const double a = 2 * std::numbers::pi * seconds / polar_period_s;
    // a polar orbit in the frame of the elements, through the node at longitude 0 of the frame
    scene_km = turned_by_obliquity({polar_radius_km * std::cos(a), 0, polar_radius_km * std::sin(a)});
    return true;
}
double polar_time = 0.0;
bool describe_polar(SelectedSatellite& out)
{
    out = SelectedSatellite{};
    std::strcpy(out.name, "POLAR");
    out.seconds = polar_time;
    out.placed = place_polar(0, polar_time, out.position);
    out.period_seconds = polar_period_s;
    out.epoch_seconds = polar_time;
    out.place_at = place_polar;
    out.revision = 1;
    out.colour = {0, 1, 0};
    return true;
}

TEST_F(EarthImageTest, TheSelectedSatellitesTrackAndFootprintLieOnTheGround)
{
    view_eye = {60000, 0, 0};
    ASSERT_NO_FATAL_FAILURE(open(800, 600));
    body_table[0].radius = 6378.1;
    body_table[0].colour = {0.3, 0.3, 0.3};
    body_count = 1;
    record_body_lists();
    font_list_base = build_font_lists();
    polar_time = 1797768000.0 + 1000.0;
    sim_time = static_cast<std::int64_t>(polar_time);
    // Zoomed in, and at the shipped scene's scale, where the depth buffer tells the lines from
    // the ground by less than they lie above it; on the plain sphere and on a picture (grey, so
    // that no texel takes the track's green).
    struct View {
        double scale;
        bool textured;
        const char* name;
    };
    const DecodedImage grey{8, 4, std::vector<unsigned char>(8 * 4 * 3, 128)};
    for (const View& view : {View{1.2, false, "track-and-footprint"}, View{0.375, false, "track-and-footprint-far"},
                             View{0.375, true, "track-and-footprint-far-textured"}}) {
        SCOPED_TRACE(view.name);
        scene_scale = view.scale;
        if (view.textured) {
            ASSERT_TRUE(upload_earth_images(grey, nullptr));
        }
        set_selected_satellite_source(describe_polar);
        const Frame frame = draw_and_read(view.name);
        set_selected_satellite_source(nullptr);

        float rgb[3];
        label_colour({0, 1, 0}, rgb);
        const Pixel track{static_cast<int>(std::lround(rgb[0] * 255)), static_cast<int>(std::lround(rgb[1] * 255)),
                          static_cast<int>(std::lround(rgb[2] * 255))};
        // the track's shade within reach pixels of where scene is drawn
        auto track_near = [&](const Vector3& scene, int reach = 2) {
            const Spot s = project(scene, height_);
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx)
                    if (near_colour(frame.at(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy), track)) return true;
            return false;
        };
        // a point of the ground (a unit vector of the Earth-fixed frame) where the frame draws it
        auto on_ground = [&](const Vector3& fixed_unit) {
            const Vector3 p = drawn_surface_point(fixed_unit);
            return scene_of_earth_fixed({p.x * 1.003, p.y * 1.003, p.z * 1.003}, polar_time);
        };
        auto facing = [](const Vector3& scene) { return scene.x > 0.3 * std::hypot(scene.x, scene.y, scene.z); };
        // the sub-point at time t, turned with the Earth to where it stands now
        auto sub_point_at = [&](double t) {
            Vector3 at;
            place_polar(0, t, at);
            return on_ground(sub_point_direction(at, t));
        };

        // the track: the sub-points of the revolution before and after, where they face the camera
        int seen = 0;
        for (int k = -20; k <= 20; ++k) {
            const Vector3 ground = sub_point_at(polar_time + k * polar_period_s / 40);
            if (!facing(ground)) continue;
            EXPECT_TRUE(track_near(ground)) << "track at " << k * polar_period_s / 40 << " s";
            ++seen;
        }
        EXPECT_GE(seen, 8);
        // and it is drawn whole: no stretch of it is lost under the ground
        int gaps = 0, looked = 0;
        for (int k = -400; k <= 400; ++k) {
            const Vector3 ground = sub_point_at(polar_time + k * polar_period_s / 800);
            if (!facing(ground)) continue;
            ++looked;
            if (!track_near(ground, 1)) ++gaps;
        }
        EXPECT_GT(looked, 100);
        EXPECT_EQ(gaps, 0) << "of " << looked << " places along the track";

        // the footprint: a circle of 29.8 degrees about the sub-point now
        Vector3 now;
        place_polar(0, polar_time, now);
        const Vector3 u = sub_point_direction(now, polar_time);
        const double angle = footprint_angle(polar_radius_km);
        EXPECT_NEAR(angle * 180 / std::numbers::pi, 30.2, 0.1);
        const Vector3 east = [&] {
            const Vector3 e{-u.y, u.x, 0};
            const double n = std::hypot(e.x, e.y);
            return Vector3{e.x / n, e.y / n, 0};
        }();
        const Vector3 north{u.y * east.z - u.z * east.y, u.z * east.x - u.x * east.z, u.x * east.y - u.y * east.x};
        int rim = 0;
        for (int k = 0; k < 12; ++k) {
            const double theta = 2 * std::numbers::pi * k / 12;
            const Vector3 d{std::cos(angle) * u.x + std::sin(angle) * (std::cos(theta) * east.x + std::sin(theta) * north.x),
                            std::cos(angle) * u.y + std::sin(angle) * (std::cos(theta) * east.y + std::sin(theta) * north.y),
                            std::cos(angle) * u.z + std::sin(angle) * (std::cos(theta) * east.z + std::sin(theta) * north.z)};
            const Vector3 ground = on_ground(d);
            if (!facing(ground)) continue;
            EXPECT_TRUE(track_near(ground)) << "footprint at " << k * 30 << " degrees";
            ++rim;
        }
        EXPECT_GE(rim, 4);
    }
}

}  // namespace
