// SPDX-License-Identifier: MIT
// The main window's OpenGL rendering context, its pixel format and, on palette-based
// displays, the palette that spreads the format's colour fields over the full intensities.
#pragma once

#include "platform/platform.h"

// the double-buffered RGBA request: 24 colour bits, 32 depth bits
extern const PIXELFORMATDESCRIPTOR pixel_format_request;

extern const unsigned char intensity_1bit[2];
extern const unsigned char intensity_2bit[4];
extern const unsigned char intensity_3bit[8];

// the palette built for a palette-based format; null otherwise (never deleted)
extern HPALETTE scene_palette;
// the palette the latest selection of scene_palette displaced
extern HPALETTE previous_palette;

// device context, pixel format, context made current for the life of the window;
// goes on without drawing when no format can be set (a message box says so)
void create_gl_context(HWND window);
// releases the current context and device context; a second call releases nothing
void destroy_gl_context(HWND window);
// 1 on success, 0 after showing why no format could be set
int setup_pixel_format(HDC dc);
// builds, selects and realises scene_palette when the format set on dc needs one
void build_palette(HDC dc);
// the 8-bit intensity of a colour field of the given width and shift in palette index i
unsigned char palette_component(int i, int bits, unsigned shift);
// fills the palette entries that a format described by description gets (2^cColorBits of
// them, with the fixed colours for the 3-3-2 layout); entries must have room for them all
void compute_palette_entries(const PIXELFORMATDESCRIPTOR& description, PALETTEENTRY* entries);
// TRUE after realising scene_palette and repainting; FALSE when there is none
BOOL on_query_new_palette(HWND window);
// realises scene_palette again when another window changed the system palette
void on_palette_changed(HWND window, HWND changer);
