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
