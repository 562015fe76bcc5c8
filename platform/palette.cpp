// SPDX-License-Identifier: MIT
// Logical palettes: kept as their entries, selected into a device context, and stored into
// the view's colormap when the pixel format's visual is palette-based. On a true-colour
// visual realising is harmless and does nothing.
#include "platform/internal.h"

#include <algorithm>
#include <cstddef>
#include <vector>

struct PlatformPalette {
    std::vector<PALETTEENTRY> entries;
};

namespace {

HPALETTE default_palette()
{
    // what a device context holds before the program selects its own; black and white
    static PlatformPalette stock{{PALETTEENTRY{0, 0, 0, 0}, PALETTEENTRY{255, 255, 255, 0}}};
    return &stock;
}

std::vector<HPALETTE>& live_palettes()
{
    static std::vector<HPALETTE> palettes;
    return palettes;
}

bool palette_alive(HPALETTE palette)
{
    const auto& palettes = live_palettes();
    return palette == default_palette() ||
           (palette && std::find(palettes.begin(), palettes.end(), palette) != palettes.end());
}

bool writable_colormap(const PlatformDeviceContext& dc)
{
    const XVisualInfo* visual = format_visual(dc.pixel_format);
    return visual && dc.own_colormap && (visual->c_class == PseudoColor || visual->c_class == GrayScale);
}

}  // namespace

HPALETTE CreatePalette(const LOGPALETTE* palette)
{
    if (!palette || palette->palNumEntries == 0) return nullptr;
    // the entries run on past the record's declared one-entry array
    const auto* first = reinterpret_cast<const PALETTEENTRY*>(
        reinterpret_cast<const BYTE*>(palette) + offsetof(LOGPALETTE, palPalEntry));
    auto* made = new PlatformPalette;
    made->entries.assign(first, first + palette->palNumEntries);
    live_palettes().push_back(made);
    return made;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL)
{
    if (!window_of_dc(dc) || !palette_alive(palette)) return nullptr;
    HPALETTE previous = dc->palette ? dc->palette : default_palette();
    dc->palette = palette;
    return previous;
}

UINT RealizePalette(HDC dc)
{
    if (!window_of_dc(dc) || !dc->palette || dc->palette == default_palette() || !writable_colormap(*dc))
        return 0;
    const XVisualInfo* visual = format_visual(dc->pixel_format);
    const auto count = std::min<std::size_t>(dc->palette->entries.size(),
                                             static_cast<std::size_t>(visual->colormap_size));
    std::vector<XColor> colours(count);
    for (std::size_t i = 0; i < count; ++i) {
        const PALETTEENTRY& entry = dc->palette->entries[i];
        colours[i].pixel = i;
        // X wants 16-bit intensities: 0xFF becomes 0xFFFF
        colours[i].red = static_cast<unsigned short>(entry.peRed * 257);
        colours[i].green = static_cast<unsigned short>(entry.peGreen * 257);
        colours[i].blue = static_cast<unsigned short>(entry.peBlue * 257);
        colours[i].flags = DoRed | DoGreen | DoBlue;
    }
    XStoreColors(fl_display, dc->colormap, colours.data(), static_cast<int>(count));
    return static_cast<UINT>(count);
}

BOOL UpdateColors(HDC dc)
{
    // X remaps a window's pixels through its colormap by itself
    return window_of_dc(dc) ? TRUE : FALSE;
}
