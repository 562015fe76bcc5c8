// The world map, drawn in client pixels.
//
// The map's projection is affine in latitude and longitude, and so is the picture's: one quad
// would lay the picture on it exactly. The mesh beneath is there for the shading, whose line
// between day and night is the globe's, worked out at every vertex from the Sun's direction.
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
#include "platform/platform.h"
#include "render/earth_image.h"
#include "render/camera.h"
#include "render/ground_track.h"

namespace {

// a cell of the shading's mesh: 3 degrees of longitude and of latitude
constexpr int mesh_columns = 60;
constexpr int mesh_rows = 30;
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

EarthMesh map_mesh;  // in map units: x 0 - 1 from the left edge, y 0 - 1 from the bottom
std::vector<float> day_shade;
std::vector<float> night_shade;
std::vector<unsigned short> night_triangles;  // of the mesh's triangles, those with any night

// The triangles with night at any vertex: the night picture is added over those alone, about
// half the map, rather than over all of it.
void find_night_triangles()
{
    night_triangles.clear();
    const std::vector<unsigned short>& all = map_mesh.indices;
    for (std::size_t k = 0; k + 2 < all.size(); k += 3) {
        const bool night = night_shade[3 * all[k]] > 0.0f || night_shade[3 * all[k + 1]] > 0.0f ||
                           night_shade[3 * all[k + 2]] > 0.0f;
        if (night) night_triangles.insert(night_triangles.end(), {all[k], all[k + 1], all[k + 2]});
    }
}

// The mesh for the shading: each vertex's normal is the ellipsoid's at its geodetic latitude and
// longitude, as on the globe, and its texture coordinates are the picture's there.
EarthMesh build_map_mesh()
{
    EarthMesh m;
    const double half_texel = 0.5 / earth_texture_height;
    for (int i = 0; i <= mesh_rows; ++i) {
        const double t = static_cast<double>(i) / mesh_rows;  // from the top
        const double latitude = pi / 2 - pi * t;
        for (int j = 0; j <= mesh_columns; ++j) {
            const double s = static_cast<double>(j) / mesh_columns;
            const double longitude = -pi + 2 * pi * s;
            m.vertices.insert(m.vertices.end(), {static_cast<float>(s), static_cast<float>(1.0 - t), 0.0f});
            m.normals.insert(m.normals.end(), {std::cos(latitude) * std::cos(longitude),
                                               std::cos(latitude) * std::sin(longitude), std::sin(latitude)});
            m.texcoords.insert(m.texcoords.end(),
                               {static_cast<float>(s), static_cast<float>(std::clamp(t, half_texel, 1.0 - half_texel))});
        }
    }
    add_grid_triangles(mesh_rows, mesh_columns, m.indices);
    return m;
}

// The geodetic latitude of the ground point whose direction from the centre has the geocentric
// latitude psi.
double geodetic_of_geocentric(double psi)
{
    constexpr double flat = (1.0 - wgs84_flattening) * (1.0 - wgs84_flattening);
    return std::atan2(std::sin(psi), std::cos(psi) * flat);
}

// the unit vector along v (vec3_normalize scales its argument in place)
Vector3 unit(Vector3 v)
{
    return vec3_normalize(v);
}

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

// The shaded picture as a frame drew it, copied into a texture of its own, and what it was
// drawn for. The picture changes only as the Sun moves: until it has moved a pixel of the map,
// the copy is drawn instead, texel for pixel, in a fraction of the shading's time.
struct KeptPicture {
    GLuint texture = 0;
    int texture_width = 0;   // a power of two, as OpenGL 1.1 wants
    int texture_height = 0;
    HGLRC context = nullptr;  // the texture's
    unsigned generation = 0;  // of the pictures it was drawn from
    int left = 0, bottom = 0, width = 0, height = 0;  // the map's pixels it holds
    Vector3 sun;              // Earth-fixed, unit
    bool valid = false;
};
KeptPicture kept;

int power_of_two_at_least(int n)
{
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

bool kept_picture_fits(const MapArea& area, const Vector3& sun)
{
    if (!kept.valid || kept.context != wglGetCurrentContext() || kept.generation != earth_pictures_generation() ||
        kept.left != static_cast<int>(area.left) || kept.bottom != static_cast<int>(area.bottom) ||
        kept.width != static_cast<int>(area.width) || kept.height != static_cast<int>(area.height))
        return false;
    // a pixel of the map is 2 pi / width radians of longitude
    const double moved = std::acos(std::clamp(sun.x * kept.sun.x + sun.y * kept.sun.y + sun.z * kept.sun.z, -1.0, 1.0));
    return moved < 2 * pi / area.width;
}

// copies the map's pixels, just drawn, into the kept picture
void keep_picture(const MapArea& area, const Vector3& sun)
{
    const int width = static_cast<int>(area.width);
    const int height = static_cast<int>(area.height);
    if (kept.context != wglGetCurrentContext()) {
        // a texture of another context is that context's to free, with it
        kept.texture = 0;
        kept.context = wglGetCurrentContext();
    }
    if (kept.texture == 0) glGenTextures(1, &kept.texture);
    if (kept.texture == 0) return;
    glBindTexture(GL_TEXTURE_2D, kept.texture);
    if (kept.texture_width < width || kept.texture_height < height || !glIsTexture(kept.texture)) {
        kept.texture_width = power_of_two_at_least(width);
        kept.texture_height = power_of_two_at_least(height);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kept.texture_width, kept.texture_height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     nullptr);
    }
    glReadBuffer(GL_BACK);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLint>(area.left), static_cast<GLint>(area.bottom), width,
                        height);
    glBindTexture(GL_TEXTURE_2D, 0);
    kept.generation = earth_pictures_generation();
    kept.left = static_cast<int>(area.left);
    kept.bottom = static_cast<int>(area.bottom);
    kept.width = width;
    kept.height = height;
    kept.sun = sun;
    kept.valid = true;
}

void draw_kept_picture(const MapArea& area)
{
    const double s = static_cast<double>(kept.width) / kept.texture_width;
    const double t = static_cast<double>(kept.height) / kept.texture_height;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, kept.texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    glTexCoord2d(0.0, 0.0);
    glVertex2d(area.left, area.bottom);
    glTexCoord2d(s, 0.0);
    glVertex2d(area.left + area.width, area.bottom);
    glTexCoord2d(s, t);
    glVertex2d(area.left + area.width, area.bottom + area.height);
    glTexCoord2d(0.0, t);
    glVertex2d(area.left, area.bottom + area.height);
    glEnd();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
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
    const Vector3 sun = sun_in_earth_frame(seconds);
    if (kept_picture_fits(area, sun)) {
        draw_kept_picture(area);
        return;
    }
    if (map_mesh.vertices.empty()) map_mesh = build_map_mesh();
    earth_shades(map_mesh, sun, day_shade, night_shade);
    find_night_triangles();
    glPushMatrix();
    glTranslated(area.left, area.bottom, 0.0);
    glScaled(area.width, area.height, 1.0);
    draw_shaded_mesh(map_mesh, day_shade, night_shade, &night_triangles, true);
    glPopMatrix();
    // nothing else has been drawn over the map yet: these are the picture's pixels alone
    keep_picture(area, sun);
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
    const Vector3 centre = unit(fixed);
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

MapArea map_area(int width, int height)
{
    // whole pixels, an even width, so that the picture kept from frame to frame fits it exactly
    MapArea area;
    const int w = std::max(width, 0);
    const int h = std::max(height, 0);
    const int map_height = std::min(w / 2, h);
    area.width = 2.0 * map_height;
    area.height = map_height;
    area.left = (w - 2 * map_height) / 2;
    area.bottom = (h - map_height) / 2;
    return area;
}

void map_point(const MapArea& area, double latitude, double longitude, double& x, double& y)
{
    x = area.left + (longitude + pi) / (2 * pi) * area.width;
    y = area.bottom + (latitude + pi / 2) / pi * area.height;
}

MapFootprint footprint_on_map(const Vector3& centre, double angle, int points)
{
    MapFootprint out;
    if (points < 3 || !(angle > 0.0) || !(angle < pi / 2)) return out;
    const Vector3 u = unit(centre);
    // which pole the footprint holds, if any
    if (u.z > std::cos(angle)) out.pole = 1;
    else if (u.z < -std::cos(angle)) out.pole = -1;
    // two directions square to u and to each other, whatever u is
    const Vector3 helper = std::fabs(u.z) < 0.9 ? Vector3{0, 0, 1} : Vector3{1, 0, 0};
    const Vector3 e1 = unit(vec3_cross(u, helper));
    const Vector3 e2 = vec3_cross(u, e1);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    double previous = 0.0;
    for (int k = 0; k < points; ++k) {
        const double theta = 2 * pi * k / points;
        const Vector3 d{u.x * c + s * (e1.x * std::cos(theta) + e2.x * std::sin(theta)),
                        u.y * c + s * (e1.y * std::cos(theta) + e2.y * std::sin(theta)),
                        u.z * c + s * (e1.z * std::cos(theta) + e2.z * std::sin(theta))};
        const double longitude = std::atan2(d.y, d.x);
        const double running = k == 0 ? longitude : previous + std::remainder(longitude - previous, 2 * pi);
        out.latitude.push_back(geodetic_of_geocentric(std::atan2(d.z, std::hypot(d.x, d.y))));
        out.longitude.push_back(running);
        previous = running;
    }
    if (out.pole != 0) {
        // once round the pole: the outline is a line across the map from west to east, which
        // ends where it began, a turn on
        if (out.longitude.back() < out.longitude.front()) {
            std::reverse(out.latitude.begin(), out.latitude.end());
            std::reverse(out.longitude.begin(), out.longitude.end());
        }
        out.latitude.push_back(out.latitude.front());
        out.longitude.push_back(out.longitude.front() + 2 * pi);
    }
    return out;
}

bool footprint_on_meridian(const Vector3& centre, double angle, double longitude, double& south, double& north)
{
    // Along the meridian, p(psi) = (cos psi cos lon, cos psi sin lon, sin psi), and
    // p . u = a cos psi + b sin psi = r cos(psi - alpha): the ground within angle of u is where
    // that is at least cos(angle), |psi - alpha| <= delta, one arc of the meridian's great
    // circle, cut to its half from pole to pole. With alpha in -pi - pi and delta at most pi/2,
    // the arc meets that half, if at all, without going round the circle.
    const Vector3 u = unit(centre);
    const double a = u.x * std::cos(longitude) + u.y * std::sin(longitude);
    const double b = u.z;
    const double r = std::hypot(a, b);
    const double c = std::cos(angle);
    if (!(r > 0.0) || r < c || !(c >= 0.0)) return false;
    const double alpha = std::atan2(b, a);
    const double delta = std::acos(std::min(1.0, c / r));
    const double low = std::max(alpha - delta, -pi / 2);
    const double high = std::min(alpha + delta, pi / 2);
    if (low > high) return false;
    south = geodetic_of_geocentric(low);
    north = geodetic_of_geocentric(high);
    return true;
}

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
