// SPDX-License-Identifier: MIT
// Points, discs and names in client pixels for the map and the sky, and what the last of their
// frames drew where.
#include "render/plot_points.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/catalogue.h"
#include "model/maths.h"
#include "model/scene.h"
#include "render/catalogue_points.h"
#include "render/earth_image.h"
#include "render/observer_marker.h"
#include "render/resources.h"

namespace {

// A body is a disc in a thin black ring, which keeps it apart from a bright map; its name
// starts a little above and to the right of it.
constexpr double body_radius = 4.0;  // pixels
constexpr double body_ring = 1.0;
constexpr double name_right = 7.0;
constexpr double name_up = 5.0;
const float ring_black[3] = {0.0f, 0.0f, 0.0f};
const float marker_white[3] = {1.0f, 1.0f, 1.0f};

// how far from what was drawn a click still finds it, pixels: a disc or a point, or a name
constexpr double pick_reach = 10.0;
constexpr double name_reach = 4.0;

std::vector<PlottedPoint> catalogue_plot;
bool catalogue_drawn = false;  // the plot belongs to the last flat frame

struct DrawnBody {
    int index = -1;
    double x = 0.0;
    double y = 0.0;
    bool name_shown = false;
    ScreenBox name_box;
};
DrawnBody drawn_bodies[body_table_size];
int drawn_count = 0;

// a body's name, terminated, and how many glyphs it draws
int name_of(const Body& body, char (&name)[name_length + 1])
{
    std::memcpy(name, body.name, name_length);
    name[name_length] = '\0';
    return name_glyph_count(name);
}

}  // namespace

std::vector<PlottedPoint>& plotted_catalogue()
{
    return catalogue_plot;
}

void plot_catalogue_points(double seconds, PlotPlace place, const void* view)
{
    catalogue_plot.resize(catalogue_points.size());
    double m[16];
    earth_to_scene_matrix(seconds, m);
    for (std::size_t i = 0; i < catalogue_points.size(); ++i) {
        const CataloguePoint& c = catalogue_points[i];
        PlottedPoint& p = catalogue_plot[i];
        std::copy(c.colour, c.colour + 4, p.colour);
        if (c.colour[3] == 0) continue;
        // the matrix turns the Earth-fixed frame into the scene: its transpose turns back
        const double x = c.position[0], y = c.position[1], z = c.position[2];
        const Vector3 fixed{m[0] * x + m[1] * y + m[2] * z, m[4] * x + m[5] * y + m[6] * z,
                            m[8] * x + m[9] * y + m[10] * z};
        double px = 0.0, py = 0.0;
        if (!place(view, fixed, px, py)) p.colour[3] = 0;
        p.x = static_cast<float>(px);
        p.y = static_cast<float>(py);
    }
}

void draw_plotted_catalogue()
{
    catalogue_drawn = true;
    const auto count = static_cast<int>(std::min(catalogue_plot.size(), catalogue.size()));
    if (count == 0) return;
    const std::int32_t chosen = selected_catalogue_index();
    const bool chosen_shown = chosen >= 0 && chosen < count && catalogue_plot[static_cast<std::size_t>(chosen)].colour[3] != 0;
    draw_catalogue_point_array(GL_C4UB_V2F, catalogue_plot.data(), count, chosen_shown ? chosen : -1);
}

void draw_disc(double x, double y, double radius, const float rgb[3])
{
    constexpr int segments = 20;
    glColor3fv(rgb);
    glBegin(GL_TRIANGLE_FAN);
    glVertex2d(x, y);
    for (int k = 0; k <= segments; ++k) {
        const double a = two_pi * k / segments;
        glVertex2d(x + radius * std::cos(a), y + radius * std::sin(a));
    }
    glEnd();
}

void draw_observer_mark(double x, double y)
{
    draw_disc(x, y, observer_marker_ring_pixels, ring_black);
    draw_disc(x, y, observer_marker_disc_pixels, marker_white);
}

void draw_text_at(double x, double y, const float rgb[3], const char* text)
{
    glColor3fv(rgb);
    // half a pixel in, so that rounding cannot move the cells by one
    glRasterPos2d(std::floor(x) + 0.5, std::floor(y) + 0.5);
    draw_text(font_list_base, text);
}

void draw_plotted_bodies(const PlottedBody* bodies, int count, const FlatViewFrame& frame)
{
    count = std::clamp(count, 0, body_table_size);
    const int selected = frame.selected ? frame.selected->body_index : -1;
    LabelCandidate candidates[body_table_size];
    char names[body_table_size][name_length + 1];
    bool shown[body_table_size] = {};
    double name_x[body_table_size];
    for (int i = 0; i < count; ++i) {
        const PlottedBody& b = bodies[i];
        const int glyphs = b.index >= 0 && b.index < body_table_size ? name_of(body_table[b.index], names[i]) : 0;
        if (glyphs == 0) names[i][0] = '\0';
        LabelCandidate& c = candidates[i];
        // to the right of the disc, or to its left where the window ends first
        name_x[i] = b.x + name_right;
        c.box = text_box(name_x[i], b.y + name_up, glyphs);
        if (c.box.right > frame.width) {
            name_x[i] = b.x - name_right - (c.box.right - c.box.left);
            c.box = text_box(name_x[i], b.y + name_up, glyphs);
        }
        c.distance = b.order;
        c.selected = b.index == selected;
        c.hidden = glyphs == 0;
    }
    place_labels(candidates, count, frame.reserved, frame.reserved_count, shown);

    drawn_count = 0;
    for (int i = 0; i < count; ++i) {
        const PlottedBody& b = bodies[i];
        if (b.index < 0 || b.index >= body_table_size) continue;
        float rgb[3];
        label_colour(body_table[b.index].colour, rgb);
        draw_disc(b.x, b.y, body_radius + body_ring, ring_black);
        draw_disc(b.x, b.y, body_radius, rgb);
        drawn_bodies[drawn_count++] = DrawnBody{b.index, b.x, b.y, shown[i], candidates[i].box};
    }
    // the names over every disc, each over a shadow a pixel down and right that keeps it
    // apart from a bright map
    for (int i = 0; i < count; ++i) {
        if (!shown[i]) continue;
        float rgb[3];
        label_colour(body_table[bodies[i].index].colour, rgb);
        draw_text_at(name_x[i] + 1, bodies[i].y + name_up - 1, ring_black, names[i]);
        draw_text_at(name_x[i], bodies[i].y + name_up, rgb, names[i]);
    }
}

PlotPick plotted_point_at(int x, int y_from_top)
{
    PlotPick pick;
    const double px = x + 0.5;
    const double py = (client_rect.bottom - client_rect.top) - y_from_top - 0.5;
    double best = pick_reach;
    for (int k = 0; k < drawn_count; ++k) {
        const DrawnBody& b = drawn_bodies[k];
        if (b.index <= 0) continue;
        const double d = std::hypot(b.x - px, b.y - py);
        if (d <= best) {
            best = d;
            pick.body = b.index;
        }
    }
    const std::size_t count = catalogue_drawn ? std::min(catalogue_plot.size(), catalogue.size()) : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const PlottedPoint& p = catalogue_plot[i];
        if (p.colour[3] == 0) continue;
        const double d = std::hypot(p.x - px, p.y - py);
        // a body as near wins: it is the satellite's own record
        if (d < best) {
            best = d;
            pick.body = -1;
            pick.catalogue = static_cast<int>(i);
        }
    }
    if (pick.body > 0 || pick.catalogue >= 0) return pick;
    // off every disc and point: a body's name, as on the globe
    for (int k = 0; k < drawn_count; ++k) {
        const DrawnBody& b = drawn_bodies[k];
        if (b.index > 0 && b.name_shown && distance_to_box(px, py, b.name_box) <= name_reach) {
            pick.body = b.index;
            break;
        }
    }
    return pick;
}

void forget_plotted_points()
{
    drawn_count = 0;
    catalogue_drawn = false;
}
