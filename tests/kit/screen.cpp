// Reading a window's pixels as the screen shows them.
#include "tests/kit/testkit.h"

#include "tests/kit/connection.h"

#include <X11/Xutil.h>

namespace testkit {

namespace {

int mask_shift(unsigned long mask)
{
    return mask ? __builtin_ctzl(mask) : 0;
}

std::uint8_t channel(unsigned long pixel, unsigned long mask)
{
    if (!mask) return 0;
    const unsigned long value = (pixel & mask) >> mask_shift(mask);
    const unsigned long top = mask >> mask_shift(mask);
    return static_cast<std::uint8_t>(value * 255 / top);
}

}  // namespace

Pixel Image::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

bool read_window(XWindow window, Image& image)
{
    Display* display = connection();
    if (!display || !window) return false;
    QuietErrors quiet(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
    XImage* pixels = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                               static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!pixels) return false;
    const Visual* visual = attributes.visual;
    image.width = attributes.width;
    image.height = attributes.height;
    image.rgb.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3, 0);
    std::size_t i = 0;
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

}  // namespace testkit
