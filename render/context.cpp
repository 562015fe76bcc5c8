// SPDX-License-Identifier: MIT
// The window's rendering context: the pixel format request, the palette for palette-based
// displays and the answers to the two palette messages.
#include "render/context.h"

#include <vector>

#include "render/gl_check.h"
#include "render/resources.h"

const PIXELFORMATDESCRIPTOR pixel_format_request = {
    40,  // nSize
    1,   // nVersion
    PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,
    PFD_TYPE_RGBA,
    24,  // cColorBits
    0, 0, 0, 0, 0, 0,  // red, green and blue bits and shifts: the display's own
    0, 0,              // alpha
    0, 0, 0, 0, 0,     // accumulation buffer: none
    32,  // cDepthBits
    0,   // cStencilBits
    0,   // cAuxBuffers
    PFD_MAIN_PLANE,
    0,   // bReserved
    0, 0, 0,
};

const unsigned char intensity_1bit[2] = {0, 255};
const unsigned char intensity_2bit[4] = {0, 85, 170, 255};
const unsigned char intensity_3bit[8] = {0, 36, 73, 109, 146, 182, 219, 255};

HPALETTE scene_palette = nullptr;
HPALETTE previous_palette = nullptr;

namespace {

HGLRC gl_context = nullptr;

// Colours the display reserves in an exact 3-3-2 palette, put back over the computed ones.
struct FixedColour {
    int index;
    BYTE red;
    BYTE green;
    BYTE blue;
};
constexpr FixedColour fixed_colours[] = {
    {3, 128, 0, 0},      {24, 0, 128, 0},     {27, 128, 128, 0},   {64, 0, 0, 128},
    {67, 128, 0, 128},   {88, 0, 128, 128},   {173, 192, 192, 192}, {181, 192, 220, 192},
    {236, 166, 202, 240}, {247, 255, 251, 240}, {164, 160, 160, 164}, {91, 128, 128, 128},
};

// The palette's entry count travels in a WORD, so a format of 16 colour bits or more cannot
// be given a palette at all.
constexpr int max_palette_bits = 15;

bool is_exact_332(const PIXELFORMATDESCRIPTOR& d)
{
    return d.cColorBits == 8 && d.cRedBits == 3 && d.cRedShift == 0 && d.cGreenBits == 3 &&
           d.cGreenShift == 3 && d.cBlueBits == 2 && d.cBlueShift == 6;
}

}  // namespace

void create_gl_context(HWND window)
{
    HDC dc = GetDC(window);
    // Without a format the context cannot be made and the window runs on without drawing;
    // the user has been told by the message box.
    setup_pixel_format(dc);
    gl_context = wglCreateContext(dc);
    wglMakeCurrent(dc, gl_context);
    check_gl_errors("create_gl_context");
}

void destroy_gl_context(HWND window)
{
    HGLRC context = wglGetCurrentContext();
    HDC dc = wglGetCurrentDC();
    wglMakeCurrent(nullptr, nullptr);
    if (context) {
        wglDeleteContext(context);
        // its display lists went with it
        forget_font_lists();
    }
    if (dc) ReleaseDC(window, dc);
}

int setup_pixel_format(HDC dc)
{
    const int format = ChoosePixelFormat(dc, &pixel_format_request);
    if (format == 0) {
        MessageBoxA(nullptr, "ChoosePixelFormat 失敗", "Error", MB_OK);
        return 0;
    }
    if (!SetPixelFormat(dc, format, &pixel_format_request)) {
        MessageBoxA(nullptr, "SetPixelFormat failed", "Error", MB_OK);
        return 0;
    }
    build_palette(dc);
    return 1;
}

unsigned char palette_component(int i, int bits, unsigned shift)
{
    // An arithmetic shift; shifting an int by its width or more is undefined, and would
    // leave only copies of the sign bit.
    const int shifted = shift < 31 ? (i >> shift) : (i < 0 ? -1 : 0);
    const unsigned v = static_cast<unsigned>(shifted) & 0xFFu;
    switch (bits) {
    case 1: return intensity_1bit[v & 1u];
    case 2: return intensity_2bit[v & 3u];
    case 3: return intensity_3bit[v & 7u];
    default: return 0;
    }
}

void compute_palette_entries(const PIXELFORMATDESCRIPTOR& description, PALETTEENTRY* entries)
{
    if (description.cColorBits > max_palette_bits) return;
    const int n = 1 << description.cColorBits;
    for (int i = 0; i < n; ++i) {
        entries[i].peRed = palette_component(i, description.cRedBits, description.cRedShift);
        entries[i].peGreen = palette_component(i, description.cGreenBits, description.cGreenShift);
        entries[i].peBlue = palette_component(i, description.cBlueBits, description.cBlueShift);
        entries[i].peFlags = 0;
    }
    if (is_exact_332(description)) {
        for (const FixedColour& f : fixed_colours) entries[f.index] = {f.red, f.green, f.blue, 0};
    }
}

void build_palette(HDC dc)
{
    PIXELFORMATDESCRIPTOR description{};
    DescribePixelFormat(dc, GetPixelFormat(dc), sizeof description, &description);
    if (!(description.dwFlags & PFD_NEED_PALETTE)) return;
    if (description.cColorBits > max_palette_bits) return;  // no palette can describe it

    const int n = 1 << description.cColorBits;
    // LOGPALETTE declares one entry and is allocated with room for the rest; WORD-sized
    // elements keep the block aligned for its first field.
    const std::size_t bytes = sizeof(LOGPALETTE) + static_cast<std::size_t>(n) * sizeof(PALETTEENTRY);
    std::vector<WORD> block((bytes + sizeof(WORD) - 1) / sizeof(WORD));
    auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(n);
    compute_palette_entries(description, palette->palPalEntry);

    scene_palette = CreatePalette(palette);
    previous_palette = SelectPalette(dc, scene_palette, FALSE);
    RealizePalette(dc);
}

BOOL on_query_new_palette(HWND window)
{
    if (!scene_palette) return FALSE;
    HDC dc = GetDC(window);
    previous_palette = SelectPalette(dc, scene_palette, FALSE);
    RealizePalette(dc);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    if (previous_palette) SelectPalette(dc, previous_palette, FALSE);
    ReleaseDC(window, dc);
    return TRUE;
}

void on_palette_changed(HWND window, HWND changer)
{
    if (!scene_palette || changer == window) return;
    HDC dc = GetDC(window);
    previous_palette = SelectPalette(dc, scene_palette, FALSE);
    RealizePalette(dc);
    UpdateColors(dc);
    if (previous_palette) SelectPalette(dc, previous_palette, FALSE);
    ReleaseDC(window, dc);
}
