// SPDX-License-Identifier: MIT
// What frame drawing relies on but does not redraw each frame: the lights and depth test,
// the sphere quadric, one display list per body and the bitmap font.
#pragma once

#include "model/types.h"

struct Body;

struct GLUquadric;

extern GLUquadric* sphere_quadric;   // made by init_gl_state, never changed
constexpr int cube_half_size = 128;  // an Integrated body's cube reaches +-128 on each axis
// 95 glyphs for the codes 32 - 126, 12 rows each, bottom row first, leftmost pixel in bit 7
extern const unsigned char glyph_table[95][12];

// lights, global ambient, depth test and quadric; the light directions are fixed in the
// modelview frame in force when it runs
void init_gl_state();
// The display list that draws the body at index of body_table: index + 1. The body lists are
// these fixed names, 1 to 32, never taken from OpenGL's allocator, so there is no list 0.
constexpr unsigned int body_list(int index)
{
    return static_cast<unsigned int>(index + 1);
}
// the list of body 0, the centre
constexpr unsigned int centre_body_list = body_list(0);

// records body_list(index): a lit sphere of the radius truncated to whole kilometres
void make_sphere_list(int index, double radius, const Vector3& colour);
// records body_list(index): a lit cube with corners at +-cube_half_size
void make_cube_list(int index, const Vector3& colour);
// Records the body's list by its kind: a cube for an Integrated body, a sphere for every other
// (Keplerian and Sgp4 alike). What the reset, the render tests and the frame benchmark record.
void record_body_list(int index, const Body& body);
// builds a new block of 127 lists, the character c being base + c; deletes the block of the
// previous call; returns the base, or 0 when OpenGL gives no block
unsigned int build_font_lists();
// draws the bytes 32 - 126 of text at the current raster position, 10 pixels apart; other
// bytes draw nothing and do not move the position; nothing at all when base is 0
void draw_text(unsigned int base, const char* text);

// the font block died with its rendering context: the next build_font_lists deletes nothing
void forget_font_lists();
// a radius in whole kilometres, truncated toward zero; held inside int's range, 0 for NaN
int whole_kilometres(double radius);
