// SPDX-License-Identifier: MIT
// Name placement and colour, and the places of the last frame's bodies for picking.
#include "render/labels.h"

#include <algorithm>
#include <cmath>

#include "model/scene.h"

namespace {

constexpr int glyph_advance = 10;  // pixels from one character cell to the next
constexpr int glyph_width = 8;
constexpr int rows_below = 1;      // glyph rows under the raster position
constexpr int rows_above = 11;     // and from it up

// What lighting gave a name whose normal faces the viewer: the global ambient 0.8 on the
// default material ambient 0.2, and the second light (diffuse 0.5) at 45 degrees to the normal;
// the first light lies square to it.
constexpr double lit_ambient = 0.8 * 0.2;
constexpr double lit_diffuse = 0.5 * 0.70710678118654752;

// Black text on white reads at 21 to 1; the usual floor for large text is 3 to 1, which our
// bold bitmap glyphs meet at any size.
constexpr double least_contrast = 3.0;

// how far from a sphere or a name a click still picks it, pixels
constexpr double pick_margin = 4.0;
constexpr double least_pick_radius = 6.0;

double linear_channel(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

struct DrawnBody {
    int index = -1;
    double x = 0.0;  // window pixels, from the bottom
    double y = 0.0;
    double radius_px = 0.0;
    double distance = 0.0;
    bool name_shown = false;
    ScreenBox name_box;
};
DrawnBody drawn_bodies[body_table_size];
int drawn_count = 0;

}  // namespace

double distance_to_box(double x, double y, const ScreenBox& b)
{
    const double dx = std::max({static_cast<double>(b.left) - x, 0.0, x - static_cast<double>(b.right)});
    const double dy = std::max({static_cast<double>(b.bottom) - y, 0.0, y - static_cast<double>(b.top)});
    return std::hypot(dx, dy);
}

bool boxes_overlap(const ScreenBox& a, const ScreenBox& b)
{
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

int name_glyph_count(const char* name)
{
    int n = 0;
    for (int i = 0; i < name_length && name[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 32 && c <= 126) ++n;
    }
    return n;
}

ScreenBox text_box(double x, double y, int characters)
{
    const int left = static_cast<int>(std::floor(x));
    const int baseline = static_cast<int>(std::floor(y));
    const int width = characters > 0 ? (characters - 1) * glyph_advance + glyph_width : 0;
    return ScreenBox{left, baseline - rows_below, left + width, baseline + rows_above};
}

double contrast_on_black(const float rgb[3])
{
    const double luminance = 0.2126 * linear_channel(rgb[0]) + 0.7152 * linear_channel(rgb[1]) +
                             0.0722 * linear_channel(rgb[2]);
    return (luminance + 0.05) / 0.05;
}

void label_colour(const Vector3& colour, float rgb[3])
{
    const double wanted[3] = {colour.x, colour.y, colour.z};
    double shade[3];
    for (int i = 0; i < 3; ++i) {
        const double c = std::isfinite(wanted[i]) ? std::clamp(wanted[i], 0.0, 1.0) : 0.0;
        shade[i] = std::min(1.0, lit_ambient + lit_diffuse * c);
    }
    // Mixing towards white keeps the hue and only ever brightens; the least mix that reads is
    // found by halving, which the contrast's steady growth along the mix allows.
    auto mixed = [&shade, rgb](double t) {
        for (int i = 0; i < 3; ++i) rgb[i] = static_cast<float>(shade[i] + t * (1.0 - shade[i]));
    };
    mixed(0.0);
    if (contrast_on_black(rgb) >= least_contrast) return;
    double low = 0.0;
    double high = 1.0;
    for (int step = 0; step < 30; ++step) {
        const double middle = 0.5 * (low + high);
        mixed(middle);
        (contrast_on_black(rgb) >= least_contrast ? high : low) = middle;
    }
    mixed(high);
}

void place_labels(const LabelCandidate* candidates, int count, const ScreenBox* reserved, int reserved_count,
                  bool* shown)
{
    count = std::clamp(count, 0, body_table_size);
    int order[body_table_size];
    for (int i = 0; i < count; ++i) order[i] = i;
    std::stable_sort(order, order + count, [candidates](int a, int b) {
        if (candidates[a].selected != candidates[b].selected) return candidates[a].selected;
        return candidates[a].distance < candidates[b].distance;
    });
    ScreenBox taken[body_table_size];
    int taken_count = 0;
    for (int k = 0; k < count; ++k) {
        const int i = order[k];
        const LabelCandidate& c = candidates[i];
        bool free = !c.hidden;
        // A name right beside the text reads as more of it ("6.5 degFUNCUBE-1"): a glyph's
        // width of black must lie between them.
        const ScreenBox spaced{c.box.left - glyph_width, c.box.bottom - glyph_width, c.box.right + glyph_width,
                               c.box.top + glyph_width};
        for (int r = 0; free && r < reserved_count; ++r) free = !boxes_overlap(spaced, reserved[r]);
        for (int t = 0; free && t < taken_count; ++t) free = !boxes_overlap(c.box, taken[t]);
        shown[i] = free;
        if (free) taken[taken_count++] = c.box;
    }
}

bool hidden_behind_sphere(const Vector3& eye, const Vector3& point, const Vector3& centre, double r)
{
    // The segment eye + s (point - eye), s in [0, 1), against |x - centre| = r.
    const Vector3 d{point.x - eye.x, point.y - eye.y, point.z - eye.z};
    const Vector3 m{eye.x - centre.x, eye.y - centre.y, eye.z - centre.z};
    const double a = d.x * d.x + d.y * d.y + d.z * d.z;
    if (!(a > 0.0) || !(r > 0.0)) return false;
    const double b = m.x * d.x + m.y * d.y + m.z * d.z;
    const double c = m.x * m.x + m.y * m.y + m.z * m.z - r * r;
    const double discriminant = b * b - a * c;
    if (!(discriminant > 0.0)) return false;
    // where the segment enters the sphere; a point inside it is hidden too
    const double entry = (-b - std::sqrt(discriminant)) / a;
    return entry >= 0.0 && entry < 1.0;
}

void clear_drawn_bodies()
{
    drawn_count = 0;
}

void note_drawn_body(int index, double x, double y, double radius_px, double distance, bool name_shown,
                     const ScreenBox& name_box)
{
    if (drawn_count >= body_table_size) return;
    drawn_bodies[drawn_count++] = DrawnBody{index, x, y, radius_px, distance, name_shown, name_box};
}

int body_at_client_point(int x, int y_from_top)
{
    const double px = x + 0.5;
    const double py = (client_rect.bottom - client_rect.top) - y_from_top - 0.5;
    int best = -1;
    double best_distance = 0.0;
    for (int k = 0; k < drawn_count; ++k) {
        const DrawnBody& b = drawn_bodies[k];
        if (b.index <= 0) continue;
        const bool on_sphere = std::hypot(px - b.x, py - b.y) <= std::max(b.radius_px, least_pick_radius) + pick_margin;
        const bool on_name = b.name_shown && distance_to_box(px, py, b.name_box) <= pick_margin;
        if (!on_sphere && !on_name) continue;
        if (best < 0 || b.distance < best_distance) {
            best = b.index;
            best_distance = b.distance;
        }
    }
    return best;
}

bool last_frame_showed_name(int index)
{
    for (int k = 0; k < drawn_count; ++k)
        if (drawn_bodies[k].index == index) return drawn_bodies[k].name_shown;
    return false;
}
