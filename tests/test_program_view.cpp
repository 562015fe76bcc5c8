// SPDX-License-Identifier: MIT
// Turning and zooming the view with the arrow keys and drags, and the shades of names and trails
// after a turn.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>

#include "model/catalogue.h"
#include "tests/kit/testkit.h"
#include "render/labels.h"
#include "shell/shell.h"
#include "tests/support/child_process.h"
#include "tests/support/chooser_input.h"
#include "tests/support/elements_dialog_input.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tle_generator.h"
#include "tests/support/program_test.h"

namespace {

TEST_F(ProgramTest, AnArrowKeyTurnsTheScene)
{
    start(still_scene);
    const Image still = shot("arrow-before");
    ASSERT_FALSE(frame_changes(still, 2.0)) << "the still scene moves by itself";
    testkit::key_down("Left");
    const bool turned = frame_changes(still);
    testkit::key_up("Left");
    EXPECT_TRUE(turned);
    shot("arrow-after");
}

TEST_F(ProgramTest, ALeftDragTurnsTheScene)
{
    start(still_scene);
    const Image still = shot("drag-before");
    testkit::Geometry frame;
    ASSERT_TRUE(testkit::window_geometry(window, frame));
    const int x = frame.width / 2;
    const int y = frame.height / 2;
    // One drag of 100 pixels to the right, in 5-pixel steps, made faster than the program
    // draws: it reaches the program as one batch of events, which must still turn the scene.
    testkit::move_pointer_in(window, x, y);
    testkit::press_button(1);
    for (int step = 1; step <= 20; ++step) testkit::move_pointer_in(window, x + step * 5, y);
    testkit::release_button(1);
    EXPECT_TRUE(frame_changes(still));
    shot("drag-after");
}

TEST_F(ProgramTest, ADragOutOfTheWindowZoomsOnlyByItsPartInside)
{
    // the plain Earth is blue all over, whatever the time of day
    start(still_scene, {"--plain-earth"});
    const Image still = shot("drag-out-before");
    const int earth_before = count_pixels(still, 0, 25, still.width, still.height, 'b');
    ASSERT_GT(earth_before, 300) << "the Earth is not drawn";
    const auto earth_growth = [earth_before](const Image& image) {
        return static_cast<double>(count_pixels(image, 0, 25, image.width, image.height, 'b')) / earth_before;
    };
    // A right drag up from 60 pixels below the menu strip to 5 below it, then over the strip
    // and out of the window, released there. Inside it zooms in by 55 pixels' worth: the Earth
    // grows by about a third in area. Were the moves outside heard too, their coordinates
    // would wrap to 65535 and below, and the zoom would turn the view into one flat fill.
    const int x = still.width / 2;
    testkit::move_pointer_in(window, x, 25 + 60);
    testkit::press_button(3);
    for (const int y : {25 + 5, 12, -40}) testkit::move_pointer_in(window, x, y);
    testkit::release_button(3);
    Image zoomed;
    double growth = 0;
    ASSERT_TRUE(testkit::wait_until([&] {
        zoomed = shot();
        growth = earth_growth(zoomed);
        return !same_pixels(zoomed, still) && growth > 1.1 && growth < 1.7;
    })) << "the Earth's area changed by " << growth;

    // A turn inside comes after all of that: the first frame that shows it shows everything
    // the drag did, its moves outside included.
    const int y = still.height / 2;
    testkit::move_pointer_in(window, x, y);
    testkit::press_button(1);
    testkit::move_pointer_in(window, x + 40, y);
    testkit::release_button(1);
    Image turned;
    ASSERT_TRUE(testkit::wait_until([&] { return !same_pixels(turned = shot(), zoomed); })) << "no turn";
    testkit::write_png(turned, (screens / "drag-out-after.png").string());
    growth = earth_growth(turned);
    EXPECT_TRUE(growth > 1.1 && growth < 1.7) << "the Earth's area changed by " << growth;
}

// the pixels of two frames of one size that differ, below the clock label
int pixels_changed_below_clock(const Image& a, const Image& b)
{
    int changed = 0;
    for (int y = 60; y < std::min(a.height, b.height); ++y)
        for (int x = 0; x < std::min(a.width, b.width); ++x) {
            const testkit::Pixel p = a.at(x, y);
            const testkit::Pixel q = b.at(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b) ++changed;
        }
    return changed;
}

TEST_F(ProgramTest, InRealTimeADragAndAnArrowKeyStillTurnTheScene)
{
    // Between its frames the real-time viewer sleeps; input must still reach it. The bodies
    // move a pixel in several seconds at most, far less than a zoom or a turn changes.
    start(still_scene, {"--real-time"});
    const Image still = shot("real-time-drag-before");
    const int earth_before = count_pixels(still, 0, 25, still.width, still.height, 'b');
    ASSERT_GT(earth_before, 300) << "the Earth is not drawn";
    const int x = still.width / 2;
    testkit::move_pointer_in(window, x, 25 + 60);
    testkit::press_button(3);
    testkit::move_pointer_in(window, x, 25 + 5);
    testkit::release_button(3);
    Image zoomed;
    ASSERT_TRUE(testkit::wait_until([&] {
        zoomed = shot();
        return count_pixels(zoomed, 0, 25, zoomed.width, zoomed.height, 'b') > 1.1 * earth_before;
    })) << "the right drag did not zoom in";

    testkit::key_down("Left");
    const bool turned = testkit::wait_until([&] { return pixels_changed_below_clock(shot(), zoomed) > 200; });
    testkit::key_up("Left");
    EXPECT_TRUE(turned) << "the arrow key did not turn the scene";
    shot("real-time-drag-after");
}

// Names and trails only, so that every lit pixel is one: bodies of radius 0.9 have spheres of
// radius 0. The Earth is a cube of 128 km whose radius of 3000 km puts its name up and to the
// right of the centre, where a turn of the scene moves it. Each name has a colour of its own,
// apart from the trails' yellow and the clock's red. A name is drawn only where it covers no
// other, so the two orbits (of 16000 and 20000 km) lie in planes whose normals are the
// scene's (1, -1, 0) and (1, 1, 0): seen from in front and from the side they keep 11000 km
// from the centre, clear of the Earth's name, and their names meet only near the vertical axis.
const char* const labels_scene =
    "0 60000 2\n"
    "Earth\n3 1 5.974e24 3000 0 0 1\n"
    "GREEN\n1 1U 26001A 26354.5\n2 1 106.3 132.6 0005000 30 180 3.07\n3 0 1000 0.9 0 1 0\n"
    "MAGENTA\n1 2U 26002A 26354.5\n2 2 73.7 47.4 0005000 0 270 4.3\n3 0 1000 0.9 1 0 1\n";

// The lit shade of a colour under a unit normal facing the viewer: the global ambient 0.8
// times the default material ambient 0.2, plus light 1 (diffuse 0.5) at 45 degrees to it.
testkit::Pixel viewer_shade(double r, double g, double b)
{
    auto channel = [](double c) { return static_cast<std::uint8_t>(std::lround(255 * (0.16 + 0.5 * std::sqrt(0.5) * c))); };
    return {channel(r), channel(g), channel(b)};
}

// What the client area of a frame of labels_scene shows, pixel by pixel.
struct LabelCensus {
    int earth = 0;             // pixels of the Earth's name
    // columns from the centre to the Earth's name's first pixel (left of the centre < 0),
    // taken as the first pixel of blue hue or of grey, the shade of a name lit by no light
    int earth_from_centre = 0;
    int green = 0;
    int magenta = 0;
    int trail = 0;
    int yellowish = 0;         // pixels of a trail's hue, whatever their shade
    int clock = 0;
    int stray = 0;             // lit in none of those shades
    testkit::Pixel first_stray;

    explicit LabelCensus(const Image& frame)
    {
        // Names are their readable shade; MAGENTA is the selected body (the last of the file),
        // whose track, footprint and first line of facts share its name's shade, and the
        // other lines of facts are grey.
        const testkit::Pixel shades[] = {readable_shade(0, 0, 1), readable_shade(0, 1, 0), readable_shade(1, 0, 1),
                                         viewer_shade(1, 1, 0), viewer_shade(1, 0, 0), {204, 204, 204}};
        int facts = 0;
        int* counts[] = {&earth, &green, &magenta, &trail, &clock, &facts};
        const int centre_x = frame.width / 2;
        const int centre_y = 25 + (frame.height - 25) / 2;
        int earth_first = frame.width;
        for (int y = 25; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const testkit::Pixel p = frame.at(x, y);
                if (p.r < 8 && p.g < 8 && p.b < 8) continue;
                // the Earth's own cube, a pixel or two across
                if (std::abs(x - centre_x) <= 8 && std::abs(y - centre_y) <= 8) continue;
                bool known = false;
                for (int i = 0; i < 6; ++i)
                    if (close_to(p, shades[i])) ++*counts[i], known = true;
                const bool blue = p.b > p.r + 40 && p.b > p.g + 40;
                const bool grey = std::abs(p.r - p.g) < 6 && std::abs(p.g - p.b) < 6;
                // below the clock and the facts under it
                if ((blue || grey) && y > 25 + 100) earth_first = std::min(earth_first, x);
                if (p.r > p.b + 40 && p.g > p.b + 40 && std::abs(p.r - p.g) < 20) ++yellowish;
                if (!known && stray++ == 0) first_stray = p;
            }
        earth_from_centre = earth_first - centre_x;
    }
};

TEST_F(ProgramTest, AfterAQuarterTurnNamesAndTrailsKeepTheirShades)
{
    start(labels_scene);
    // the trails grow from nothing as the bodies move
    ASSERT_TRUE(testkit::wait_until([&] { return LabelCensus(shot()).yellowish > 300; }));
    const LabelCensus before(shot("quarter-turn-before"));
    // the name's corner (3000, 3000, 3000) lies some 35 pixels right of the centre and as far up
    ASSERT_GT(before.earth_from_centre, 20) << "the Earth's name should start right of the centre";

    // A left drag to the left turns the scene about its vertical axis, by close to
    // 1.44 x d / H radians for d pixels of a client area H high: in 5-pixel steps, as many
    // as make a quarter turn. The step's chord is what the view adds up.
    testkit::Geometry frame;
    ASSERT_TRUE(testkit::window_geometry(window, frame));
    const double client_height = frame.height - 25;
    const double step_turn = 2 * std::sin(0.5 * std::atan(1.44 * 5 / client_height));
    const int steps = static_cast<int>(std::lround(std::numbers::pi / 2 / step_turn));
    const int x = frame.width / 2 + steps * 5 / 2;
    const int y = frame.height / 2;
    ASSERT_GT(x - steps * 5, 0) << "the window is too narrow for the drag";
    // Each step is heard before the next is made: a program that draws slowly would otherwise
    // hear several as one longer move, whose turn is less than theirs. The server has a step
    // when the move returns, and the program takes what waits for it before each frame, so the
    // second frame after it has drawn it (the first may have been under way).
    testkit::move_pointer_in(window, x, y);
    testkit::press_button(1);
    Image shown = shot();
    const auto next_frame = [&] {
        return testkit::wait_until([&] {
            Image now = shot();
            if (same_pixels(now, shown)) return false;
            shown = std::move(now);
            return true;
        });
    };
    for (int step = 1; step <= steps; ++step) {
        testkit::move_pointer_in(window, x - step * 5, y);
        ASSERT_TRUE(next_frame() && next_frame()) << "no frame came after step " << step << " of the drag";
    }
    testkit::release_button(1);

    // The Earth's name has gone round to start as far left of the centre: the scene has
    // turned by close to a quarter turn.
    Image last;
    const bool turned = testkit::wait_until([&] {
        last = shot();
        const LabelCensus now(last);
        return now.earth_from_centre < -20;
    });
    if (!turned) testkit::write_png(last, (screens / "quarter-turn-after.png").string());
    ASSERT_TRUE(turned) << "the drag did not turn the scene";
    // A name that would cover another is left out while the two meet, and the bodies move on:
    // the shades are counted on the first frame after the turn that shows every name.
    testkit::wait_until([&] {
        last = shot();
        const LabelCensus now(last);
        return now.earth > 60 && now.green > 60 && now.magenta > 60;
    });
    testkit::write_png(last, (screens / "quarter-turn-after.png").string());
    const LabelCensus after(last);
    EXPECT_LT(after.earth_from_centre, -20) << "the scene has turned back";
    EXPECT_EQ(after.stray, 0) << "lit in no name's, trail's or clock's shade, the first (" << int{after.first_stray.r}
                              << ", " << int{after.first_stray.g} << ", " << int{after.first_stray.b} << ")";
    EXPECT_GT(after.earth, 60);
    EXPECT_GT(after.green, 60);
    EXPECT_GT(after.magenta, 60);
    EXPECT_GT(after.trail, 300);
    EXPECT_GT(after.clock, 500);
}

}  // namespace
