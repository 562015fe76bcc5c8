// SPDX-License-Identifier: MIT
// Lights and depth test, the sphere quadric, the body display lists and the bitmap font.
#include "render/resources.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <climits>
#include <cmath>

#include "model/scene.h"
#include "render/gl_check.h"

GLUquadric* sphere_quadric = nullptr;

namespace {

constexpr GLsizei font_block_size = 127;  // names base + 0 to base + 126
constexpr int first_glyph_code = 32;
constexpr int last_glyph_code = 126;
// Body lists are the fixed names 1 - 32, never taken from glGenLists; a font block may start
// below them, so its low, empty names can become body lists and must not be deleted with it.
constexpr GLuint highest_body_list = body_list(body_table_size - 1);

constexpr int sphere_slices = 16;
constexpr int sphere_stacks = 16;
constexpr GLfloat cube_shininess = 10.0f;

constexpr int glyph_width = 8;        // pixels
constexpr int glyph_height = 12;      // pixels
constexpr GLfloat glyph_advance = 10.0f;  // pixels from one character cell to the next
constexpr GLfloat glyph_origin_y = 1.0f;  // row 1 sits on the raster position, row 0 below it

const GLfloat light0_position[] = {0.0f, 0.0f, 1.0f, 0.0f};
const GLfloat light0_diffuse[] = {0.8f, 0.8f, 0.8f, 1.0f};
const GLfloat light1_position[] = {1000000.0f, 1000000.0f, 0.0f, 0.0f};
const GLfloat light1_diffuse[] = {0.5f, 0.5f, 0.5f, 1.0f};
const GLfloat light_specular[] = {0.3f, 0.3f, 0.3f, 1.0f};
const GLfloat global_ambient[] = {0.8f, 0.8f, 0.8f, 1.0f};

GLuint font_block = 0;  // base of the newest block, 0 when there is none

void set_body_material(const Vector3& colour)
{
    const GLfloat diffuse[] = {static_cast<GLfloat>(colour.x), static_cast<GLfloat>(colour.y),
                               static_cast<GLfloat>(colour.z), 1.0f};
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
}

void delete_font_block(GLuint base)
{
    if (base == 0) return;
    const GLuint first = base > highest_body_list ? base : highest_body_list + 1;
    const GLuint end = base + font_block_size;
    if (first < end) glDeleteLists(first, static_cast<GLsizei>(end - first));
}

}  // namespace

void init_gl_state()
{
    glLightfv(GL_LIGHT0, GL_POSITION, light0_position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light0_diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, light_specular);
    glLightfv(GL_LIGHT1, GL_POSITION, light1_position);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, light1_diffuse);
    glLightfv(GL_LIGHT1, GL_SPECULAR, light_specular);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, global_ambient);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    sphere_quadric = gluNewQuadric();
    check_gl_errors("init_gl_state");
}

int whole_kilometres(double radius)
{
    if (std::isnan(radius)) return 0;
    if (radius >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (radius <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(radius);
}

void make_sphere_list(int index, double radius, const Vector3& colour)
{
    glNewList(body_list(index), GL_COMPILE);
    set_body_material(colour);
    gluSphere(sphere_quadric, static_cast<GLdouble>(whole_kilometres(radius)), sphere_slices,
              sphere_stacks);
    glEndList();
}

void make_cube_list(int index, const Vector3& colour)
{
    const GLfloat h = static_cast<GLfloat>(cube_half_size);
    struct Face {
        GLfloat normal[3];
        GLfloat corners[4][3];
    };
    const Face faces[6] = {
        {{0, 0, -1}, {{-h, -h, -h}, {+h, -h, -h}, {+h, +h, -h}, {-h, +h, -h}}},
        {{0, 0, +1}, {{-h, -h, +h}, {+h, -h, +h}, {+h, +h, +h}, {-h, +h, +h}}},
        {{0, -1, 0}, {{-h, -h, -h}, {+h, -h, -h}, {+h, -h, +h}, {-h, -h, +h}}},
        {{0, +1, 0}, {{-h, +h, -h}, {+h, +h, -h}, {+h, +h, +h}, {-h, +h, +h}}},
        {{-1, 0, 0}, {{-h, -h, -h}, {-h, +h, -h}, {-h, +h, +h}, {-h, -h, +h}}},
        {{+1, 0, 0}, {{+h, -h, -h}, {+h, +h, -h}, {+h, +h, +h}, {+h, -h, +h}}},
    };
    glNewList(body_list(index), GL_COMPILE);
    set_body_material(colour);
    glMaterialf(GL_FRONT, GL_SHININESS, cube_shininess);
    for (const Face& face : faces) {
        glBegin(GL_POLYGON);
        glNormal3fv(face.normal);
        for (const auto& corner : face.corners) glVertex3fv(corner);
        glEnd();
    }
    glEndList();
}

void record_body_list(int index, const Body& body)
{
    if (body.motion == Integrated) {
        make_cube_list(index, body.colour);
    } else {
        make_sphere_list(index, body.radius, body.colour);
    }
    check_gl_errors("a body's display list");
}

unsigned int build_font_lists()
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLuint base = glGenLists(font_block_size);
    if (base != 0) {
        for (int c = first_glyph_code; c <= last_glyph_code; ++c) {
            glNewList(base + static_cast<GLuint>(c), GL_COMPILE);
            glBitmap(glyph_width, glyph_height, 0.0f, glyph_origin_y, glyph_advance, 0.0f,
                     glyph_table[c - first_glyph_code]);
            glEndList();
        }
    }
    // Nothing refers to the older block any more: the caller keeps only the newest base.
    delete_font_block(font_block);
    font_block = base;
    check_gl_errors("build_font_lists");
    return base;
}

void forget_font_lists()
{
    font_block = 0;
}

void draw_text(unsigned int base, const char* text)
{
    if (base == 0 || text == nullptr) return;
    glListBase(base);
    // Only codes with a glyph reach glCallLists: the others would call names outside the
    // block (or empty ones) and must neither draw nor move the raster position. A name or
    // the clock fits one batch, so each goes to OpenGL as a single call.
    GLubyte batch[128];
    GLsizei n = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        const auto code = static_cast<unsigned char>(*p);
        if (code < first_glyph_code || code > last_glyph_code) continue;
        batch[n++] = code;
        if (n == static_cast<GLsizei>(sizeof batch)) {
            glCallLists(n, GL_UNSIGNED_BYTE, batch);
            n = 0;
        }
    }
    if (n > 0) glCallLists(n, GL_UNSIGNED_BYTE, batch);
}
