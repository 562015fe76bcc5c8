// SPDX-License-Identifier: MIT
// The choice of the catalogue's points a frame draws: each point turned into window
// coordinates four at a time, and a table of the window's pixels to find the points whose
// squares fall on the same pixels.
#include "render/catalogue_choice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

// The Earth hides a point only through a sphere this much smaller than its own, which every
// facet of its drawn mesh covers (the coarsest, 16 slices of 22.5 degrees, comes within 0.976 of
// the radius), and only where the line of sight passes this far inside the limb, where the
// Earth's surface is steep enough on the screen for the pushed-back depth to stay small.
constexpr double inner_earth = 0.95;
constexpr double within_limb = 0.9;

// Where a point lands: nowhere (unplaced, behind the eye, or past the near or the far plane),
// behind the Earth, a square left to the renderer (off the window's pixels), or the pixel its
// square starts at.
constexpr std::int32_t not_drawn = -1;
constexpr std::int32_t behind_the_earth = -2;
constexpr std::int32_t off_the_pixels = -3;

// m (column-major, as GL keeps it) times (x, y, z, w)
void transform(const double m[16], const double in[4], double out[4])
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

EarthShadow earth_shadow(const CatalogueView& view)
{
    EarthShadow e;
    if (!view.earth_hides) return e;
    const double* mv = view.modelview;
    const double* projection = view.projection;
    const double centre[4] = {view.earth[0], view.earth[1], view.earth[2], 1.0};
    double eye[4];
    transform(mv, centre, eye);
    const double scale = std::sqrt(mv[0] * mv[0] + mv[1] * mv[1] + mv[2] * mv[2]);
    const double radius = view.earth_radius * scale;
    const double far_side = -eye[2] + radius;  // distance ahead of the eye, eye units
    if (!(radius > 0.0) || !(far_side > 0.0) || !(projection[5] > 0.0) || view.viewport[3] <= 0) return e;
    // The Earth's depth is pushed back by a polygon offset of one depth slope and two steps of
    // the depth buffer: at most a few pixels' width of its surface, and a few steps, in depth.
    const double pixel = far_side * 2.0 / (projection[5] * view.viewport[3]);
    const double near_plane = projection[14] / (projection[10] - 1.0);
    const double step = far_side * far_side / (near_plane * std::ldexp(1.0, std::max<int>(view.depth_bits, 16)));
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

Projection projection_of(const CatalogueView& frame)
{
    Projection out;
    const auto every = [](double v) { return Floats{} + static_cast<float>(v); };
    for (int k = 0; k < 16; ++k) {
        out.m[k] = every(frame.modelview[k]);
        out.p[k] = every(frame.projection[k]);
    }
    const EarthShadow earth = earth_shadow(frame);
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

}  // namespace

namespace {

// Adds points first to last to the choice: with an owner table, leaving out those under a point
// of their class as near or nearer; without one (null), every one that lands.
void add_points(const CataloguePoint* in, std::size_t first, std::size_t last, bool all, std::int32_t* owners,
                CatalogueChoice& choice)
{
    const Projection f = projection_of(choice.view);
    constexpr int class_shift = 28;  // an owner is its class above these bits, its place below
    constexpr std::int32_t place_bits = (1 << class_shift) - 1;
    const auto add = [&choice](int k, const FourLanded& four, std::size_t lane) {
        choice.positions[k].insert(choice.positions[k].end(), {four.x[lane], four.y[lane], four.z[lane]});
    };
    // Each four's pixels are asked for from memory two fours ahead: the catalogue's order is
    // no order on the screen, and the wait for each pixel would otherwise be most of the time.
    constexpr std::size_t ahead = 2;
    FourLanded coming[ahead + 1];
    const auto land_and_ask = [&](std::size_t i, FourLanded& four) {
        if (i >= last) return;
        four = land(f, in, i, std::min<std::size_t>(4, last - i));
        if (!owners) return;
        for (int lane = 0; lane < 4; ++lane)
            if (four.lands[lane] >= 0) __builtin_prefetch(&owners[four.lands[lane]], 1);
    };
    for (std::size_t k = 0; k < ahead; ++k) land_and_ask(first + 4 * k, coming[k]);
    for (std::size_t i = first, slot = 0; i < last; i += 4, slot = (slot + 1) % (ahead + 1)) {
        land_and_ask(i + 4 * ahead, coming[(slot + ahead) % (ahead + 1)]);
        const std::size_t n = std::min<std::size_t>(4, last - i);
        const FourLanded& four = coming[slot];
        for (std::size_t lane = 0; lane < n; ++lane) {
            const std::int32_t lands = four.lands[lane];
            if (lands == not_drawn || (lands == behind_the_earth && !all && owners)) continue;
            const int k = class_of(in[i + lane]);
            if (lands < 0 || all || !owners) {
                add(k, four, lane);
                continue;
            }
            // The square's first point of a class owns it: a later one of that class, as near or
            // nearer, takes over its depth (the negated depth is the larger), and one of another
            // class is drawn beside it. (Within a class the order of drawing cannot change a
            // pixel, so the lists need not keep the points' order.)
            std::int32_t& owner = owners[lands];
            if (owner < 0) {
                owner = (k << class_shift) | static_cast<std::int32_t>(choice.positions[k].size() / 3);
                add(k, four, lane);
            } else if ((owner >> class_shift) == k) {
                float& kept = choice.positions[k][3 * static_cast<std::size_t>(owner & place_bits) + 2];
                kept = std::max(kept, four.z[lane]);
            } else {
                add(k, four, lane);
            }
        }
    }
}

}  // namespace

void choose_catalogue_points(const CatalogueView& view, const CataloguePoint* points, std::size_t first,
                             std::size_t count, bool all, CatalogueChoice& choice, std::vector<std::int32_t>& owners)
{
    choice.view = view;
    choice.count = count;
    choice.made = true;
    for (std::vector<float>& list : choice.positions) list.clear();
    const std::size_t pixels = static_cast<std::size_t>(std::max(view.viewport[2], 0)) *
                               static_cast<std::size_t>(std::max(view.viewport[3], 0));
    owners.assign(pixels, -1);
    add_points(points, first, count, all, owners.data(), choice);
}

void add_catalogue_points(const CataloguePoint* points, std::size_t first, std::size_t last, CatalogueChoice& choice)
{
    add_points(points, first, last, true, nullptr, choice);
}

bool land_catalogue_point(const CatalogueView& view, const CataloguePoint& point, float out[3])
{
    const FourLanded four = land(projection_of(view), &point, 0, 1);
    if (four.lands[0] == not_drawn || four.lands[0] == behind_the_earth) return false;
    out[0] = std::floor(four.x[0]) + 0.5f;
    out[1] = std::floor(four.y[0]) + 0.5f;
    out[2] = four.z[0];
    return true;
}

bool same_view(const CatalogueView& a, const CatalogueView& b)
{
    for (int k = 0; k < 16; ++k)
        if (a.modelview[k] != b.modelview[k] || a.projection[k] != b.projection[k]) return false;
    for (int k = 0; k < 4; ++k)
        if (a.viewport[k] != b.viewport[k] || a.class_counts[k] != b.class_counts[k]) return false;
    return a.depth_bits == b.depth_bits && a.earth_hides == b.earth_hides && a.earth[0] == b.earth[0] &&
           a.earth[1] == b.earth[1] && a.earth[2] == b.earth[2] && a.earth_radius == b.earth_radius;
}
