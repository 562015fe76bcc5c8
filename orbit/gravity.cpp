// SPDX-License-Identifier: MIT
// The mutual-gravity step: semi-implicit Euler over the bodies in use. Phase 1 drifts every
// Integrated body by the velocity of the step before; phase 2 changes the velocities of every
// pair from the positions just reached. Nothing non-finite is ever written: a drift that would
// leave the finite range leaves the body where it was; a pair at distance 0 or at a distance
// beyond the range pulls neither body, and a velocity change that would not be finite (from an
// infinite mass) is not made.
#include "orbit/gravity.h"

#include <cmath>

#include "model/scene.h"
#include "orbit/kepler.h"
#include "orbit/vector.h"

namespace {

// G * kg / km^2 in km/s^2: 1e-6 for the kilometre squared, 1e-3 to give kilometres
constexpr double kilometre_factor = 1e-9;

bool finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// v := v + change, or v := v - change, unless that leaves the finite range: an infinite
// mass, or a distance so small that G / d^2 overflows, gives a change with no finite value
void add_if_finite(Vector3& v, const Vector3& change)
{
    Vector3 next = v;
    vec3_add_to(next, change);
    if (finite(next)) v = next;
}

void sub_if_finite(Vector3& v, const Vector3& change)
{
    Vector3 next = v;
    vec3_sub_from(next, change);
    if (finite(next)) v = next;
}

}  // namespace

void integrate_gravity()
{
    integrate_gravity_over(static_cast<double>(speed));
}

void integrate_gravity_over(double step)
{
    for (int i = 0; i < body_count; ++i) {
        Body& body = body_table[i];
        if (body.motion != Integrated) continue;
        Vector3 next = body.position;
        vec3_add_to(next, vec3_scale(body.velocity, step));
        if (finite(next)) body.position = next;
        body.gravity_position = body.position;
    }

    // km/s of velocity change per kilogram at 1 km over this step
    const double pull_at_1_km = gravitational_constant * kilometre_factor * step;

    for (int s = 0; s < body_count; ++s) {
        Body& sb = body_table[s];

        // The row of pairs (s, r > s) in two passes. The first takes every distance of the row,
        // each independent of the others, so that their square roots and divisions overlap;
        // the second applies the pulls in pair order.
        // (left uninitialised: a Vector3 array would zero all 32 entries on every row)
        double toward_s[body_table_size][3];  // km, from body r toward body s
        double inverse_d[body_table_size];    // 1 / d, or 0 for a pair that pulls neither body
        for (int r = s + 1; r < body_count; ++r) {
            const Vector3 delta = vec3_sub(sb.gravity_position, body_table[r].gravity_position);
            toward_s[r][0] = delta.x;
            toward_s[r][1] = delta.y;
            toward_s[r][2] = delta.z;
            const double d = vec3_length(delta);
            // Coincident bodies have no direction between them; a distance beyond the range
            // means a vanishing pull (or a position that is not finite). One division rather
            // than the four of normalising and dividing by d^2.
            inverse_d[r] = d > 0.0 && std::isfinite(d) ? 1.0 / d : 0.0;
        }

        // Body s changes with every pair of the row; its velocity is kept in a local meanwhile,
        // updated in the same order.
        Vector3 s_velocity = sb.velocity;
        for (int r = s + 1; r < body_count; ++r) {
            if (inverse_d[r] == 0.0) continue;
            Body& rb = body_table[r];
            const Vector3 delta{toward_s[r][0], toward_s[r][1], toward_s[r][2]};
            const Vector3 unit = vec3_scale(delta, inverse_d[r]);
            // Each body's change uses only the other's mass, so a body of mass 0 is pulled like
            // a test particle.
            const double pull = pull_at_1_km * (inverse_d[r] * inverse_d[r]);
            add_if_finite(rb.velocity, vec3_scale(unit, pull * sb.mass));
            sub_if_finite(s_velocity, vec3_scale(unit, pull * rb.mass));
        }
        sb.velocity = s_velocity;
    }
}
