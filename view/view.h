// SPDX-License-Identifier: MIT
// The view's orientation and zoom from the arrow keys and mouse drags.
#pragma once

#include "model/types.h"
#include "platform/platform.h"

// sets the fixed axes and the drag gain (program entry calls it once, before any window)
void init_view_control();
// puts the keys' angles, step turns and drag points back to their start (for tests)
void reset_view_control();

// applies each arrow key held (or pressed since the last poll): left, right, up, down in order
void poll_arrow_keys();
// the rotation of q as an angle (radians, 0 - 2 pi) about a unit axis; (1, 0, 0) and 0 when
// q has no vector part
void orientation_to_axis_angle(const Quaternion& q, double& angle, double& axis_x, double& axis_y,
                               double& axis_z);
// orientation_to_axis_angle of view_orientation into rotation_angle and rotation_axis
void update_rotation_from_orientation();
// the mouse messages of the main window: flags and position are their wParam and lParam
void on_left_button_down(WPARAM flags, LPARAM position);
void on_right_button_down(WPARAM flags, LPARAM position);
void on_mouse_move(HWND window, WPARAM flags, LPARAM position);
// for the left button's release at position: true when the press before it was a click, the
// pointer having stayed within a few pixels of where it went down (a drag turns the scene)
bool left_release_is_click(LPARAM position);

// ---- Zoom (zoom.cpp) ----

// One notch of the wheel (WHEEL_DELTA), or one press of + or -, grows or shrinks the scene by
// this factor.
constexpr double zoom_step = 1.2;
// the ground and the orbits Home fits the view to: everything within this of the ground, km
constexpr double fitted_height = 2000.0;
// The wheel's turn as WM_MOUSEWHEEL gives it (WHEEL_DELTA a notch, positive away from the user,
// which zooms in); a turn of part of a notch zooms by part of a step. The scene is kept between
// a hundredth of the fitted scale and the scale at which its centre's surface comes within 2 %
// of the camera's distance from it (a scale beyond those is only kept from going further).
void zoom_by_wheel(int wheel_delta);
// the keys + and -: one step in, or out
void zoom_in();
void zoom_out();
// The scene_scale at which the centre body (the Earth) and everything within fitted_height of
// its surface fill nine tenths of the client area's smaller side, seen from where the camera
// stands; 0 when there is no client area or no camera distance.
double fitted_scene_scale();
// Home, and a TLE or OMM file as it opens: scene_scale becomes the fitted one (where there is one)
void fit_view_to_low_orbits();

// ---- Facing a satellite (facing.cpp) ----

// F: turns the scene so that a direction from the centre (scene frame) points at the camera,
// with `up` (the Earth's axis, say) as near the screen's up as it can be, and keeps turning it
// so from follow_direction until the next drag or arrow key. Nothing for a direction of no
// length or not finite.
void face_direction(const Vector3& toward, const Vector3& up);
// while facing: turns the scene to the direction's place now (on every pass of the loop)
void follow_direction(const Vector3& toward, const Vector3& up);
// whether the scene keeps facing a direction (until a drag or an arrow key ends it)
bool facing_direction();
void stop_facing();
// the turn that takes `toward` to the camera's side (+x) and `up` as near +z as it can: the
// quaternion of face_direction
Quaternion turn_facing(const Vector3& toward, const Vector3& up);
