// Reading a frame's menu strip from its pixels: where each label stands.
#include "tests/kit/testkit.h"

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

}  // namespace testkit
