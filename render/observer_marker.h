// SPDX-License-Identifier: MIT
// The observer on the ground that the viewer shows, and its marker: a small white disc in a
// black ring lying on the Earth's surface at the observer's place, turning with the Earth. It
// is drawn unlit, so it reads alike on the day and the night side; it is left out where its
// ground faces away from the eye, so it hides behind the limb as the ground it lies on does,
// and a body in front of it hides it by depth.
#pragma once

#include "model/maths.h"
#include "orbit/geodetic.h"
#include "orbit/look_angles.h"

// the marker's size on the screen, pixels from its centre: the white disc, then the black ring
constexpr double observer_marker_disc_pixels = 3.5;
constexpr double observer_marker_ring_pixels = 6.0;
// the most the marker may cover of the Earth when it is seen small, radians about its centre
constexpr double observer_marker_widest = radians(6.0);

// Sets the observer the frame shows (its height is kept for the look angles; the marker lies on
// the ground below it); null: none, which is the start.
void set_viewer_observer(const GeodeticPoint* place);
// the observer set, null when there is none
const Observer* viewer_observer();

// Draws the marker on body 0 for the clock's time in seconds since 1970, in the scene's frame,
// under its turn and scale; lighting is left on.
void draw_observer_marker(const Observer& observer, double seconds);

// the unit vector of the Earth-fixed frame toward the observer's place on the ground
Vector3 observer_ground_direction(const Observer& observer);
