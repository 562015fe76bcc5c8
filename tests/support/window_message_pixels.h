// SPDX-License-Identifier: MIT
// Where a test looks for the viewer's line about a download at the foot of its window: the
// orange it draws a problem in, counted in the bottom 100 rows of the client area, right of the
// legend's swatches (one of which is orange too).
#pragma once

#include <algorithm>

#include "tests/kit/testkit.h"

// the orange pixels of such a line in a client area's image; a line of a few words has hundreds
inline int problem_line_pixels(const testkit::Image& client)
{
    int orange = 0;
    for (int y = std::max(0, client.height - 100); y < client.height; ++y)
        for (int x = 20; x < std::min(client.width, 800); ++x) {
            const testkit::Pixel p = client.at(x, y);
            orange += p.r > 200 && p.g > 120 && p.g < 180 && p.b < 90;
        }
    return orange;
}
