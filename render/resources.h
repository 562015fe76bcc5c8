// What frame drawing relies on but does not redraw each frame: the lights and depth test,
// the sphere quadric, one display list per body and the bitmap font.
#pragma once

#include "model/types.h"

struct GLUquadric;

extern GLUquadric* sphere_quadric;   // made by init_gl_state, never changed
constexpr int cube_half_size = 128;  // an Integrated body's cube reaches +-128 on each axis
// 95 glyphs for the codes 32 - 126, 12 rows each, bottom row first, leftmost pixel in bit 7
extern const unsigned char glyph_table[95][12];

// lights, global ambient, depth test and quadric; the light directions are fixed in the
// modelview frame in force when it runs
void init_gl_state();
// records display list index + 1: a lit sphere of the radius truncated to whole kilometres
void make_sphere_list(int index, double radius, const Vector3& colour);
// records display list index + 1: a lit cube with corners at +-cube_half_size
void make_cube_list(int index, const Vector3& colour);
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
