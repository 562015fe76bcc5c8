// SPDX-License-Identifier: MIT
// Reading menus from their pixels: where each label of a frame's strip stands, and the items of
// a popup dropped down on the screen.
#include "tests/kit/testkit.h"

#include <algorithm>

namespace testkit {

std::vector<std::pair<int, int>> menu_labels(XWindow frame)
{
    constexpr int strip_height = 25;  // pixels
    Image image;
    std::vector<std::pair<int, int>> runs;
    if (!read_window(frame, image)) return runs;
    int start = -1;
    int last_dark = -100;
    // the strip's own edges are dark too
    for (int x = 4; x < image.width - 4; ++x) {
        bool dark = false;
        for (int y = 4; y < strip_height - 4 && !dark; ++y) {
            const Pixel p = image.at(x, y);
            dark = p.r + p.g + p.b < 200;
        }
        if (!dark) continue;
        // letters of one label are a few pixels apart at most
        if (x - last_dark > 8) {
            if (start >= 0) runs.push_back({start, last_dark});
            start = x;
        }
        last_dark = x;
    }
    if (start >= 0) runs.push_back({start, last_dark});
    return runs;
}

DroppedMenu dropped_menu(const Image& open, const Image& closed)
{
    // the popup is what changed
    int left = open.width, right = -1, top = open.height, bottom = -1;
    for (int y = 0; y < open.height; ++y)
        for (int x = 0; x < open.width; ++x) {
            const Pixel a = open.at(x, y);
            const Pixel b = closed.at(x, y);
            if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    DroppedMenu menu;
    if (right < 0) return menu;
    // What changed about the popup may reach past it (a title drawn anew beside it): its face
    // is light, so edges of the box that are mostly dark are the scene around it, or the
    // popup's own dark rim, and are trimmed off.
    const auto dark = [&](int x, int y) {
        const Pixel p = open.at(x, y);
        return p.r + p.g + p.b < 200;
    };
    const auto mostly_dark_column = [&](int x) {
        int n = 0;
        for (int y = top; y <= bottom; ++y) n += dark(x, y);
        return n * 10 > (bottom - top + 1) * 6;
    };
    const auto mostly_dark_row = [&](int y) {
        int n = 0;
        for (int x = left; x <= right; ++x) n += dark(x, y);
        return n * 10 > (right - left + 1) * 6;
    };
    while (left < right && mostly_dark_column(left)) ++left;
    while (right > left && mostly_dark_column(right)) --right;
    while (top < bottom && mostly_dark_row(top)) ++top;
    while (bottom > top && mostly_dark_row(bottom)) --bottom;
    // The face is the popup's commonest shade; ink is what is well darker than it, as drawn
    // text is, smoothed or not.
    std::vector<int> shades(766, 0);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const Pixel p = open.at(x, y);
            ++shades[static_cast<std::size_t>(p.r + p.g + p.b)];
        }
    const int face = static_cast<int>(std::max_element(shades.begin(), shades.end()) - shades.begin());
    const auto ink = [&](int x, int y) {
        const Pixel p = open.at(x, y);
        return p.r + p.g + p.b < face - 150;
    };
    // inside its border: rows of an item's ink, a row or two without ink within a label (its
    // smoothed strokes) kept in it, and the marks in front of the labels
    constexpr int border = 3;
    constexpr int mark_columns = 18;
    constexpr int gap_within_a_label = 2;
    std::vector<int> in_front;
    int start = -1, last_inked = -100;
    for (int y = top + border; y <= bottom - border; ++y) {
        int inked = 0, front = 0;
        for (int x = left + border; x <= right - border; ++x) {
            if (!ink(x, y)) continue;
            ++inked;
            // the mark is black, whatever shade an item under the pointer takes
            const Pixel p = open.at(x, y);
            front += std::max({p.r, p.g, p.b}) < 80 && x < left + border + mark_columns;
        }
        if (inked == 0) continue;
        if (start < 0 || y - last_inked > gap_within_a_label + 1) {
            if (start >= 0) menu.rows.push_back({start, last_inked});
            start = y;
            in_front.push_back(0);
        }
        in_front.back() += front;
        last_inked = y;
    }
    if (start >= 0) menu.rows.push_back({start, last_inked});
    const auto most = std::max_element(in_front.begin(), in_front.end());
    if (most != in_front.end()) menu.marked = static_cast<int>(most - in_front.begin());
    return menu;
}

bool popup_drawn(const Geometry& title, const Image& title_closed, const Geometry& under, const Image& closed,
                 std::size_t items, Image& open)
{
    Image title_now, again;
    return read_screen(title, title_now) && title_now.rgb != title_closed.rgb && read_screen(under, open) &&
           read_screen(under, again) && again.rgb == open.rgb && dropped_menu(open, closed).rows.size() == items;
}

void choose_popup_row(const DroppedMenu& menu, const Geometry& under, int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= menu.rows.size()) {
        tap_key("Escape");
        return;
    }
    const auto& [top, bottom] = menu.rows[static_cast<std::size_t>(row)];
    move_pointer(under.x + 50, under.y + (top + bottom) / 2);
    press_button(1);
    release_button(1);
}

}  // namespace testkit
