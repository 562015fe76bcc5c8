// SPDX-License-Identifier: MIT
// Choosing a satellite of the catalogue: by a click on its point, and with Find.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "model/calendar.h"
#include "model/catalogue.h"
#include "model/scene.h"
#include "model/scene_file.h"
#include "orbit/kepler.h"
#include "orbit/sgp4_place.h"
#include "render/clock_label.h"
#include "shell/shell.h"
#include "sim/satellites.h"
#include "tests/kit/testkit.h"
#include "tests/support/chooser_input.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tle_generator.h"
#include "view/view.h"
#include "tests/support/shell_test.h"

namespace {

// ---- Choosing a satellite of the catalogue ----

// Loads a file through File's path that must have nothing to say: a message box would be a
// failure (and is closed, so that the load comes back).
void load_without_box(HWND window, const std::string& path)
{
    std::atomic<bool> loaded{false};
    testkit::UserThread user([&](testkit::UserThread& me) {
        testkit::wait_until([&] { return loaded.load() || testkit::window_shown(orbit_file_error_caption); });
        if (!loaded.load()) me.fail("a message box came");
    }, {orbit_file_error_caption});
    load_chosen_orbit_file(window, path.c_str());
    loaded = true;
    for (const std::string& failure : user.failures()) ADD_FAILURE() << path << ": " << failure;
}

bool is_colour(testkit::Pixel p, const std::uint8_t rgb[3])
{
    return p.r == rgb[0] && p.g == rgb[1] && p.b == rgb[2];
}

bool lit(testkit::Pixel p)
{
    return p.r + p.g + p.b > 30;
}

int count_white(const testkit::Image& image, int x0, int y0, int x1, int y1)
{
    int white = 0;
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
            const testkit::Pixel p = image.at(x, y);
            if (p.r == 255 && p.g == 255 && p.b == 255) ++white;
        }
    return white;
}

// A pixel of a satellite's point with nothing else lit within 8 pixels but that point itself
// (2 x 2 pixels): a click on it can only mean that satellite. Its class by its colour; false
// when there is none such.
bool lone_point(const testkit::Image& image, int& at_x, int& at_y, OrbitClass& orbit_class)
{
    for (int y = 60; y < image.height - 80; ++y)
        for (int x = 150; x < image.width - 10; ++x) {
            int k = 0;
            while (k < orbit_class_count && !is_colour(image.at(x, y), orbit_class_colours[k])) ++k;
            if (k == orbit_class_count) continue;
            bool alone = true;
            for (int v = y - 8; v <= y + 8 && alone; ++v)
                for (int u = x - 8; u <= x + 8 && alone; ++u)
                    alone = (std::abs(u - x) <= 1 && std::abs(v - y) <= 1) || !lit(image.at(u, v));
            if (alone) {
                at_x = x;
                at_y = y;
                orbit_class = static_cast<OrbitClass>(k);
                return true;
            }
        }
    return false;
}

TEST_F(ShellTest, AClickOnAPointChoosesItsSatelliteAndADragDoesNot)
{
    const std::string file = dir.write("ten-thousand.tle", tle_generator::file_of_today(10000));
    open_window();
    load_without_box(window, file);
    ASSERT_EQ(catalogue.size(), 10000u);
    speed = 0;  // so that the points stand still under the pointer
    run_until_tick();
    run_until_tick();
    ASSERT_EQ(catalogue_points.size(), 10000u);
    EXPECT_EQ(std::count_if(catalogue_points.begin(), catalogue_points.end(),
                            [](const CataloguePoint& p) { return p.colour[3] == 255; }),
              10000);

    const testkit::XWindow client = testkit::client_window_id(window);
    testkit::Image frame;
    ASSERT_TRUE(testkit::read_window(client, frame));
    testkit::write_png(frame, std::string(VARNOLT_BINARY_DIR) + "/test-screens/catalogue-before-click.png");
    int x = 0, y = 0;
    OrbitClass seen_class = OrbitClass::Low;
    ASSERT_TRUE(lone_point(frame, x, y, seen_class)) << "no point stands alone";

    const auto passes = [] { run_loop_pass(); };
    testkit::click(client, x, y);
    ASSERT_TRUE(testkit::wait_until([] { return catalogue_selection >= 0; }, passes)) << "the click chose nothing";
    const std::int32_t chosen = catalogue_selection;
    EXPECT_EQ(selected_catalogue_index(), chosen);
    EXPECT_EQ(catalogue[static_cast<std::size_t>(chosen)].orbit_class, seen_class);
    // the frame's selected satellite, for its facts, track and footprint
    SelectedSatellite described;
    ASSERT_TRUE(describe_selected_satellite(described));
    EXPECT_STREQ(described.name, catalogue[static_cast<std::size_t>(chosen)].name);
    EXPECT_STREQ(described.catalogue, catalogue[static_cast<std::size_t>(chosen)].elements.catalogue_text);
    EXPECT_TRUE(described.placed);
    EXPECT_GT(described.period_seconds, 0.0);
    // drawn larger and in white
    testkit::Image shown;
    EXPECT_TRUE(testkit::wait_until([&] {
        return testkit::read_window(client, shown) && count_white(shown, x - 5, y - 5, x + 6, y + 6) >= 36;
    }, passes)) << "the chosen point is not shown";
    testkit::write_png(shown, std::string(VARNOLT_BINARY_DIR) + "/test-screens/catalogue-clicked.png");

    // A press that drags is a turn of the view, not a click: the choice stays. (In the middle
    // of the window: the lone points of a file opened on the low orbits lie near its edges.)
    testkit::move_pointer_in(client, frame.width / 2, frame.height / 2);
    testkit::press_button(1);
    testkit::move_pointer_in(client, frame.width / 2 + 30, frame.height / 2);
    testkit::release_button(1);
    ASSERT_TRUE(testkit::wait_until([&] {
        testkit::Image now;
        return testkit::read_window(client, now) && now.rgb != shown.rgb;
    }, passes)) << "the drag did not turn the view";
    EXPECT_EQ(selected_catalogue_index(), chosen);

    // A click on the black sky changes nothing: on a spot with nothing drawn within a dozen
    // pixels (the points lie thinly near the window's edges, some of them in its corners).
    testkit::Image now;
    ASSERT_TRUE(testkit::read_window(client, now));
    int sky_x = -1, sky_y = -1;
    for (int y = 12; y + 12 < now.height && sky_x < 0; y += 6)
        for (int x = 12; x + 12 < now.width && sky_x < 0; x += 6) {
            bool black = true;
            for (int dy = -12; dy <= 12 && black; ++dy)
                for (int dx = -12; dx <= 12 && black; ++dx) {
                    const testkit::Pixel p = now.at(x + dx, y + dy);
                    black = p.r == 0 && p.g == 0 && p.b == 0;
                }
            if (black) {
                sky_x = x;
                sky_y = y;
            }
        }
    ASSERT_GE(sky_x, 0) << "no empty sky";
    seen.clear();
    set_message_observer(record);
    testkit::click(client, sky_x, sky_y);
    EXPECT_TRUE(testkit::wait_until([&] {
        return std::any_of(seen.begin(), seen.end(), [&](const Seen& m) { return m.message == WM_LBUTTONUP; });
    }, passes)) << "the click did not come";
    set_message_observer(nullptr);
    EXPECT_EQ(selected_catalogue_index(), chosen);
}

// dark pixels (text) in the rows from `from_row` on of a dialog drawn on its light ground; -1
// while the ground is not drawn yet
int dialog_text_pixels(const testkit::Image& image, int from_row)
{
    int light = 0, dark = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const testkit::Pixel p = image.at(x, y);
            if (p.r > 150 && p.g > 150 && p.b > 150) ++light;
            else if (y >= from_row && p.r < 100 && p.g < 100 && p.b < 100) ++dark;
        }
    return light * 2 > image.width * image.height ? dark : -1;
}

// Types text into a new Find dialog and closes it once it has answered; what went wrong.
std::vector<std::string> find_by_typing(HWND window, const std::string& text, const std::string& screen)
{
    testkit::UserThread user([&](testkit::UserThread& me) {
        const testkit::XWindow dialog = me.window("Find");
        if (!dialog) return;
        testkit::Image image;
        const auto answer_pixels = [&] {
            return testkit::read_window(dialog, image) ? dialog_text_pixels(image, image.height * 2 / 3) : -1;
        };
        // drawn, with nothing in its last line yet
        if (!me.await([&] { return answer_pixels() == 0; }, "the dialog drawn and empty")) return;
        testkit::move_pointer_in(dialog, 20, 10);  // without a window manager the keyboard follows the pointer
        testkit::type_text(text);
        me.await([&] { return answer_pixels() > 20; }, "an answer in the dialog's last line");
        testkit::write_png(image, std::string(VARNOLT_BINARY_DIR) + "/test-screens/" + screen + ".png");
        testkit::key_in(dialog, "Escape");
        me.gone("Find");
    }, {"Find"});
    SendMessageA(window, WM_COMMAND, command_find, 0);
    return user.failures();
}

TEST_F(ShellTest, FindChoosesTheFirstSatelliteItsTextNames)
{
    const std::string file = dir.write("hundred.tle", tle_generator::file_of_today(100));
    open_window();
    load_without_box(window, file);
    run_until_tick();
    const std::int32_t body_before = selected_body;
    struct Case {
        const char* typed;
        std::int32_t chosen;
        std::int32_t body;  // selected_body afterwards
    };
    for (const Case& c : {Case{"gen-g-00057", 57, body_before}, Case{"A0002", 59, body_before},
                          Case{"GEN-L-00005", 5, 6}, Case{"xyz", 5, 6}}) {
        for (const std::string& failure : find_by_typing(window, c.typed, "find-dialog")) ADD_FAILURE() << c.typed << ": " << failure;
        EXPECT_EQ(catalogue_selection, c.chosen) << c.typed;
        EXPECT_EQ(selected_body, c.body) << c.typed;
    }
    // one of the first thirty is the dialog's body as well
    EXPECT_EQ(edit_elements.iota, body_table[6].iota);

    // In an orbit file's scene Find looks for a body by its name.
    load_without_box(window, (dir.path() / "default.txt").string());
    EXPECT_TRUE(catalogue.empty());
    for (const std::string& failure : find_by_typing(window, "hi", "find-dialog-bodies")) ADD_FAILURE() << failure;
    EXPECT_EQ(selected_body, 2);
    EXPECT_EQ(catalogue_selection, -1);
}

}  // namespace
