// SPDX-License-Identifier: MIT
// What the checks under Wine share: where the Windows build is, the screens they save, and
// what they read back from Wine's windows (the client area, the clock label, the Earth, a
// message box).
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "render/resources.h"
#include "tests/kit/testkit.h"

namespace wine_check {

namespace fs = std::filesystem;
using testkit::Geometry;
using testkit::Image;
using testkit::XWindow;

inline fs::path windows_build()
{
    const char* folder = std::getenv("VARNOLT_WINDOWS_BUILD");
    return folder ? fs::path(folder) : fs::path();
}

// a Linux path as a Windows program under Wine names it: the root is drive Z:
inline std::string windows_path(const fs::path& path)
{
    std::string text = "Z:" + path.string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

inline std::string without_carriage_returns(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

inline Image shot(XWindow window)
{
    Image image;
    testkit::read_window(window, image);
    return image;
}

inline void save(const Image& image, const std::string& name)
{
    const fs::path screens = windows_build() / "wine-screens";
    fs::create_directories(screens);
    testkit::write_png(image, (screens / (name + ".png")).string());
}

// the client area of a top-level window, where it is a window of its own (Wine's GL view and
// FLTK's are): the largest shown window inside it, or 0
inline XWindow client_view(XWindow top)
{
    XWindow best = 0;
    int best_area = 0;
    for (const XWindow child : testkit::shown_children(top)) {
        Geometry g;
        if (testkit::window_geometry(child, g) && g.width * g.height > best_area) {
            best = child;
            best_area = g.width * g.height;
        }
    }
    return best;
}

// The clock label read back glyph by glyph from the client area: each cell of the label is
// matched against the font's glyphs, lit pixels (the label's red) against set bits. "" while
// no label can be read there (before the first refresh, or with something drawn over it).
inline std::string read_clock_label(const Image& view)
{
    constexpr int glyph_columns = 8;
    constexpr int glyph_rows = 12;
    constexpr int advance = 10;
    constexpr int most_characters = 40;
    const auto lit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= view.width || y >= view.height) return false;
        const testkit::Pixel p = view.at(x, y);
        return p.r >= 64 && p.g < p.r / 2 && p.b < p.r / 2;
    };
    // the code whose glyph the cell with that top-left corner shows, or 0
    const auto glyph_at = [&](int left, int top) -> char {
        for (int code = 32; code <= 126; ++code) {
            const unsigned char* glyph = glyph_table[code - 32];
            bool same = true;
            for (int row = 0; row < glyph_rows && same; ++row)
                for (int column = 0; column < glyph_columns && same; ++column)
                    same = lit(left + column, top + glyph_rows - 1 - row) == ((glyph[row] & (0x80 >> column)) != 0);
            if (same) return static_cast<char>(code);
        }
        return 0;
    };
    // The label stands a few pixels in from the top-left corner: find its first cell, a "U".
    for (int top = 0; top < 32; ++top)
        for (int left = 0; left < 16; ++left) {
            if (glyph_at(left, top) != 'U') continue;
            std::string text;
            for (int i = 0; i < most_characters; ++i) {
                const char c = glyph_at(left + i * advance, top);
                if (c == 0) break;
                text += c;
            }
            return text.substr(0, text.find_last_not_of(' ') + 1);
        }
    return "";
}

inline bool reads_as_a_clock(const std::string& label)
{
    static const std::regex clock(R"(UTC (Sun|Mon|Tue|Wed|Thu|Fri|Sat) [A-Z][a-z]{2} \d\d \d\d:\d\d:\d\d \d{4})");
    return std::regex_match(label, clock);
}

inline int count_pixels(const Image& image, bool (*wanted)(const testkit::Pixel&))
{
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (wanted(image.at(x, y))) ++count;
    return count;
}

// EQUATORIAL's green and ECCENTRIC's magenta, bodies of the default scene
inline bool body_green(const testkit::Pixel& p) { return p.g > 150 && p.r + 60 < p.g && p.b + 60 < p.g; }
inline bool body_magenta(const testkit::Pixel& p) { return p.r > 150 && p.b > 150 && p.g < 100; }

// The Earth, at the centre of the view and far larger than any body there, covers the square
// about the centre whatever its picture shows (its night side is lit too, if dimly).
inline bool shows_the_earth(const Image& view)
{
    constexpr int half = 30;  // pixels; the Earth's disc is some 80 pixels across or more
    int drawn = 0;
    for (int y = view.height / 2 - half; y < view.height / 2 + half; ++y)
        for (int x = view.width / 2 - half; x < view.width / 2 + half; ++x) {
            const testkit::Pixel p = view.at(x, y);
            drawn += p.r != 0 || p.g != 0 || p.b != 0;
        }
    return drawn * 10 > 4 * half * half * 9;
}

// what a window shows twice in a row: nothing is half drawn or drawn over any more
inline Image settled_frame(XWindow window)
{
    Image settled;
    testkit::wait_until([&] {
        const Image first = shot(window);
        settled = shot(window);
        return !settled.rgb.empty() && first.rgb == settled.rgb;
    });
    return settled;
}

// a message box of Wine's, drawn with its text: mostly its light face, and dark letters between
// the caption and the button, which Wine paints after the face
inline bool message_box_drawn(const Image& box)
{
    int dark = 0;
    for (int y = 25; y < box.height / 2; ++y)
        for (int x = 5; x < box.width - 5; ++x) {
            const testkit::Pixel p = box.at(x, y);
            if (p.r + p.g + p.b < 200) ++dark;
        }
    return count_pixels(box, [](const testkit::Pixel& p) { return p.r + p.g + p.b > 450; }) * 2 > box.width * box.height &&
           dark > 30;
}

// waits until a message box is drawn with its text, and gives what it shows then
inline bool wait_for_message_box(XWindow box, Image& shown)
{
    return testkit::wait_until([&] {
        shown = settled_frame(box);
        return message_box_drawn(shown);
    });
}

}  // namespace wine_check
