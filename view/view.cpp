// SPDX-License-Identifier: MIT
// The view's orientation from the arrow keys and mouse drags.
//
// The arrow keys set view_orientation from two accumulated angles, replacing whatever the
// mouse did; each drag step multiplies view_orientation on the right, so it turns the scene
// about the scene's own axes as currently drawn.
#include "view/view.h"

#include <cmath>
#include <cstdlib>

#include "model/scene.h"
#include "orbit/vector.h"

namespace {

constexpr double key_step = 0.01;           // radians per loop pass while an arrow key is held
constexpr double displacement_factor = 24.0;
constexpr double displacement_divisor = 50.0;
constexpr double zoom_factor = 0.5;

struct DragPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

double yaw_angle = 0.0;    // radians, left and right keys
double pitch_angle = 0.0;  // radians, up and down keys
Vector3 yaw_axis{0.0, 0.0, 1.0};
Vector3 pitch_axis{0.0, -1.0, 0.0};  // so that the up arrow tips the near side up
Quaternion yaw_quat;
Quaternion pitch_quat;
double drag_gain = 3.0;
DragPoint left_drag_point;
DragPoint right_drag_point;

// A left press that the pointer leaves by no more than this many pixels either way before its
// release is a click, not a drag: a hand on a mouse never holds it quite still.
constexpr int click_slack = 3;
DragPoint left_press_point;
bool left_press_dragged = true;  // until the first press: a release alone is no click

DragPoint point_of(LPARAM position)
{
    return DragPoint{LOWORD(static_cast<std::uintptr_t>(position)),
                     HIWORD(static_cast<std::uintptr_t>(position))};
}

// the angle a displacement of d pixels turns by, before the chord; H is the client height
double drag_angle(double d, double height)
{
    return std::atan(d * drag_gain / height * displacement_factor / displacement_divisor);
}

void turn_by_keys(double& angle, double step, Quaternion& step_quat, const Vector3& axis,
                  const Quaternion& other_quat)
{
    // the keys take the turn over from a satellite the scene was facing
    stop_facing();
    angle += step;
    quat_from_axis_angle(step_quat, angle, axis);
    quat_assign(view_orientation, quat_multiply(step_quat, other_quat));
}

}  // namespace

void init_view_control()
{
    pitch_axis = Vector3{0.0, -1.0, 0.0};
    yaw_axis = Vector3{0.0, 0.0, 1.0};
    drag_gain = 3.0;
}

void reset_view_control()
{
    yaw_angle = 0.0;
    pitch_angle = 0.0;
    yaw_quat = Quaternion{};
    pitch_quat = Quaternion{};
    left_drag_point = DragPoint{};
    right_drag_point = DragPoint{};
    left_press_point = DragPoint{};
    left_press_dragged = true;
    stop_facing();
    init_view_control();
}

void poll_arrow_keys()
{
    // Later keys in this order decide the product order when several are held.
    if (GetAsyncKeyState(VK_LEFT)) turn_by_keys(yaw_angle, -key_step, yaw_quat, yaw_axis, pitch_quat);
    if (GetAsyncKeyState(VK_RIGHT)) turn_by_keys(yaw_angle, key_step, yaw_quat, yaw_axis, pitch_quat);
    if (GetAsyncKeyState(VK_UP)) turn_by_keys(pitch_angle, key_step, pitch_quat, pitch_axis, yaw_quat);
    if (GetAsyncKeyState(VK_DOWN)) turn_by_keys(pitch_angle, -key_step, pitch_quat, pitch_axis, yaw_quat);
}

void orientation_to_axis_angle(const Quaternion& q, double& angle, double& axis_x, double& axis_y,
                               double& axis_z)
{
    const double length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (length == 0.0) {
        angle = 0.0;
        axis_x = 1.0;
        axis_y = 0.0;
        axis_z = 0.0;
        return;
    }
    // atan2 of the unnormalised parts: the same for every positive multiple of q.
    angle = 2.0 * std::atan2(length, q.w);
    axis_x = q.x / length;
    axis_y = q.y / length;
    axis_z = q.z / length;
}

void update_rotation_from_orientation()
{
    double angle = 0.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    orientation_to_axis_angle(view_orientation, angle, x, y, z);
    rotation_angle = angle;
    rotation_axis = Vector3{x, y, z};
}

void on_left_button_down(WPARAM, LPARAM position)
{
    left_drag_point = point_of(position);
    left_press_point = left_drag_point;
    left_press_dragged = false;
}

bool left_release_is_click(LPARAM position)
{
    const DragPoint now = point_of(position);
    const bool still = std::abs(now.x - left_press_point.x) <= click_slack &&
                       std::abs(now.y - left_press_point.y) <= click_slack;
    const bool click = still && !left_press_dragged;
    left_press_dragged = true;  // a second release belongs to no press
    return click;
}

void on_right_button_down(WPARAM, LPARAM position)
{
    right_drag_point = point_of(position);
}

void on_mouse_move(HWND, WPARAM flags, LPARAM position)
{
    const DragPoint now = point_of(position);
    const bool left = (flags & MK_LBUTTON) != 0;
    const bool right = (flags & MK_RBUTTON) != 0;
    const double height = static_cast<double>(client_rect.bottom - client_rect.top);

    // Every displacement is divided by the client height; with none there is nothing to turn.
    if (left != right && height != 0.0) {
        const DragPoint& from = left ? left_drag_point : right_drag_point;
        const int dx = from.x - now.x;  // positive for a move to the left
        const int dy = from.y - now.y;  // positive for a move up
        const bool horizontal = std::fabs(static_cast<double>(dx)) > std::fabs(static_cast<double>(dy));
        // a drag that turns the scene takes the turn over from a satellite it was facing; one
        // that zooms leaves the satellite faced
        if ((dx != 0 || dy != 0) && (left || horizontal)) stop_facing();

        if (left) {
            // The chord of the arc, used as the length of a rotation vector.
            const auto chord = [height](int d) { return 2.0 * std::sin(0.5 * drag_angle(d, height)); };
            const Vector3 turn = horizontal ? Vector3{0.0, 0.0, chord(dx)} : Vector3{0.0, chord(dy), 0.0};
            quat_assign(view_orientation,
                        quat_multiply(view_orientation, quat_from_rotation_vector(vec3_negate(turn))));
        } else if (horizontal) {
            // A roll about the viewing axis by the arctangent itself.
            const double s = std::sin(0.5 * drag_angle(dx, height));
            const Quaternion roll{std::sqrt(1.0 - s * s), s, 0.0, 0.0};
            quat_assign(view_orientation, quat_multiply(view_orientation, roll));
        } else {
            scene_scale += dy * drag_gain / height * displacement_factor / displacement_divisor *
                           zoom_factor * 1.0;
        }
        update_rotation_from_orientation();
    }

    if (left && (std::abs(now.x - left_press_point.x) > click_slack || std::abs(now.y - left_press_point.y) > click_slack))
        left_press_dragged = true;
    left_drag_point = now;
    right_drag_point = now;
}
