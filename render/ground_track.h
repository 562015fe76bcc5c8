// SPDX-License-Identifier: MIT
// The selected satellite's ground track (its sub-points from one revolution before the clock's
// time to one after, on the Earth's surface, turning with it) and its footprint (the circle on
// the ground from which it stands above the horizon).
#pragma once

#include "orbit/geodetic.h"
#include "render/selection.h"

constexpr int track_samples_per_revolution = 90;

// One point of a ground track: the satellite's sub-point at a time, or a gap where it has none.
struct TrackPoint {
    bool placed = false;
    double seconds = 0.0;  // since 1970
    GeodeticPoint point;   // geodetic latitude and longitude, height 0
    Vector3 ground;        // unit vector of the Earth-fixed frame toward that point
};
// the most ground_track_points writes: every sample, and the satellite's place now among them
constexpr int track_points_most = 2 * track_samples_per_revolution + 3;
// The track the globe draws, for other views: its points in time order from one revolution
// before the clock's time (seconds since 1970) to one after, the satellite's place now between
// the samples either side. Returns how many it wrote to out, 0 for a satellite with no track.
int ground_track_points(const SelectedSatellite& satellite, double seconds, TrackPoint* out);
// the track point of a scene position (km) at seconds since 1970
TrackPoint track_point_at(const Vector3& scene_km, double seconds);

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
