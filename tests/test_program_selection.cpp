// SPDX-License-Identifier: MIT
// Selecting a satellite with a click, the observer's marker and facts, and the Earth without its
// pictures.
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

// ---- Selection, the Earth's pictures and what a load says about the clock's time ----

// the centre of the densest patch of pixels that pass `is`, below the facts under the clock
bool densest_patch(const Image& image, bool (*is)(testkit::Pixel), int& cx, int& cy)
{
    int best = 0;
    for (int y = 130; y + 12 < image.height; y += 3)
        for (int x = 0; x + 12 < image.width; x += 3) {
            int n = 0;
            for (int dy = 0; dy < 12; ++dy)
                for (int dx = 0; dx < 12; ++dx) n += is(image.at(x + dx, y + dy));
            if (n > best) {
                best = n;
                cx = x + 6;
                cy = y + 6;
            }
        }
    return best > 60;
}

bool lit_yellow(testkit::Pixel p)
{
    return p.r > 90 && p.g > 90 && p.b < p.r / 2 && std::abs(p.r - p.g) < 40;
}

bool lit_cyan(testkit::Pixel p)
{
    return p.g > 90 && p.b > 90 && p.r < p.g / 2 && std::abs(p.g - p.b) < 40;
}

// pixels of the first line of facts (the selected satellite's name) near a shade
int facts_name_pixels(const Image& image, testkit::Pixel shade)
{
    int n = 0;
    for (int y = 25 + 24; y < 25 + 38; ++y)
        for (int x = 0; x < 320; ++x) n += close_to(image.at(x, y), shade);
    return n;
}

TEST_F(ProgramTest, AClickOnABodySelectsItAndAnOpenDialogFollowsButADragDoesNot)
{
    // at this moment LOW stands in front of the Earth and HIGH to the right of it
    start(still_scene, {"--plain-earth", "--start", "2026-12-20T12:40:00Z"});
    const testkit::Pixel low = readable_shade(1, 1, 0);
    const testkit::Pixel high = readable_shade(0, 1, 1);
    // the last body of the file is selected at the start: its name heads the facts
    ASSERT_TRUE(testkit::wait_until([&] { return facts_name_pixels(shot(), high) > 40; })) << "no facts of HIGH";
    const Image before = shot("select-before");
    EXPECT_EQ(facts_name_pixels(before, low), 0);
    int x = 0, y = 0;
    ASSERT_TRUE(densest_patch(before, lit_yellow, x, y)) << "LOW's sphere is not to be seen";

    click_menu(command_edit_elements);
    const XWindow dialog = testkit::find_window("OrbitElements");
    ASSERT_NE(dialog, 0u);
    Image dialog_before;
    ASSERT_TRUE(testkit::read_window(dialog, dialog_before));

    testkit::click(window, x, y);
    Image dialog_after;
    EXPECT_TRUE(testkit::wait_until([&] {
        return testkit::read_window(dialog, dialog_after) && !same_pixels(dialog_after, dialog_before);
    })) << "the dialog does not show the body clicked";
    testkit::write_png(dialog_after, (screens / "select-dialog-follows.png").string());
    testkit::key_in(dialog, "Escape");
    ASSERT_TRUE(testkit::wait_until([] { return !testkit::window_shown("OrbitElements"); }));
    // the facts under the clock, which the dialog covered on a screen without a window
    // manager, name the body clicked
    EXPECT_TRUE(testkit::wait_until([&] { return facts_name_pixels(shot(), low) > 40; })) << "the click selected nothing";
    shot("select-after-click");

    // a drag that starts on HIGH turns the scene and selects nothing
    ASSERT_TRUE(wait_for_clock());
    const Image selected = shot();
    ASSERT_TRUE(densest_patch(selected, lit_cyan, x, y)) << "HIGH's sphere is not to be seen";
    testkit::move_pointer_in(window, x, y);
    testkit::press_button(1);
    for (int step = 1; step <= 8; ++step) testkit::move_pointer_in(window, x + step * 5, y);
    testkit::release_button(1);
    ASSERT_TRUE(frame_changes(selected)) << "the drag did not turn the scene";
    const Image dragged = shot("select-after-drag");
    EXPECT_GT(facts_name_pixels(dragged, low), 40) << "the drag changed the selection";
    EXPECT_EQ(facts_name_pixels(dragged, high), 0);
}

TEST_F(ProgramTest, WithAnObserverTheEarthCarriesItsMarkerAndTheFactsSayWhereToLookAndTheNextPass)
{
    // The same still moment with and without an observer in India, which then faces the camera:
    // the frames differ only in the marker on the Earth and in the facts' added lines.
    start(still_scene, {"--plain-earth", "--start", "2026-12-20T12:40:00Z"});
    const testkit::Pixel high = readable_shade(0, 1, 1);
    ASSERT_TRUE(testkit::wait_until([&] { return facts_name_pixels(shot(), high) > 40; })) << "no facts of HIGH";
    const Image without = shot("observer-without");
    testkit::request_close(window);
    ASSERT_EQ(program->wait_for_exit(30), 0);

    start(still_scene, {"--plain-earth", "--start", "2026-12-20T12:40:00Z", "--observer", "20.5,80,300"});
    ASSERT_TRUE(testkit::wait_until([&] { return facts_name_pixels(shot(), high) > 40; })) << "no facts of HIGH";
    const Image with = shot("observer-with");
    EXPECT_EQ(read_text_file(err_path), "");
    ASSERT_EQ(with.width, without.width);
    ASSERT_EQ(with.height, without.height);

    // HIGH's four lines, then the observer's three: baselines 16 pixels apart from 36 below
    // the client area's top, which lies under the 25-pixel menu strip
    const int added_top = 25 + 36 + 16 * 4 - 11;
    const int added_bottom = 25 + 36 + 16 * 6 + 2;
    int text_changed = 0, left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1, white = 0;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            const testkit::Pixel a = without.at(x, y), b = with.at(x, y);
            if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
            if (y >= added_top && y <= added_bottom) {
                ++text_changed;
                continue;
            }
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            white += b.r > 240 && b.g > 240 && b.b > 240;
        }
    EXPECT_GT(text_changed, 300) << "no lines added to the facts";
    ASSERT_GE(right, 0) << "no marker";
    EXPECT_LE(right - left, 14) << "more than a marker changed";
    EXPECT_LE(bottom - top, 14) << "more than a marker changed";
    EXPECT_GE(white, 12) << "the marker has no white disc";
    // on the Earth: the middle of the window, away from the facts
    EXPECT_NEAR((left + right) / 2.0, with.width / 2.0, with.height / 4.0);
    EXPECT_GT(top, added_bottom);
}

TEST_F(ProgramTest, WithoutThePicturesTheEarthIsThePlainSphereAndTheUserIsTold)
{
    // The same moment twice, on a clock that stands and with no body moved by gravity: the
    // frames can be compared pixel for pixel.
    const std::string at = "2026-12-20T12:00:00Z";
    std::string still = read_text_file(std::string(VARNOLT_SOURCE_DIR) + "/scenes/default.txt");
    still = "0 60000 0" + still.substr(still.find('\n'));
    for (std::size_t k = still.find("\n3 1 "); k != std::string::npos; k = still.find("\n3 1 ")) still[k + 3] = '0';
    start(still, {"--plain-earth", "--start", at});
    const Image plain = shot("earth-plain");
    testkit::request_close(window);
    ASSERT_EQ(program->wait_for_exit(30), 0);
    EXPECT_EQ(read_text_file(err_path), "");

    setenv("VARNOLT_EARTH_IMAGES", dir.path().c_str(), 1);
    start(still, {"--start=" + at});
    unsetenv("VARNOLT_EARTH_IMAGES");
    const Image missing = shot("earth-pictures-missing");
    const std::string said = read_text_file(err_path);
    EXPECT_NE(said.find((dir.path() / "earth.jpg").string()), std::string::npos) << said;
    EXPECT_NE(said.find("plain sphere"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(same_pixels(missing, plain)) << "the Earth without its pictures is not the plain sphere";
    testkit::request_close(window);
    ASSERT_EQ(program->wait_for_exit(30), 0);

    // with them, the map and the night: the same moment looks otherwise
    start(still, {"--start", at});
    EXPECT_FALSE(same_pixels(shot("earth-pictures"), plain));
    EXPECT_EQ(read_text_file(err_path), "");
}

}  // namespace
