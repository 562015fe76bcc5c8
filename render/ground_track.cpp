// SPDX-License-Identifier: MIT
// Ground track and footprint.
//
// The track's sub-points are taken at whole multiples of a fixed step of time and kept from
// frame to frame in a ring indexed by that multiple: as the clock moves, only the samples that
// come into the window are placed, and the points already drawn stay where they were on the
// ground. The points are kept in the Earth-fixed frame and drawn under the Earth's turn of the
// moment, so the track turns with the Earth.
#include "render/ground_track.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdint>

#include "model/maths.h"
#include "model/scene.h"
#include "orbit/geodetic.h"
#include "orbit/sidereal.h"
#include "orbit/vector.h"
#include "render/earth_image.h"
#include "render/labels.h"

namespace {

// The lines lie this far above the ellipsoid whose points the mesh's vertices are, as a share
// of its radius: clear of the flat facets between the vertices, which fall up to 0.43 % inside
// it (at the middle of the long side of a facet by the equator, where 7.5 degrees of latitude
// and of longitude make the longest sides).
constexpr double lift = 1.003;
constexpr int footprint_points = 72;

struct TrackSample {
    std::int64_t k = 0;  // the sample's time is k * step
    bool known = false;
    TrackPoint point;
};
constexpr int ring_size = 2 * track_samples_per_revolution + 4;
TrackSample ring[ring_size];

// what the samples in the ring belong to
struct TrackOwner {
    bool (*place_at)(std::int64_t, double, Vector3&) = nullptr;
    std::int64_t key = 0;
    std::uint64_t revision = 0;
    double step = 0.0;
};
TrackOwner owner;

bool same_owner(const TrackOwner& a, const TrackOwner& b)
{
    return a.place_at == b.place_at && a.key == b.key && a.revision == b.revision && a.step == b.step;
}

bool finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Vector3 unit(Vector3 v)
{
    return vec3_normalize(v);
}

Vector3 sum(const Vector3& a, const Vector3& b)
{
    return Vector3{a.x + b.x, a.y + b.y, a.z + b.z};
}

const TrackSample& sample(const SelectedSatellite& satellite, std::int64_t k)
{
    TrackSample& slot = ring[((k % ring_size) + ring_size) % ring_size];
    if (slot.known && slot.k == k) return slot;
    slot.k = k;
    slot.known = true;
    const double at = static_cast<double>(k) * owner.step;
    Vector3 scene;
    slot.point = TrackPoint{};
    slot.point.seconds = at;
    slot.point.placed = satellite.place_at(satellite.key, at, scene);
    if (slot.point.placed) slot.point = track_point_at(scene, at);
    return slot;
}

void vertex_on_ground(const Vector3& direction)
{
    const Vector3 p = vec3_scale(drawn_surface_point(direction), lift);
    glVertex3d(p.x, p.y, p.z);
}

// starts the Earth-fixed frame about body 0 at the time given, unlit, in the satellite's shade
void begin_on_ground(const SelectedSatellite& satellite, double seconds)
{
    const Vector3& centre = body_table[0].position;
    GLdouble turn[16];
    earth_to_scene_matrix(seconds, turn);
    glPushMatrix();
    glTranslated(centre.x, centre.y, centre.z);
    glMultMatrixd(turn);
    glDisable(GL_LIGHTING);
    float rgb[3];
    label_colour(satellite.colour, rgb);
    glColor3fv(rgb);
}

void end_on_ground()
{
    glEnable(GL_LIGHTING);
    glPopMatrix();
}

}  // namespace

TrackPoint track_point_at(const Vector3& scene_km, double seconds)
{
    TrackPoint out;
    out.placed = true;
    out.seconds = seconds;
    out.point = geodetic_of_earth_fixed(earth_fixed_of_scene(scene_km, seconds));
    out.point.height = 0.0;
    out.ground = unit(earth_fixed_of_geodetic(out.point));
    return out;
}

Vector3 sub_point_direction(const Vector3& scene_km, double seconds)
{
    return track_point_at(scene_km, seconds).ground;
}

double footprint_angle(double distance_km)
{
    if (!(distance_km > wgs84_equatorial_radius)) return 0.0;
    return std::acos(wgs84_equatorial_radius / distance_km);
}

int ground_track_points(const SelectedSatellite& satellite, double seconds, TrackPoint* out)
{
    if (!satellite.place_at || !(satellite.period_seconds > 0.0) || !std::isfinite(seconds)) return 0;
    const TrackOwner wanted{satellite.place_at, satellite.key, satellite.revision,
                            satellite.period_seconds / track_samples_per_revolution};
    if (!same_owner(owner, wanted)) {
        owner = wanted;
        for (TrackSample& slot : ring) slot.known = false;
    }
    const double whole_steps = std::floor(seconds / owner.step);
    if (!(std::fabs(whole_steps) < 9e15)) return 0;
    const auto now = static_cast<std::int64_t>(whole_steps);
    const std::int64_t first = now - track_samples_per_revolution;
    const std::int64_t last = now + track_samples_per_revolution + 1;
    int count = 0;
    for (std::int64_t k = first; k <= last; ++k) {
        out[count++] = sample(satellite, k).point;
        // the track runs through where the satellite is now, between the samples either side
        if (k == now && satellite.placed && finite(satellite.position))
            out[count++] = track_point_at(satellite.position, seconds);
    }
    return count;
}

void draw_ground_track(const SelectedSatellite& satellite, double seconds)
{
    static TrackPoint points[track_points_most];
    const int count = ground_track_points(satellite, seconds, points);
    if (count == 0) return;
    begin_on_ground(satellite, seconds);
    bool open = false;
    for (int i = 0; i < count; ++i) {
        if (!points[i].placed) {
            if (open) glEnd();
            open = false;
            continue;
        }
        if (!open) glBegin(GL_LINE_STRIP);
        open = true;
        vertex_on_ground(points[i].ground);
    }
    if (open) glEnd();
    end_on_ground();
}

void draw_footprint(const SelectedSatellite& satellite, double seconds)
{
    if (!satellite.placed || !finite(satellite.position) || !std::isfinite(seconds)) return;
    const Vector3 fixed = earth_fixed_of_scene(satellite.position, seconds);
    const double angle = footprint_angle(vec3_length(fixed));
    if (angle <= 0.0) return;
    const Vector3 u = unit(fixed);
    // two directions square to u and to each other, whatever u is
    const Vector3 helper = std::fabs(u.z) < 0.9 ? Vector3{0, 0, 1} : Vector3{1, 0, 0};
    const Vector3 e1 = unit(vec3_cross(u, helper));
    const Vector3 e2 = vec3_cross(u, e1);
    const double c = std::cos(angle);
    const double s = std::sin(angle);

    begin_on_ground(satellite, seconds);
    glBegin(GL_LINE_LOOP);
    for (int k = 0; k < footprint_points; ++k) {
        const double theta = 2 * pi * k / footprint_points;
        const Vector3 across = sum(vec3_scale(e1, std::cos(theta)), vec3_scale(e2, std::sin(theta)));
        vertex_on_ground(sum(vec3_scale(u, c), vec3_scale(across, s)));
    }
    glEnd();
    end_on_ground();
}
