// SPDX-License-Identifier: MIT
// The frame benchmark's baseline: render_frame's picture from nothing but its OpenGL calls.
#include "bench/minimal_frame.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "bench/minimal_context.h"

namespace {

const GLfloat yellow[] = {1, 1, 0, 1};
const GLfloat red[] = {1, 0, 0, 1};

// The six faces of the cube with corners at +-128, each a normal and its corners in order.
constexpr GLfloat h = 128;
const GLfloat cube_faces[6][5][3] = {
    {{0, 0, -1}, {-h, -h, -h}, {+h, -h, -h}, {+h, +h, -h}, {-h, +h, -h}},
    {{0, 0, +1}, {-h, -h, +h}, {+h, -h, +h}, {+h, +h, +h}, {-h, +h, +h}},
    {{0, -1, 0}, {-h, -h, -h}, {+h, -h, -h}, {+h, -h, +h}, {-h, -h, +h}},
    {{0, +1, 0}, {-h, +h, -h}, {+h, +h, -h}, {+h, +h, +h}, {-h, +h, +h}},
    {{-1, 0, 0}, {-h, -h, -h}, {-h, +h, -h}, {-h, +h, +h}, {-h, -h, +h}},
    {{+1, 0, 0}, {+h, -h, -h}, {+h, +h, -h}, {+h, +h, +h}, {+h, -h, +h}},
};

LRESULT minimal_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

bool make_context(MinimalFrame& frame)
{
    return make_minimal_context(frame.window, frame.dc, frame.context);
}

// projection, camera, lights and depth test, as the program sets them up
void set_up_view(const MinimalPicture& p)
{
    glViewport(0, 0, p.width, p.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(20.0, static_cast<double>(p.width) / static_cast<double>(p.height), 10.0, 6000000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(p.eye_distance, 0, 0, 0, 0, 0, 0, 0, 1);

    const GLfloat light0_position[] = {0, 0, 1, 0};
    const GLfloat light0_diffuse[] = {0.8f, 0.8f, 0.8f, 1};
    const GLfloat light1_position[] = {1000000, 1000000, 0, 0};
    const GLfloat light1_diffuse[] = {0.5f, 0.5f, 0.5f, 1};
    const GLfloat specular[] = {0.3f, 0.3f, 0.3f, 1};
    const GLfloat ambient[] = {0.8f, 0.8f, 0.8f, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, light0_position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light0_diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT1, GL_POSITION, light1_position);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, light1_diffuse);
    glLightfv(GL_LIGHT1, GL_SPECULAR, specular);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
}

void record_lists(MinimalFrame& frame)
{
    const MinimalPicture& p = frame.picture;
    GLUquadric* quadric = gluNewQuadric();
    for (std::size_t i = 0; i < p.bodies.size(); ++i) {
        const MinimalBody& body = p.bodies[i];
        glNewList(static_cast<GLuint>(i + 1), GL_COMPILE);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, body.colour);
        if (body.cube) {
            glMaterialf(GL_FRONT, GL_SHININESS, 10);
            for (const auto& face : cube_faces) {
                glBegin(GL_POLYGON);
                glNormal3fv(face[0]);
                for (int k = 1; k <= 4; ++k) glVertex3fv(face[k]);
                glEnd();
            }
        } else {
            gluSphere(quadric, body.radius, 16, 16);
        }
        glEndList();
    }
    gluDeleteQuadric(quadric);

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    frame.font_base = glGenLists(127);
    for (GLuint c = 32; c <= 126; ++c) {
        glNewList(frame.font_base + c, GL_COMPILE);
        glBitmap(8, 12, 0, 1, 10, 0, p.glyphs[c - 32]);
        glEndList();
    }

    // the normal the scene's frame turns towards the viewer: the third row of its matrix
    GLdouble m[16];
    glPushMatrix();
    glRotatef(p.turn_degrees, p.turn_axis[0], p.turn_axis[1], p.turn_axis[2]);
    glScalef(p.scale, p.scale, p.scale);
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    glPopMatrix();
    for (int k = 0; k < 3; ++k) frame.label_normal[k] = static_cast<GLfloat>(m[2 + 4 * k]);
}

GLuint upload(const std::vector<MinimalTextureLevel>& levels)
{
    if (levels.empty()) return 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    for (std::size_t k = 0; k < levels.size(); ++k)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(k), GL_RGB, levels[k].width, levels[k].height, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, levels[k].rgb.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

// the day pass, and the night pass added over it with no depth written
void draw_earth(const MinimalFrame& frame)
{
    const MinimalEarth& e = frame.picture.earth;
    const auto count = static_cast<GLsizei>(e.indices.size());
    glPushMatrix();
    glMultMatrixd(e.turn);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, e.vertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, e.texcoords.data());
    glColorPointer(3, GL_FLOAT, 0, e.day_shade.data());
    glBindTexture(GL_TEXTURE_2D, frame.day_texture);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, e.indices.data());
    if (frame.night_texture != 0) {
        glColorPointer(3, GL_FLOAT, 0, e.night_shade.data());
        glBindTexture(GL_TEXTURE_2D, frame.night_texture);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glDepthMask(GL_FALSE);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, e.indices.data());
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glPopMatrix();
}

// The window's pixels as the coordinates, from left to right and bottom to top, with both
// matrices kept for end_pixels to put back.
void begin_pixels(double left, double right, double bottom, double top)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(left, right, bottom, top, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void end_pixels()
{
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void draw_label(GLuint base, const std::string& text)
{
    glListBase(base);
    glCallLists(static_cast<GLsizei>(text.size()), GL_UNSIGNED_BYTE, text.data());
}

void draw_catalogue_points(const MinimalCatalogue& c)
{
    begin_pixels(c.viewport[0], c.viewport[0] + c.viewport[2], c.viewport[1], c.viewport[1] + c.viewport[3]);
    glDisable(GL_LIGHTING);
    glPointSize(2);
    glEnableClientState(GL_VERTEX_ARRAY);
    for (int k = 0; k < MinimalCatalogue::classes; ++k) {
        if (c.positions[k].empty()) continue;
        glColor3ub(c.colours[k][0], c.colours[k][1], c.colours[k][2]);
        glVertexPointer(3, GL_FLOAT, 0, c.positions[k].data());
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(c.positions[k].size() / 3));
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    if (!c.chosen.empty()) {
        glColor3f(1, 1, 1);
        glPointSize(7);
        glBegin(GL_POINTS);
        glVertex3fv(c.chosen.data());
        glEnd();
    }
    glPointSize(1);
    glEnable(GL_LIGHTING);
    end_pixels();
}

// the legend's swatches and lines from the bottom left, the first class on top
void draw_catalogue_legend(const MinimalFrame& frame, const MinimalCatalogue& c)
{
    const MinimalPicture& p = frame.picture;
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    begin_pixels(0.0, p.width, 0.0, p.height);
    for (int k = 0; k < MinimalCatalogue::classes; ++k) {
        const int baseline = 8 + (MinimalCatalogue::classes - 1 - k) * 14;
        glPointSize(7);
        glColor3ub(c.colours[k][0], c.colours[k][1], c.colours[k][2]);
        glBegin(GL_POINTS);
        glVertex2d(11.5, baseline + 4.5);
        glEnd();
        glColor3f(0.8f, 0.8f, 0.8f);
        glRasterPos2d(20.5, baseline + 0.5);
        draw_label(frame.font_base, c.legend[k]);
    }
    end_pixels();
    glPointSize(1);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
}

// The radius each of the first count bodies is drawn with, km: its own, or with element sets
// (a catalogue) three pixels for every satellite whose centre is in view, reckoned from the
// matrices in force as the frame reckons it, to the last bit.
void drawn_radii(const MinimalPicture& p, int count, bool element_sets, double* radius)
{
    GLdouble m[16], projection[16];
    GLint viewport[4];
    if (element_sets) {
        glGetDoublev(GL_MODELVIEW_MATRIX, m);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
    }
    for (int i = 0; i < count; ++i) {
        const MinimalBody& body = p.bodies[static_cast<std::size_t>(i)];
        radius[i] = body.radius;
        if (i == 0 || !element_sets) continue;
        const double* at = body.centre;
        double eye[4], clip[4];
        for (int r = 0; r < 4; ++r) eye[r] = m[r] * at[0] + m[4 + r] * at[1] + m[8 + r] * at[2] + m[12 + r];
        for (int r = 0; r < 4; ++r)
            clip[r] = projection[r] * eye[0] + projection[4 + r] * eye[1] + projection[8 + r] * eye[2] +
                      projection[12 + r] * eye[3];
        if (!(clip[3] > 0.0)) continue;
        bool inside = true;
        for (int k = 0; k < 3; ++k) inside = inside && std::fabs(clip[k] / clip[3]) <= 1.0;
        if (!inside) continue;
        const double scale = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
        const double per_km = std::fabs(1.0 * scale) * (0.5 * viewport[3] * projection[5]) / clip[3];
        if (per_km > 0.0 && std::isfinite(per_km)) radius[i] = 3.0 / per_km;
    }
}

// How far the Earth's name starts from its centre, pixels along each axis: on its rim, up and
// to the right, reckoned from the matrices as the frame reckons it, to the last bit (for an
// Earth drawn as a globe; a cube's name starts at its corner).
double earth_name_move(const MinimalBody& earth)
{
    GLdouble m[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const double p[3] = {earth.position[0], earth.position[1], earth.position[2]};
    double eye[4];
    for (int r = 0; r < 4; ++r) eye[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
    const double w = projection[3] * eye[0] + projection[7] * eye[1] + projection[11] * eye[2] + projection[15] * eye[3];
    if (!(w > 0.0)) return 0.0;
    const double scale = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    const double rim = std::fabs(earth.radius * scale) * (0.5 * viewport[3] * projection[5]) / w * std::numbers::sqrt2 / 2.0;
    return std::isfinite(rim) ? rim : 0.0;
}

}  // namespace

bool open_minimal_frame(MinimalFrame& frame, const MinimalPicture& picture)
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSA c{};
        c.lpfnWndProc = minimal_procedure;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = "MinimalFrame";
        registered = RegisterClassA(&c) != 0;
        if (!registered) return false;
    }
    frame.picture = picture;
    frame.window = CreateWindowExA(0, "MinimalFrame", "minimal frame", WS_OVERLAPPEDWINDOW, 0, 0,
                                   picture.width, picture.height, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    if (!frame.window || !make_context(frame)) return false;
    ShowWindow(frame.window, SW_SHOW);
    pump();
    RECT client;
    GetClientRect(frame.window, &client);
    if (client.right - client.left != picture.width || client.bottom - client.top != picture.height)
        return false;
    set_up_view(picture);
    record_lists(frame);
    frame.day_texture = upload(picture.earth.day);
    if (frame.day_texture != 0) frame.night_texture = upload(picture.earth.night);
    return true;
}

void select_minimal_frame(const MinimalFrame& frame)
{
    wglMakeCurrent(frame.dc, frame.context);
}

void draw_minimal_frame(const MinimalFrame& frame, int bodies, bool flush_early, bool textured_earth,
                        const MinimalCatalogue* catalogue)
{
    const MinimalPicture& p = frame.picture;
    const int early = bodies * 3 / 4;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    glRotatef(p.turn_degrees, p.turn_axis[0], p.turn_axis[1], p.turn_axis[2]);
    glScalef(p.scale, p.scale, p.scale);
    if (catalogue) draw_catalogue_points(*catalogue);
    // with a catalogue, the satellites are drawn a few pixels across, as an element-set file's
    double radius[64];
    const int sized = std::min<int>(bodies, static_cast<int>(std::size(radius)));
    drawn_radii(p, sized, catalogue != nullptr, radius);
    for (int i = 0; i < bodies; ++i) {
        const MinimalBody& body = p.bodies[static_cast<std::size_t>(i)];
        const double r = i < sized ? radius[i] : body.radius;
        const bool resized = i > 0 && body.radius > 0 && r != body.radius;
        glPushMatrix();
        glTranslatef(body.position[0], body.position[1], body.position[2]);
        if (resized) {
            const auto k = static_cast<GLfloat>(r / body.radius);
            glScalef(k, k, k);
            glEnable(GL_NORMALIZE);
        }
        if (i == 0) {
            // the ground's depths pushed back, as the frame does for the lines on it
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.0f, 2.0f);
            if (textured_earth && frame.day_texture != 0)
                draw_earth(frame);
            else
                glCallList(1);
            glPolygonOffset(0.0f, 0.0f);
            glDisable(GL_POLYGON_OFFSET_FILL);
        } else {
            glCallList(static_cast<GLuint>(i + 1));
        }
        if (resized) glDisable(GL_NORMALIZE);
        glPopMatrix();
        glNormal3fv(frame.label_normal);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, yellow);
        glBegin(GL_LINE_STRIP);
        for (std::size_t k = 0; k + 2 < body.trail.size(); k += 3)
            glVertex3f(body.trail[k], body.trail[k + 1], body.trail[k + 2]);
        glEnd();
        if (flush_early && i + 1 == early) glFlush();
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    const auto earth_move = static_cast<GLfloat>(bodies > 0 ? earth_name_move(p.bodies[0]) : 0.0);
    for (int i = 0; i < bodies; ++i) {
        const MinimalBody& body = p.bodies[static_cast<std::size_t>(i)];
        const auto n = static_cast<std::size_t>(bodies);
        if (n < body.name_shown_with.size() && !body.name_shown_with[n]) continue;
        glPushMatrix();
        glTranslatef(body.position[0], body.position[1], body.position[2]);
        glColor3fv(body.name_colour);
        if (i == 0 && !body.cube) {
            glRasterPos3i(0, 0, 0);
            glBitmap(0, 0, 0.0f, 0.0f, earth_move, earth_move, nullptr);
        } else {
            const auto r = static_cast<GLfloat>(i < sized ? radius[i] : body.radius);
            glRasterPos3f(r, r, r);
        }
        draw_label(frame.font_base, body.name);
        glPopMatrix();
    }
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, red);
    glPopMatrix();

    begin_pixels(0.0, p.width, 0.0, p.height);
    glNormal3f(0, 0, 1);
    glRasterPos2d(8.5, p.height - 19.5);
    end_pixels();
    draw_label(frame.font_base, p.clock);
    if (catalogue) draw_catalogue_legend(frame, *catalogue);
    glFlush();
}

void close_minimal_frame(MinimalFrame& frame)
{
    if (frame.context) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(frame.context);
    }
    if (frame.window) DestroyWindow(frame.window);
    pump();
    frame = MinimalFrame{};
}
