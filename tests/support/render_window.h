// SPDX-License-Identifier: MIT
// Rendering on the real GL path, for the render tests: a window made through the platform with
// its context current, frames read back from the back buffer before the swap (saved as PNG
// files under <build>/render-frames so that they can be looked at), and what to look for in them.
#pragma once

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "model/scene.h"
#include "model/start_state.h"
#include "platform/platform.h"
#include "render/camera.h"
#include "render/clock_label.h"
#include "render/context.h"
#include "render/frame.h"
#include "render/resources.h"
#include "tests/kit/testkit.h"
#include "tests/support/gl_window.h"

// ---- Frames -----------------------------------------------------------------------------

struct Pixel {
    int r = 0;
    int g = 0;
    int b = 0;
};

// The back buffer as read before the swap. x counts from the left and y from the top, as
// on the screen.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // top row first

    Pixel at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return {};
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
    void save(const std::string& name) const
    {
        const std::filesystem::path folder = std::filesystem::path(VARNOLT_BINARY_DIR) / "render-frames";
        std::filesystem::create_directories(folder);
        testkit::write_png(testkit::Image{width, height, rgb}, (folder / (name + ".png")).string());
    }
};

inline Frame read_back_buffer(int width, int height)
{
    Frame frame{width, height, std::vector<unsigned char>(static_cast<std::size_t>(width) * height * 3)};
    std::vector<unsigned char> bottom_first(frame.rgb.size());
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottom_first.data());
    for (int y = 0; y < height; ++y)
        std::memcpy(&frame.rgb[static_cast<std::size_t>(y) * width * 3],
                    &bottom_first[static_cast<std::size_t>(height - 1 - y) * width * 3],
                    static_cast<std::size_t>(width) * 3);
    return frame;
}

inline bool is_black(Pixel p)
{
    return p.r < 8 && p.g < 8 && p.b < 8;
}

// A lit shade of a material colour: every channel is the same ambient grey plus a common
// multiple of the colour, so the channels keep the colour's order (a saturated channel may
// meet a brighter one at 255).
inline bool is_shade_of(Pixel p, const Vector3& colour)
{
    const int channel[3] = {p.r, p.g, p.b};
    const double wanted[3] = {colour.x, colour.y, colour.z};
    constexpr int margin = 12;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (wanted[i] > wanted[j] && !(channel[i] > channel[j] + margin || channel[i] == 255))
                return false;
            if (wanted[i] == wanted[j] && std::abs(channel[i] - channel[j]) > margin) return false;
        }
    }
    return std::max({p.r, p.g, p.b}) > 60;
}

// Where a scene point (kilometres) lands in the frame, through the matrices draw_scene uses:
// the look-at view of set_projection under the scene scale, with no rotation.
struct Spot {
    double x;  // from the left
    double y;  // from the top
};

inline Spot project(const Vector3& point, int height)
{
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx, wy, wz;
    gluProject(point.x * scene_scale, point.y * scene_scale, point.z * scene_scale, modelview,
               projection, viewport, &wx, &wy, &wz);
    return {wx, height - wy};
}

inline Vector3 plus(const Vector3& a, const Vector3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// Whether the 8 x 12 cell of a glyph, with its raster position at window pixel column x and
// row baseline counted from the bottom, shows exactly the glyph's bits: lit bits pass lit,
// clear bits are black.
inline ::testing::AssertionResult cell_shows_glyph(const Frame& frame, int x, int baseline_from_bottom,
                                            unsigned char code, bool (*lit)(Pixel))
{
    const unsigned char* rows = glyph_table[code - 32];
    for (int row = 0; row < 12; ++row) {
        // row 1 sits on the raster position, row 0 one pixel below it
        const int y = frame.height - 1 - (baseline_from_bottom - 1 + row);
        for (int column = 0; column < 8; ++column) {
            const bool bit = (rows[row] >> (7 - column)) & 1;
            const Pixel p = frame.at(x + column, y);
            if (bit ? !lit(p) : !is_black(p)) {
                return ::testing::AssertionFailure()
                       << "glyph '" << static_cast<char>(code) << "' row " << row << " column " << column
                       << " at (" << x + column << ", " << y << ") is (" << p.r << ", " << p.g << ", "
                       << p.b << ")" << (bit ? ", should be lit" : ", should be black");
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// the same colour within the rounding of a shade
inline bool near_colour(Pixel p, Pixel q)
{
    return std::abs(p.r - q.r) <= 3 && std::abs(p.g - q.g) <= 3 && std::abs(p.b - q.b) <= 3;
}

inline bool not_black(Pixel p)
{
    return !is_black(p);
}

inline bool clock_red(Pixel p)
{
    return is_shade_of(p, {1, 0, 0});
}

// ---- The window -------------------------------------------------------------------------

const char* const window_class = "RenderTest";

inline void register_window_class()
{
    static bool registered = false;
    if (registered) return;
    WNDCLASSA c{};
    c.lpfnWndProc = gl_window_procedure;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = window_class;
    registered = RegisterClassA(&c) != 0;
}

// A window with its GL context current; client_rect follows its size.
class RenderWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        restore_start_state();
        reset_clock_label();
    }
    void TearDown() override
    {
        if (window) {
            destroy_gl_context(window);
            DestroyWindow(window);
        }
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        restore_start_state();
        reset_clock_label();
    }

    // opens a window whose client area is width x height and sets the GL state up as the
    // program does: projection first, so the lights are fixed in the look-at view
    void open(int width, int height)
    {
        register_window_class();
        window = CreateWindowExA(0, window_class, "render test", WS_OVERLAPPEDWINDOW, 0, 0, width,
                                 height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        ASSERT_NE(wglGetCurrentContext(), nullptr) << "no GL context for the window";
        RECT r;
        GetClientRect(window, &r);
        client_rect = {r.left, r.top, r.right, r.bottom};
        width_ = r.right - r.left;
        height_ = r.bottom - r.top;
        ASSERT_GT(width_, 0);
        ASSERT_GT(height_, 0);
        set_projection(width_, height_);
        init_gl_state();
    }

    void record_body_lists()
    {
        for (int i = 0; i < body_count; ++i) record_body_list(i, body_table[i]);
    }

    Frame draw_and_read(const std::string& name)
    {
        draw_scene();
        Frame frame = read_back_buffer(width_, height_);
        SwapBuffers(wglGetCurrentDC());
        frame.save(name);
        return frame;
    }

    HWND window = nullptr;
    int width_ = 0;
    int height_ = 0;
};
