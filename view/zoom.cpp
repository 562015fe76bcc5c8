// SPDX-License-Identifier: MIT
// Zoom by the wheel and the keys + and -, and the fit that Home gives.
//
// The camera stands still (the description's camera never moves); zooming scales the scene
// about its centre, as the right drag does, but by a factor a step, so that each notch looks
// the same at any zoom.
#include "view/view.h"

#include <algorithm>
#include <cmath>

#include "model/maths.h"
#include "model/scene.h"

namespace {

constexpr double half_field_of_view = radians(10.0);  // vertical
constexpr double fitted_share = 0.9;     // of the smaller side the fitted ground takes
constexpr double least_share_of_fit = 0.01;
// the nearest the centre body's surface comes to the camera, as a share of its distance
constexpr double nearest_surface = 0.02;

double camera_distance()
{
    return vec3_distance(view_eye, view_centre);
}

double centre_radius()
{
    return body_count > 0 && std::isfinite(body_table[0].radius) && body_table[0].radius > 0.0 ? body_table[0].radius
                                                                                               : 6378.137;
}

void zoom_by(double factor)
{
    const double fitted = fitted_scene_scale();
    double scale = scene_scale * factor;
    if (fitted > 0.0 && std::isfinite(scale)) {
        const double most = (1.0 - nearest_surface) * camera_distance() / centre_radius();
        const double least = least_share_of_fit * fitted;
        // beyond the bounds a scale is only kept from going further: a right drag may have taken
        // it there, and a notch must not jump it back
        const double size = std::fabs(scale);
        const double before = std::fabs(scene_scale);
        if (factor > 1.0 && size > most) scale = std::copysign(std::max(before, most), scale);
        if (factor < 1.0 && size < least) scale = std::copysign(std::min(before, least), scale);
    }
    if (std::isfinite(scale)) scene_scale = scale;
}

}  // namespace

void zoom_by_wheel(int wheel_delta)
{
    if (wheel_delta != 0) zoom_by(std::pow(zoom_step, static_cast<double>(wheel_delta) / WHEEL_DELTA));
}

void zoom_in()
{
    zoom_by(zoom_step);
}

void zoom_out()
{
    zoom_by(1.0 / zoom_step);
}

double fitted_scene_scale()
{
    const double width = client_rect.right - client_rect.left;
    const double height = client_rect.bottom - client_rect.top;
    const double distance = camera_distance();
    if (!(width > 0.0) || !(height > 0.0) || !(distance > 0.0) || !std::isfinite(distance)) return 0.0;
    // the half angle the smaller side spans, of which the fitted sphere takes its share
    const double half_angle = std::atan(std::tan(half_field_of_view) * std::min(1.0, width / height));
    const double seen_radius = distance * std::sin(fitted_share * half_angle);
    return seen_radius / (centre_radius() + fitted_height);
}

void fit_view_to_low_orbits()
{
    const double fitted = fitted_scene_scale();
    if (fitted > 0.0) scene_scale = fitted;
}
