// The catalogue's points, drawn from client arrays, one call per orbit class, and their legend.
// Points are not lit: each shows its class's colour whatever the view.
//
// The renderer's cost is per point it is given, and on the shipped view most points of a large
// catalogue can show nothing: the depth test would throw away every pixel of a point that the
// Earth hides, and of one whose two-pixel square is the very square of a nearer point of its
// class. So the frame turns the points into window coordinates itself and gives the renderer
// those: it knows then which pixels each point covers and at what depth, to the bit, and leaves
// out a point whose square a point of its own class, as near or nearer, covers already. The
// points the Earth hides are left out where that is certain: seen well inside its limb and well
// beyond the middle of the Earth along the line of sight, so that neither the Earth's facets nor
// the depth pushed back for the lines on the ground could let them through. Each class is drawn
// in catalogue order after the one before, so that what is left out could not have shown: the
// frame is the one every point gives (bench/bench_frame.cpp checks it to the pixel).
#include "render/catalogue_points.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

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

// The Earth hides a point only through a sphere this much smaller than its own, which every
// facet of its drawn mesh covers (the coarsest, 16 slices of 22.5 degrees, comes within 0.976 of
// the radius), and only where the line of sight passes this far inside the limb, where the
// Earth's surface is steep enough on the screen for the pushed-back depth to stay small.
constexpr double inner_earth = 0.95;
constexpr double within_limb = 0.9;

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

// Where a point lands: nowhere (unplaced, behind the eye, or past the near or the far plane),
// behind the Earth, a square left to the renderer (off the window's pixels), or the pixel its
// square starts at.
constexpr std::int32_t not_drawn = -1;
constexpr std::int32_t behind_the_earth = -2;
constexpr std::int32_t off_the_pixels = -3;

// What the last frame drew, and the buffers its choice works in, kept from frame to frame.
struct PointsDrawn {
    // each class's points in window coordinates: x and y the square's centre (whole pixels),
    // z the depth, negated as the drawing's orthographic projection takes it
    std::vector<float> positions[orbit_class_count];
    std::vector<float> chosen;            // the chosen satellite's point, the same way, or empty
    // for each pixel, the point (class and place in its list) whose square starts there, or -1
    std::vector<std::int32_t> owner;
    char legend[orbit_class_count][64] = {};
    std::int32_t legend_counts[orbit_class_count] = {-1, -1, -1, -1};
};
PointsDrawn points;

// m (column-major, as GL keeps it) times (x, y, z, w)
void transform(const GLdouble m[16], const double in[4], double out[4])
{
    for (int r = 0; r < 4; ++r) out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r] * in[3];
}

// The Earth as the points' drawing sees it, in the eye's frame: its centre, the radius that
// hides, the lines of sight that pass close enough to its centre (squared), and how far beyond
// the line of sight's closest approach to the centre a hidden point lies at least. A radius of 0
// hides nothing.
struct EarthShadow {
    float cx = 0, cy = 0, cz = 0;
    float inner = 0;
    float limb = 0;
    float depth_margin = 0;
};

EarthShadow earth_shadow(const GLdouble mv[16], const GLdouble projection[16], const GLint viewport[4])
{
    EarthShadow e;
    if (body_count < 1 || body_unplaced[0] || body_table[0].motion == Integrated) return e;
    const Vector3& at = body_table[0].position;
    const double centre[4] = {at.x, at.y, at.z, 1.0};
    double eye[4];
    transform(mv, centre, eye);
    const double scale = std::sqrt(mv[0] * mv[0] + mv[1] * mv[1] + mv[2] * mv[2]);
    const double radius = whole_kilometres(body_table[0].radius) * scale;
    const double far_side = -eye[2] + radius;  // distance ahead of the eye, eye units
    if (!(radius > 0.0) || !(far_side > 0.0) || !(projection[5] > 0.0) || viewport[3] <= 0) return e;
    // The Earth's depth is pushed back by a polygon offset of one depth slope and two steps of
    // the depth buffer: at most a few pixels' width of its surface, and a few steps, in depth.
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    const double pixel = far_side * 2.0 / (projection[5] * viewport[3]);
    const double near_plane = projection[14] / (projection[10] - 1.0);
    const double step = far_side * far_side / (near_plane * std::ldexp(1.0, std::max(bits, 16)));
    const double inner = inner_earth * radius;
    e = EarthShadow{static_cast<float>(eye[0]), static_cast<float>(eye[1]), static_cast<float>(eye[2]),
                    static_cast<float>(inner), static_cast<float>(within_limb * within_limb * inner * inner),
                    static_cast<float>(std::max(0.2 * inner, 8.0 * pixel + 8.0 * step))};
    return e;
}

// The class of a point, from the colour the simulation gave it: the classes' green parts differ.
struct ClassOfGreen {
    std::uint8_t of[256] = {};
    ClassOfGreen()
    {
        for (int k = 0; k < orbit_class_count; ++k) of[orbit_class_colours[k][1]] = static_cast<std::uint8_t>(k);
    }
};
const ClassOfGreen class_of_green;
static_assert(orbit_class_count == 4);

int class_of(const CataloguePoint& point)
{
    return class_of_green.of[point.colour[1]];
}

// four floats, and the answer of a comparison of them: every bit of a lane set where it holds
typedef float Floats __attribute__((vector_size(4 * sizeof(float))));
using Mask = decltype(Floats{} < Floats{});

// The frame's turn from the scene into the window, and the Earth's shadow in it, each number in
// every lane.
struct Projection {
    Floats m[16], p[16];  // modelview and projection
    Floats cx, cy, cz, cc, limb, depth_margin_squared;  // the Earth's shadow
    Floats width, height, left, bottom, half_width, half_height;
    int pixels_across = 0, pixels_up = 0;
};

Projection projection_of(const DrawnFrame& frame)
{
    Projection out;
    const auto every = [](double v) { return Floats{} + static_cast<float>(v); };
    for (int k = 0; k < 16; ++k) {
        out.m[k] = every(frame.modelview[k]);
        out.p[k] = every(frame.projection[k]);
    }
    const EarthShadow earth = earth_shadow(frame.modelview, frame.projection, frame.viewport);
    out.cx = every(earth.cx);
    out.cy = every(earth.cy);
    out.cz = every(earth.cz);
    out.cc = every(static_cast<double>(earth.cx) * earth.cx + static_cast<double>(earth.cy) * earth.cy +
                   static_cast<double>(earth.cz) * earth.cz);
    out.limb = every(earth.limb);
    out.depth_margin_squared = every(static_cast<double>(earth.depth_margin) * earth.depth_margin);
    out.pixels_across = std::max(frame.viewport[2], 0);
    out.pixels_up = std::max(frame.viewport[3], 0);
    out.width = every(out.pixels_across);
    out.height = every(out.pixels_up);
    out.left = every(frame.viewport[0]);
    out.bottom = every(frame.viewport[1]);
    out.half_width = every(0.5 * out.pixels_across);
    out.half_height = every(0.5 * out.pixels_up);
    return out;
}

// The positions of four points, and where each was placed (all bits set) or not. A point is
// four words: its colour's four bytes, then x, y and z.
struct FourPoints {
    Floats x, y, z;
    Mask placed;
};

FourPoints four_points(const CataloguePoint* in, std::size_t i, std::size_t n)
{
    static_assert(sizeof(CataloguePoint) == 4 * sizeof(float));
    FourPoints out;
    Floats word[4];
    // the last point fills the lanes left over
    for (std::size_t k = 0; k < 4; ++k) std::memcpy(&word[k], &in[i + std::min(k, n - 1)], sizeof word[k]);
#if defined(__SSE__)
    _MM_TRANSPOSE4_PS(word[0], word[1], word[2], word[3]);
    out.x = word[1];
    out.y = word[2];
    out.z = word[3];
    // the colour's fourth byte, the alpha, is the word's highest
    out.placed = (reinterpret_cast<Mask>(word[0]) & static_cast<std::int32_t>(0xff000000u)) != 0;
#else
    for (std::size_t k = 0; k < 4; ++k) {
        const CataloguePoint& point = in[i + std::min(k, n - 1)];
        out.x[k] = point.position[0];
        out.y[k] = point.position[1];
        out.z[k] = point.position[2];
        out.placed[k] = point.colour[3] != 0 ? -1 : 0;
    }
#endif
    return out;
}

// Where four points land, and their window coordinates (x and y of the square's centre, whole
// pixels where the square starts on the window's pixels, and the depth negated).
struct FourLanded {
    Mask lands;
    Floats x, y, z;
};

// the same arithmetic for every point, four at a time: points i to i + n - 1, n from 1 to 4 (the
// last of them fills the lanes left over)
inline FourLanded land(const Projection& f, const CataloguePoint* in, std::size_t i, std::size_t n)
{
    const FourPoints four = four_points(in, i, n);
    const Floats x = four.x, y = four.y, z = four.z;
    const Floats* m = f.m;
    const Floats* p = f.p;
    const Floats ex = m[0] * x + m[4] * y + m[8] * z + m[12];
    const Floats ey = m[1] * x + m[5] * y + m[9] * z + m[13];
    const Floats ez = m[2] * x + m[6] * y + m[10] * z + m[14];
    // With p the point and c the Earth's centre, seen from the eye: the line of sight passes the
    // centre at |c|^2 - (p.c)^2 / p^2 squared, and p lies (p^2 - p.c) / |p| beyond the point of
    // closest approach, which is past the Earth's near surface. Both without a root or a division.
    const Floats pp = ex * ex + ey * ey + ez * ez;
    const Floats pc = ex * f.cx + ey * f.cy + ez * f.cz;
    const Floats beyond = pp - pc;
    const Mask hidden = (pc > 0.0f) & (f.cc * pp - pc * pc < f.limb * pp) & (beyond > 0.0f) &
                        (beyond * beyond > f.depth_margin_squared * pp);

    const Floats cw = p[3] * ex + p[7] * ey + p[11] * ez + p[15];
    const Floats cx = p[0] * ex + p[4] * ey + p[8] * ez + p[12];
    const Floats cy = p[1] * ex + p[5] * ey + p[9] * ez + p[13];
    const Floats cz = p[2] * ex + p[6] * ey + p[10] * ez + p[14];
    const Floats inverse = 1.0f / cw;
    const Floats depth = cz * inverse;
    // an even-sized point's square starts at floor(x + 0.5), floor(y + 0.5) of the window; the
    // window's own pixels lie between 0 and its size
    const Floats wx = (cx * inverse + 1.0f) * f.half_width + 0.5f;
    const Floats wy = (cy * inverse + 1.0f) * f.half_height + 0.5f;
    const Mask on_pixels = (wx >= 0.0f) & (wx < f.width) & (wy >= 0.0f) & (wy < f.height);
    const Mask column = __builtin_convertvector(on_pixels ? wx : Floats{}, Mask);
    const Mask row = __builtin_convertvector(on_pixels ? wy : Floats{}, Mask);
    const Mask drawn = four.placed & (cw > 0.0f) & (depth >= -1.0f) & (depth <= 1.0f);
    FourLanded out;
    out.lands = ~drawn    ? Mask{} + not_drawn
                : hidden  ? Mask{} + behind_the_earth
                : on_pixels ? row * f.pixels_across + column
                            : Mask{} + off_the_pixels;
    out.x = on_pixels ? f.left + __builtin_convertvector(column, Floats) : f.left + wx - 0.5f;
    out.y = on_pixels ? f.bottom + __builtin_convertvector(row, Floats) : f.bottom + wy - 0.5f;
    out.z = -depth;
    return out;
}

// Chooses the points that can show into points.positions, in catalogue order class by class;
// every placed point with all.
void choose_points(const DrawnFrame& frame, bool all)
{
    const Projection f = projection_of(frame);
    const std::size_t pixels = static_cast<std::size_t>(f.pixels_across) * static_cast<std::size_t>(f.pixels_up);
    if (points.owner.size() != pixels) points.owner.assign(pixels, -1);
    constexpr int class_shift = 28;  // an owner is its class above these bits, its place below
    constexpr std::int32_t place_bits = (1 << class_shift) - 1;
    // each class's list sized for all its points, and cut to what it holds at the end
    std::size_t used[orbit_class_count] = {};
    for (int k = 0; k < orbit_class_count; ++k)
        points.positions[k].resize(3 * static_cast<std::size_t>(std::max(orbit_class_counts[k], 0)) + 3);
    const auto add = [&](int k, const FourLanded& four, std::size_t lane) {
        std::vector<float>& list = points.positions[k];
        if (used[k] + 3 > list.size()) list.resize(2 * list.size() + 3);
        float* at = &list[used[k]];
        at[0] = four.x[lane];
        at[1] = four.y[lane];
        at[2] = four.z[lane];
        used[k] += 3;
    };
    const CataloguePoint* in = catalogue_points.data();
    const std::size_t count = catalogue_points.size();
    // Each four's pixels are asked for from memory two fours ahead: the catalogue's order is
    // no order on the screen, and the wait for each pixel would otherwise be most of the time.
    constexpr std::size_t ahead = 2;
    FourLanded coming[ahead + 1];
    const auto land_and_ask = [&](std::size_t i, FourLanded& four) {
        if (i >= count) return;
        four = land(f, in, i, std::min<std::size_t>(4, count - i));
        for (int lane = 0; lane < 4; ++lane)
            if (four.lands[lane] >= 0) __builtin_prefetch(&points.owner[static_cast<std::size_t>(four.lands[lane])], 1);
    };
    for (std::size_t k = 0; k < ahead; ++k) land_and_ask(4 * k, coming[k]);
    for (std::size_t i = 0, slot = 0; i < count; i += 4, slot = (slot + 1) % (ahead + 1)) {
        land_and_ask(i + 4 * ahead, coming[(slot + ahead) % (ahead + 1)]);
        const std::size_t n = std::min<std::size_t>(4, count - i);
        const FourLanded& four = coming[slot];
        for (std::size_t lane = 0; lane < n; ++lane) {
            const std::int32_t lands = four.lands[lane];
            if (lands == not_drawn || (lands == behind_the_earth && !all)) continue;
            const int k = class_of(in[i + lane]);
            if (lands < 0 || all) {
                add(k, four, lane);
                continue;
            }
            // The square's first point of a class owns it: a later one of that class, as near or
            // nearer, takes over its depth (the negated depth is the larger), and one of another
            // class is drawn beside it.
            std::int32_t& owner = points.owner[static_cast<std::size_t>(lands)];
            if (owner < 0) {
                owner = (k << class_shift) | static_cast<std::int32_t>(used[k] / 3);
                add(k, four, lane);
            } else if ((owner >> class_shift) == k) {
                float& kept = points.positions[k][3 * static_cast<std::size_t>(owner & place_bits) + 2];
                kept = std::max(kept, four.z[lane]);
            } else {
                add(k, four, lane);
            }
        }
    }
    std::fill(points.owner.begin(), points.owner.end(), -1);
    for (int k = 0; k < orbit_class_count; ++k) points.positions[k].resize(used[k]);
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

// the chosen satellite's point, in window coordinates: an odd-sized point's square is centred on
// the middle of the pixel at floor(x), floor(y)
void choose_chosen_point()
{
    points.chosen.clear();
    const std::int32_t chosen = selected_catalogue_index();
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= catalogue_points.size()) return;
    const FourLanded four = land(projection_of(last_frame), catalogue_points.data(), static_cast<std::size_t>(chosen), 1);
    if (four.lands[0] == not_drawn || four.lands[0] == behind_the_earth) return;
    points.chosen = {std::floor(four.x[0]) + 0.5f, std::floor(four.y[0]) + 0.5f, four.z[0]};
}

// the lists in window coordinates, under a projection that maps them straight onto the window
// and takes the negated depth as it is
void draw_lists(const GLint viewport[4])
{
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
        const std::vector<float>& list = points.positions[k];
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

CatalogueDrawing drawing_of_lists()
{
    CatalogueDrawing out;
    for (int k = 0; k < orbit_class_count; ++k) {
        out.positions[k] = points.positions[k];
        out.legend[k] = points.legend[k];
    }
    out.chosen = points.chosen;
    out.viewport.assign(last_frame.viewport, last_frame.viewport + 4);
    return out;
}

}  // namespace

void draw_catalogue_points()
{
    last_frame.drawn = false;
    if (catalogue_points.empty()) {
        if (!points.owner.empty()) free_buffers();
        return;
    }
    glGetDoublev(GL_MODELVIEW_MATRIX, last_frame.modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, last_frame.projection);
    glGetIntegerv(GL_VIEWPORT, last_frame.viewport);
    last_frame.drawn = true;
    choose_points(last_frame, false);
    choose_chosen_point();
    draw_lists(last_frame.viewport);
}

CatalogueDrawing last_catalogue_drawing()
{
    return drawing_of_lists();
}

CatalogueDrawing every_catalogue_point()
{
    if (!last_frame.drawn) return CatalogueDrawing{};
    choose_points(last_frame, true);
    CatalogueDrawing out = drawing_of_lists();
    choose_points(last_frame, false);
    return out;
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
