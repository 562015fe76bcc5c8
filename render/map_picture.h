// SPDX-License-Identifier: MIT
// The map's picture of the Earth: the day picture with the night side darkened along the true
// line between day and night and the cities' lights there, over the whole map.
#pragma once

#include "render/map_geometry.h"

// draws the picture in the map's area, in client pixels, for the Sun at seconds since 1970;
// only while the Earth's pictures are ready (earth_image_ready)
void draw_map_picture(const MapArea& area, double seconds);
