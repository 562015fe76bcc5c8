// SPDX-License-Identifier: MIT
// Facing a satellite: the scene turned so that a direction from its centre points at the
// camera, which stands on +x looking at the centre with +z up on the screen, kept so while the
// direction moves, until a drag or an arrow key turns the scene another way.
#include "view/view.h"

#include <cmath>

#include "model/maths.h"
#include "model/scene.h"
#include "orbit/vector.h"

namespace {

bool facing = false;

// v scaled to length 1; false for no length or not finite
bool unit(const Vector3& v, Vector3& out)
{
    const double length = std::sqrt(vec3_dot(v, v));
    if (!(length > 0.0) || !std::isfinite(length)) return false;
    out = Vector3{v.x / length, v.y / length, v.z / length};
    return true;
}

// The unit quaternion of the turn whose matrix has these rows (it takes a vector v to
// (r0 . v, r1 . v, r2 . v)), from the largest of its four possible divisors.
Quaternion quaternion_of_rows(const Vector3& r0, const Vector3& r1, const Vector3& r2)
{
    const double m00 = r0.x, m01 = r0.y, m02 = r0.z;
    const double m10 = r1.x, m11 = r1.y, m12 = r1.z;
    const double m20 = r2.x, m21 = r2.y, m22 = r2.z;
    const double trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0) {
        const double s = 2.0 * std::sqrt(trace + 1.0);
        q = Quaternion{0.25 * s, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s};
    } else if (m00 > m11 && m00 > m22) {
        const double s = 2.0 * std::sqrt(1.0 + m00 - m11 - m22);
        q = Quaternion{(m21 - m12) / s, 0.25 * s, (m01 + m10) / s, (m02 + m20) / s};
    } else if (m11 > m22) {
        const double s = 2.0 * std::sqrt(1.0 + m11 - m00 - m22);
        q = Quaternion{(m02 - m20) / s, (m01 + m10) / s, 0.25 * s, (m12 + m21) / s};
    } else {
        const double s = 2.0 * std::sqrt(1.0 + m22 - m00 - m11);
        q = Quaternion{(m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, 0.25 * s};
    }
    return q;
}

}  // namespace

Quaternion turn_facing(const Vector3& toward, const Vector3& up)
{
    Vector3 out;
    if (!unit(toward, out)) return view_orientation;
    // what of `up` lies square to the line of sight goes up the screen; where up runs along it
    // (a satellite over the pole), the screen's up is taken from the scene's z, then its x
    Vector3 screen_up;
    const Vector3 candidates[] = {up, Vector3{0.0, 0.0, 1.0}, Vector3{1.0, 0.0, 0.0}};
    for (const Vector3& c : candidates) {
        const double along = vec3_dot(c, out);
        if (unit(Vector3{c.x - along * out.x, c.y - along * out.y, c.z - along * out.z}, screen_up) &&
            std::fabs(along) < 0.999)
            break;
    }
    // rows: toward goes to +x, the screen's up to +z, and y completes a right-handed frame
    const Vector3 right = vec3_cross(screen_up, out);
    return quaternion_of_rows(out, right, screen_up);
}

void face_direction(const Vector3& toward, const Vector3& up)
{
    Vector3 out;
    if (!unit(toward, out)) return;
    facing = true;
    follow_direction(toward, up);
}

void follow_direction(const Vector3& toward, const Vector3& up)
{
    Vector3 out;
    if (!facing || !unit(toward, out)) return;
    quat_assign(view_orientation, turn_facing(toward, up));
    update_rotation_from_orientation();
}

bool facing_direction()
{
    return facing;
}

void stop_facing()
{
    facing = false;
}
