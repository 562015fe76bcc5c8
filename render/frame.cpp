// One frame: projection and camera, the bodies with their names and trails, the clock label,
// the selected satellite's track, footprint and facts, and the observer's marker.
#include "render/frame.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "model/scene.h"
#include "platform/platform.h"
#include "render/catalogue_points.h"
#include "render/earth_image.h"
#include "render/facts_text.h"
#include "render/ground_track.h"
#include "render/labels.h"
#include "render/map_view.h"
#include "render/observer_facts.h"
#include "render/observer_marker.h"
#include "render/resources.h"
#include "render/selection.h"
#include "render/sky_view.h"

namespace {

constexpr double field_of_view = 20.0;  // degrees, vertical
constexpr double near_plane = 10.0;     // kilometres from the eye
constexpr double far_plane = 6000000.0; // kilometres from the eye

// The clock label's first character cell starts this far from the client area's left edge,
// and its baseline lies this far below the top, whatever the window's size (pixels).
constexpr int clock_left = 8;
constexpr int clock_baseline_below_top = 20;

constexpr std::size_t clock_text_size = 100;  // bytes
// Up to this speed the label is refreshed every speed + 2 frames; above it every 62, so that
// at a high speed the label keeps up with the bodies instead of standing still for minutes.
constexpr std::int32_t clock_refresh_limit = 60;  // frames

const GLfloat trail_yellow[] = {1.0f, 1.0f, 0.0f, 1.0f};
const GLfloat clock_red[] = {1.0f, 0.0f, 0.0f, 1.0f};

char clock_text[clock_text_size] = {};
int clock_refresh_count = 0;  // frames since the label was last refreshed
bool clock_every_frame = false;

// What no name may cover this frame: the clock, the facts text and the catalogue's legend, in
// window pixels.
constexpr int most_reserved_boxes = 1 + facts_most_lines + 1;
ScreenBox reserved_boxes[most_reserved_boxes];
int reserved_count = 0;
int selected_index = -1;  // the selected satellite's body, whose name goes first; -1 for none

const char* const weekday_names[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const month_names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The object-space normal that the modelview m turns into eye-space +z, towards the viewer.
// Names and trails are lit with the current normal, and a body list leaves its last
// vertex's behind, turned with the scene: with this one instead their shade no longer
// depends on the view's orientation, its scale or which body came last. Normals are turned
// by the inverse transpose of the modelview, so the normal wanted is the transpose's third
// column, the matrix's third row.
void face_the_viewer(const GLdouble m[16], GLfloat normal[3])
{
    normal[0] = static_cast<GLfloat>(m[2]);
    normal[1] = static_cast<GLfloat>(m[6]);
    normal[2] = static_cast<GLfloat>(m[10]);
}

// The clock stands at a fixed place in the client area: its raster position is taken in eye
// space, under a projection that maps it straight onto client pixels, and with the normal
// that faces the viewer there, so it is lit like the names. Both matrices are put back
// before returning.
void draw_clock_label()
{
    const int width = client_rect.right - client_rect.left;
    const int height = client_rect.bottom - client_rect.top;
    if (width <= 0 || height <= 0) return;

    begin_client_pixels(width, height);
    glNormal3f(0.0f, 0.0f, 1.0f);
    // half a pixel in, so rounding cannot move the cell by one
    glRasterPos2d(clock_left + 0.5, height - clock_baseline_below_top + 0.5);
    end_client_pixels();

    draw_text(font_list_base, clock_text);
}

// the clock's cells, as wide as its longest text
ScreenBox clock_box(int height)
{
    const int characters = std::max(static_cast<int>(std::strlen(clock_text)), 29);
    return text_box(clock_left, height - clock_baseline_below_top, characters);
}

// The eye in the scene's frame, for a modelview of a rotation times a uniform scale s after a
// rigid look-at: its inverse is the transpose over s squared. false when the scale is 0.
bool eye_in_scene(const GLdouble m[16], Vector3& eye)
{
    const double s2 = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
    if (!(s2 > 0.0) || !std::isfinite(s2)) return false;
    // -A^T t / s^2, A the upper 3 x 3 block (column-major) and t the translation
    eye = Vector3{-(m[0] * m[12] + m[1] * m[13] + m[2] * m[14]) / s2,
                  -(m[4] * m[12] + m[5] * m[13] + m[6] * m[14]) / s2,
                  -(m[8] * m[12] + m[9] * m[13] + m[10] * m[14]) / s2};
    return true;
}

// Where a point of the scene frame lands in the window: x and y in pixels from the bottom
// left, w the clip coordinate that grows with the distance ahead; false outside the view.
struct WindowPoint {
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
};
bool project_point(const GLdouble modelview[16], const GLdouble projection[16], const GLint viewport[4],
                   const Vector3& p, WindowPoint& out)
{
    double eye[4];
    for (int r = 0; r < 4; ++r)
        eye[r] = modelview[r] * p.x + modelview[4 + r] * p.y + modelview[8 + r] * p.z + modelview[12 + r];
    double clip[4];
    for (int r = 0; r < 4; ++r)
        clip[r] = projection[r] * eye[0] + projection[4 + r] * eye[1] + projection[8 + r] * eye[2] +
                  projection[12 + r] * eye[3];
    if (!(clip[3] > 0.0)) return false;
    const double nx = clip[0] / clip[3];
    const double ny = clip[1] / clip[3];
    const double nz = clip[2] / clip[3];
    if (!(std::fabs(nx) <= 1.0 && std::fabs(ny) <= 1.0 && std::fabs(nz) <= 1.0)) return false;
    out.x = viewport[0] + (nx + 1.0) * 0.5 * viewport[2];
    out.y = viewport[1] + (ny + 1.0) * 0.5 * viewport[3];
    out.w = clip[3];
    return true;
}

int glyph_count(const char* name)
{
    int n = 0;
    for (int i = 0; i < name_length && name[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 32 && c <= 126) ++n;
    }
    return n;
}

Vector3 plus_corner(const Vector3& p, int r)
{
    return Vector3{p.x + r, p.y + r, p.z + r};
}

double distance(const Vector3& a, const Vector3& b)
{
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// the uniform scale of a modelview of a rotation times a scale
double scene_frame_scale(const GLdouble m[16])
{
    return std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
}

// the globe: the scene under the view's turn and scale, the selected satellite's track and
// footprint, the observer's marker, the catalogue and the bodies
void draw_globe(const SelectedSatellite* selected, const Observer* observer);
// the clock, the facts and the catalogue's legend, over every view
void draw_frame_texts(const FactsText& facts);

}  // namespace

void begin_client_pixels(int width, int height)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void end_client_pixels()
{
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void set_projection(int width, int height)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // a minimised window has no height
    const double aspect = height == 0 ? 1.0 : static_cast<double>(width) / static_cast<double>(height);
    gluPerspective(field_of_view, aspect, near_plane, far_plane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // world +z with its part along the line of sight removed
    const double dx = view_centre.x - view_eye.x;
    const double dy = view_centre.y - view_eye.y;
    const double dz = view_centre.z - view_eye.z;
    double ux = -dx * dz;
    double uy = -dy * dz;
    double uz = dx * dx + dy * dy;
    const double length = std::sqrt(ux * ux + uy * uy + uz * uz);
    if (length > 0.0 && std::isfinite(length)) {
        ux /= length;
        uy /= length;
        uz /= length;
    } else {
        // looking straight up or down, +z has no part across the line of sight
        ux = 0.0;
        uy = 1.0;
        uz = 0.0;
    }
    gluLookAt(view_eye.x, view_eye.y, view_eye.z, view_centre.x, view_centre.y, view_centre.z,
              ux, uy, uz);
}

bool view_distance_is_usable(double distance_km)
{
    return distance_km > near_plane && distance_km < far_plane;
}

void render_frame()
{
    draw_scene();
    SwapBuffers(wglGetCurrentDC());
}

void draw_scene()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The selected satellite and its facts come first: the names must keep off the text.
    SelectedSatellite selected;
    const SelectedSatelliteSource source = selected_satellite_source();
    const bool have_selected = source && source(selected);
    const Observer* const observer = viewer_observer();
    FactsText facts;
    if (have_selected) {
        add_satellite_facts(facts, selected);
        if (observer) add_observer_facts(facts, selected, *observer);
    }
    const int height = client_rect.bottom - client_rect.top;
    selected_index = have_selected ? selected.body_index : -1;
    reserved_boxes[0] = clock_box(height);
    reserved_count = 1 + facts_text_boxes(facts, height, reserved_boxes + 1);
    if (catalogue_legend_box(reserved_boxes[reserved_count])) ++reserved_count;

    // The view chosen: only what is drawn of the scene differs; the texts over it are the same.
    if (view_mode == ViewMode::Map || view_mode == ViewMode::Sky) {
        clear_drawn_bodies();
        FlatViewFrame flat;
        flat.selected = have_selected ? &selected : nullptr;
        flat.observer = observer;
        flat.seconds = static_cast<double>(sim_time);
        flat.reserved = reserved_boxes;
        flat.reserved_count = reserved_count;
        flat.width = client_rect.right - client_rect.left;
        flat.height = height;
        if (view_mode == ViewMode::Map) draw_map_view(flat);
        else draw_sky_view(flat);
    } else {
        forget_plotted_points();
        draw_globe(have_selected ? &selected : nullptr, observer);
    }
    draw_frame_texts(facts);
}

namespace {

void draw_globe(const SelectedSatellite* selected, const Observer* observer)
{
    glPushMatrix();
    // rotation_angle is in radians, glRotatef takes degrees
    glRotatef(static_cast<GLfloat>(rotation_angle * 180.0 / std::numbers::pi),
              static_cast<GLfloat>(rotation_axis.x), static_cast<GLfloat>(rotation_axis.y),
              static_cast<GLfloat>(rotation_axis.z));
    const auto scale = static_cast<GLfloat>(scene_scale);
    glScalef(scale, scale, scale);
    // the track and footprint before the bodies, whose names are drawn last, over everything
    if (selected) {
        draw_ground_track(*selected, static_cast<double>(sim_time));
        draw_footprint(*selected, static_cast<double>(sim_time));
    }
    if (observer) draw_observer_marker(*observer, static_cast<double>(sim_time));
    // the catalogue's points before the bodies too; the depth test keeps what hides what
    draw_catalogue_points();
    draw_bodies();
    glMaterialfv(GL_FRONT, GL_DIFFUSE, clock_red);
    glPopMatrix();
}

void draw_frame_texts(const FactsText& facts)
{
    if (clock_every_frame || clock_refresh_count > std::min(speed, clock_refresh_limit)) {
        format_clock_text(sim_tm, clock_text);
        clock_refresh_count = 0;
    } else if (clock_refresh_count < INT_MAX) {
        ++clock_refresh_count;
    }
    draw_clock_label();
    draw_facts_text(facts, font_list_base);
    draw_catalogue_overlay();
    glFlush();
}

}  // namespace

void draw_bodies()
{
    const int count = std::clamp<int>(body_count, 0, body_table_size);
    GLdouble scene_frame[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, scene_frame);
    GLfloat label_normal[3];
    face_the_viewer(scene_frame, label_normal);

    // Where every name would go, and which of them can be read there.
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    Vector3 eye;
    const bool eye_known = eye_in_scene(scene_frame, eye);
    const Body& centre = body_table[0];
    // what of the centre is drawn hides what lies behind it: its sphere, or its small cube
    double centre_radius = 0.0;
    if (count > 0 && !body_unplaced[0])
        centre_radius = centre.motion == Integrated ? cube_half_size : whole_kilometres(centre.radius);
    LabelCandidate candidates[body_table_size];
    WindowPoint centres[body_table_size];
    bool centre_seen[body_table_size] = {};
    bool shown[body_table_size] = {};
    for (int i = 0; i < count; ++i) {
        const Body& body = body_table[i];
        LabelCandidate& c = candidates[i];
        const int r = whole_kilometres(body.radius);
        WindowPoint anchor;
        const bool anchored = project_point(scene_frame, projection, viewport, plus_corner(body.position, r), anchor);
        centre_seen[i] = project_point(scene_frame, projection, viewport, body.position, centres[i]);
        c.box = text_box(anchor.x, anchor.y, glyph_count(body.name));
        c.distance = eye_known ? distance(eye, body.position) : 0.0;
        c.selected = i == selected_index;
        c.hidden = body_unplaced[i] || !anchored || glyph_count(body.name) == 0 ||
                   (i > 0 && eye_known && hidden_behind_sphere(eye, body.position, centre.position, centre_radius));
    }
    place_labels(candidates, count, reserved_boxes, reserved_count, shown);
    clear_drawn_bodies();
    const double pixels_per_unit_at_unit_w = 0.5 * viewport[3] * projection[5];

    // One flush after three quarters of the bodies hands what is drawn so far to the
    // rasteriser, whose threads start on it while the rest is sent: the frame comes sooner,
    // the same to the pixel.
    const int early_flush_after = count * 3 / 4;
    for (int i = 0; i < count; ++i) {
        const Body& body = body_table[i];
        // a body its model cannot place now is not drawn at all
        if (body_unplaced[i]) {
            if (i + 1 == early_flush_after) glFlush();
            continue;
        }
        glPushMatrix();
        glTranslatef(static_cast<GLfloat>(body.position.x), static_cast<GLfloat>(body.position.y),
                     static_cast<GLfloat>(body.position.z));
        if (i == 0) {
            // Lines drawn on the ground (a track, a footprint) lie closer above it than the
            // depth buffer can tell at the usual distances, and came out broken into dashes: the
            // ground's depths are pushed back by a few of the buffer's steps, more where it
            // slopes at the limb. Its colours are as before.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.0f, 2.0f);
            if (earth_drawn_textured()) {
                draw_earth_image(static_cast<double>(sim_time));
            } else {
                glCallList(1);
            }
            glPolygonOffset(0.0f, 0.0f);
            glDisable(GL_POLYGON_OFFSET_FILL);
        } else {
            glCallList(static_cast<GLuint>(i + 1));
        }
        glPopMatrix();
        const int r = whole_kilometres(body.radius);
        if (centre_seen[i])
            note_drawn_body(i, centres[i].x, centres[i].y,
                            std::fabs(r * scene_frame_scale(scene_frame)) * pixels_per_unit_at_unit_w / centres[i].w,
                            candidates[i].distance, shown[i], candidates[i].box);

        // the trail is lit under a normal that faces the viewer, in the scene's frame
        glNormal3fv(label_normal);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, trail_yellow);
        // The head is the oldest sample, so the strip runs from it round to the newest.
        const int head = ((body.trail_head % trail_length) + trail_length) % trail_length;
        glBegin(GL_LINE_STRIP);
        for (int j = 0; j < trail_length; ++j) {
            int k = head + j;
            if (k >= trail_length) k -= trail_length;
            const Vector3 sample = body.trail[k];
            glVertex3f(static_cast<GLfloat>(sample.x), static_cast<GLfloat>(sample.y),
                       static_cast<GLfloat>(sample.z));
        }
        glEnd();
        if (i + 1 == early_flush_after) glFlush();
    }

    // The names come last and over everything: where one is drawn was decided above, so no
    // sphere or trail drawn later may cut it, and none behind the Earth is drawn at all.
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    for (int i = 0; i < count; ++i) {
        if (!shown[i]) continue;
        const Body& body = body_table[i];
        glPushMatrix();
        glTranslatef(static_cast<GLfloat>(body.position.x), static_cast<GLfloat>(body.position.y),
                     static_cast<GLfloat>(body.position.z));
        // a name of the full 32 bytes has no terminating zero in the record
        char name[name_length + 1];
        std::memcpy(name, body.name, name_length);
        name[name_length] = '\0';
        GLfloat colour[3];
        label_colour(body.colour, colour);
        glColor3fv(colour);
        const int r = whole_kilometres(body.radius);
        glRasterPos3i(r, r, r);
        draw_text(font_list_base, name);
        glPopMatrix();
    }
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
}

void format_clock_text(const CalendarRecord& calendar, char* out)
{
    const bool weekday_known = calendar.tm_wday >= 0 && calendar.tm_wday < 7;
    const bool month_known = calendar.tm_mon >= 0 && calendar.tm_mon < 12;
    std::snprintf(out, clock_text_size, "UTC %s %s %02d %02d:%02d:%02d %4lld\n",
                  weekday_known ? weekday_names[calendar.tm_wday] : "???",
                  month_known ? month_names[calendar.tm_mon] : "???", calendar.tm_mday,
                  calendar.tm_hour, calendar.tm_min, calendar.tm_sec,
                  static_cast<long long>(calendar.tm_year) + 1900);
}

const char* current_clock_text()
{
    return clock_text;
}

void reset_clock_label()
{
    std::memset(clock_text, 0, sizeof clock_text);
    clock_refresh_count = 0;
    clock_every_frame = false;
}

void refresh_clock_label_every_frame(bool on)
{
    clock_every_frame = on;
}

double pixels_per_kilometre(double distance_from_eye)
{
    const double height = client_rect.bottom - client_rect.top;
    const double half_angle = field_of_view * 0.5 * std::numbers::pi / 180.0;
    return height / (2.0 * distance_from_eye * std::tan(half_angle));
}
