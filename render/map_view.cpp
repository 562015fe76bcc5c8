// SPDX-License-Identifier: MIT
// The world map, drawn in client pixels: the plain map or its picture, the grid, the selected
// satellite's footprint and track, the Sun, the observer and every sub-point. Where things lie
// on the map is render/map_geometry.cpp's arithmetic; the shaded picture is
// render/map_picture.cpp's.
//
// What crosses the map's edge (a track, a footprint) is drawn with its longitudes running on,
// three times a turn apart and cut to the map, so that it leaves one edge and comes in at the
// other without a line across the map.
#include "render/map_view.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "model/catalogue.h"
#include "model/maths.h"
#include "model/scene.h"
#include "orbit/geodetic.h"
#include "orbit/sidereal.h"
#include "orbit/vector.h"
#include "render/earth_image.h"
#include "render/camera.h"
#include "render/ground_track.h"
#include "render/map_geometry.h"
#include "render/map_picture.h"

namespace {

constexpr int grid_step_degrees = 30;
constexpr int footprint_points = 180;   // of its outline
constexpr int footprint_strips = 180;   // meridians its ground is filled along
constexpr float footprint_fill_alpha = 0.18f;
// Six arrows a revolution along the track; between two samples the satellite moves 4 degrees,
// so a step of more than 120 degrees of longitude is a pass over a pole, where the track leaves
// the map's top or bottom edge.
constexpr int arrow_every = track_samples_per_revolution / 6;
constexpr double arrow_length = 10.0;     // pixels
constexpr double arrow_half_width = 4.5;
constexpr double pole_step = 2.0 * pi / 3.0;
// the Sun's sub-point: a yellow disc in an orange ring
constexpr double sun_radius = 5.0;  // pixels
constexpr double sun_ring = 2.0;
const float sun_yellow[3] = {1.0f, 0.93f, 0.2f};
const float sun_orange[3] = {0.85f, 0.45f, 0.0f};
const float grid_rgba[4] = {1.0f, 1.0f, 1.0f, 0.3f};
// the clock's and the facts' lines are backed so that they read over a bright map
const float text_backing[4] = {0.0f, 0.0f, 0.0f, 0.6f};
constexpr int text_backing_margin = 3;  // pixels

// Draws what `draw` makes once, then a turn to either side, so that what runs past an edge
// comes in at the other; the scissor cuts it to the map.
template <class Draw>
void at_each_turn(const MapArea& area, Draw draw)
{
    for (int turn = -1; turn <= 1; ++turn) {
        glPushMatrix();
        glTranslated(turn * area.width, 0.0, 0.0);
        draw();
        glPopMatrix();
    }
}

void fill_rectangle(double left, double bottom, double right, double top)
{
    glBegin(GL_QUADS);
    glVertex2d(left, bottom);
    glVertex2d(right, bottom);
    glVertex2d(right, top);
    glVertex2d(left, top);
    glEnd();
}

void draw_earth(const MapArea& area, double seconds)
{
    if (!earth_image_ready()) {
        // the plain map: the Earth's colour from its file
        const Vector3 c = body_count > 0 ? body_table[0].colour : Vector3{0.2, 0.3, 0.5};
        glColor3d(c.x, c.y, c.z);
        fill_rectangle(area.left, area.bottom, area.left + area.width, area.bottom + area.height);
        return;
    }
    draw_map_picture(area, seconds);
}

void draw_grid(const MapArea& area)
{
    glColor4fv(grid_rgba);
    glBegin(GL_LINES);
    for (int longitude = -180 + grid_step_degrees; longitude < 180; longitude += grid_step_degrees) {
        const double x = std::floor(area.left + (longitude + 180) / 360.0 * area.width) + 0.5;
        glVertex2d(x, area.bottom);
        glVertex2d(x, area.bottom + area.height);
    }
    for (int latitude = -90 + grid_step_degrees; latitude < 90; latitude += grid_step_degrees) {
        const double y = std::floor(area.bottom + (latitude + 90) / 180.0 * area.height) + 0.5;
        glVertex2d(area.left, y);
        glVertex2d(area.left + area.width, y);
    }
    glEnd();
}

void draw_footprint(const MapArea& area, const SelectedSatellite& s, double seconds, const float rgb[3])
{
    if (!s.placed || !std::isfinite(s.position.x) || !std::isfinite(s.position.y) || !std::isfinite(s.position.z))
        return;
    const Vector3 fixed = earth_fixed_of_scene(s.position, seconds);
    const double angle = footprint_angle(vec3_length(fixed));
    if (angle <= 0.0) return;
    Vector3 centre = fixed;
    vec3_normalize(centre);
    const MapFootprint outline = footprint_on_map(centre, angle, footprint_points);
    if (outline.longitude.empty()) return;

    // its ground, faintly, along meridians from one side of it to the other
    double west = -pi;
    double east = pi;
    if (outline.pole == 0) {
        west = *std::min_element(outline.longitude.begin(), outline.longitude.end());
        east = *std::max_element(outline.longitude.begin(), outline.longitude.end());
    }
    glColor4f(rgb[0], rgb[1], rgb[2], footprint_fill_alpha);
    at_each_turn(area, [&] {
        bool open = false;
        for (int k = 0; k <= footprint_strips; ++k) {
            const double longitude = west + (east - west) * k / footprint_strips;
            double south = 0.0;
            double north = 0.0;
            if (!footprint_on_meridian(centre, angle, longitude, south, north)) {
                if (open) glEnd();
                open = false;
                continue;
            }
            if (!open) glBegin(GL_QUAD_STRIP);
            open = true;
            double x = 0.0, y_south = 0.0, y_north = 0.0;
            map_point(area, south, longitude, x, y_south);
            map_point(area, north, longitude, x, y_north);
            glVertex2d(x, y_south);
            glVertex2d(x, y_north);
        }
        if (open) glEnd();
    });

    glColor3fv(rgb);
    at_each_turn(area, [&] {
        glBegin(outline.pole == 0 ? GL_LINE_LOOP : GL_LINE_STRIP);
        for (std::size_t k = 0; k < outline.longitude.size(); ++k) {
            double x = 0.0, y = 0.0;
            map_point(area, outline.latitude[k], outline.longitude[k], x, y);
            glVertex2d(x, y);
        }
        glEnd();
    });
}

// a small filled arrow at (x, y) pointing along (dx, dy)
void draw_arrow(double x, double y, double dx, double dy)
{
    const double length = std::hypot(dx, dy);
    if (!(length > 0.0)) return;
    const double ux = dx / length;
    const double uy = dy / length;
    glBegin(GL_TRIANGLES);
    glVertex2d(x + ux * arrow_length * 0.5, y + uy * arrow_length * 0.5);
    glVertex2d(x - ux * arrow_length * 0.5 - uy * arrow_half_width, y - uy * arrow_length * 0.5 + ux * arrow_half_width);
    glVertex2d(x - ux * arrow_length * 0.5 + uy * arrow_half_width, y - uy * arrow_length * 0.5 - ux * arrow_half_width);
    glEnd();
}

void draw_track(const MapArea& area, const SelectedSatellite& s, double seconds, const float rgb[3])
{
    static TrackPoint points[track_points_most];
    static double unwrapped[track_points_most];
    static bool starts_run[track_points_most];
    const int count = ground_track_points(s, seconds, points);
    // runs of placed points, each with its longitudes running on; a pass over a pole, or a gap,
    // starts a new run
    for (int i = 0; i < count; ++i) {
        const bool after_placed = i > 0 && points[i - 1].placed;
        const double step = after_placed ? std::remainder(points[i].point.longitude - points[i - 1].point.longitude, 2 * pi) : 0.0;
        starts_run[i] = !after_placed || std::fabs(step) > pole_step;
        unwrapped[i] = starts_run[i] ? points[i].point.longitude : unwrapped[i - 1] + step;
    }
    glColor3fv(rgb);
    at_each_turn(area, [&] {
        bool open = false;
        int since_arrow = 0;
        double last_x = 0.0, last_y = 0.0;
        for (int i = 0; i < count; ++i) {
            if (!points[i].placed || starts_run[i]) {
                if (open) glEnd();
                open = false;
            }
            if (!points[i].placed) continue;
            double x = 0.0, y = 0.0;
            map_point(area, points[i].point.latitude, unwrapped[i], x, y);
            if (!open) {
                glBegin(GL_LINE_STRIP);
                open = true;
                since_arrow = 0;
            } else if (++since_arrow == arrow_every) {
                since_arrow = 0;
                glEnd();
                draw_arrow(0.5 * (x + last_x), 0.5 * (y + last_y), x - last_x, y - last_y);
                glBegin(GL_LINE_STRIP);
                glVertex2d(last_x, last_y);
            }
            glVertex2d(x, y);
            last_x = x;
            last_y = y;
        }
        if (open) glEnd();
    });
}

void draw_sun(const MapArea& area, double seconds)
{
    // the ground whose normal points at the Sun: its geodetic latitude is the direction's own
    const Vector3 sun = sun_in_earth_frame(seconds);
    double x = 0.0, y = 0.0;
    map_point(area, std::asin(std::clamp(sun.z, -1.0, 1.0)), std::atan2(sun.y, sun.x), x, y);
    draw_disc(x, y, sun_radius + sun_ring, sun_orange);
    draw_disc(x, y, sun_radius, sun_yellow);
}

// a catalogue satellite's sub-point on the map
bool place_on_map(const void* view, const Vector3& fixed, double& x, double& y)
{
    map_point(*static_cast<const MapArea*>(view), geodetic_latitude_quick(fixed), std::atan2(fixed.y, fixed.x), x, y);
    return true;
}

void draw_bodies(const MapArea& area, const FlatViewFrame& frame)
{
    PlottedBody bodies[body_table_size];
    int count = 0;
    const int in_use = std::clamp<int>(body_count, 0, body_table_size);
    // body 0 is the Earth the map shows
    for (int i = 1; i < in_use; ++i) {
        if (body_unplaced[i]) continue;
        const TrackPoint under = track_point_at(body_table[i].position, frame.seconds);
        PlottedBody& b = bodies[count++];
        b.index = i;
        b.order = i;
        map_point(area, under.point.latitude, under.point.longitude, b.x, b.y);
    }
    draw_plotted_bodies(bodies, count, frame);
}

void back_the_texts(const FlatViewFrame& frame)
{
    glColor4fv(text_backing);
    for (int k = 0; k < frame.reserved_count; ++k) {
        const ScreenBox& b = frame.reserved[k];
        fill_rectangle(b.left - text_backing_margin, b.bottom - text_backing_margin, b.right + text_backing_margin,
                       b.top + text_backing_margin);
    }
}

}  // namespace

void draw_map_view(const FlatViewFrame& frame)
{
    if (frame.width <= 0 || frame.height <= 0) return;
    const MapArea area = map_area(frame.width, frame.height);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    begin_client_pixels(frame.width, frame.height);

    draw_earth(area, frame.seconds);
    // The picture is most of the rasteriser's work: handed over now, it is drawn while the
    // catalogue's sub-points are worked out.
    glFlush();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    draw_grid(area);
    // what may cross the edges is cut to the map
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(area.left), static_cast<GLint>(area.bottom), static_cast<GLsizei>(area.width),
              static_cast<GLsizei>(area.height));
    if (frame.selected) {
        float rgb[3];
        label_colour(frame.selected->colour, rgb);
        draw_footprint(area, *frame.selected, frame.seconds, rgb);
        draw_track(area, *frame.selected, frame.seconds, rgb);
    }
    glDisable(GL_SCISSOR_TEST);
    draw_sun(area, frame.seconds);
    if (frame.observer) {
        double x = 0.0, y = 0.0;
        map_point(area, frame.observer->place.latitude, frame.observer->place.longitude, x, y);
        draw_observer_mark(x, y);
    }
    plot_catalogue_points(frame.seconds, place_on_map, &area);
    draw_plotted_catalogue();
    back_the_texts(frame);
    glDisable(GL_BLEND);
    draw_bodies(area, frame);

    end_client_pixels();
    glPopAttrib();
}
