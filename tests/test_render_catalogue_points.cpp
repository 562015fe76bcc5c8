// SPDX-License-Identifier: MIT
// The catalogue's points: their classes' colours, only where placed, and picked where seen.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "model/orbit_file.h"
#include "model/scene.h"
#include "platform/platform.h"
#include "render/catalogue_points.h"
#include "render/context.h"
#include "tests/kit/testkit.h"
#include "tests/support/gl_window.h"
#include "orbit/geodetic.h"
#include "orbit/kepler.h"
#include "orbit/sidereal.h"
#include "render/earth_image.h"
#include "render/camera.h"
#include "render/clock_label.h"
#include "render/frame.h"
#include "render/ground_track.h"
#include "render/labels.h"
#include "render/observer_marker.h"
#include "render/resources.h"
#include "render/selection.h"
#include "tests/support/render_window.h"

namespace {

// pixels within a pixel of the spot that are exactly the colour
int pixels_of_colour_near(const Frame& frame, Spot spot, const std::uint8_t rgb[3])
{
    int count = 0;
    for (int y = static_cast<int>(spot.y) - 1; y <= static_cast<int>(spot.y) + 1; ++y)
        for (int x = static_cast<int>(spot.x) - 1; x <= static_cast<int>(spot.x) + 1; ++x) {
            const Pixel p = frame.at(x, y);
            count += p.r == rgb[0] && p.g == rgb[1] && p.b == rgb[2];
        }
    return count;
}

TEST_F(RenderWindowTest, CataloguePointsShowTheirClassesColoursOnlyWherePlacedAndArePickedWhereSeen)
{
    view_eye = {60000, 0, 0};
    scene_scale = 0.375;
    ASSERT_NO_FATAL_FAILURE(open(400, 300));
    Body& earth = body_table[0];
    earth.colour = {0.2, 0.4, 1.0};
    body_count = 1;
    record_body_lists();
    font_list_base = build_font_lists();

    // One satellite of each class in the plane through the centre; one the model gave no place,
    // in front of the Earth; one behind the Earth.
    const Vector3 places[] = {{0, -8000, 6000}, {0, 8000, 6000}, {0, -8000, -6000}, {0, 8000, -6000},
                              {20000, 0, 0}, {-20000, 0, 0}};
    constexpr int count = 6;
    std::vector<CatalogueSatellite> satellites(count);
    for (int i = 0; i < count; ++i) {
        std::snprintf(satellites[i].name, sizeof satellites[i].name, "SAT-%d", i);
        std::snprintf(satellites[i].elements.catalogue_text, sizeof satellites[i].elements.catalogue_text, "A000%d", i);
        satellites[i].orbit_class = static_cast<OrbitClass>(i % orbit_class_count);
    }
    replace_catalogue(std::move(satellites));
    catalogue_points.resize(count);
    for (int i = 0; i < count; ++i) {
        CataloguePoint& p = catalogue_points[i];
        std::memcpy(p.colour, orbit_class_colours[i % orbit_class_count], 3);
        p.colour[3] = i == 4 ? 0 : 255;
        p.position[0] = static_cast<float>(places[i].x);
        p.position[1] = static_cast<float>(places[i].y);
        p.position[2] = static_cast<float>(places[i].z);
    }
    const Frame frame = draw_and_read("catalogue-points");
    for (int i = 0; i < 4; ++i) {
        const Spot at = project(places[i], height_);
        EXPECT_GE(pixels_of_colour_near(frame, at, orbit_class_colours[i]), 2) << "satellite " << i;
        EXPECT_EQ(catalogue_point_at(static_cast<int>(at.x), static_cast<int>(at.y)), i);
    }
    // the one without a place is not drawn, nor picked: at the centre the Earth shows, lit
    const Spot centre = project({0, 0, 0}, height_);
    EXPECT_TRUE(is_shade_of(frame.at(static_cast<int>(centre.x), static_cast<int>(centre.y)), earth.colour));
    EXPECT_EQ(pixels_of_colour_near(frame, centre, orbit_class_colours[0]), 0);
    EXPECT_EQ(catalogue_point_at(static_cast<int>(centre.x), static_cast<int>(centre.y)), -1)
        << "neither the one without a place nor the one behind the Earth is picked";
    EXPECT_EQ(catalogue_point_at(5, 5), -1);
    // the legend: a swatch of every class's colour at the bottom left
    for (int k = 0; k < orbit_class_count; ++k) {
        int swatch = 0;
        for (int y = height_ - 70; y < height_; ++y)
            for (int x = 0; x < 20; ++x) {
                const Pixel p = frame.at(x, y);
                swatch += p.r == orbit_class_colours[k][0] && p.g == orbit_class_colours[k][1] &&
                          p.b == orbit_class_colours[k][2];
            }
        EXPECT_GE(swatch, 40) << orbit_class_name(static_cast<OrbitClass>(k));
    }

    // Placed, the one in front of the Earth is drawn and picked there.
    catalogue_points[4].colour[3] = 255;
    const Frame placed = draw_and_read("catalogue-points-placed");
    EXPECT_GE(pixels_of_colour_near(placed, project(places[4], height_), orbit_class_colours[0]), 2);
    EXPECT_EQ(catalogue_point_at(static_cast<int>(centre.x), static_cast<int>(centre.y)), 4);

    // The chosen one is drawn larger, in white.
    choose_catalogue_index(1);
    const Frame chosen = draw_and_read("catalogue-points-chosen");
    const Spot at = project(places[1], height_);
    int white = 0;
    for (int y = static_cast<int>(at.y) - 4; y <= static_cast<int>(at.y) + 4; ++y)
        for (int x = static_cast<int>(at.x) - 4; x <= static_cast<int>(at.x) + 4; ++x) {
            const Pixel p = chosen.at(x, y);
            white += p.r == 255 && p.g == 255 && p.b == 255;
        }
    EXPECT_GE(white, 36);
}

}  // namespace
