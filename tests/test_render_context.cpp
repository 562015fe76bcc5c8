// SPDX-License-Identifier: MIT
// The rendering context as the frame needs it, and the lights fixed in the look-at view.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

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
#include "render/gl_check.h"
#include "tests/support/render_window.h"

namespace {

// ---- The context ------------------------------------------------------------------------

TEST_F(RenderWindowTest, ContextIsDoubleBufferedWithDepthAndNeedsNoPalette)
{
    ASSERT_NO_FATAL_FAILURE(open(320, 240));
    GLboolean double_buffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &double_buffered);
    EXPECT_TRUE(double_buffered);
    GLint depth_bits = 0, red_bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth_bits);
    glGetIntegerv(GL_RED_BITS, &red_bits);
    EXPECT_GE(depth_bits, 24);
    EXPECT_EQ(red_bits, 8);

    // a true-colour display: no palette, and the palette messages change nothing
    EXPECT_EQ(scene_palette, nullptr);
    EXPECT_EQ(on_query_new_palette(window), FALSE);
    on_palette_changed(window, nullptr);
    EXPECT_EQ(scene_palette, nullptr);
    EXPECT_NE(wglGetCurrentContext(), nullptr);

    // the close request and the destruction both tear down; the second finds nothing
    destroy_gl_context(window);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(wglGetCurrentDC(), nullptr);
    destroy_gl_context(window);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

TEST_F(RenderWindowTest, LightsAreFixedInTheLookAtView)
{
    view_eye = {60000, 0, 0};
    ASSERT_NO_FATAL_FAILURE(open(320, 240));
    // OpenGL keeps light positions in eye coordinates: world +z is up on the screen and world
    // (1, 1, 0) lies to the right and towards the viewer
    GLfloat p0[4], p1[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, p0);
    glGetLightfv(GL_LIGHT1, GL_POSITION, p1);
    EXPECT_NEAR(p0[0], 0.0f, 1e-6f);
    EXPECT_NEAR(p0[1], 1.0f, 1e-6f);
    EXPECT_NEAR(p0[2], 0.0f, 1e-6f);
    EXPECT_EQ(p0[3], 0.0f);
    EXPECT_NEAR(p1[0] / 1e6f, 1.0f, 1e-5f);
    EXPECT_NEAR(p1[1] / 1e6f, 0.0f, 1e-5f);
    EXPECT_NEAR(p1[2] / 1e6f, 1.0f, 1e-5f);
    EXPECT_EQ(p1[3], 0.0f);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING) && glIsEnabled(GL_LIGHT0) && glIsEnabled(GL_LIGHT1));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    GLint depth_function = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depth_function);
    EXPECT_EQ(depth_function, GL_LEQUAL);
    EXPECT_NE(sphere_quadric, nullptr);
}

// A GL call that sets an error flag ends a debug or sanitizer build at the next check, which
// names the error and the step it came after.
TEST_F(RenderWindowTest, AnOpenGlErrorEndsAChecksBuildAtTheNextCheck)
{
#ifndef VARNOLT_GL_CHECKS
    GTEST_SKIP() << "OpenGL's errors are looked for in debug and sanitizer builds only";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            open(120, 90);
            check_gl_errors("a good start");  // nothing yet
            glEnable(0xFFFF);                 // no such capability
            check_gl_errors("a bad call");
            std::exit(0);
        },
        testing::KilledBySignal(SIGABRT), "OpenGL error 0x0500 \\(GL_INVALID_ENUM\\) after a bad call");
#endif
}

}  // namespace
