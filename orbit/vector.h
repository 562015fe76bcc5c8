// SPDX-License-Identifier: MIT
// Arithmetic on Vector3 and Quaternion values. Every operation takes and returns values and
// leaves its arguments alone, except the five whose first argument is a non-const reference
// (vec3_add_to, vec3_sub_from, vec3_normalize, quat_assign, quat_from_axis_angle), which
// change it and return a copy of its new value. Nothing allocates.
#pragma once

#include <cmath>

#include "model/types.h"

inline Vector3 vec3_zero()
{
    return Vector3{0.0, 0.0, 0.0};
}

inline Quaternion quat_identity()
{
    return Quaternion{1.0, 0.0, 0.0, 0.0};
}

inline Vector3 vec3_negate(const Vector3& v)
{
    return Vector3{-v.x, -v.y, -v.z};
}

inline Vector3 vec3_sub(const Vector3& a, const Vector3& b)
{
    return Vector3{a.x - b.x, a.y - b.y, a.z - b.z};
}

inline Vector3 vec3_scale(const Vector3& v, double s)
{
    return Vector3{v.x * s, v.y * s, v.z * s};
}

// divides each component by s (not a multiplication by 1 / s, which rounds differently)
inline Vector3 vec3_div(const Vector3& v, double s)
{
    return Vector3{v.x / s, v.y / s, v.z / s};
}

// a := a + b; b may be a itself
inline Vector3 vec3_add_to(Vector3& a, const Vector3& b)
{
    const Vector3 sum{b.x + a.x, b.y + a.y, b.z + a.z};
    a = sum;
    return a;
}

// a := a - b
inline Vector3 vec3_sub_from(Vector3& a, const Vector3& b)
{
    const Vector3 difference{a.x - b.x, a.y - b.y, a.z - b.z};
    a = difference;
    return a;
}

inline double vec3_length(const Vector3& v)
{
    const double sum = (v.x * v.x + v.y * v.y) + v.z * v.z;
    return std::sqrt(sum);
}

// v := v / |v|, the length taken once before any component changes; the zero vector gives NaN
inline Vector3 vec3_normalize(Vector3& v)
{
    const double length = vec3_length(v);
    v.x = v.x / length;
    v.y = v.y / length;
    v.z = v.z / length;
    return v;
}

// The Hamilton product a * b: as rotations, first b, then a.
inline Quaternion quat_multiply(const Quaternion& a, const Quaternion& b)
{
    return Quaternion{
        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
        a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
    };
}

inline Quaternion quat_assign(Quaternion& destination, const Quaternion& source)
{
    destination = source;
    return destination;
}

// q := the rotation by angle (radians) about axis; the axis is used as given, not normalised,
// and the angle is not reduced (2 pi gives -1, the same rotation as the identity)
inline Quaternion quat_from_axis_angle(Quaternion& q, double angle, const Vector3& axis)
{
    const double half = angle * 0.5;
    const double s = std::sin(half);
    q = Quaternion{std::cos(half), s * axis.x, s * axis.y, s * axis.z};
    return q;
}

// the rotation by the angle |r| about the direction of r; the zero vector gives the identity
inline Quaternion quat_from_rotation_vector(const Vector3& r)
{
    const double length = std::sqrt((r.x * r.x + r.y * r.y) + r.z * r.z);
    const double w = std::cos(length * 0.5);
    if (length == 0.0) return Quaternion{w, 0.0, 0.0, 0.0};
    const double s = std::sin(length * 0.5);
    return Quaternion{w, s * r.x / length, s * r.y / length, s * r.z / length};
}
