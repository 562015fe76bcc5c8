// The catalogue's points, drawn from client arrays in one call, and their legend. Points are not
// lit: each shows its class's colour whatever the view, and the alpha test leaves out the
// satellites the model gave no place (their alpha is 0).
#include "render/catalogue_points.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/catalogue.h"
#include "model/scene.h"
#include "render/camera.h"
#include "render/labels.h"
#include "render/resources.h"

namespace {

constexpr GLfloat point_size = 2.0f;         // pixels across
constexpr GLfloat chosen_point_size = 7.0f;
constexpr GLfloat swatch_size = 7.0f;
constexpr double pick_radius = 6.0;          // pixels

// client pixels: the legend's lines from the bottom left
constexpr int legend_left = 8;
constexpr int legend_bottom_baseline = 8;
constexpr int legend_line_height = 14;
constexpr int legend_text_left = legend_left + 12;
constexpr int legend_characters = 24;  // "highly eccentric 100000"

const GLfloat legend_text_grey[] = {0.8f, 0.8f, 0.8f};
const GLfloat chosen_white[] = {1.0f, 1.0f, 1.0f};

// The matrices and viewport of the last frame's points, for picking.
struct DrawnFrame {
    bool drawn = false;
    GLdouble modelview[16];
    GLdouble projection[16];
    GLint viewport[4];
};
DrawnFrame last_frame;

// m (column-major, as GL keeps it) times (x, y, z, w)
void transform(const GLdouble m[16], const double in[4], double out[4])
{
    for (int r = 0; r < 4; ++r) out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r] * in[3];
}

// text with its baseline's left end at client pixel (x, y from the bottom), half a pixel in so
// that rounding cannot move it
void text_at(int x, int y, const GLfloat colour[3], const char* text)
{
    glColor3fv(colour);
    glRasterPos2d(x + 0.5, y + 0.5);
    draw_text(font_list_base, text);
}

void draw_legend()
{
    for (int k = 0; k < orbit_class_count; ++k) {
        // the first class on top
        const int baseline_from_bottom = legend_bottom_baseline + (orbit_class_count - 1 - k) * legend_line_height;
        const std::uint8_t* rgb = orbit_class_colours[k];
        glPointSize(swatch_size);
        glColor3ub(rgb[0], rgb[1], rgb[2]);
        glBegin(GL_POINTS);
        glVertex2d(legend_left + 3.5, baseline_from_bottom + 4.5);
        glEnd();
        char line[64];
        std::snprintf(line, sizeof line, "%s %d", orbit_class_name(static_cast<OrbitClass>(k)),
                      static_cast<int>(orbit_class_counts[k]));
        text_at(legend_text_left, baseline_from_bottom, legend_text_grey, line);
    }
}

}  // namespace

void draw_catalogue_points()
{
    last_frame.drawn = false;
    const auto count = static_cast<GLsizei>(catalogue_points.size());
    if (count == 0) return;
    glGetDoublev(GL_MODELVIEW_MATRIX, last_frame.modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, last_frame.projection);
    glGetIntegerv(GL_VIEWPORT, last_frame.viewport);
    last_frame.drawn = true;

    const std::int32_t chosen = selected_catalogue_index();
    const bool chosen_placed =
        chosen >= 0 && chosen < count && catalogue_points[static_cast<std::size_t>(chosen)].colour[3] != 0;
    draw_catalogue_point_array(GL_C4UB_V3F, catalogue_points.data(), count, chosen_placed ? chosen : -1);
}

void draw_catalogue_point_array(unsigned format, const void* points, int count, int chosen)
{
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT | GL_COLOR_BUFFER_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glDisable(GL_LIGHTING);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    glPointSize(point_size);
    glInterleavedArrays(format, 0, points);
    glDrawArrays(GL_POINTS, 0, count);
    if (chosen >= 0 && chosen < count) {
        glDisableClientState(GL_COLOR_ARRAY);
        glColor4f(chosen_white[0], chosen_white[1], chosen_white[2], 1.0f);
        glPointSize(chosen_point_size);
        glDrawArrays(GL_POINTS, chosen, 1);
    }
    glPopClientAttrib();
    glPopAttrib();
}

bool catalogue_legend_box(ScreenBox& out)
{
    if (catalogue.empty()) return false;
    out = text_box(legend_left, legend_bottom_baseline, legend_characters);
    out.top = legend_bottom_baseline + (orbit_class_count - 1) * legend_line_height + 11;
    return true;
}

void draw_catalogue_overlay()
{
    const int width = client_rect.right - client_rect.left;
    const int height = client_rect.bottom - client_rect.top;
    if (catalogue.empty() || width <= 0 || height <= 0) return;
    // Lighting off, the current colour as given: raster positions and points then take it as
    // it is. Text and swatches are placed in client pixels.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    begin_client_pixels(width, height);
    draw_legend();
    end_client_pixels();
    glPopAttrib();
}

int catalogue_point_at(int x, int y)
{
    if (!last_frame.drawn) return -1;
    const GLint* vp = last_frame.viewport;
    // the pixel's centre in window coordinates, which count from the bottom
    const double wx = x + 0.5;
    const double wy = vp[3] - y - 0.5;
    const double origin[4] = {0.0, 0.0, 0.0, 1.0};
    double earth[4];
    transform(last_frame.modelview, origin, earth);
    // the modelview's scale is the scene's: the length of its first column
    const double* m = last_frame.modelview;
    const double scale = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    const double earth_radius = body_count > 0 ? body_table[0].radius * scale : 0.0;

    int best = -1;
    double best_distance = pick_radius * pick_radius;
    double best_depth = 0.0;
    for (std::size_t i = 0; i < catalogue_points.size(); ++i) {
        const CataloguePoint& point = catalogue_points[i];
        if (point.colour[3] == 0) continue;
        const double world[4] = {point.position[0], point.position[1], point.position[2], 1.0};
        double eye[4], clip[4];
        transform(last_frame.modelview, world, eye);
        transform(last_frame.projection, eye, clip);
        if (!(clip[3] > 0.0)) continue;  // behind the eye
        const double px = vp[0] + vp[2] * (clip[0] / clip[3] + 1.0) / 2.0;
        const double py = vp[1] + vp[3] * (clip[1] / clip[3] + 1.0) / 2.0;
        const double d = (px - wx) * (px - wx) + (py - wy) * (py - wy);
        const double depth = clip[2] / clip[3];
        if (d > best_distance || (d == best_distance && best >= 0 && depth >= best_depth)) continue;
        if (hidden_behind_sphere(Vector3{}, Vector3{eye[0], eye[1], eye[2]}, Vector3{earth[0], earth[1], earth[2]},
                                 earth_radius))
            continue;
        best = static_cast<int>(i);
        best_distance = d;
        best_depth = depth;
    }
    return best;
}
