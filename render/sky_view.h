// SPDX-License-Identifier: MIT
// The observer's sky as trackers plot it: the horizon a circle centred in the window, 45 % of its
// smaller side across from the centre, the zenith at the centre and the distance from it
// proportional to the angle from the zenith; rings at 30 and 60 degrees of elevation; north up
// and east to the right, with N, E, S and W written outside the horizon. On it: every body and
// catalogue satellite above the horizon at its azimuth and elevation, the bodies' names as on
// the globe, the Sun where it is up, and the selected satellite's pass (the one under way or
// next, or the one picked from a list) as its path across the sky from rise to set, with a mark
// each minute and the times of rise and set at its ends. Without an observer the view says how
// to name one.
#pragma once

#include "render/plot_points.h"

// the plot's centre and the horizon's radius, client pixels from the bottom left
struct SkyPlot {
    double centre_x = 0.0;
    double centre_y = 0.0;
    double radius = 0.0;
};
SkyPlot sky_plot(int width, int height);
// where a direction in the sky (azimuth from north through east and elevation, radians) lies on
// the plot, client pixels from the bottom left; false for one below the horizon (which is then
// where it would lie beyond the circle)
bool sky_point(const SkyPlot& plot, double azimuth, double elevation, double& x, double& y);

// what the view says where there is no observer, one line after the other
constexpr const char* sky_needs_observer[] = {
    "The sky is seen from an observer on the ground.",
    "Name one in Settings..., or with --observer LAT,LON",
};

// draws the sky in the client area, which the frame has cleared, with depth and lighting as the
// frame keeps them (both are put back)
void draw_sky_view(const FlatViewFrame& frame);
