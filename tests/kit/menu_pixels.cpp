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
    // inside its border: rows of an item's dark pixels, the marks in front of the labels
    constexpr int border = 3;
    constexpr int mark_columns = 18;
    std::vector<int> in_front;
    int start = -1;
    for (int y = top + border; y <= bottom - border + 1; ++y) {
        int dark = 0, front = 0;
        // the row past the border ends the last item's run
        for (int x = left + border; y <= bottom - border && x <= right - border; ++x) {
            const Pixel p = open.at(x, y);
            dark += p.r + p.g + p.b < 200;
            // the mark is black, whatever shade an item under the pointer takes
            front += std::max({p.r, p.g, p.b}) < 80 && x < left + border + mark_columns;
        }
        if (dark > 0 && start < 0) {
            start = y;
            in_front.push_back(0);
        }
        if (dark > 0) in_front.back() += front;
        if (dark == 0 && start >= 0) {
            menu.rows.push_back({start, y - 1});
            start = -1;
        }
    }
    const auto most = std::max_element(in_front.begin(), in_front.end());
    if (most != in_front.end()) menu.marked = static_cast<int>(most - in_front.begin());
    return menu;
}

}  // namespace testkit
