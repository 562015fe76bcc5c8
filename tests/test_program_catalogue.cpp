// SPDX-License-Identifier: MIT
// A catalogue of ten thousand satellites: drawn, and one chosen with Find or by a click.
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

// the pixels of each orbit class's own colour below the menu strip: the points are not lit, so
// each is exactly its class's colour
std::array<int, orbit_class_count> class_pixels(const Image& frame)
{
    std::array<int, orbit_class_count> counts{};
    for (int y = 25; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const testkit::Pixel p = frame.at(x, y);
            for (int k = 0; k < orbit_class_count; ++k) {
                const std::uint8_t* c = orbit_class_colours[k];
                if (p.r == c[0] && p.g == c[1] && p.b == c[2]) ++counts[static_cast<std::size_t>(k)];
            }
        }
    return counts;
}

// each class shows as many points as the generated mix gives it (60, 15, 15 and 10 in a
// hundred): at 2 x 2 pixels a point, crowded ones covering each other
bool catalogue_drawn(const Image& frame)
{
    const std::array<int, orbit_class_count> seen = class_pixels(frame);
    return seen[0] > 3000 && seen[1] > 2000 && seen[2] > 1000 && seen[3] > 1500;
}

int white_pixels(const Image& frame, int x0, int y0, int x1, int y1)
{
    int white = 0;
    for (int y = std::max(0, y0); y < std::min(frame.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(frame.width, x1); ++x) {
            const testkit::Pixel p = frame.at(x, y);
            white += p.r == 255 && p.g == 255 && p.b == 255;
        }
    return white;
}

// the facts text under the clock, which names the selected satellite first
Image facts_of(const Image& frame)
{
    Image facts;
    facts.width = 400;
    facts.height = 16 * 6;
    for (int y = 0; y < facts.height; ++y)
        for (int x = 0; x < facts.width; ++x) {
            const testkit::Pixel p = frame.at(x, 25 + 24 + y);
            facts.rgb.insert(facts.rgb.end(), {p.r, p.g, p.b});
        }
    return facts;
}

// a point with nothing else lit within 8 pixels, at least 60 pixels from the window's edges
bool lone_point(const Image& frame, int& at_x, int& at_y)
{
    const auto lit = [&](int x, int y) {
        const testkit::Pixel p = frame.at(x, y);
        return p.r + p.g + p.b > 30;
    };
    for (int y = 25 + 60; y < frame.height - 80; ++y)
        for (int x = 150; x < frame.width - 60; ++x) {
            if (!lit(x, y)) continue;
            bool alone = true;
            for (int v = y - 8; v <= y + 8 && alone; ++v)
                for (int u = x - 8; u <= x + 8 && alone; ++u)
                    alone = (std::abs(u - x) <= 1 && std::abs(v - y) <= 1) || !lit(u, v);
            if (alone) {
                at_x = x;
                at_y = y;
                return true;
            }
        }
    return false;
}

TEST_F(ProgramTest, TenThousandSatellitesAreDrawnAndOneIsChosenByFindOrByAClick)
{
    const std::string file = dir.write("ten-thousand.tle", tle_generator::file_of_today(10000));
    start("", {file});
    // It opens on the Earth and the low orbits: the minus key, five times, brings the others in,
    // spread out enough to count. The keyboard is the window's for them, as a window manager
    // gives it to a new window, and follows the pointer again after, for the dialogs.
    const auto zoom_out = [this] {
        testkit::focus_window(window);
        for (int i = 0; i < 5; ++i) testkit::tap_key("minus");
        testkit::focus_follows_pointer();
    };
    zoom_out();
    ASSERT_TRUE(testkit::wait_until([&] { return catalogue_drawn(shot()); })) << "the catalogue is not drawn";
    EXPECT_EQ(read_text_file(err_path), "");
    shot("catalogue-10000-start");

    // Find by name: the satellite's facts come under the clock, for the selected body's.
    const Image facts_before = facts_of(shot());
    const XWindow find = type_in_find("GEN-M-05012");
    ASSERT_NE(find, 0u) << "no Find dialog ready for the keyboard";
    Image find_image;
    EXPECT_TRUE(testkit::wait_until([&] { return !same_pixels(facts_of(shot()), facts_before); }))
        << "Find chose nothing";
    testkit::read_window(find, find_image);
    testkit::write_png(find_image, (screens / "catalogue-find-dialog.png").string());
    testkit::key_in(find, "Escape");
    ASSERT_TRUE(testkit::wait_until([] { return !testkit::window_shown("Find"); }));
    shot("catalogue-found");

    // A click on a point chooses it: it is drawn larger, in white. The clock stops first, so
    // that the points stand still under the pointer.
    ASSERT_TRUE(apply_speed("0"));
    ASSERT_TRUE(wait_for_clock());
    Image still;
    ASSERT_TRUE(testkit::wait_until([&] {
        still = shot();
        return !frame_changes(still, 1.0);
    })) << "the picture does not settle";
    int x = 0, y = 0;
    ASSERT_TRUE(lone_point(still, x, y)) << "no point stands alone";
    const Image found_facts = facts_of(still);
    testkit::click(window, x, y);
    EXPECT_TRUE(testkit::wait_until([&] {
        const Image now = shot();
        return white_pixels(now, x - 5, y - 5, x + 6, y + 6) >= 36 && !same_pixels(facts_of(now), found_facts);
    })) << "the point clicked is not shown chosen, with its facts";
    shot("catalogue-clicked");
    testkit::request_close(window);
    ASSERT_EQ(program->wait_for_exit(30), 0);

    // Through File, all of them too (named .txt, which the chooser lists first).
    start(still_scene);
    dir.write("ten-thousand.txt", read_text_file(file));
    ASSERT_NE(choose_file("ten-thousand.txt"), 0u) << "the chooser did not take the name";
    ASSERT_TRUE(testkit::wait_until([] { return !testkit::window_shown("Open"); }));
    zoom_out();
    EXPECT_TRUE(testkit::wait_until([&] { return catalogue_drawn(shot()); })) << "the catalogue is not drawn";
    shot("catalogue-10000-file");
    EXPECT_FALSE(testkit::window_shown(orbit_file_error_caption));
}

}  // namespace
