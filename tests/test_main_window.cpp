// SPDX-License-Identifier: MIT
// The main window and the message loop: start-up in order, the messages' documented results,
// the double tear-down on closing, and one message or one tick per pass.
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

TEST_F(ShellTest, StartUpCreatesMenuAndContextThenSetsUpBeforeShowing)
{
    set_message_observer(record);
    open_window();
    set_message_observer(nullptr);

    std::vector<UINT> order;
    bool set_up_while_hidden = false;
    for (const Seen& s : seen) {
        if (s.window != window) continue;
        order.push_back(s.message);
        if (s.message == message_gl_setup) set_up_while_hidden = !s.visible;
    }
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], WM_CREATE);
    const auto size_at = std::find(order.begin(), order.end(), WM_SIZE);
    const auto setup_at = std::find(order.begin(), order.end(), message_gl_setup);
    ASSERT_NE(size_at, order.end());
    ASSERT_NE(setup_at, order.end());
    EXPECT_LT(size_at, setup_at);  // the first size arrives during creation
    EXPECT_TRUE(set_up_while_hidden);
    EXPECT_TRUE(IsWindowVisible(window));

    // WM_CREATE made the context current, and the set-up reset the scene in it.
    EXPECT_NE(wglGetCurrentContext(), nullptr);
    EXPECT_NE(font_list_base, 0u);
    EXPECT_GT(client_rect.right, 0);
    EXPECT_GT(client_rect.bottom, 0);
    EXPECT_EQ(rotation_axis.x + rotation_axis.y + rotation_axis.z, 0.0);
    EXPECT_EQ(body_count, 3);
    EXPECT_EQ(body_table[1].trail[0].x, body_table[1].gravity_position.x);  // a reset ran
}

TEST_F(ShellTest, MessagesGetTheirDocumentedResults)
{
    open_window();
    EXPECT_EQ(SendMessageA(window, WM_COMMAND, 999, 0), 1);
    // A notification code in the high word is not the menu command.
    EXPECT_EQ(SendMessageA(window, WM_COMMAND, MAKEWPARAM(command_open_file, 1), 0), 1);
    EXPECT_EQ(SendMessageA(window, WM_QUERYNEWPALETTE, 0, 0), 0);  // a true-colour display
    EXPECT_EQ(SendMessageA(window, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(window), 0), 1);
    EXPECT_EQ(SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10)), 1);
    EXPECT_EQ(SendMessageA(window, WM_PAINT, 0, 0), 1);
}

TEST_F(ShellTest, ClosingTearsDownTwiceAndEndsTheLoop)
{
    open_window();
    run_until_tick();
    set_message_observer(record);
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(wglGetCurrentDC(), nullptr);
    window = nullptr;

    std::vector<UINT> order;
    for (const Seen& s : seen) order.push_back(s.message);
    const auto destroy_at = std::find(order.begin(), order.end(), WM_DESTROY);
    EXPECT_NE(destroy_at, order.end());

    LoopPass pass = LoopPass::Message;
    for (int i = 0; i < 1000 && pass != LoopPass::Quit; ++i) pass = run_loop_pass();
    EXPECT_EQ(pass, LoopPass::Quit);
}

TEST_F(ShellTest, TheLoopHandlesOneMessagePerPassAndTicksOnlyWhenNoneWaits)
{
    open_window();
    run_until_tick();
    const UINT marker = WM_USER + 77;  // goes to the default handling, which ignores it
    for (WPARAM i = 0; i < 3; ++i) PostMessageA(window, marker, i, 0);
    set_message_observer(record);
    const std::int64_t clock = sim_time;

    for (int i = 0; i < 3; ++i) EXPECT_EQ(run_loop_pass(), LoopPass::Message);
    std::vector<WPARAM> markers;
    for (const Seen& s : seen)
        if (s.message == marker) markers.push_back(s.wParam);
    EXPECT_EQ(markers, (std::vector<WPARAM>{0, 1, 2}));
    EXPECT_EQ(sim_time, clock);  // no tick while messages wait

    run_until_tick();
    EXPECT_EQ(sim_time, clock + speed * time_step);
}

}  // namespace
