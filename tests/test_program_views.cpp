// SPDX-License-Identifier: MIT
// The views of the real program, driven from outside: the View menu and the keys G, M and S; the
// wheel, + and - and Home in the globe; F facing the selected satellite; a click on the map; and
// the clock an element-set file named on the command line starts on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "model/maths.h"
#include "shell/shell.h"
#include "tests/kit/testkit.h"
#include "tests/support/program_test.h"
#include "tests/support/tle_generator.h"

namespace {

constexpr int strip = 25;  // pixels of the menu strip above the client area

// the plain Earth's height at the middle of the client area, where the scene's centre is drawn:
// the longest run of lit rows in the middle column, its shaded side too
int earth_diameter(const Image& frame)
{
    const int x = frame.width / 2;
    int longest = 0, run = 0;
    for (int y = strip; y < frame.height; ++y) {
        const testkit::Pixel p = frame.at(x, y);
        run = p.r + p.g + p.b > 24 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// the map fills the window's width: the middle row is lit from edge to edge (with the plain
// Earth, whose colour is the same by day and by night)
bool shows_the_map(const Image& frame)
{
    const int y = strip + (frame.height - strip) / 2;
    int lit = 0;
    for (int x = 0; x < frame.width; ++x) {
        const testkit::Pixel p = frame.at(x, y);
        lit += p.r + p.g + p.b > 30;
    }
    return lit > frame.width * 95 / 100;
}

// the sky's disc is a deep blue about the window's centre
bool shows_the_sky(const Image& frame)
{
    const int cx = frame.width / 2;
    const int cy = strip + (frame.height - strip) / 2;
    int blue = 0;
    for (const auto& [dx, dy] : {std::pair{40, 25}, std::pair{-60, 30}, std::pair{25, -70}, std::pair{-35, -45}}) {
        const testkit::Pixel p = frame.at(cx + dx, cy + dy);
        blue += p.b > p.r + 12 && p.b > p.g + 8 && p.b < 60;
    }
    return blue >= 3;
}

// A scene with one low satellite (selected, as the last of a short file) moving 16 seconds a
// frame, and one that stands far out.
const char* const moving_scene =
    "0 60000 1\n"
    "Earth\n3 0 5.974e24 6378.1 0.2 0.4 1\n"
    "LOW\n1 1U 26001A 26354.5\n2 1 51.6 300 0005000 30 180 15.5\n3 0 1000 800 1 1 0\n";

class ProgramViewTest : public ProgramTest {
protected:
    // types keys at the window, which has the keyboard for them as a window manager gives it,
    // and lets the keyboard follow the pointer again after
    void keys(const std::vector<std::string>& names)
    {
        testkit::focus_window(window);
        for (const std::string& name : names) testkit::tap_key(name);
        testkit::focus_follows_pointer();
    }

    // Opens View from the menu strip as a user does, reads the popup, and clicks its item
    // `choose` (0 Globe, 1 Map, 2 Sky) or leaves it with Escape (-1). The popup as read.
    testkit::DroppedMenu view_menu(int choose, const std::string& name)
    {
        testkit::DroppedMenu dropped;
        const auto labels = testkit::menu_labels(window);
        // File, Edit..., Find, View, then Real time with its box
        EXPECT_GE(labels.size(), 5u);
        if (labels.size() < 5) return dropped;
        const auto& view = labels[3];
        testkit::Geometry frame;
        EXPECT_TRUE(testkit::window_geometry(window, frame));
        const testkit::Geometry under_title{frame.x + view.first - 12, frame.y + strip, 140, 120};
        const testkit::Geometry title{frame.x + view.first - 4, frame.y + 2, view.second - view.first + 8, strip - 4};
        Image closed, title_closed, open;
        EXPECT_TRUE(testkit::read_screen(under_title, closed) && testkit::read_screen(title, title_closed));
        testkit::click(window, (view.first + view.second) / 2, strip / 2);
        testkit::move_pointer_in(window, (view.first + view.second) / 2, strip / 2);
        const bool opened = testkit::wait_until(
            [&] { return testkit::popup_drawn(title, title_closed, under_title, closed, 3, open); });
        EXPECT_TRUE(opened) << "View shows no popup of three items";
        testkit::write_png(open, (screens / (name + ".png")).string());
        dropped = testkit::dropped_menu(open, closed);
        testkit::choose_popup_row(dropped, under_title, opened ? choose : -1);
        return dropped;
    }
};

TEST_F(ProgramViewTest, TheViewMenuAndTheKeysGMAndSShowTheGlobeTheMapAndTheSky)
{
    start(still_scene, {"--observer", "45.5,-73.57", "--plain-earth"});
    const Image globe = shot("view-globe");
    ASSERT_FALSE(shows_the_map(globe) || shows_the_sky(globe));

    EXPECT_EQ(view_menu(1, "view-menu-globe-marked").marked, 0);
    EXPECT_TRUE(testkit::wait_until([&] { return shows_the_map(shot()); })) << "Map shows no map";
    shot("view-map");

    keys({"s"});
    EXPECT_TRUE(testkit::wait_until([&] { return shows_the_sky(shot()); })) << "S shows no sky";
    shot("view-sky");
    // the menu's mark follows the key
    EXPECT_EQ(view_menu(-1, "view-menu-sky-marked").marked, 2);

    keys({"g"});
    EXPECT_TRUE(testkit::wait_until([&] {
        const Image now = shot();
        return !shows_the_map(now) && !shows_the_sky(now);
    })) << "G shows no globe";
    keys({"m"});
    EXPECT_TRUE(testkit::wait_until([&] { return shows_the_map(shot()); })) << "M shows no map";
    EXPECT_EQ(view_menu(-1, "view-menu-map-marked").marked, 1);
}

TEST_F(ProgramViewTest, TheWheelPlusAndMinusZoomTheGlobeAndHomeFitsTheEarthAndTheLowOrbits)
{
    // at the sets' epoch LOW is behind the Earth: at another time it may stand on the limb in
    // the middle column, whose lit run the Earth's width is read from, and widen it
    start(still_scene, {"--plain-earth", "--start", "2026-12-20T12:00:00Z"});
    const Image before = shot("zoom-before");
    const double diameter = earth_diameter(before);
    ASSERT_GT(diameter, 30) << "no Earth";
    auto grown = [&] { return earth_diameter(shot()) / diameter; };
    auto grows_to = [&](double least, double most) {
        return testkit::wait_until([&] {
            const double g = grown();
            return g >= least && g <= most;
        });
    };

    // three notches away from the user: 1.2 times as wide each
    testkit::move_pointer_in(window, before.width / 2, before.height / 2);
    for (int notch = 0; notch < 3; ++notch) {
        testkit::press_button(4);
        testkit::release_button(4);
    }
    EXPECT_TRUE(grows_to(1.68, 1.78)) << "the wheel zoomed by " << grown();
    shot("zoom-wheel");
    // three presses of minus take it back, a plus (or the = beside it) 1.2 times again
    keys({"minus", "minus", "minus"});
    EXPECT_TRUE(grows_to(0.97, 1.03)) << "minus left " << grown();
    keys({"plus"});
    EXPECT_TRUE(grows_to(1.17, 1.23)) << "plus gave " << grown();

    // Home: the sphere 2,000 km above the ground takes 0.9 of the half height's angle
    keys({"Home"});
    const double height = before.height - strip;
    const double half = radians(10.0);
    const double fitted_scale = 60000.0 * std::sin(0.9 * half) / (6378.1 + 2000.0);
    const double fitted = height * std::tan(std::asin(6378.1 * fitted_scale / 60000.0)) / std::tan(half);
    EXPECT_TRUE(testkit::wait_until([&] { return std::fabs(earth_diameter(shot()) - fitted) < 6; }))
        << earth_diameter(shot()) << " pixels across, " << fitted << " fitted";
    shot("zoom-home");

    // on the map the wheel turns nothing
    keys({"m"});
    ASSERT_TRUE(testkit::wait_until([&] { return shows_the_map(shot()); }));
    const Image map = shot();
    testkit::move_pointer_in(window, map.width / 2, map.height / 2);
    testkit::press_button(4);
    testkit::release_button(4);
    EXPECT_FALSE(frame_changes(map, 2.0));
}

TEST_F(ProgramViewTest, FTurnsTheSelectedSatelliteToFaceTheViewerAndKeepsItThereUntilAnArrowKey)
{
    start(moving_scene, {"--plain-earth"});
    // LOW's yellow, lit, near the middle of the client area
    auto at_the_middle = [&](const Image& frame) {
        const int cx = frame.width / 2;
        const int cy = strip + (frame.height - strip) / 2;
        int yellow = 0;
        for (int y = cy - 6; y <= cy + 6; ++y)
            for (int x = cx - 6; x <= cx + 6; ++x) {
                const testkit::Pixel p = frame.at(x, y);
                yellow += p.r > 90 && p.g > 90 && p.b < p.r / 2;
            }
        return yellow >= 3;
    };
    keys({"f"});
    ASSERT_TRUE(testkit::wait_until([&] { return at_the_middle(shot()); })) << "F did not bring LOW to the middle";
    // the clock runs on, and the satellite stays faced as it moves
    const Image faced = shot("facing");
    ASSERT_TRUE(clock_changes(faced));
    EXPECT_TRUE(at_the_middle(shot("facing-later")));
    // an arrow key takes the turn over: the satellite moves off
    testkit::key_down("Left");
    testkit::key_up("Left");
    EXPECT_TRUE(testkit::wait_until([&] { return !at_the_middle(shot()); })) << "still faced after an arrow key";
}

TEST_F(ProgramViewTest, AClickOnTheMapSelectsTheSatelliteWhoseSubPointIsNearest)
{
    start(still_scene, {"--view", "map", "--plain-earth"});
    ASSERT_TRUE(testkit::wait_until([&] { return shows_the_map(shot()); }));
    const testkit::Pixel yellow = readable_shade(1, 1, 0);  // LOW's disc and name
    // the facts' first line names the selected satellite in its colour: HIGH's at the start
    auto facts_yellow = [&](const Image& frame) {
        int count = 0;
        for (int y = strip + 10; y < strip + 32; ++y)
            for (int x = 0; x < 200; ++x) count += close_to(frame.at(x, y), yellow);
        return count;
    };
    const Image map = shot("map-before-click");
    ASSERT_EQ(facts_yellow(map), 0);
    // LOW's disc: of its yellow below the facts, the pixel with the most yellow about it (its
    // name, in the same shade, is thin strokes)
    int disc_x = -1, disc_y = -1, most = 0;
    for (int y = strip + 150; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x) {
            if (!close_to(map.at(x, y), yellow)) continue;
            int around = 0;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx) around += close_to(map.at(x + dx, y + dy), yellow);
            if (around > most) {
                most = around;
                disc_x = x;
                disc_y = y;
            }
        }
    ASSERT_GT(most, 25) << "no disc of LOW on the map";
    testkit::click(window, disc_x, disc_y);
    EXPECT_TRUE(testkit::wait_until([&] { return facts_yellow(shot()) > 15; })) << "the click did not select LOW";
    shot("map-after-click");
}

TEST_F(ProgramViewTest, ElementSetsNamedOnTheCommandLineStartInRealTimeUnlessToldOtherwise)
{
    const std::string file = dir.write("today.tle", tle_generator::file_of_today(3));
    struct Case {
        std::vector<std::string> words;
        bool real_time;
    };
    for (const Case& c : {Case{{file}, true}, Case{{"--no-real-time", file}, false},
                          Case{{"--start", "2026-12-20T12:00:00Z", file}, true}}) {
        SCOPED_TRACE(c.words.front());
        setenv("VARNOLT_STATS", "1", 1);
        start("", c.words);
        unsetenv("VARNOLT_STATS");
        ASSERT_TRUE(clock_changes(shot()));
        const std::int64_t started = static_cast<std::int64_t>(std::time(nullptr));
        ASSERT_TRUE(clock_changes(shot()));
        testkit::request_close(window);
        ASSERT_EQ(program->wait_for_exit(30), 0);
        const std::int64_t after = static_cast<std::int64_t>(std::time(nullptr));
        const std::int64_t clock = clock_at_exit();
        if (c.words.front() == "--start") {
            // on the wall clock's pace from the time given
            EXPECT_GE(clock, 1797768000);
            EXPECT_LE(clock, 1797768000 + (after - started) + 120) << read_text_file(err_path);
        } else if (c.real_time) {
            EXPECT_GE(clock, started - 120) << read_text_file(err_path);
            EXPECT_LE(clock, after + 1) << read_text_file(err_path);
        } else {
            // a label change on the other clock takes 18 frames of 16 seconds
            EXPECT_GE(clock, after + 200) << read_text_file(err_path);
        }
    }
}

}  // namespace
