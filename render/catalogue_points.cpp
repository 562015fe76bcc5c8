// SPDX-License-Identifier: MIT
// The catalogue's points, drawn from client arrays, one call per orbit class, and their legend.
// Points are not lit: each shows its class's colour whatever the view. Which points are drawn,
// and where in the window, is render/catalogue_choice.h's: a choice the catalogue's workers
// made for the frame is taken when it was made under the frame's view and from its points.
#include "render/catalogue_points.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/catalogue.h"
#include "model/scene.h"
#include "render/catalogue_choice.h"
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

// What the last frame drew: its choice, the one the workers offer the next frame, and the
// chosen satellite's point (in window coordinates, or empty).
struct PointsDrawn {
    CatalogueView view;
    CatalogueChoice choice;
    CatalogueChoice offered;
    std::vector<std::int32_t> owners;  // the frame's working space for a choice of its own
    std::vector<float> chosen;
    bool took_offer = false;  // the last frame drew the choice offered
    char legend[orbit_class_count][64] = {};
    std::int32_t legend_counts[orbit_class_count] = {-1, -1, -1, -1};
};
PointsDrawn points;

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
        // the line's text is formed again only when its count changes
        if (points.legend_counts[k] != orbit_class_counts[k]) {
            points.legend_counts[k] = orbit_class_counts[k];
            std::snprintf(points.legend[k], sizeof points.legend[k], "%s %d",
                          orbit_class_name(static_cast<OrbitClass>(k)), static_cast<int>(orbit_class_counts[k]));
        }
        text_at(legend_text_left, baseline_from_bottom, legend_text_grey, points.legend[k]);
    }
}

void free_buffers()
{
    points = PointsDrawn{};
}

// The view of the frame now: its matrices and viewport as GL holds them, and the Earth as the
// frame draws it.
CatalogueView view_of_frame()
{
    CatalogueView view;
    glGetDoublev(GL_MODELVIEW_MATRIX, view.modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, view.projection);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    for (int k = 0; k < 4; ++k) view.viewport[k] = viewport[k];
    view.depth_bits = bits;
    view.earth_hides = body_count >= 1 && !body_unplaced[0] && body_table[0].motion != Integrated;
    const Vector3& at = body_table[0].position;
    view.earth[0] = at.x;
    view.earth[1] = at.y;
    view.earth[2] = at.z;
    view.earth_radius = whole_kilometres(body_table[0].radius);
    for (int k = 0; k < orbit_class_count; ++k) view.class_counts[k] = orbit_class_counts[k];
    return view;
}

// true when the choice offered was made under this view for these points
bool offered_choice_fits(const CatalogueView& view)
{
    const CatalogueChoice& offered = points.offered;
    return offered.made && offered.count == catalogue_points.size() && same_view(offered.view, view);
}

// the chosen satellite's point, in window coordinates
void choose_chosen_point(const CatalogueView& view)
{
    points.chosen.clear();
    const std::int32_t chosen = selected_catalogue_index();
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= catalogue_points.size()) return;
    float at[3];
    if (land_catalogue_point(view, catalogue_points[static_cast<std::size_t>(chosen)], at)) points.chosen.assign(at, at + 3);
}

// the lists in window coordinates, under a projection that maps them straight onto the window
// and takes the negated depth as it is
void draw_lists(const CatalogueChoice& choice)
{
    const std::int32_t* viewport = choice.view.viewport;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glPointSize(point_size);
    glEnableClientState(GL_VERTEX_ARRAY);
    for (int k = 0; k < orbit_class_count; ++k) {
        const std::vector<float>& list = choice.positions[k];
        if (list.empty()) continue;
        const std::uint8_t* rgb = orbit_class_colours[k];
        glColor3ub(rgb[0], rgb[1], rgb[2]);
        glVertexPointer(3, GL_FLOAT, 0, list.data());
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(list.size() / 3));
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    if (!points.chosen.empty()) {
        glColor3fv(chosen_white);
        glPointSize(chosen_point_size);
        glBegin(GL_POINTS);
        glVertex3fv(points.chosen.data());
        glEnd();
    }
    glPointSize(1.0f);
    glEnable(GL_LIGHTING);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

CatalogueDrawing drawing_of(const CatalogueChoice& choice)
{
    CatalogueDrawing out;
    for (int k = 0; k < orbit_class_count; ++k) {
        out.positions[k] = choice.positions[k];
        out.legend[k] = points.legend[k];
    }
    out.chosen = points.chosen;
    out.viewport.assign(choice.view.viewport, choice.view.viewport + 4);
    return out;
}

}  // namespace

void draw_catalogue_points()
{
    last_frame.drawn = false;
    if (catalogue_points.empty()) {
        if (points.choice.made || points.offered.made) free_buffers();
        return;
    }
    const CatalogueView view = view_of_frame();
    for (int k = 0; k < 16; ++k) {
        last_frame.modelview[k] = view.modelview[k];
        last_frame.projection[k] = view.projection[k];
    }
    for (int k = 0; k < 4; ++k) last_frame.viewport[k] = view.viewport[k];
    last_frame.drawn = true;
    points.view = view;
    // The workers' choice holds every point but those of the satellites that are also bodies,
    // which the tick has just put on their bodies: those are added now.
    const std::size_t count = catalogue_points.size();
    const std::size_t bodies = std::min<std::size_t>(catalogue_bodies, count);
    points.took_offer = offered_choice_fits(view);
    if (points.took_offer) {
        std::swap(points.choice, points.offered);
    } else {
        choose_catalogue_points(view, catalogue_points.data(), bodies, count, false, points.choice, points.owners);
    }
    add_catalogue_points(catalogue_points.data(), 0, bodies, points.choice);
    points.offered.made = false;
    choose_chosen_point(view);
    draw_lists(points.choice);
}

void draw_catalogue_point_array(unsigned format, const void* array, int count, int chosen)
{
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT | GL_COLOR_BUFFER_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glDisable(GL_LIGHTING);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    glPointSize(point_size);
    glInterleavedArrays(format, 0, array);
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

bool last_catalogue_view(CatalogueView& out)
{
    if (!last_frame.drawn) return false;
    out = points.view;
    return true;
}

void offer_catalogue_choice(CatalogueChoice& choice)
{
    std::swap(points.offered, choice);
}

CatalogueDrawing last_catalogue_drawing()
{
    CatalogueDrawing out = drawing_of(points.choice);
    out.offered = points.took_offer;
    return out;
}

CatalogueDrawing every_catalogue_point()
{
    if (!last_frame.drawn) return CatalogueDrawing{};
    CatalogueChoice all;
    std::vector<std::int32_t> owners;
    choose_catalogue_points(points.view, catalogue_points.data(), 0, catalogue_points.size(), true, all, owners);
    return drawing_of(all);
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
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    begin_client_pixels(width, height);
    draw_legend();
    end_client_pixels();
    glPointSize(1.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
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
