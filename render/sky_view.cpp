// SPDX-License-Identifier: MIT
// The observer's sky, drawn in client pixels.
//
// Everything on the plot is a direction from the observer: its azimuth and elevation are read
// off the observer's horizon (east, north and up, in the Earth-fixed frame). The path of the
// selected satellite's pass is kept in directions, so that it is worked out once a pass and
// drawn at any size of the window.
#include "render/sky_view.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/calendar.h"
#include "model/catalogue.h"
#include "model/maths.h"
#include "model/scene.h"
#include "orbit/sidereal.h"
#include "render/earth_image.h"
#include "render/camera.h"
#include "render/observer_facts.h"

namespace {

constexpr double horizon_share = 0.45;  // of the window's smaller side, from the centre
constexpr int circle_segments = 120;
const float sky_blue[3] = {0.03f, 0.05f, 0.12f};
const float horizon_grey[3] = {0.6f, 0.6f, 0.6f};
const float ring_grey[3] = {0.35f, 0.35f, 0.35f};
const float cross_grey[3] = {0.22f, 0.22f, 0.22f};
const float text_grey[3] = {0.8f, 0.8f, 0.8f};
constexpr double compass_gap = 8.0;  // pixels between the horizon and its letters
// the Sun: a yellow disc in an orange ring
constexpr double sun_radius = 6.0;  // pixels
constexpr double sun_ring = 2.0;
const float sun_yellow[3] = {1.0f, 0.93f, 0.2f};
const float sun_orange[3] = {0.85f, 0.45f, 0.0f};
// the pass's path: a sample every 10 seconds, at most 240 of them (a pass that lasts hours is
// drawn coarser), a mark each minute
constexpr double path_step = 10.0;  // seconds
constexpr int most_path_samples = 240;
constexpr double minute_mark_radius = 2.5;  // pixels
constexpr double end_time_gap = 10.0;       // pixels beyond each end of the path
constexpr int glyph_advance = 10;           // pixels from one character cell to the next

struct Direction {
    double azimuth = 0.0;
    double elevation = 0.0;
};

// where a position of the Earth-fixed frame (km) stands in the observer's sky
Direction direction_of(const Observer& o, const Vector3& fixed)
{
    const Vector3 d{fixed.x - o.position.x, fixed.y - o.position.y, fixed.z - o.position.z};
    const double east = d.x * o.east.x + d.y * o.east.y + d.z * o.east.z;
    const double north = d.x * o.north.x + d.y * o.north.y + d.z * o.north.z;
    const double up = d.x * o.up.x + d.y * o.up.y + d.z * o.up.z;
    // a square root rather than std::hypot, whose guard against overflow costs several times
    // as much, for every satellite of the catalogue a frame
    return Direction{std::atan2(east, north), std::atan2(up, std::sqrt(east * east + north * north))};
}

// The selected satellite's pass, in directions, and what it was worked out for.
struct PassPath {
    bool (*place_at)(std::int64_t, double, Vector3&) = nullptr;
    std::int64_t key = 0;
    std::uint64_t revision = 0;
    double rise = 0.0;
    double set = 0.0;
    GeodeticPoint place;
    std::vector<Direction> path;     // from rise to set
    std::vector<Direction> minutes;  // at each whole minute between
    char rise_text[16] = {};
    char set_text[16] = {};
};
PassPath kept_path;

// the satellite's direction at a time; false where it has no place then
bool direction_at(const SelectedSatellite& s, const Observer& o, double seconds, Direction& out)
{
    Vector3 scene;
    if (!s.place_at(s.key, seconds, scene)) return false;
    out = direction_of(o, earth_fixed_of_scene(scene, seconds));
    return true;
}

// "07:27:57", the UTC time of day to the nearest second
void time_of_day(double seconds, char* out, std::size_t size)
{
    const CalendarRecord c = utc_calendar(static_cast<std::int64_t>(std::llround(seconds)));
    std::snprintf(out, size, "%02d:%02d:%02d", c.tm_hour, c.tm_min, c.tm_sec);
}

const PassPath& path_of(const SelectedSatellite& s, const Observer& o, const Pass& pass)
{
    PassPath& k = kept_path;
    if (k.place_at == s.place_at && k.key == s.key && k.revision == s.revision && k.rise == pass.rise &&
        k.set == pass.set && same_place(k.place, o.place))
        return k;
    k.place_at = s.place_at;
    k.key = s.key;
    k.revision = s.revision;
    k.rise = pass.rise;
    k.set = pass.set;
    k.place = o.place;
    k.path.clear();
    k.minutes.clear();
    const double span = pass.set - pass.rise;
    if (!(span >= 0.0) || !std::isfinite(span)) return k;
    const int samples = std::clamp(static_cast<int>(std::ceil(span / path_step)), 1, most_path_samples);
    for (int i = 0; i <= samples; ++i) {
        Direction d;
        if (direction_at(s, o, pass.rise + span * i / samples, d)) k.path.push_back(d);
    }
    const double minute = 60.0;
    if (span / minute <= most_path_samples)
        for (double t = std::floor(pass.rise / minute + 1.0) * minute; t < pass.set; t += minute) {
            Direction d;
            if (direction_at(s, o, t, d)) k.minutes.push_back(d);
        }
    k.rise_text[0] = k.set_text[0] = '\0';
    if (pass.has_rise) time_of_day(pass.rise, k.rise_text, sizeof k.rise_text);
    if (pass.has_set) time_of_day(pass.set, k.set_text, sizeof k.set_text);
    return k;
}

// a rise or set point lies on the horizon, and a sample beside it a hair under: all of the
// path is drawn on the plot
void path_point(const SkyPlot& plot, const Direction& d, double& x, double& y)
{
    sky_point(plot, d.azimuth, std::max(d.elevation, 0.0), x, y);
}

// N up, E right, S down, W left, each glyph centred on its side's point beyond the horizon:
// where each is written (its raster position), which no name may cover
struct Compass {
    const char* letter;
    double x;
    double y;
};
std::array<Compass, 4> compass_letters(const SkyPlot& plot)
{
    constexpr double half_glyph = 4.0;
    constexpr double glyph_height = 10.0;
    const double cx = plot.centre_x;
    const double cy = plot.centre_y;
    const double r = plot.radius;
    return {{{"N", cx - half_glyph, cy + r + compass_gap},
             {"E", cx + r + compass_gap, cy - glyph_height / 2},
             {"S", cx - half_glyph, cy - r - compass_gap - glyph_height},
             {"W", cx - r - compass_gap - 2 * half_glyph, cy - glyph_height / 2}}};
}

void draw_circle(double x, double y, double radius, const float rgb[3])
{
    glColor3fv(rgb);
    glBegin(GL_LINE_LOOP);
    for (int k = 0; k < circle_segments; ++k) {
        const double a = 2.0 * pi * k / circle_segments;
        glVertex2d(x + radius * std::cos(a), y + radius * std::sin(a));
    }
    glEnd();
}

void draw_plot(const SkyPlot& plot)
{
    const double cx = plot.centre_x;
    const double cy = plot.centre_y;
    const double r = plot.radius;
    draw_disc(cx, cy, r, sky_blue);
    glColor3fv(cross_grey);
    glBegin(GL_LINES);
    glVertex2d(cx - r, cy);
    glVertex2d(cx + r, cy);
    glVertex2d(cx, cy - r);
    glVertex2d(cx, cy + r);
    glEnd();
    // The rings at 30 and 60 degrees, with their elevations written where they cross east: the
    // facts text stands at the window's top left, and in a narrow window it covered the north.
    for (const int elevation : {30, 60}) {
        const double ring = r * (90 - elevation) / 90.0;
        draw_circle(cx, cy, ring, ring_grey);
        char label[4];
        std::snprintf(label, sizeof label, "%d", elevation);
        draw_text_at(cx + ring + 3, cy + 3, ring_grey, label);
    }
    draw_circle(cx, cy, r, horizon_grey);
    for (const Compass& c : compass_letters(plot)) draw_text_at(c.x, c.y, text_grey, c.letter);
}

void draw_sun(const SkyPlot& plot, const Observer& o, double seconds)
{
    // the Sun's direction is the same from every place on the Earth
    const Vector3 sun = sun_in_earth_frame(seconds);
    const double east = sun.x * o.east.x + sun.y * o.east.y + sun.z * o.east.z;
    const double north = sun.x * o.north.x + sun.y * o.north.y + sun.z * o.north.z;
    const double up = sun.x * o.up.x + sun.y * o.up.y + sun.z * o.up.z;
    double x = 0.0, y = 0.0;
    if (!sky_point(plot, std::atan2(east, north), std::atan2(up, std::hypot(east, north)), x, y)) return;
    draw_disc(x, y, sun_radius + sun_ring, sun_orange);
    draw_disc(x, y, sun_radius, sun_yellow);
}

// a time written beyond an end of the path, away from the centre; on the plot's left half it
// ends there rather than starts
void draw_end_time(const SkyPlot& plot, double x, double y, const char* text, const float rgb[3])
{
    if (!text[0]) return;
    double dx = x - plot.centre_x;
    double dy = y - plot.centre_y;
    const double length = std::hypot(dx, dy);
    if (length > 0.0) {
        dx /= length;
        dy /= length;
    }
    const double width = static_cast<double>(std::strlen(text)) * glyph_advance;
    const double tx = x + dx * end_time_gap - (dx < 0.0 ? width : 0.0);
    const double ty = y + dy * end_time_gap - (dy < 0.0 ? 10.0 : 0.0);
    draw_text_at(tx, ty, rgb, text);
}

void draw_pass(const SkyPlot& plot, const SelectedSatellite& s, const Observer& o, double seconds)
{
    Pass pass;
    if (!s.place_at || !pass_for_sky(s, o, seconds, sky_pass_rise, pass)) return;
    const PassPath& p = path_of(s, o, pass);
    if (p.path.empty()) return;
    float rgb[3];
    label_colour(s.colour, rgb);
    glColor3fv(rgb);
    glLineWidth(2.0f);
    glBegin(GL_LINE_STRIP);
    for (const Direction& d : p.path) {
        double x = 0.0, y = 0.0;
        path_point(plot, d, x, y);
        glVertex2d(x, y);
    }
    glEnd();
    glLineWidth(1.0f);
    for (const Direction& d : p.minutes) {
        double x = 0.0, y = 0.0;
        path_point(plot, d, x, y);
        draw_disc(x, y, minute_mark_radius, rgb);
    }
    double x = 0.0, y = 0.0;
    path_point(plot, p.path.front(), x, y);
    draw_end_time(plot, x, y, p.rise_text, rgb);
    path_point(plot, p.path.back(), x, y);
    draw_end_time(plot, x, y, p.set_text, rgb);
}

// a catalogue satellite's place on the plot, where it is above the horizon
struct SkySight {
    const SkyPlot* plot;
    const Observer* observer;
};
bool place_in_the_sky(const void* view, const Vector3& fixed, double& x, double& y)
{
    const SkySight& sight = *static_cast<const SkySight*>(view);
    const Direction d = direction_of(*sight.observer, fixed);
    return sky_point(*sight.plot, d.azimuth, d.elevation, x, y);
}

void draw_bodies(const SkyPlot& plot, const Observer& o, const FlatViewFrame& frame)
{
    PlottedBody bodies[body_table_size];
    int count = 0;
    const int in_use = std::clamp<int>(body_count, 0, body_table_size);
    // body 0 is the Earth the observer stands on
    for (int i = 1; i < in_use; ++i) {
        if (body_unplaced[i]) continue;
        const Vector3 fixed = earth_fixed_of_scene(body_table[i].position, frame.seconds);
        const Direction d = direction_of(o, fixed);
        PlottedBody b;
        if (!sky_point(plot, d.azimuth, d.elevation, b.x, b.y)) continue;
        b.index = i;
        // the nearer first
        b.order = vec3_distance(fixed, o.position);
        bodies[count++] = b;
    }
    draw_plotted_bodies(bodies, count, frame);
}

void say_how_to_name_an_observer(const FlatViewFrame& frame)
{
    constexpr int lines = sizeof sky_needs_observer / sizeof sky_needs_observer[0];
    constexpr int line_height = 16;  // pixels
    for (int k = 0; k < lines; ++k) {
        const double width = static_cast<double>(std::strlen(sky_needs_observer[k])) * glyph_advance;
        const double x = std::max(0.0, (frame.width - width) / 2.0);
        const double y = frame.height / 2.0 + (lines / 2.0 - k - 1) * line_height + 4;
        draw_text_at(x, y, text_grey, sky_needs_observer[k]);
    }
}

}  // namespace

SkyPlot sky_plot(int width, int height)
{
    const double w = std::max(width, 0);
    const double h = std::max(height, 0);
    return SkyPlot{std::floor(w / 2.0) + 0.5, std::floor(h / 2.0) + 0.5, horizon_share * std::min(w, h)};
}

bool sky_point(const SkyPlot& plot, double azimuth, double elevation, double& x, double& y)
{
    // north up and east to the right; the zenith angle, 0 - 90 degrees, in proportion out to the
    // horizon
    const double from_centre = plot.radius * (pi / 2 - elevation) / (pi / 2);
    x = plot.centre_x + from_centre * std::sin(azimuth);
    y = plot.centre_y + from_centre * std::cos(azimuth);
    return elevation >= 0.0;
}

void draw_sky_view(const FlatViewFrame& frame)
{
    if (frame.width <= 0 || frame.height <= 0) return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    begin_client_pixels(frame.width, frame.height);
    if (!frame.observer) {
        forget_plotted_points();
        say_how_to_name_an_observer(frame);
    } else {
        const SkyPlot plot = sky_plot(frame.width, frame.height);
        const Observer& o = *frame.observer;
        draw_plot(plot);
        draw_sun(plot, o, frame.seconds);
        if (frame.selected) draw_pass(plot, *frame.selected, o, frame.seconds);
        const SkySight sight{&plot, &o};
        plot_catalogue_points(frame.seconds, place_in_the_sky, &sight);
        draw_plotted_catalogue();
        // the names keep off the compass's letters too
        ScreenBox kept_clear[max_flat_reserved];
        FlatViewFrame with_compass = frame;
        int count = 0;
        for (int k = 0; k < frame.reserved_count && count < max_flat_reserved; ++k) kept_clear[count++] = frame.reserved[k];
        for (const Compass& c : compass_letters(plot))
            if (count < max_flat_reserved) kept_clear[count++] = text_box(std::floor(c.x), std::floor(c.y), 1);
        with_compass.reserved = kept_clear;
        with_compass.reserved_count = count;
        draw_bodies(plot, o, with_compass);
    }
    end_client_pixels();
    glPopAttrib();
}
