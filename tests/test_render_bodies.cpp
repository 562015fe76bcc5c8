// SPDX-License-Identifier: MIT
// The bodies with their names and trails: the worked example scene, their shades at every view
// angle, names cut at 32 characters, and what the frame leaves out and a click finds.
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
#include "model/maths.h"
#include "model/orbit_file.h"
#include "model/scene.h"
#include "model/start_state.h"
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
#include "tests/support/render_window.h"

namespace {

// ---- Each kind's shape -------------------------------------------------------------------

// A body of 3000 km at the centre, drawn by its list alone: a sphere covers a point 2800 km off
// its centre on the screen, the cube of 128 km does not; both cover a point 140 km off.
TEST_F(RenderWindowTest, EachKindOfBodyIsRecordedWithItsShape)
{
    struct Case {
        BodyMotion motion;
        bool sphere;
    };
    view_eye = {60000, 0, 0};
    scene_scale = 1.0;
    open(300, 300);
    for (const Case& c : {Case{Keplerian, true}, Case{Integrated, false}, Case{Sgp4, true}}) {
        SCOPED_TRACE(c.motion);
        Body body;
        body.motion = c.motion;
        body.radius = 3000;
        body.colour = {1, 1, 1};
        record_body_list(1, body);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glCallList(body_list(1));
        const Frame frame = read_back_buffer(width_, height_);
        SwapBuffers(wglGetCurrentDC());
        frame.save("shape-of-kind-" + std::to_string(c.motion));

        const Spot near = project({0, 100, 100}, height_);
        const Spot far = project({0, 2000, 2000}, height_);
        EXPECT_TRUE(not_black(frame.at(static_cast<int>(near.x), static_cast<int>(near.y))));
        EXPECT_EQ(not_black(frame.at(static_cast<int>(far.x), static_cast<int>(far.y))), c.sphere);
    }
}

// ---- The worked example scene -----------------------------------------------------------

class WorkedExampleTest : public RenderWindowTest {
protected:
    // The worked example's Earth and SAMPLE-1, and a third, Integrated body. The two small
    // bodies are set well in front of the Earth, towards the camera, so that their 100 km
    // sphere and 128 km cube are a few dozen pixels wide instead of one or two.
    void build_scene(int width, int height)
    {
        body_count = load_orbit_file(VARNOLT_SOURCE_DIR "/tests/fixtures/worked_example.txt");
        ASSERT_EQ(body_count, 2);
        view_eye = {view_distance, 0, 0};
        ASSERT_DOUBLE_EQ(scene_scale, 0.375);

        Body& sample = body_table[1];
        sample.position = sample_position;
        // an open arc of 330 degrees and radius 8000 km about the Earth, oldest sample at the head
        sample.trail_head = 5;
        for (int j = 0; j < trail_length; ++j) {
            sample.trail[(sample.trail_head + j) % trail_length] = trail_point(j);
        }

        Body& cube = body_table[2];
        cube.motion = Integrated;
        cube.radius = 300;  // puts its label clear of the cube, in front of it
        cube.colour = {0, 1, 0};
        cube.position = cube_position;
        std::strcpy(cube.name, "CUBE-2");
        body_count = 3;

        ASSERT_NO_FATAL_FAILURE(open(width, height));
        record_body_lists();
        font_list_base = build_font_lists();
        ASSERT_NE(font_list_base, 0u);
        sim_tm = {7, 5, 9, 1, 11, 101, 6, 334, 0};  // Sat 1 Dec 2001 09:05:07
        speed = -1;                                 // refresh the clock on every frame
    }

    static Vector3 trail_point(int j)
    {
        const double angle = j * (330.0 / 180.0 * std::numbers::pi / (trail_length - 1));
        return {0, 8000 * std::cos(angle), 8000 * std::sin(angle)};
    }

    const Vector3 sample_position{150000, 1000, 800};
    const Vector3 cube_position{150000, -1000, -800};
};

TEST_F(WorkedExampleTest, BodiesNamesTrailsAndClock)
{
    ASSERT_NO_FATAL_FAILURE(build_scene(800, 600));
    const Frame frame = draw_and_read("worked-example");
    const Body& earth = body_table[0];
    const Body& sample = body_table[1];
    const Body& cube = body_table[2];

    // the Earth's disk, lit, at the centre
    const Spot centre = project({0, 0, 0}, height_);
    EXPECT_NEAR(centre.x, width_ / 2.0, 0.5);
    for (const Vector3& offset : {Vector3{0, 0, 0}, Vector3{0, 3000, 2000}, Vector3{0, -2000, -3000}}) {
        const Spot s = project(offset, height_);
        const Pixel p = frame.at(static_cast<int>(s.x), static_cast<int>(s.y));
        EXPECT_TRUE(is_shade_of(p, earth.colour)) << "Earth at (" << s.x << ", " << s.y << ") is ("
                                                  << p.r << ", " << p.g << ", " << p.b << ")";
    }
    // just beyond its rim, inside the trail's arc, there is nothing
    const Spot beyond = project({0, 0, -7200}, height_);
    EXPECT_TRUE(is_black(frame.at(static_cast<int>(beyond.x), static_cast<int>(beyond.y))));

    // SAMPLE-1's sphere where its position projects: round, so the corners of the square
    // around it stay black
    const double sphere_r = 100.0;
    const Spot s_centre = project(sample.position, height_);
    const Spot s_edge = project(plus(sample.position, {sphere_r, sphere_r, 0}), height_);
    const double radius_px = s_edge.x - s_centre.x;
    ASSERT_GT(radius_px, 8.0);
    const Pixel sp = frame.at(static_cast<int>(s_centre.x), static_cast<int>(s_centre.y));
    EXPECT_TRUE(is_shade_of(sp, sample.colour)) << sp.r << " " << sp.g << " " << sp.b;
    for (int dx : {-1, 1}) {
        for (int dy : {-1, 1}) {
            const Pixel inside = frame.at(static_cast<int>(s_centre.x + 0.6 * dx * radius_px),
                                          static_cast<int>(s_centre.y + 0.6 * dy * radius_px));
            EXPECT_TRUE(!is_black(inside)) << "inside the sphere " << dx << ", " << dy;
            const Pixel corner = frame.at(static_cast<int>(s_centre.x + 0.9 * dx * radius_px),
                                          static_cast<int>(s_centre.y + 0.9 * dy * radius_px));
            EXPECT_TRUE(is_black(corner)) << "corner of the sphere's square " << dx << ", " << dy;
        }
    }

    // the Integrated body is a cube: its front face fills the square out to its corners
    const double h = cube_half_size;
    for (double cy : {-0.9 * h, 0.0, 0.9 * h}) {
        for (double cz : {-0.9 * h, 0.0, 0.9 * h}) {
            const Spot s = project(plus(cube.position, {h, cy, cz}), height_);
            const Pixel p = frame.at(static_cast<int>(s.x), static_cast<int>(s.y));
            EXPECT_TRUE(is_shade_of(p, cube.colour))
                << "cube face at " << cy << ", " << cz << " is (" << p.r << ", " << p.g << ", " << p.b << ")";
        }
    }
    const Spot past_cube = project(plus(cube.position, {h, 1.3 * h, 1.3 * h}), height_);
    EXPECT_TRUE(is_black(frame.at(static_cast<int>(past_cube.x), static_cast<int>(past_cube.y))));

    // the trail: yellow through every sample, from the oldest to the newest and no further
    const Vector3 yellow{1, 1, 0};
    auto yellow_near = [&](const Spot& s) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (is_shade_of(frame.at(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy), yellow))
                    return true;
        return false;
    };
    for (int j = 0; j < trail_length; ++j) {
        const Vector3 a = trail_point(j);
        if (a.y > 0 && a.z > 0) continue;  // where the Earth's label may lie over it
        EXPECT_TRUE(yellow_near(project(a, height_))) << "trail sample " << j;
        if (j + 1 < trail_length) {
            const Vector3 b = trail_point(j + 1);
            const Spot mid = project({0, (a.y + b.y) / 2, (a.z + b.z) / 2}, height_);
            EXPECT_TRUE(yellow_near(mid)) << "between trail samples " << j << " and " << j + 1;
        }
    }
    // the newest and the oldest sample are not joined
    const Vector3 newest = trail_point(trail_length - 1);
    const Vector3 oldest = trail_point(0);
    const Spot chord = project({0, (newest.y + oldest.y) / 2, (newest.z + oldest.z) / 2}, height_);
    EXPECT_FALSE(yellow_near(chord));

    // Each name in a shade of its body's colour, starting at the corner (r, r, r); the Earth's
    // on its rim, up and to the right of its centre, in its name's own colour, which the lit
    // globe under part of it is not.
    const double rim = (centre.y - project({0, 0, 6378}, height_).y) * std::numbers::sqrt2 / 2.0;
    struct Label {
        const Body& body;
        Spot at;
        const char* text;
    };
    const Label labels[] = {{earth, Spot{centre.x + rim, centre.y - rim}, "Earth"},
                            {sample, project(plus(sample.position, {100, 100, 100}), height_), "SAMPLE-1"},
                            {cube, project(plus(cube.position, {300, 300, 300}), height_), "CUBE-2"}};
    for (const Label& label : labels) {
        const int x = static_cast<int>(std::floor(label.at.x));
        // the raster position's row counted from the bottom
        const int baseline = static_cast<int>(std::floor(height_ - label.at.y));
        float name_rgb[3];
        label_colour(label.body.colour, name_rgb);
        int lit = 0, shaded = 0;
        for (int c = 0; label.text[c] != '\0'; ++c) {
            const unsigned char* rows = glyph_table[label.text[c] - 32];
            for (int row = 0; row < 12; ++row) {
                for (int column = 0; column < 8; ++column) {
                    if (!((rows[row] >> (7 - column)) & 1)) continue;
                    ++lit;
                    const Pixel p = frame.at(x + 10 * c + column, height_ - 1 - (baseline - 1 + row));
                    if (&label.body == &earth ? std::abs(p.r - std::lround(name_rgb[0] * 255)) <= 1 &&
                                                    std::abs(p.g - std::lround(name_rgb[1] * 255)) <= 1 &&
                                                    std::abs(p.b - std::lround(name_rgb[2] * 255)) <= 1
                                              : is_shade_of(p, label.body.colour))
                        ++shaded;
                }
            }
        }
        // the label's raster position is fractional: allow a rounding step's worth of misses
        EXPECT_GE(shaded, lit * 9 / 10) << label.text << ": " << shaded << " of " << lit;
    }

    // the clock at the top left, in red
    EXPECT_STREQ(current_clock_text(), "UTC Sat Dec 01 09:05:07 2001\n");
    EXPECT_TRUE(cell_shows_glyph(frame, 8, height_ - 20, 'U', clock_red));
}
// ---- Shades of names, trails and the clock ----------------------------------------------

// The lit colour of a material under a unit normal that faces the viewer: the global ambient
// 0.8 times OpenGL's default material ambient 0.2, plus light 1 (diffuse 0.5), which comes
// from the right and the viewer's side at 45 degrees to that normal. Light 0 comes from the
// top of the screen, square to it, and adds nothing.
Pixel viewer_lit(const Vector3& colour)
{
    auto channel = [](double c) {
        const double lit = 0.8 * 0.2 + 0.5 * std::cos(std::numbers::pi / 4) * c;
        return static_cast<int>(std::lround(255 * std::min(1.0, lit)));
    };
    return {channel(colour.x), channel(colour.y), channel(colour.z)};
}

Pixel readable(const Vector3& colour)
{
    float rgb[3];
    label_colour(colour, rgb);
    return {static_cast<int>(std::lround(255 * rgb[0])), static_cast<int>(std::lround(255 * rgb[1])),
            static_cast<int>(std::lround(255 * rgb[2]))};
}

class ShadeTest : public RenderWindowTest {
protected:
    // Four bodies of radius 0, so that nothing but their names and trails is drawn, each name
    // in a colour no trail or clock shares, each trail a ring about the Earth in its own
    // plane. A fifth, Integrated body lies far above the view when cube_last: its name and
    // trail are off the screen, and its list leaves a face's normal behind for the clock.
    void build_scene(bool cube_last)
    {
        view_eye = {60000, 0, 0};
        ASSERT_NO_FATAL_FAILURE(open(800, 600));
        const struct {
            const char* name;
            Vector3 colour;
            Vector3 position;
            Vector3 ring_u;
            Vector3 ring_v;
        } bodies[] = {
            {"EARTH", {0, 0, 1}, {0, 0, 0}, {0, 7000, 0}, {0, 0, 7000}},
            {"GREEN", {0, 1, 0}, {0, 9000, 4000}, {0, 9000, 0}, {5000, 0, 5000}},
            {"MAGENTA", {1, 0, 1}, {0, -8000, -6000}, {6000, 0, 0}, {0, 0, 9000}},
            {"CYAN", {0, 1, 1}, {4000, -9000, 7000}, {0, 5000, 5000}, {7000, 0, 0}},
        };
        body_count = 0;
        for (const auto& b : bodies) {
            Body& body = body_table[body_count++];
            std::strcpy(body.name, b.name);
            body.colour = b.colour;
            body.radius = 0.9;
            body.position = b.position;
            for (int j = 0; j < trail_length; ++j) {
                const double a = 2 * std::numbers::pi * j / trail_length;
                body.trail[j] = {b.ring_u.x * std::cos(a) + b.ring_v.x * std::sin(a),
                                 b.ring_u.y * std::cos(a) + b.ring_v.y * std::sin(a),
                                 b.ring_u.z * std::cos(a) + b.ring_v.z * std::sin(a)};
            }
        }
        if (cube_last) {
            Body& cube = body_table[body_count++];
            std::strcpy(cube.name, "FAR");
            cube.motion = Integrated;
            cube.colour = {1, 1, 1};
            cube.position = {0, 0, 500000};
            for (Vector3& sample : cube.trail) sample = cube.position;
        }
        record_body_lists();
        font_list_base = build_font_lists();
        sim_tm = {7, 5, 9, 1, 11, 101, 6, 334, 0};
        speed = -1;
    }
};

TEST_F(ShadeTest, NamesTrailsAndClockKeepTheirShadeAtEveryViewAngle)
{
    const struct {
        const char* what;
        double angle_degrees;
        Vector3 axis;
        double scale;
        bool cube_last;
    } views[] = {
        {"unturned", 0, {1, 0, 0}, 0.375, false},
        {"a quarter turn about the vertical", 90, {0, 0, 1}, 0.375, false},
        {"tipped a quarter turn", 90, {0, -1, 0}, 0.375, false},
        {"rolled upside down", 180, {1, 0, 0}, 0.375, false},
        {"turned obliquely and zoomed in", 130, {0.48, 0.6, 0.64}, 0.9, false},
        {"a quarter turn with a cube last", 90, {0, 0, 1}, 0.375, true},
        {"a quarter turn the other way and zoomed out", -90, {0, 0, 1}, 0.2, true},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.what);
        restore_start_state();
        reset_clock_label();
        ASSERT_NO_FATAL_FAILURE(build_scene(v.cube_last));
        rotation_angle = v.angle_degrees * std::numbers::pi / 180;
        rotation_axis = v.axis;
        scene_scale = v.scale;
        std::string file = std::string("shade-") + v.what;
        std::replace(file.begin(), file.end(), ' ', '-');
        const Frame frame = draw_and_read(file);

        // names are drawn in their readable colour: the lit shade, raised where it is too dark
        const Pixel names[] = {readable({0, 0, 1}), readable({0, 1, 0}), readable({1, 0, 1}), readable({0, 1, 1})};
        const Pixel trail = viewer_lit({1, 1, 0});
        const Pixel clock = viewer_lit({1, 0, 0});
        int name_pixels[4] = {};
        int trail_pixels = 0;
        int clock_pixels = 0;
        int stray = 0;
        Pixel first_stray;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const Pixel p = frame.at(x, y);
                if (is_black(p)) continue;
                bool known = false;
                for (int i = 0; i < 4; ++i)
                    if (near_colour(p, names[i])) ++name_pixels[i], known = true;
                if (near_colour(p, trail)) ++trail_pixels, known = true;
                if (near_colour(p, clock)) ++clock_pixels, known = true;
                if (!known && stray++ == 0) first_stray = p;
            }
        }
        EXPECT_EQ(stray, 0) << "pixels in no name's, trail's or clock's shade, the first ("
                            << first_stray.r << ", " << first_stray.g << ", " << first_stray.b << ")";
        // a name of n characters lights some 30 pixels a character; names may overlap
        for (int i = 0; i < 4; ++i)
            EXPECT_GT(name_pixels[i], 3 * 30) << body_table[i].name;
        EXPECT_GT(trail_pixels, 400);
        EXPECT_GT(clock_pixels, 24 * 30);

        destroy_gl_context(window);
        DestroyWindow(window);
        window = nullptr;
    }
}
TEST_F(RenderWindowTest, NamesStopAtThirtyTwoCharacters)
{
    view_eye = {60000, 0, 0};
    scene_scale = 0.375;
    ASSERT_NO_FATAL_FAILURE(open(800, 300));
    Body& body = body_table[0];
    body.radius = 0;  // nothing of the body itself, only its name
    body.colour = {1, 1, 1};
    std::memset(body.name, 'I', name_length);
    // the bytes after a full name field are not part of it
    std::memset(static_cast<void*>(&body.epoch_calendar), 'W', sizeof body.epoch_calendar);
    body_count = 1;
    record_body_lists();
    font_list_base = build_font_lists();
    const Frame frame = draw_and_read("name-32");

    const Spot at = project({0, 0, 0}, height_);
    const int x = static_cast<int>(std::floor(at.x));
    const int baseline = static_cast<int>(std::floor(height_ - at.y));
    for (int c = 0; c < name_length; ++c)
        EXPECT_TRUE(cell_shows_glyph(frame, x + 10 * c, baseline, 'I', not_black)) << "cell " << c;
    EXPECT_TRUE(cell_shows_glyph(frame, x + 10 * name_length, baseline, ' ', not_black));
}
// ---- What the frame leaves out, and what a click finds -------------------------------------

TEST_F(WorkedExampleTest, ABodyWithNoPlaceIsNeitherDrawnNorNamedNorTrailedAndComesBack)
{
    ASSERT_NO_FATAL_FAILURE(build_scene(800, 600));
    const Body& sample = body_table[1];
    const Spot at = project(sample.position, height_);
    const Spot name = project(plus(sample.position, {100, 100, 100}), height_);
    const Spot arc = project(trail_point(trail_length / 2), height_);
    auto lit_near = [](const Frame& f, const Spot& s, int reach) {
        int lit = 0;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) lit += !is_black(f.at(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy));
        return lit;
    };

    body_unplaced[1] = true;
    const Frame gone = draw_and_read("unplaced-body");
    EXPECT_EQ(lit_near(gone, at, 6), 0) << "its sphere";
    EXPECT_EQ(lit_near(gone, {name.x + 30, name.y - 5}, 6), 0) << "its name";
    EXPECT_EQ(lit_near(gone, arc, 2), 0) << "its trail";
    // what a click at its place finds is not there either
    EXPECT_EQ(body_at_client_point(static_cast<int>(at.x), static_cast<int>(at.y)), -1);
    // the others are drawn as ever
    const Spot cube = project(cube_position, height_);
    EXPECT_TRUE(is_shade_of(gone.at(static_cast<int>(cube.x), static_cast<int>(cube.y)), body_table[2].colour));

    body_unplaced[1] = false;
    const Frame back = draw_and_read("unplaced-body-back");
    EXPECT_GT(lit_near(back, at, 6), 50);
    EXPECT_GT(lit_near(back, {name.x + 30, name.y - 5}, 6), 10);
    EXPECT_GT(lit_near(back, arc, 2), 0);
}

TEST_F(WorkedExampleTest, AClickFindsTheNearestBodyUnderItOrItsNameButNeverTheCentre)
{
    ASSERT_NO_FATAL_FAILURE(build_scene(800, 600));
    draw_and_read("picking");
    const Spot sample = project(body_table[1].position, height_);
    const Spot sample_name = project(plus(body_table[1].position, {100, 100, 100}), height_);
    const Spot cube = project(cube_position, height_);
    const Spot centre = project({0, 0, 0}, height_);
    auto at = [](const Spot& s, double dx = 0, double dy = 0) {
        return body_at_client_point(static_cast<int>(s.x + dx), static_cast<int>(s.y + dy));
    };
    EXPECT_EQ(at(sample), 1);
    EXPECT_EQ(at(sample, 5, -3), 1);            // within its sphere, a few pixels off its centre
    EXPECT_EQ(at(sample_name, 25, -5), 1);      // on its name
    EXPECT_EQ(at(cube), 2);
    EXPECT_EQ(at(centre), -1);                  // the Earth is the centre, not a satellite
    EXPECT_EQ(at({sample.x, (sample.y + cube.y) / 2 + 200}), -1);
    EXPECT_EQ(body_at_client_point(0, 0), -1);

    // two bodies under the pointer: the nearer one
    body_table[2].position = plus(body_table[1].position, {2000, 0, 0});
    draw_and_read("picking-nearer");
    EXPECT_EQ(at(project(body_table[2].position, height_)), 2);
}

TEST_F(WorkedExampleTest, NamesOverEachOtherOrTheClockOrBehindTheEarthAreLeftOut)
{
    ASSERT_NO_FATAL_FAILURE(build_scene(800, 600));
    // Four more bodies: two at the place of SAMPLE-1 (so three names over each other), one
    // behind the Earth, one whose name falls on the clock.
    const Vector3 behind{-20000, 500, 300};
    body_count = 7;
    const struct {
        const char* name;
        Vector3 position;
    } more[] = {{"TWIN-A", plus(sample_position, {-200, 20, 0})}, {"TWIN-B", plus(sample_position, {200, -20, 0})},
                {"HIDDEN", behind}, {"CLOCK", {0, -32000, 26700}}};
    for (int k = 0; k < 4; ++k) {
        Body& b = body_table[3 + k];
        b.motion = Keplerian;
        b.radius = k < 2 ? 100 : 0.9;  // the twins' names start where SAMPLE-1's does
        b.colour = {1, 1, 1};
        std::strcpy(b.name, more[k].name);
        b.position = more[k].position;
        for (Vector3& sample : b.trail) sample = b.position;
    }
    record_body_lists();
    const Spot clock_name = project(more[3].position, height_);
    ASSERT_LT(clock_name.y, 22) << "the test's body must name itself over the clock";
    ASSERT_LT(clock_name.x, 200);

    draw_and_read("names-left-out");
    // of the three at one place the nearest to the eye, TWIN-B, keeps its name
    EXPECT_TRUE(last_frame_showed_name(5 - 1));  // TWIN-B is record 4
    EXPECT_FALSE(last_frame_showed_name(1));
    EXPECT_FALSE(last_frame_showed_name(3));
    EXPECT_FALSE(last_frame_showed_name(5));     // behind the Earth
    EXPECT_FALSE(last_frame_showed_name(6));     // over the clock
    EXPECT_TRUE(last_frame_showed_name(0));
    EXPECT_TRUE(last_frame_showed_name(2));

    // the selected body's name goes first, though it is the farthest of the three
    static int chosen = 1;
    chosen = 1;
    set_selected_satellite_source([](SelectedSatellite& out) {
        out = SelectedSatellite{};
        std::strcpy(out.name, "SAMPLE-1");
        out.body_index = chosen;
        out.placed = false;
        return true;
    });
    const Frame selected = draw_and_read("names-selected-first");
    set_selected_satellite_source(nullptr);
    EXPECT_TRUE(last_frame_showed_name(1));
    EXPECT_FALSE(last_frame_showed_name(4));
    // and its facts stand under the clock, where no name may go
    EXPECT_TRUE(cell_shows_glyph(selected, 8, height_ - 36, 'S', not_black));
}

TEST_F(RenderWindowTest, AnElementSetFilesSatellitesStayAFewPixelsWideAtAnyZoomAndAnOrbitFilesKeepTheirSize)
{
    view_eye = {60000, 0, 0};
    ASSERT_NO_FATAL_FAILURE(open(600, 400));
    body_count = 2;
    body_table[0].radius = 10.0;  // a speck at the centre, out of the way
    body_table[1].radius = 500.0;
    body_table[1].colour = {1, 0, 0};
    body_table[1].position = {0, 0, 2500};
    body_table[1].name[0] = '\0';
    // the widest row of the satellite's red, pixels
    auto width_of_red = [](const Frame& frame) {
        int widest = 0;
        for (int y = 0; y < frame.height; ++y) {
            int row = 0;
            for (int x = 0; x < frame.width; ++x) row += is_shade_of(frame.at(x, y), {1, 0, 0});
            widest = std::max(widest, row);
        }
        return widest;
    };
    struct Case {
        bool element_sets;
        double scale;
        int least, most;
    };
    // the 500 km sphere of an orbit file grows with the zoom; a TLE file's stays 7 pixels across
    const double pixels_per_km = 400 / (2 * 60000 * std::tan(radians(10.0)));
    const int near = static_cast<int>(1000 * 3.0 * pixels_per_km);
    for (const Case& c : {Case{false, 0.375, 3, 20}, Case{false, 3.0, near - 6, near + 6}, Case{true, 0.375, 5, 8},
                          Case{true, 3.0, 5, 8}}) {
        SCOPED_TRACE(c.element_sets ? "element sets" : "orbit file");
        std::vector<CatalogueSatellite> satellites(c.element_sets ? 1 : 0);
        replace_catalogue(std::move(satellites));
        scene_scale = c.scale;
        record_body_lists();
        const int width = width_of_red(draw_and_read(std::string("satellite-size-") + (c.element_sets ? "tle-" : "orbit-") +
                                                     std::to_string(static_cast<int>(c.scale * 1000))));
        EXPECT_GE(width, c.least) << c.scale;
        EXPECT_LE(width, c.most) << c.scale;
    }
    replace_catalogue({});
}

}  // namespace
