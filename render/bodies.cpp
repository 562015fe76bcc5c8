// The bodies, their trails and their names. Where each name would go is worked out for every
// body first, so that the names can be drawn last, over everything, where they can be read.
#include "render/bodies.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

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

// Where each body and its name land this frame.
struct BodyPlaces {
    LabelCandidate names[body_table_size];
    WindowPoint centres[body_table_size];
    bool centre_seen[body_table_size] = {};
    bool shown[body_table_size] = {};
};

SceneView current_view()
{
    SceneView view;
    glGetDoublev(GL_MODELVIEW_MATRIX, view.modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, view.projection);
    glGetIntegerv(GL_VIEWPORT, view.viewport);
    view.eye_known = eye_in_scene(view.modelview, view.eye);
    return view;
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

// Where every name would go, and which of them can be read there.
void place_names(const SceneView& view, int count, BodyPlaces& places)
{
    const Body& centre = body_table[0];
    // what of the centre is drawn hides what lies behind it: its sphere, or its small cube
    double centre_radius = 0.0;
    if (count > 0 && !body_unplaced[0])
        centre_radius = centre.motion == Integrated ? cube_half_size : whole_kilometres(centre.radius);
    for (int i = 0; i < count; ++i) {
        const Body& body = body_table[i];
        LabelCandidate& c = places.names[i];
        const int r = whole_kilometres(body.radius);
        WindowPoint anchor;
        const bool anchored =
            project_point(view.modelview, view.projection, view.viewport, plus_corner(body.position, r), anchor);
        places.centre_seen[i] =
            project_point(view.modelview, view.projection, view.viewport, body.position, places.centres[i]);
        c.box = text_box(anchor.x, anchor.y, glyph_count(body.name));
        c.distance = view.eye_known ? vec3_distance(view.eye, body.position) : 0.0;
        c.selected = i == selected_index;
        c.hidden = body_unplaced[i] || !anchored || glyph_count(body.name) == 0 ||
                   (i > 0 && view.eye_known &&
                    hidden_behind_sphere(view.eye, body.position, centre.position, centre_radius));
    }
    place_labels(places.names, count, kept_clear, kept_clear_count, places.shown);
}

void draw_body_shape(int index, const Body& body)
{
    glPushMatrix();
    glTranslatef(static_cast<GLfloat>(body.position.x), static_cast<GLfloat>(body.position.y),
                 static_cast<GLfloat>(body.position.z));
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
void draw_names(int count, const bool shown[])
{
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
    const double pixels_per_unit_at_unit_w = 0.5 * view.viewport[3] * view.projection[5];

    // One flush after three quarters of the bodies hands what is drawn so far to the
    // rasteriser, whose threads start on it while the rest is sent: the frame comes sooner,
    // the same to the pixel.
    const int early_flush_after = count * 3 / 4;
    for (int i = 0; i < count; ++i) {
        const Body& body = body_table[i];
        // a body its model cannot place now is not drawn at all
        if (!body_unplaced[i]) {
            draw_body_shape(i, body);
            const int r = whole_kilometres(body.radius);
            const WindowPoint& centre = places.centres[i];
            if (places.centre_seen[i])
                note_drawn_body(i, centre.x, centre.y,
                                std::fabs(r * scene_frame_scale(view.modelview)) * pixels_per_unit_at_unit_w / centre.w,
                                places.names[i].distance, places.shown[i], places.names[i].box);
            draw_trail(body, label_normal);
        }
        if (i + 1 == early_flush_after) glFlush();
    }
    draw_names(count, places.shown);
}
