// SPDX-License-Identifier: MIT
// Frame pacing on the real-time clock: what the latest tick drew, how fast it moved on the
// screen, and when the next frame would show something new.
#include "sim/pacing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/catalogue.h"
#include "model/scene.h"
#include "orbit/vector.h"
#include "render/camera.h"
#include "sim/catalogue_motion.h"
#include "sim/clock.h"
#include "sim/placement.h"

namespace {

// What the latest tick drew, against which the real-time clock's pacing tells whether the
// picture would change.
struct DrawnFrame {
    bool drawn = false;          // false until a tick on this clock
    std::uint64_t clock_start = 0;  // the clock's start it was drawn on
    double wall = 0.0;           // seconds since 1970, when it was drawn
    double rotation_angle = 0.0;
    Vector3 rotation_axis;
    double scene_scale = 0.0;
    PixelRect client;
    Vector3 positions[body_table_size];
    int count = 0;
    std::int32_t selected = 0;         // the body whose facts and track are drawn
    std::uint64_t placed = 0;          // the placement revision: resets and the dialog's edits
    std::uint64_t catalogue_choice = 0;  // the catalogue's revision of its chosen satellite
    double pixels_per_second = 0.0;  // of the fastest body on the screen, from the tick before
};
DrawnFrame drawn_frame;

constexpr double shortest_frame = 1.0 / 60.0;  // seconds: the display's rate is enough
constexpr double longest_frame = 1.0;           // seconds between frames at the most
constexpr double smooth_step = 1.0;             // pixels a body may move from frame to frame
constexpr double second_margin = 0.001;         // seconds after the label's second turns over

// whether the latest frame was drawn on the clock as it runs now
bool frame_known()
{
    return drawn_frame.drawn && drawn_frame.clock_start == clock_start_count();
}

// How far the bodies moved on the screen since the frame before, in pixels per wall-clock
// second: each body's move in the scene, scaled as drawn and taken at the nearest its orbit
// can bring it to the eye, which can only overstate it. A body at the eye or behind it moves
// without bound.
double fastest_on_screen(double wall_seconds)
{
    const double eye = vec3_length(vec3_sub(view_eye, view_centre));
    const double scale = std::fabs(scene_scale);
    double fastest = 0.0;
    // false when the move is without bound
    const auto note_move = [&](const Vector3& now, const Vector3& then) {
        const double moved = vec3_length(vec3_sub(now, then)) * scale;
        if (moved == 0.0) return true;
        const double depth = eye - vec3_length(now) * scale;
        if (!(depth > 0.0) || !std::isfinite(moved)) return false;
        fastest = std::max(fastest, moved * pixels_per_kilometre(depth));
        return true;
    };
    for (int i = 0; i < body_count && i < drawn_frame.count; ++i)
        if (!note_move(body_table[i].position, drawn_frame.positions[i])) return HUGE_VAL;
    const double bodies = fastest == 0.0 ? 0.0 : wall_seconds > 0.0 ? fastest / wall_seconds : HUGE_VAL;
    // The catalogue's points past its bodies move as fast as any body, and may be the only low
    // orbits of the scene: the workers found the fastest of them on the screen as they placed
    // them, by its speed and how far ahead of the eye it is, for simulated seconds that run as
    // many to the wall's second as the speed says.
    const double catalogue = catalogue_speed_over_depth();
    if (catalogue == HUGE_VAL) return HUGE_VAL;
    return std::max(bodies, catalogue * scale * pixels_per_kilometre(1.0) * std::fabs(static_cast<double>(speed)));
}

bool picture_changed()
{
    const PixelRect& c = drawn_frame.client;
    const RealTimeAnchor& anchor = real_time_anchor();
    return rotation_angle != drawn_frame.rotation_angle || rotation_axis.x != drawn_frame.rotation_axis.x ||
           rotation_axis.y != drawn_frame.rotation_axis.y || rotation_axis.z != drawn_frame.rotation_axis.z ||
           scene_scale != drawn_frame.scene_scale || c.left != client_rect.left || c.top != client_rect.top ||
           c.right != client_rect.right || c.bottom != client_rect.bottom || body_count != drawn_frame.count ||
           selected_body != drawn_frame.selected || placement_revision_now() != drawn_frame.placed ||
           catalogue_choice_revision() != drawn_frame.catalogue_choice ||
           sim_time != anchor.written || speed != anchor.speed;
}

// the wall-clock time at which the clock label's second next turns over; never at speed 0
double next_label_second()
{
    if (speed == 0) return HUGE_VAL;
    // the label shows the whole second the clock has reached
    const double shown = std::floor(precise_clock_seconds());
    const double boundary = speed > 0 ? shown + 1.0 : shown;
    const RealTimeAnchor& anchor = real_time_anchor();
    return anchor.wall + (boundary - anchor.simulated) / static_cast<double>(speed) + second_margin;
}

}  // namespace

void note_drawn_frame()
{
    const double wall = last_wall_reading();
    drawn_frame.pixels_per_second = frame_known() ? fastest_on_screen(wall - drawn_frame.wall) : HUGE_VAL;
    drawn_frame.drawn = true;
    drawn_frame.clock_start = clock_start_count();
    drawn_frame.wall = wall;
    drawn_frame.rotation_angle = rotation_angle;
    drawn_frame.rotation_axis = rotation_axis;
    drawn_frame.scene_scale = scene_scale;
    drawn_frame.client = client_rect;
    drawn_frame.count = std::clamp<int>(body_count, 0, body_table_size);
    drawn_frame.selected = selected_body;
    drawn_frame.placed = placement_revision_now();
    drawn_frame.catalogue_choice = catalogue_choice_revision();
    for (int i = 0; i < drawn_frame.count; ++i) drawn_frame.positions[i] = body_table[i].position;
}

std::uint32_t milliseconds_until_next_tick()
{
    if (current_clock_mode() != ClockMode::RealTime || !frame_known()) return 0;
    double due = drawn_frame.wall + longest_frame;
    if (picture_changed()) {
        due = drawn_frame.wall;
    } else {
        // a clock held at the end of the calendar's range has no second ahead
        if (const double turn = next_label_second(); turn > drawn_frame.wall) due = std::min(due, turn);
        if (drawn_frame.pixels_per_second > 0.0)
            due = std::min(due, drawn_frame.wall + smooth_step / drawn_frame.pixels_per_second);
    }
    due = std::max(due, drawn_frame.wall + shortest_frame);
    const double wait = due - read_wall_clock();
    if (!(wait > 0.0)) return 0;
    // rounded up (past the last microsecond), so that the loop does not wake a moment early
    // and wait again
    return static_cast<std::uint32_t>(std::ceil(std::min(wait, longest_frame) * 1000.0 - 0.001));
}
