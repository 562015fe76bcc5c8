// SPDX-License-Identifier: MIT
// The four-quarter test picture of the Earth, to tell from a frame's pixel which quarter of the
// picture is drawn there: north-west red, north-east green, south-west blue, south-east yellow.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "render/image_file.h"
#include "tests/support/render_window.h"

enum class Quarter { NorthWest, NorthEast, SouthWest, SouthEast, None };

// the quarter a colour of the picture is, at any shade of the day or the night
inline Quarter quarter_of(Pixel p)
{
    const int most = std::max({p.r, p.g, p.b});
    if (most < 12) return Quarter::None;
    if (p.r > 2 * p.g && p.r > 2 * p.b) return Quarter::NorthWest;
    if (p.g > 2 * p.r && p.g > 2 * p.b) return Quarter::NorthEast;
    if (p.b > 2 * p.r && p.b > 2 * p.g) return Quarter::SouthWest;
    if (p.r > 2 * p.b && p.g > 2 * p.b && std::abs(p.r - p.g) * 4 < most) return Quarter::SouthEast;
    return Quarter::None;
}

// the quarter of a latitude and longitude (degrees)
inline Quarter quarter_of(double latitude, double longitude)
{
    if (latitude >= 0) return longitude < 0 ? Quarter::NorthWest : Quarter::NorthEast;
    return longitude < 0 ? Quarter::SouthWest : Quarter::SouthEast;
}

// an equirectangular picture of the four quarters, longitude -180 at the left, north at the top
inline DecodedImage quarters_picture()
{
    DecodedImage image{64, 32, std::vector<unsigned char>(64 * 32 * 3)};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool north = y < 16;
            const bool west = x < 32;
            const unsigned char rgb[3] = {static_cast<unsigned char>((west ? north : !north) ? 255 : 0),
                                          static_cast<unsigned char>(!west ? 255 : 0),
                                          static_cast<unsigned char>(west && !north ? 255 : 0)};
            std::memcpy(&image.rgb[(static_cast<std::size_t>(y) * 64 + x) * 3], rgb, 3);
        }
    return image;
}
