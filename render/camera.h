// SPDX-License-Identifier: MIT
// The camera and projection: the viewport, the 20-degree perspective and the look-at camera, a
// pixel-exact projection for what stands at fixed places in the client area, and the arithmetic
// that reads where things land from the matrices in force.
#pragma once

#include "model/types.h"

// viewport, 20-degree perspective and the look-at camera from view_eye to view_centre
void set_projection(int width, int height);
// true when a camera this far from the centre, km, sees it: beyond the near plane and inside
// the far plane (never for NaN or an infinity)
bool view_distance_is_usable(double distance_km);

// a projection and modelview that map straight onto client pixels, y counted from the bottom
// (the ones before are kept); end_client_pixels puts them back
void begin_client_pixels(int width, int height);
void end_client_pixels();

// how many client pixels one kilometre of the scene's drawing covers, square to the line of
// sight at that distance from the eye (kilometres), at the client area's height
double pixels_per_kilometre(double distance_from_eye);

// ---- Reading the matrices in force (column-major, as OpenGL gives them) ----

// The object-space normal that the modelview m turns into eye-space +z, towards the viewer.
// Names and trails are lit with it, so that their shade does not depend on the view's
// orientation, its scale or which body came last.
void face_the_viewer(const double m[16], float normal[3]);
// The eye in the scene's frame, for a modelview of a rotation times a uniform scale after a
// rigid look-at; false when the scale is 0 or not finite.
bool eye_in_scene(const double m[16], Vector3& eye);
// the uniform scale of a modelview of a rotation times a scale
double scene_frame_scale(const double m[16]);

// Where a point of the scene frame lands in the window: x and y in pixels from the bottom
// left, w the clip coordinate that grows with the distance ahead.
struct WindowPoint {
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
};
// false when the point lies outside the view volume
bool project_point(const double modelview[16], const double projection[16], const int viewport[4],
                   const Vector3& p, WindowPoint& out);
