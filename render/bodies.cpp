// SPDX-License-Identifier: MIT
// The bodies, their trails and their names. Where each name would go is worked out for every
// body first, so that the names can be drawn last, over everything, where they can be read.
#include "render/bodies.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "model/catalogue.h"
#include "model/maths.h"
#include "model/scene.h"
#include "render/camera.h"
#include "render/earth_image.h"
#include "render/resources.h"

namespace {

const GLfloat trail_yellow[] = {1.0f, 1.0f, 0.0f, 1.0f};

ScreenBox kept_clear[max_kept_clear];
int kept_clear_count = 0;
int selected_index = -1;  // the selected satellite's body, whose name goes first; -1 for none

// the matrices of the scene's frame, as draw_scene left them
struct SceneView {
    GLdouble modelview[16];
    GLdouble projection[16];
    GLint viewport[4];
    Vector3 eye;
    bool eye_known = false;
};

// Where each body and its name land this frame, and how large it is drawn (km).
struct BodyPlaces {
    LabelCandidate names[body_table_size];
    WindowPoint centres[body_table_size];
    bool centre_seen[body_table_size] = {};
    bool shown[body_table_size] = {};
    double radius[body_table_size] = {};
    // The Earth drawn as a globe (a sphere or its map) has its name start on its rim, up and to
    // the right of its centre on the screen. From the corner of its box, where a small body's
    // name starts, it stood beside the globe, some 40 % of its radius away. A centre drawn as
    // a cube is named at the corner, as every cube is.
    bool earth_on_rim = false;
    double earth_name_offset = 0.0;  // pixels from the Earth's centre to its name, along each axis
};

// A satellite of an element-set file (a TLE file or an orbit message) is drawn this many pixels
// from its centre whatever the zoom: the radius its file gives it is none of its own, and
// zoomed in, a sphere a thousand kilometres wide hid the ground it is over. An orbit file's
// bodies keep their sizes.
constexpr double element_set_body_pixels = 3.0;

// how many pixels a radius of r km spans at a depth of w
double radius_pixels(const SceneView& view, double r, double w)
{
    const double pixels_per_unit_at_unit_w = 0.5 * view.viewport[3] * view.projection[5];
    return std::fabs(r * scene_frame_scale(view.modelview)) * pixels_per_unit_at_unit_w / w;
}

// the radius body i is drawn with, km: its own, or the few pixels of an element-set satellite
double drawn_radius(int i, const SceneView& view, const BodyPlaces& places)
{
    const double own = whole_kilometres(body_table[i].radius);
    if (i == 0 || catalogue.empty() || !places.centre_seen[i]) return own;
    const double per_km = radius_pixels(view, 1.0, places.centres[i].w);
    return per_km > 0.0 && std::isfinite(per_km) ? element_set_body_pixels / per_km : own;
}

SceneView current_view()
{
    SceneView view;
    glGetDoublev(GL_MODELVIEW_MATRIX, view.modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, view.projection);
    glGetIntegerv(GL_VIEWPORT, view.viewport);
    view.eye_known = eye_in_scene(view.modelview, view.eye);
    return view;
}

Vector3 plus_corner(const Vector3& p, double r)
{
    return Vector3{p.x + r, p.y + r, p.z + r};
}

// Where every name would go, and which of them can be read there.
void place_names(const SceneView& view, int count, BodyPlaces& places)
{
    const Body& centre = body_table[0];
    // what of the centre is drawn hides what lies behind it: its sphere, or its small cube
    double centre_radius = 0.0;
    if (count > 0 && !body_unplaced[0])
        centre_radius = centre.motion == Integrated ? cube_half_size : whole_kilometres(centre.radius);
    places.earth_on_rim = count > 0 && centre.motion != Integrated;
    for (int i = 0; i < count; ++i) {
        const Body& body = body_table[i];
        LabelCandidate& c = places.names[i];
        WindowPoint anchor;
        places.centre_seen[i] =
            project_point(view.modelview, view.projection, view.viewport, body.position, places.centres[i]);
        places.radius[i] = drawn_radius(i, view, places);
        bool anchored = false;
        if (i == 0 && places.earth_on_rim) {
            const WindowPoint& middle = places.centres[0];
            anchored = places.centre_seen[0];
            const double rim = radius_pixels(view, places.radius[0], middle.w) * std::numbers::sqrt2 / 2.0;
            places.earth_name_offset = anchored && std::isfinite(rim) ? rim : 0.0;
            anchor = WindowPoint{middle.x + places.earth_name_offset, middle.y + places.earth_name_offset, middle.w};
        } else {
            anchored = project_point(view.modelview, view.projection, view.viewport,
                                     plus_corner(body.position, places.radius[i]), anchor);
        }
        c.box = text_box(anchor.x, anchor.y, name_glyph_count(body.name));
        c.distance = view.eye_known ? vec3_distance(view.eye, body.position) : 0.0;
        c.selected = i == selected_index;
        c.hidden = body_unplaced[i] || !anchored || name_glyph_count(body.name) == 0 ||
                   (i > 0 && view.eye_known &&
                    hidden_behind_sphere(view.eye, body.position, centre.position, centre_radius));
    }
    place_labels(places.names, count, kept_clear, kept_clear_count, places.shown);
}

// radius: as it is drawn, km (its list draws it at whole_kilometres of its own)
void draw_body_shape(int index, const Body& body, double radius)
{
    glPushMatrix();
    glTranslatef(static_cast<GLfloat>(body.position.x), static_cast<GLfloat>(body.position.y),
                 static_cast<GLfloat>(body.position.z));
    const double own = whole_kilometres(body.radius);
    const bool resized = index > 0 && own > 0.0 && radius != own;
    if (resized) {
        const auto k = static_cast<GLfloat>(radius / own);
        glScalef(k, k, k);
        // the list's normals are scaled with it: lit as before
        glEnable(GL_NORMALIZE);
    }
    if (index == 0) {
        // Lines drawn on the ground (a track, a footprint) lie closer above it than the
        // depth buffer can tell at the usual distances, and came out broken into dashes: the
        // ground's depths are pushed back by a few of the buffer's steps, more where it
        // slopes at the limb. Its colours are as before.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 2.0f);
        if (earth_drawn_textured()) {
            draw_earth_image(static_cast<double>(sim_time));
        } else {
            glCallList(centre_body_list);
        }
        glPolygonOffset(0.0f, 0.0f);
        glDisable(GL_POLYGON_OFFSET_FILL);
    } else {
        glCallList(body_list(index));
    }
    if (resized) glDisable(GL_NORMALIZE);
    glPopMatrix();
}

// the trail is lit under a normal that faces the viewer, in the scene's frame
void draw_trail(const Body& body, const GLfloat label_normal[3])
{
    glNormal3fv(label_normal);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, trail_yellow);
    // The head is the oldest sample, so the strip runs from it round to the newest.
    const int head = ((body.trail_head % trail_length) + trail_length) % trail_length;
    glBegin(GL_LINE_STRIP);
    for (int j = 0; j < trail_length; ++j) {
        int k = head + j;
        if (k >= trail_length) k -= trail_length;
        const Vector3 sample = body.trail[k];
        glVertex3f(static_cast<GLfloat>(sample.x), static_cast<GLfloat>(sample.y), static_cast<GLfloat>(sample.z));
    }
    glEnd();
}

// The names come last and over everything: where one is drawn was decided before, so no
// sphere or trail drawn later may cut it, and none behind the Earth is drawn at all.
void draw_names(int count, const BodyPlaces& places)
{
    const bool* shown = places.shown;
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    for (int i = 0; i < count; ++i) {
        if (!places.shown[i]) continue;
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
        if (i == 0 && places.earth_on_rim) {
            // from the centre out to the rim: a bitmap of no pixels moves the raster position
            const auto offset = static_cast<GLfloat>(places.earth_name_offset);
            glRasterPos3i(0, 0, 0);
            glBitmap(0, 0, 0.0f, 0.0f, offset, offset, nullptr);
        } else {
            // at the drawn sphere's corner, as place_names put it
            const auto r = static_cast<GLfloat>(places.radius[i]);
            glRasterPos3f(r, r, r);
        }
        draw_text(font_list_base, name);
        glPopMatrix();
    }
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
}

}  // namespace

void keep_names_clear_of(const ScreenBox* boxes, int count, int first_named)
{
    kept_clear_count = std::clamp(count, 0, max_kept_clear);
    std::copy(boxes, boxes + kept_clear_count, kept_clear);
    selected_index = first_named;
}

void draw_bodies()
{
    const int count = std::clamp<int>(body_count, 0, body_table_size);
    const SceneView view = current_view();
    GLfloat label_normal[3];
    face_the_viewer(view.modelview, label_normal);
    BodyPlaces places;
    place_names(view, count, places);
    clear_drawn_bodies();

    // One flush after three quarters of the bodies hands what is drawn so far to the
    // rasteriser, whose threads start on it while the rest is sent: the frame comes sooner,
    // the same to the pixel.
    const int early_flush_after = count * 3 / 4;
    for (int i = 0; i < count; ++i) {
        const Body& body = body_table[i];
        // a body its model cannot place now is not drawn at all
        if (!body_unplaced[i]) {
            draw_body_shape(i, body, places.radius[i]);
            const WindowPoint& centre = places.centres[i];
            if (places.centre_seen[i])
                note_drawn_body(i, centre.x, centre.y, radius_pixels(view, places.radius[i], centre.w),
                                places.names[i].distance, places.shown[i], places.names[i].box);
            draw_trail(body, label_normal);
        }
        if (i + 1 == early_flush_after) glFlush();
    }
    draw_names(count, places);
}
