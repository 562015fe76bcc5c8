// SPDX-License-Identifier: MIT
// The camera and projection: the look-at view along -x with +z up, and corners that stay finite.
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

// ---- Projection and camera --------------------------------------------------------------

TEST_F(RenderWindowTest, CameraLooksAlongMinusXWithZUp)
{
    view_eye = {60000, 0, 0};
    scene_scale = 1.0;
    ASSERT_NO_FATAL_FAILURE(open(400, 300));
    // by hand: a point in the plane through the centre at distance D, offset s, lies
    // s / (D tan 10 deg) of half the height from the middle (times the aspect across)
    const double half_height_km = 60000 * std::tan(10.0 * std::numbers::pi / 180.0);
    const double aspect = static_cast<double>(width_) / height_;
    const Spot right = project({0, 1000, 0}, height_);
    const Spot up = project({0, 0, 1000}, height_);
    EXPECT_NEAR(right.x, width_ / 2.0 + (width_ / 2.0) * 1000 / (half_height_km * aspect), 0.01);
    EXPECT_NEAR(right.y, height_ / 2.0, 0.01);
    EXPECT_NEAR(up.x, width_ / 2.0, 0.01);
    EXPECT_NEAR(up.y, height_ / 2.0 - (height_ / 2.0) * 1000 / half_height_km, 0.01);
}

TEST_F(RenderWindowTest, ProjectionCornersStayFinite)
{
    ASSERT_NO_FATAL_FAILURE(open(320, 240));
    auto all_finite = [](GLenum which) {
        GLdouble m[16];
        glGetDoublev(which, m);
        for (double v : m)
            if (!std::isfinite(v)) return false;
        return true;
    };

    // a minimised window: aspect ratio 1, so x and y are scaled alike
    view_eye = {60000, 0, 0};
    set_projection(320, 0);
    GLdouble p[16];
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    EXPECT_TRUE(all_finite(GL_PROJECTION_MATRIX));
    EXPECT_DOUBLE_EQ(p[0], p[5]);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[3], 0);

    // the camera straight above or below the centre: world +y is up on the screen
    GLdouble m[16];
    for (const Vector3& eye : {Vector3{0, 0, 60000}, Vector3{0, 0, -60000}}) {
        view_eye = eye;
        set_projection(width_, height_);
        EXPECT_TRUE(all_finite(GL_MODELVIEW_MATRIX)) << eye.z;
        glGetDoublev(GL_MODELVIEW_MATRIX, m);
        // eye-space y of world +y: row 1, column 1 of the column-major matrix
        EXPECT_NEAR(m[5], 1.0, 1e-6) << eye.z;
    }
}

}  // namespace
