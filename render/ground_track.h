// The selected satellite's ground track (its sub-points from one revolution before the clock's
// time to one after, on the Earth's surface, turning with it) and its footprint (the circle on
// the ground from which it stands above the horizon).
#pragma once

#include "render/selection.h"

constexpr int track_samples_per_revolution = 90;

// Both are drawn in the scene's frame, under its turn and scale, for the clock's time in
// seconds since 1970, in the satellite's readable shade; lighting is left on.
void draw_ground_track(const SelectedSatellite& satellite, double seconds);
void draw_footprint(const SelectedSatellite& satellite, double seconds);

// the footprint's angular radius about the Earth's centre, radians, for a satellite at
// distance_km from it: the ground it sees above the horizon; 0 at or below the surface
double footprint_angle(double distance_km);

// where the sub-point of a scene position (km) at seconds since 1970 lies, as a unit vector of
// the Earth-fixed frame along its geodetic point on the ground
Vector3 sub_point_direction(const Vector3& scene_km, double seconds);
