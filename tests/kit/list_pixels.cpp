// SPDX-License-Identifier: MIT
// A list box's lines found in a dialog's pixels, for the tests that click a line or read where
// its columns start.
#include "tests/kit/testkit.h"

#include <algorithm>
#include <cstdlib>

namespace testkit {

std::vector<TextLine> list_lines(const Image& image, const DialogControl& control, int template_width,
                                 int template_height)
{
    std::vector<TextLine> lines;
    if (template_width <= 0 || template_height <= 0 || image.width <= 0) return lines;
    const double scale_x = static_cast<double>(image.width) / template_width;
    const double scale_y = static_cast<double>(image.height) / template_height;
    constexpr int border = 4;      // pixels of a box's frame and the inset within it
    constexpr int scroll_bar = 18;  // at most
    const int left = static_cast<int>(control.x * scale_x) + border;
    const int right = std::min(image.width, static_cast<int>((control.x + control.width) * scale_x) - scroll_bar);
    const int top = static_cast<int>(control.y * scale_y) + border;
    const int bottom = std::min(image.height, static_cast<int>((control.y + control.height) * scale_y) - border);
    const auto differs = [](Pixel a, Pixel b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 120;
    };
    // the row's ground: its most common colour
    const auto ground_of = [&](int y) {
        std::vector<std::pair<std::uint32_t, int>> counts;
        for (int x = left; x < right; ++x) {
            const Pixel p = image.at(x, y);
            const std::uint32_t key = static_cast<std::uint32_t>(p.r) << 16 | p.g << 8 | p.b;
            auto it = std::find_if(counts.begin(), counts.end(), [key](const auto& c) { return c.first == key; });
            if (it == counts.end()) counts.push_back({key, 1});
            else ++it->second;
        }
        const auto most = std::max_element(counts.begin(), counts.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        const std::uint32_t key = most == counts.end() ? 0xFFFFFF : most->first;
        return Pixel{static_cast<std::uint8_t>(key >> 16), static_cast<std::uint8_t>(key >> 8),
                     static_cast<std::uint8_t>(key)};
    };
    int band_top = -1;
    std::vector<bool> inked_columns;
    const auto close_band = [&](int y_end) {
        // a row or two of ink is no text but an edge: the dotted frame of the line that has
        // the keyboard, say
        constexpr int least_text_height = 3;
        if (y_end - band_top + 1 < least_text_height) {
            band_top = -1;
            return;
        }
        TextLine line;
        line.y = (band_top + y_end) / 2;
        constexpr int gap = 8;  // pixels between two runs of one line's text, at least
        int start = -1;
        int last = -100;
        for (int x = left; x < right; ++x) {
            if (!inked_columns[static_cast<std::size_t>(x - left)]) continue;
            if (x - last > gap) {
                if (start >= 0) line.runs.push_back({start, last});
                start = x;
            }
            last = x;
        }
        if (start >= 0) line.runs.push_back({start, last});
        lines.push_back(line);
        band_top = -1;
    };
    for (int y = top; y < bottom; ++y) {
        const Pixel ground = ground_of(y);
        bool inked = false;
        std::vector<bool> columns(static_cast<std::size_t>(std::max(0, right - left)), false);
        for (int x = left; x < right; ++x)
            if (differs(image.at(x, y), ground)) columns[static_cast<std::size_t>(x - left)] = inked = true;
        if (inked) {
            if (band_top < 0) {
                band_top = y;
                inked_columns = columns;
            } else {
                for (std::size_t i = 0; i < columns.size(); ++i) inked_columns[i] = inked_columns[i] || columns[i];
            }
        } else if (band_top >= 0) {
            close_band(y - 1);
        }
    }
    if (band_top >= 0) close_band(bottom - 1);
    return lines;
}

}  // namespace testkit
