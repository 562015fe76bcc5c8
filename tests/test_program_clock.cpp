// SPDX-License-Identifier: MIT
// The program's clock: the speed typed into the dialog, the real-time clock from the command line
// and from the menu, and the label keeping up at a high speed.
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

TEST_F(ProgramTest, ASpeedTypedIntoTheDialogChangesHowFastTheClockRuns)
{
    start(read_text_file(std::string(VARNOLT_SOURCE_DIR) + "/scenes/default.txt"));
    ASSERT_TRUE(clock_changes(shot())) << "the clock does not run at the start speed";
    click_menu(command_edit_elements);
    const XWindow dialog = testkit::find_window("OrbitElements");
    ASSERT_NE(dialog, 0u);
    testkit::Image dialog_image;
    testkit::read_window(dialog, dialog_image);
    testkit::write_png(dialog_image, (screens / "elements-dialog.png").string());

    // Speed 0 stops the clock. The year typed with it moves the clock, so that the frames
    // still showing the label of before the dialog can be told from those after it: the main
    // window shows the last of those while the dialog is open, and for some frames after.
    const Image before = shot();
    retype(dialog, id_year, "2040");
    retype(dialog, id_speed, "0");
    click_elements_dialog_control(dialog, id_ok);
    testkit::key_in(dialog, "Escape");
    ASSERT_TRUE(testkit::wait_until([] { return !testkit::window_shown("OrbitElements"); }));
    ASSERT_TRUE(clock_changes(before)) << "the clock did not move to the year typed";
    ASSERT_TRUE(wait_for_clock());
    // A frame drawn while the menu's or the dialog's window was still leaving may show a white
    // remnant of it over the label; the next frame would then differ from it, running clock or
    // not. The label is red on black: the stopped clock is taken once nothing white is there.
    Image stopped;
    ASSERT_TRUE(testkit::wait_until([&] {
        stopped = shot();
        const Image clock = clock_of(stopped);
        for (std::size_t i = 0; i + 2 < clock.rgb.size(); i += 3)
            if (clock.rgb[i] > 150 && clock.rgb[i + 1] > 150 && clock.rgb[i + 2] > 150) return false;
        return true;
    })) << "something white stays over the clock label";
    testkit::write_png(stopped, (screens / "speed-0.png").string());
    EXPECT_FALSE(clock_changes(stopped, 3.0)) << "the clock ran at speed 0";

    // A large speed sets it going again.
    ASSERT_TRUE(apply_speed("5000"));
    EXPECT_TRUE(clock_changes(stopped));
    shot("speed-5000");
}
TEST_F(ProgramTest, TheRealTimeClockRunsWithTheWallClock)
{
    // The program reports the clock it ended on; on the real-time clock at its start speed of 1
    // that is the time of day when it closed, however fast or slow it drew.
    setenv("VARNOLT_STATS", "1", 1);
    start(read_text_file(std::string(VARNOLT_SOURCE_DIR) + "/scenes/default.txt"), {"--real-time"});
    unsetenv("VARNOLT_STATS");
    ASSERT_TRUE(clock_changes(shot("real-time-clock"), 30.0)) << "the clock does not run";
    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    testkit::request_close(window);
    ASSERT_EQ(program->wait_for_exit(30), 0);
    const std::int64_t after = static_cast<std::int64_t>(std::time(nullptr));
    const std::int64_t clock = clock_at_exit();
    EXPECT_GE(clock, before - 1) << read_text_file(err_path);
    EXPECT_LE(clock, after + 1) << read_text_file(err_path);
}

TEST_F(ProgramTest, RealTimeInTheMenuSwitchesTheClockBothWays)
{
    // Started on the other clock, which runs sixteen simulated seconds a frame, the clock is
    // minutes ahead of the time of day once its label has changed. "Real time" brings it back
    // to the time of day, and its box shows the mark.
    setenv("VARNOLT_STATS", "1", 1);
    start(read_text_file(std::string(VARNOLT_SOURCE_DIR) + "/scenes/default.txt"));
    const Image unmarked = menu_strip();
    ASSERT_TRUE(clock_changes(shot()));
    click_menu(command_real_time);
    ASSERT_TRUE(testkit::wait_until([&] { return !same_pixels(menu_strip(), unmarked); })) << "no mark";
    testkit::write_png(menu_strip(), (screens / "menu-real-time-on.png").string());
    ASSERT_TRUE(clock_changes(shot()));
    std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    testkit::request_close(window);
    ASSERT_EQ(program->wait_for_exit(30), 0);
    std::int64_t after = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_GE(clock_at_exit(), before - 1) << read_text_file(err_path);
    EXPECT_LE(clock_at_exit(), after + 1) << read_text_file(err_path);

    // Started in real time, the box shows the mark; choosing the item again clears it, and the
    // clock runs ahead at speed 16 from the time of day.
    start(read_text_file(std::string(VARNOLT_SOURCE_DIR) + "/scenes/default.txt"), {"--real-time"});
    unsetenv("VARNOLT_STATS");
    const Image marked = menu_strip();
    click_menu(command_real_time);
    ASSERT_TRUE(testkit::wait_until([&] { return same_pixels(menu_strip(), unmarked); })) << "the mark stays";
    testkit::write_png(menu_strip(), (screens / "menu-real-time-off.png").string());
    EXPECT_FALSE(same_pixels(marked, unmarked));
    ASSERT_TRUE(clock_changes(shot()));
    after = static_cast<std::int64_t>(std::time(nullptr));
    testkit::request_close(window);
    ASSERT_EQ(program->wait_for_exit(30), 0);
    // a label change on this clock takes 18 frames of 16 seconds
    EXPECT_GE(clock_at_exit(), after + 200) << read_text_file(err_path);
}
TEST_F(ProgramTest, AtAHighSpeedTheClockKeepsUpWithTheBodies)
{
    start(read_text_file(std::string(VARNOLT_SOURCE_DIR) + "/scenes/default.txt"));
    ASSERT_TRUE(apply_speed("100000"));
    ASSERT_TRUE(wait_for_clock());

    // Each frame moves the clock by more than a day: the label is at most 62 frames old, which
    // a frame rate of a dozen a second shows within five seconds.
    const Image first = shot("speed-100000-1");
    EXPECT_TRUE(clock_changes(first, 5.0)) << "the label stands still while the bodies move";
    shot("speed-100000-2");
}

}  // namespace
