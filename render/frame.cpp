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

const GLfloat trail_yellow[] = {1.0f, 1.0f, 0.0f, 1.0f};
const GLfloat clock_red[] = {1.0f, 0.0f, 0.0f, 1.0f};

char clock_text[clock_text_size] = {};
int clock_refresh_count = 0;  // frames since the label was last refreshed

const char* const weekday_names[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const month_names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The inverse of a column-major 4 x 4 matrix's upper-left 3 x 3, as a 4 x 4 with no
// translation; false when it has none.
bool invert_turn(const GLdouble m[16], GLdouble out[16])
{
    const double a = m[0], b = m[4], c = m[8];
    const double d = m[1], e = m[5], f = m[9];
    const double g = m[2], h = m[6], i = m[10];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
    const double inverse[3][3] = {
        {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det},
        {(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det},
        {(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det},
    };
    for (int k = 0; k < 16; ++k) out[k] = 0.0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) out[col * 4 + row] = inverse[row][col];
    out[15] = 1.0;
    return true;
}

// The clock stands at a fixed place in the client area. Its raster position is taken under
// the turn of the look-at view, so the label is lit exactly as in the scene's frame, while a
// projection that undoes that turn maps the point straight onto client pixels. Both
// matrices are put back before returning.
void draw_clock_label()
{
    const int width = client_rect.right - client_rect.left;
    const int height = client_rect.bottom - client_rect.top;
    if (width <= 0 || height <= 0) return;

    GLdouble turn[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, turn);
    turn[12] = turn[13] = turn[14] = 0.0;
    GLdouble undo[16];
    if (!invert_turn(turn, undo)) {
        for (int k = 0; k < 16; ++k) turn[k] = undo[k] = (k % 5 == 0) ? 1.0 : 0.0;
    }

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glMultMatrixd(undo);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixd(turn);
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

    if (clock_refresh_count > speed) {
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
    for (int i = 0; i < count; ++i) {
        const Body& body = body_table[i];
        glPushMatrix();
        glTranslatef(static_cast<GLfloat>(body.position.x), static_cast<GLfloat>(body.position.y),
                     static_cast<GLfloat>(body.position.z));
        glCallList(static_cast<GLuint>(i + 1));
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
}
