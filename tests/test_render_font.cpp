// SPDX-License-Identifier: MIT
// The bitmap font: every glyph bit for bit, bytes without a glyph, and a new block replacing
// the old one.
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

// ---- The font ---------------------------------------------------------------------------

class FontTest : public RenderWindowTest {
protected:
    // white text straight onto pixels, without lighting
    void prepare_flat_drawing()
    {
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glColor3f(1, 1, 1);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, width_, 0, height_, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    float raster_x()
    {
        GLfloat position[4];
        glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
        return position[0];
    }
};

TEST_F(FontTest, EveryGlyphIsDrawnBitForBit)
{
    ASSERT_NO_FATAL_FAILURE(open(700, 200));
    const unsigned int base = build_font_lists();
    ASSERT_NE(base, 0u);
    prepare_flat_drawing();
    // three lines of up to 32 characters, 10 pixel cells
    for (int line = 0; line < 3; ++line) {
        std::string text;
        for (int c = 32 + line * 32; c < 32 + (line + 1) * 32 && c <= 126; ++c) text += static_cast<char>(c);
        glRasterPos2i(20, height_ - 40 - 30 * line);
        draw_text(base, text.c_str());
        EXPECT_FLOAT_EQ(raster_x(), 20.0f + 10.0f * static_cast<float>(text.size()));
    }
    const Frame frame = read_back_buffer(width_, height_);
    SwapBuffers(wglGetCurrentDC());
    frame.save("font");
    for (int c = 32; c <= 126; ++c) {
        const int line = (c - 32) / 32;
        const int x = 20 + 10 * ((c - 32) % 32);
        EXPECT_TRUE(cell_shows_glyph(frame, x, height_ - 40 - 30 * line, static_cast<unsigned char>(c), not_black));
    }
    // the two columns between cells stay empty
    for (int y = 0; y < height_; ++y) {
        for (int k = 0; k < 32; ++k) {
            EXPECT_TRUE(is_black(frame.at(20 + 10 * k + 8, y)));
            EXPECT_TRUE(is_black(frame.at(20 + 10 * k + 9, y)));
        }
    }
}

TEST_F(FontTest, BytesWithoutGlyphDrawNothingAndDoNotMove)
{
    ASSERT_NO_FATAL_FAILURE(open(300, 100));
    // Lists that fill the window wherever a stray byte could reach outside the block: the
    // 32 body names below it (bytes 128 - 255 taken as signed would call base - 128 to
    // base - 1) and the name just past it (byte 127).
    auto record_filler = [](GLuint list) {
        glNewList(list, GL_COMPILE);
        glRecti(0, 0, 10000, 10000);
        glEndList();
    };
    for (GLuint list = 1; list <= 32; ++list) record_filler(list);
    const unsigned int base = build_font_lists();
    ASSERT_EQ(base, 33u);
    record_filler(base + 127);
    prepare_flat_drawing();

    glRasterPos2i(10, 50);
    draw_text(base, "A\x01\x1f\x7f\x80\xc3\xffg\n~");
    EXPECT_FLOAT_EQ(raster_x(), 40.0f);
    glRasterPos2i(10, 20);
    draw_text(base, "");
    draw_text(base, "\n\t\x7f\xfe");
    EXPECT_FLOAT_EQ(raster_x(), 10.0f);
    // with no font block there is no text at all
    draw_text(0, "ABC");
    EXPECT_FLOAT_EQ(raster_x(), 10.0f);

    const Frame frame = read_back_buffer(width_, height_);
    SwapBuffers(wglGetCurrentDC());
    frame.save("font-filtered");
    EXPECT_TRUE(cell_shows_glyph(frame, 10, 50, 'A', not_black));
    EXPECT_TRUE(cell_shows_glyph(frame, 20, 50, 'g', not_black));
    EXPECT_TRUE(cell_shows_glyph(frame, 30, 50, '~', not_black));
    int lit = 0;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) lit += !is_black(frame.at(x, y));
    int expected = 0;
    for (unsigned char c : {'A', 'g', '~'})
        for (int row = 0; row < 12; ++row) expected += std::popcount(glyph_table[c - 32][row]);
    EXPECT_EQ(lit, expected);
}
TEST_F(FontTest, NewBlockReplacesTheOldOneAndSparesBodyLists)
{
    ASSERT_NO_FATAL_FAILURE(open(300, 100));
    // a scene of two bodies, then a file of five: the new body lists 3 - 5 take names that
    // lie in the first font block's empty start
    body_count = 2;
    record_body_lists();
    const unsigned int first = build_font_lists();
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(glIsList(first + 'A'));

    body_count = 5;
    record_body_lists();
    const unsigned int second = build_font_lists();
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    for (int c = 32; c <= 126; ++c) {
        EXPECT_FALSE(glIsList(first + static_cast<unsigned>(c))) << "old character " << c;
        EXPECT_TRUE(glIsList(second + static_cast<unsigned>(c))) << "new character " << c;
    }
    for (unsigned list = 1; list <= 5; ++list) EXPECT_TRUE(glIsList(list)) << "body list " << list;

    // the text looks the same from the new block
    prepare_flat_drawing();
    glRasterPos2i(10, 50);
    draw_text(second, "Ag");
    const Frame frame = read_back_buffer(width_, height_);
    SwapBuffers(wglGetCurrentDC());
    EXPECT_TRUE(cell_shows_glyph(frame, 10, 50, 'A', not_black));
    EXPECT_TRUE(cell_shows_glyph(frame, 20, 50, 'g', not_black));
}

}  // namespace
