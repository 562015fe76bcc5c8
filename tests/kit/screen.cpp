// SPDX-License-Identifier: MIT
// Reading a window's pixels as the screen shows them, and a part of the screen with every window on it.
#include "tests/kit/testkit.h"

#include "tests/kit/connection.h"

#include <algorithm>

#include <X11/Xutil.h>

namespace testkit {

namespace {

int mask_shift(unsigned long mask)
{
    // __builtin_ctzl has no defined result for 0, so an empty mask is answered before the call.
    return mask ? __builtin_ctzl(mask) : 0;
}

// Scales one colour field of a pixel to 0 - 255 whatever its width in bits. With mask 0xf800 the
// shift is 11 and top is 31, so a field of 31 gives 255 and a field of 16 gives 16 * 255 / 31 =
// 131.
std::uint8_t channel(unsigned long pixel, unsigned long mask)
{
    // With an empty mask top would be 0, and the division below would fault.
    if (!mask) return 0;
    const unsigned long value = (pixel & mask) >> mask_shift(mask);
    const unsigned long top = mask >> mask_shift(mask);
    return static_cast<std::uint8_t>(value * 255 / top);
}

}  // namespace

Pixel Image::at(int x, int y) const
{
    // A point outside the image reads as black, so a caller cannot tell it from a black pixel
    // inside.
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    // In an image 10 wide, (2, 1) starts at byte (1 * 10 + 2) * 3 = 36.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

namespace {

// the part of a window from (x0, y0), width by height pixels, as the screen shows it
bool read_pixels(Display* display, XWindow window, const XWindowAttributes& attributes, int x0, int y0, int width,
                 int height, Image& image)
{
    // The X server refuses a rectangle that reaches outside the window or the screen. Both callers
    // hold a QuietErrors by now, so the refusal comes back as null instead of ending the process.
    XImage* pixels = XGetImage(display, window, x0, y0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                               AllPlanes, ZPixmap);
    if (!pixels) return false;
    const Visual* visual = attributes.visual;
    image.width = width;
    image.height = height;
    image.rgb.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3, 0);
    std::size_t i = 0;
    // Row by row from the top, the order Image::at counts on.
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned long pixel = XGetPixel(pixels, x, y);
            image.rgb[i++] = channel(pixel, visual->red_mask);
            image.rgb[i++] = channel(pixel, visual->green_mask);
            image.rgb[i++] = channel(pixel, visual->blue_mask);
        }
    }
    XDestroyImage(pixels);
    return true;
}

}  // namespace

bool read_window(XWindow window, Image& image)
{
    Display* display = connection();
    if (!display || !window) return false;
    QuietErrors quiet(display);
    XWindowAttributes attributes;
    // The pixels of an unmapped window cannot be fetched, so the state is checked first.
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
    return read_pixels(display, window, attributes, 0, 0, attributes.width, attributes.height, image);
}

bool read_screen(const Geometry& area, Image& image)
{
    Display* display = connection();
    if (!display) return false;
    QuietErrors quiet(display);
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, root, &attributes)) return false;
    // The image covers only the part of the area on the screen, and its (0, 0) is the clipped
    // corner. An area with x = -10 and width 50 gives x0 = 0 and x1 = 40, an image 40 wide.
    const int x0 = std::max(area.x, 0);
    const int y0 = std::max(area.y, 0);
    const int x1 = std::min(area.x + area.width, attributes.width);
    const int y1 = std::min(area.y + area.height, attributes.height);
    if (x1 <= x0 || y1 <= y0) return false;
    return read_pixels(display, root, attributes, x0, y0, x1 - x0, y1 - y0, image);
}

}  // namespace testkit
