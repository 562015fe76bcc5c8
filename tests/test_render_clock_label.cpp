// SPDX-License-Identifier: MIT
// The clock label: where it stands in windows of every size, and how often it is refreshed.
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

// ---- The clock label --------------------------------------------------------------------

TEST_F(RenderWindowTest, ClockStandsAtTheTopLeftInSmallAndLargeWindows)
{
    // The third row brings the eye from 60000 to 1000 from the centre, so a label whose place
    // depended on the view distance would miss its cells there.
    const struct {
        int width;
        int height;
        double distance;
    } windows[] = {{320, 200, 60000}, {1400, 900, 60000}, {600, 700, 1000}};
    for (const auto& w : windows) {
        SCOPED_TRACE(std::to_string(w.width) + " x " + std::to_string(w.height));
        restore_start_state();
        // The three passes share one label state, so it is reset before each; otherwise the text
        // of the last pass could stand in for one this pass failed to make.
        reset_clock_label();
        view_eye = {w.distance, 0, 0};
        scene_scale = 0.375;
        ASSERT_NO_FATAL_FAILURE(open(w.width, w.height));
        // Display lists belong to the context they were built in, so they are built again after
        // each open.
        font_list_base = build_font_lists();
        // The fields run from the second up to the year, with the month counted from 0 and the
        // year from 1900: 11 is December, 101 is 2001, and 6 is Saturday.
        sim_tm = {7, 5, 9, 1, 11, 101, 6, 334, 0};
        // A speed of -1 gives a period of one frame, so the single frame drawn below already
        // carries the label.
        speed = -1;

        GLdouble projection_before[16], modelview_before[16];
        glGetDoublev(GL_PROJECTION_MATRIX, projection_before);
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview_before);
        const Frame frame = draw_and_read("clock-" + std::to_string(w.width) + "x" + std::to_string(w.height));

        // every character of the label, cell by cell, with the first 8 pixels in and the
        // baseline 20 pixels below the top
        const std::string text = "UTC Sat Dec 01 09:05:07 2001";
        for (std::size_t c = 0; c < text.size(); ++c) {
            const int x = 8 + 10 * static_cast<int>(c);
            // The text has 28 characters, so its last cell starts at 8 + 27 * 10 = 278 and ends at
            // 286; a narrower window is checked only as far as whole cells fit.
            if (x + 8 > width_) break;
            // The baseline is counted up from the bottom, as OpenGL does, while frame.at counts
            // rows down from the top.
            EXPECT_TRUE(cell_shows_glyph(frame, x, height_ - 20, static_cast<unsigned char>(text[c]),
                                         clock_red));
        }
        // nothing else is drawn above or beside it
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < width_; ++x) ASSERT_TRUE(is_black(frame.at(x, y))) << x << ", " << y;

        // the label leaves the matrices as it found them
        GLdouble projection_after[16], modelview_after[16];
        glGetDoublev(GL_PROJECTION_MATRIX, projection_after);
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview_after);
        // Compared byte for byte, so even a rounding difference from undoing a transform by its
        // inverse would fail.
        EXPECT_EQ(std::memcmp(projection_before, projection_after, sizeof projection_after), 0);
        EXPECT_EQ(std::memcmp(modelview_before, modelview_after, sizeof modelview_after), 0);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);

        // The context goes before the window it draws to, and the next pass opens a new pair.
        destroy_gl_context(window);
        DestroyWindow(window);
        window = nullptr;
    }
}

// With speed 2 the period is 4 frames: the first text appears on frame 4 and the next on frame 8.
// The count runs on through the whole test, so an added draw_scene shifts every later expectation.
TEST_F(RenderWindowTest, ClockRefreshesEverySpeedPlusTwoFrames)
{
    ASSERT_NO_FATAL_FAILURE(open(320, 200));
    font_list_base = build_font_lists();
    speed = 2;
    sim_tm = {7, 5, 9, 1, 11, 101, 6, 334, 0};
    for (int frame = 1; frame <= 3; ++frame) {
        draw_scene();
        EXPECT_STREQ(current_clock_text(), "") << "frame " << frame;
    }
    draw_scene();
    EXPECT_STREQ(current_clock_text(), "UTC Sat Dec 01 09:05:07 2001\n");

    // a clock change between refreshes shows at the next one
    sim_tm.tm_sec = 8;
    for (int frame = 5; frame <= 7; ++frame) {
        draw_scene();
        EXPECT_STREQ(current_clock_text(), "UTC Sat Dec 01 09:05:07 2001\n") << "frame " << frame;
    }
    draw_scene();
    EXPECT_STREQ(current_clock_text(), "UTC Sat Dec 01 09:05:08 2001\n");

    // a negative speed refreshes on every frame
    speed = -5;
    sim_tm.tm_sec = 9;
    draw_scene();
    EXPECT_STREQ(current_clock_text(), "UTC Sat Dec 01 09:05:09 2001\n");

    // so does any speed when asked, until asked no more
    speed = 2;
    refresh_clock_label_every_frame(true);
    for (int second = 10; second < 13; ++second) {
        sim_tm.tm_sec = second;
        draw_scene();
        // The seconds stay between 10 and 12, so to_string needs no leading zero to match the
        // label.
        EXPECT_EQ(current_clock_text(), "UTC Sat Dec 01 09:05:" + std::to_string(second) + " 2001\n");
    }
    refresh_clock_label_every_frame(false);
    sim_tm.tm_sec = 13;
    draw_scene();
    // With the request withdrawn, speed 2 counts again from the last refresh, so one frame later
    // the label still shows second 12.
    EXPECT_STREQ(current_clock_text(), "UTC Sat Dec 01 09:05:12 2001\n");
}

TEST_F(RenderWindowTest, ClockIsNeverMoreThanSixtyTwoFramesOld)
{
    ASSERT_NO_FATAL_FAILURE(open(320, 200));
    font_list_base = build_font_lists();
    // speed: the frame that first shows a label, and the frames from one refresh to the next
    const struct {
        std::int32_t speed;
        int period;
    } cases[] = {
        {2, 4}, {60, 62}, {61, 62}, {100000, 62}, {INT_MAX, 62}, {0, 2}, {-5, 1}, {INT_MIN, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        // This must empty the text and restart the count: the row before leaves second 08 showing,
        // which would end the first loop at 0 frames.
        reset_clock_label();
        speed = c.speed;
        sim_tm = {7, 5, 9, 1, 11, 101, 6, 334, 0};
        int frames = 0;
        // The bound of 200 lies well above the longest period, 62, so a label that never comes
        // fails the count below instead of hanging the test.
        while (frames < 200 && current_clock_text()[0] == '\0') {
            draw_scene();
            ++frames;
        }
        EXPECT_EQ(frames, c.period);
        EXPECT_STREQ(current_clock_text(), "UTC Sat Dec 01 09:05:07 2001\n");

        // A refresh can be seen only if the text changes, so the clock moves on right after one,
        // and the second loop counts one full interval.
        sim_tm.tm_sec = 8;
        frames = 0;
        while (frames < 200 && std::strcmp(current_clock_text(), "UTC Sat Dec 01 09:05:08 2001\n") != 0) {
            draw_scene();
            ++frames;
        }
        EXPECT_EQ(frames, c.period);
    }
}

}  // namespace
