// SPDX-License-Identifier: MIT
// The mutual-gravity step for the bodies in use.
#pragma once

// Moves every Integrated body by its velocity over speed seconds, then changes the velocities
// of every pair by their mutual attraction (semi-implicit Euler). Pairs at distance 0 exert no
// force that step; a body of mass 0 is pulled like a test particle.
void integrate_gravity();
// the same step over the given simulated seconds (the real-time clock's step varies per tick)
void integrate_gravity_over(double step_seconds);
