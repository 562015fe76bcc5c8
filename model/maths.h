// SPDX-License-Identifier: MIT
// The few pieces of arithmetic every layer shares: pi, degrees and radians, and the dot
// product, cross product and distance of Vector3 values. Each takes and returns values; the
// arithmetic of orbits and views proper is orbit/vector.h's.
#pragma once

#include <cmath>
#include <numbers>

#include "model/types.h"

constexpr double pi = std::numbers::pi;
constexpr double two_pi = 2.0 * pi;
constexpr double radians_per_degree = pi / 180.0;
constexpr double degrees_per_radian = 180.0 / pi;

constexpr double radians(double degrees)
{
    return degrees * radians_per_degree;
}

constexpr double degrees(double radians)
{
    return radians * degrees_per_radian;
}

inline double vec3_dot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Vector3 vec3_cross(const Vector3& a, const Vector3& b)
{
    return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// the distance between two points, without overflow or underflow on the way
inline double vec3_distance(const Vector3& a, const Vector3& b)
{
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}
