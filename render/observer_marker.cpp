// SPDX-License-Identifier: MIT
// The viewer's observer and its marker on the Earth.
//
// The marker is a cap of the drawn surface, not a sprite: it lies on the ground, so it narrows
// toward the limb as the ground does. Its angular size is worked out every frame from the
// distance to it, so that it keeps its size on the screen however far the view is zoomed.
#include "render/observer_marker.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "model/maths.h"
#include "model/scene.h"
#include "orbit/vector.h"
#include "render/earth_image.h"

namespace {

// Above the ellipsoid of the mesh's vertices, as a share of its radius: clear of the mesh's
// facets (up to 0.43 % inside it), and a little above the ground track (0.3 %), which the
// marker covers where the track runs through the observer's place.
constexpr double lift = 1.004;
constexpr int marker_segments = 24;
const float disc_white[3] = {1.0f, 1.0f, 1.0f};
const float ring_black[3] = {0.0f, 0.0f, 0.0f};

bool observer_set = false;
Observer observer_place;

// a vector of the Earth-fixed frame turned by the column-major matrix m
Vector3 turned(const double m[16], const Vector3& v)
{
    return Vector3{m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                   m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// Where the marker's centre stands to the eye, from the modelview m (the scene's turn and
// scale after the look-at) and the projection p.
struct Sight {
    bool facing = false;   // its ground faces the eye: it is on the near side of the limb
    double angle = 0.0;    // radians about the Earth's centre that `pixels` come to there
};

// point: the centre (km, scene frame, before the scene's turn and scale); normal: the ground's
// there (scene frame); earth_radius: km
Sight sight_of(const GLdouble m[16], const GLdouble p[16], const GLint viewport[4], const Vector3& point,
               const Vector3& normal, double earth_radius, double pixels)
{
    Sight out;
    const Vector3 eye_point{m[0] * point.x + m[4] * point.y + m[8] * point.z + m[12],
                            m[1] * point.x + m[5] * point.y + m[9] * point.z + m[13],
                            m[2] * point.x + m[6] * point.y + m[10] * point.z + m[14]};
    const Vector3 eye_normal{m[0] * normal.x + m[4] * normal.y + m[8] * normal.z,
                             m[1] * normal.x + m[5] * normal.y + m[9] * normal.z,
                             m[2] * normal.x + m[6] * normal.y + m[10] * normal.z};
    // the eye sits at the origin of eye space
    out.facing = -(eye_normal.x * eye_point.x + eye_normal.y * eye_point.y + eye_normal.z * eye_point.z) > 0.0;
    // the perspective's w is the distance ahead of the eye
    const double ahead = -eye_point.z;
    const double scale = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    const double pixels_per_km = 0.5 * viewport[3] * p[5] * scale / ahead;
    if (ahead > 0.0 && pixels_per_km > 0.0 && earth_radius > 0.0)
        out.angle = pixels / pixels_per_km / earth_radius;
    return out;
}

// a direction angle away from u, toward the bearing theta between e1 and e2
Vector3 around(const Vector3& u, const Vector3& e1, const Vector3& e2, double angle, double theta)
{
    const double s = std::sin(angle);
    return Vector3{u.x * std::cos(angle) + s * (e1.x * std::cos(theta) + e2.x * std::sin(theta)),
                   u.y * std::cos(angle) + s * (e1.y * std::cos(theta) + e2.y * std::sin(theta)),
                   u.z * std::cos(angle) + s * (e1.z * std::cos(theta) + e2.z * std::sin(theta))};
}

void vertex_on_ground(const Vector3& direction)
{
    const Vector3 p = vec3_scale(drawn_surface_point(direction), lift);
    glVertex3d(p.x, p.y, p.z);
}

}  // namespace

void set_viewer_observer(const GeodeticPoint* place)
{
    observer_set = place != nullptr;
    if (place) observer_place = observer_at(*place);
}

const Observer* viewer_observer()
{
    return observer_set ? &observer_place : nullptr;
}

Vector3 observer_ground_direction(const Observer& observer)
{
    GeodeticPoint ground = observer.place;
    ground.height = 0.0;
    Vector3 u = earth_fixed_of_geodetic(ground);
    return vec3_normalize(u);
}

void draw_observer_marker(const Observer& observer, double seconds)
{
    if (body_count <= 0 || body_unplaced[0] || !std::isfinite(seconds)) return;
    const Vector3 u = observer_ground_direction(observer);
    const Vector3 ground = drawn_surface_point(u);
    const Vector3& centre = body_table[0].position;
    GLdouble turn[16];
    earth_to_scene_matrix(seconds, turn);
    const Vector3 at = turned(turn, vec3_scale(ground, lift));
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // the ground's normal is taken as the direction from the centre: the ellipsoid's leans
    // from it by at most 0.19 degrees, a fraction of a pixel at the limb
    const Sight sight = sight_of(modelview, projection, viewport,
                                 Vector3{centre.x + at.x, centre.y + at.y, centre.z + at.z}, turned(turn, u),
                                 vec3_length(ground), observer_marker_ring_pixels);
    // Past the limb the Earth hides it; that is decided here rather than by depth alone,
    // since the marker is pulled toward the eye in depth below.
    if (!sight.facing || !(sight.angle > 0.0)) return;
    const double ring = std::min(sight.angle, observer_marker_widest);
    const double disc = ring * (observer_marker_disc_pixels / observer_marker_ring_pixels);
    // square to u and to each other; the observer's east is square to its ground direction
    // at every latitude, the poles included
    const Vector3 e1 = observer.east;
    const Vector3 e2 = vec3_cross(u, e1);

    glPushMatrix();
    glTranslated(centre.x, centre.y, centre.z);
    glMultMatrixd(turn);
    glDisable(GL_LIGHTING);
    // The lift alone does not keep it in front of the Earth's own triangles: seen from afar,
    // a depth step of the buffer can be larger than the lift. The offset moves it a few
    // steps nearer, whatever the distance, and leaves it behind anything nearer than that.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    // the ring and the disc meet without overlapping, so neither fights the other for depth
    glColor3fv(ring_black);
    glBegin(GL_TRIANGLE_STRIP);
    for (int k = 0; k <= marker_segments; ++k) {
        const double theta = 2.0 * pi * k / marker_segments;
        vertex_on_ground(around(u, e1, e2, disc, theta));
        vertex_on_ground(around(u, e1, e2, ring, theta));
    }
    glEnd();
    glColor3fv(disc_white);
    glBegin(GL_TRIANGLE_FAN);
    vertex_on_ground(u);
    for (int k = 0; k <= marker_segments; ++k)
        vertex_on_ground(around(u, e1, e2, disc, 2.0 * pi * k / marker_segments));
    glEnd();
    glPolygonOffset(0.0f, 0.0f);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_LIGHTING);
    glPopMatrix();
}
