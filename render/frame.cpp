// One frame: projection and camera, the bodies with their names and trails, the clock label.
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
#include "render/resources.h"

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

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glNormal3f(0.0f, 0.0f, 1.0f);
    // half a pixel in, so rounding cannot move the cell by one
    glRasterPos2d(clock_left + 0.5, height - clock_baseline_below_top + 0.5);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);

    draw_text(font_list_base, clock_text);
}

}  // namespace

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

void render_frame()
{
    draw_scene();
    SwapBuffers(wglGetCurrentDC());
}

void draw_scene()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    // rotation_angle is in radians, glRotatef takes degrees
    glRotatef(static_cast<GLfloat>(rotation_angle * 180.0 / std::numbers::pi),
              static_cast<GLfloat>(rotation_axis.x), static_cast<GLfloat>(rotation_axis.y),
              static_cast<GLfloat>(rotation_axis.z));
    const auto scale = static_cast<GLfloat>(scene_scale);
    glScalef(scale, scale, scale);
    draw_bodies();
    glMaterialfv(GL_FRONT, GL_DIFFUSE, clock_red);
    glPopMatrix();

    if (clock_every_frame || clock_refresh_count > std::min(speed, clock_refresh_limit)) {
        format_clock_text(sim_tm, clock_text);
        clock_refresh_count = 0;
    } else if (clock_refresh_count < INT_MAX) {
        ++clock_refresh_count;
    }
    draw_clock_label();
    glFlush();
}

void draw_bodies()
{
    const int count = std::clamp<int>(body_count, 0, body_table_size);
    GLdouble scene_frame[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, scene_frame);
    GLfloat label_normal[3];
    face_the_viewer(scene_frame, label_normal);
    // One flush after three quarters of the bodies hands what is drawn so far to the
    // rasteriser, whose threads start on it while the rest is sent: the frame comes sooner,
    // the same to the pixel.
    const int early_flush_after = count * 3 / 4;
    for (int i = 0; i < count; ++i) {
        const Body& body = body_table[i];
        glPushMatrix();
        glTranslatef(static_cast<GLfloat>(body.position.x), static_cast<GLfloat>(body.position.y),
                     static_cast<GLfloat>(body.position.z));
        glCallList(static_cast<GLuint>(i + 1));
        // the same normal serves the trail, drawn under the scene's frame without the translation
        glNormal3fv(label_normal);
        const int r = whole_kilometres(body.radius);
        glRasterPos3i(r, r, r);
        // a name of the full 32 bytes has no terminating zero in the record
        char name[name_length + 1];
        std::memcpy(name, body.name, name_length);
        name[name_length] = '\0';
        draw_text(font_list_base, name);
        glPopMatrix();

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
