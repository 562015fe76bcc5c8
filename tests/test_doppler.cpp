// SPDX-License-Identifier: MIT
// The Doppler shift, worked by hand from range rates, and from range rates the look itself
// gives for motions whose rate along the line of sight is known by construction.
#include <gtest/gtest.h>

#include <cmath>

#include "model/maths.h"
#include "orbit/doppler.h"
#include "orbit/look_angles.h"
#include "orbit/sidereal.h"

namespace {

constexpr double degree = radians_per_degree;

TEST(Doppler, TheShiftIsTheFrequencyTimesTheRangeRateOverTheSpeedOfLight)
{
    struct Case {
        double sent_hz;
        double range_rate;  // km/s
        double shift_hz;    // worked by hand: -f v / c
    };
    const Case cases[] = {
        {145.8e6, -7.0, 3404.35516},      // 145.8e6 x 7 / 299792.458, coming nearer: heard higher
        {145.8e6, 7.0, -3404.35516},      // drawing away: lower
        {437.8e6, -1.0, 1460.34361},      // 437.8e6 / 299792.458
        {10.45e9, 2.5, -87143.6199},      // 10.45e9 x 2.5 / 299792.458
        {2.4e9, 0.0, 0.0},                // at the highest point of an overhead pass
        {145.8e6, 299792.458, -145.8e6},  // at the speed of light the first order hears nothing
    };
    for (const Case& c : cases) {
        const Doppler d = doppler_at(c.sent_hz, c.range_rate);
        EXPECT_NEAR(d.shift_hz, c.shift_hz, 1e-4) << c.sent_hz << " Hz at " << c.range_rate << " km/s";
        EXPECT_EQ(d.received_hz, c.sent_hz + d.shift_hz);
    }
}

// An observer on the equator at longitude 0 when the sidereal angle is 0 (Earth-fixed and
// model frames agree): a body straight overhead falling toward it, and one over longitude 30
// turning with the ground while it climbs straight up.
TEST(Doppler, FromTheRangeRateOfTheLook)
{
    const Observer o = observer_at(GeodeticPoint{0.0, 0.0, 0.0});
    const double a = wgs84_equatorial_radius;
    const double sent_hz = 437.8e6;

    // straight up at 500 km, falling at 1 km/s: the ground's turning is across the line of
    // sight, so the range rate is -1 km/s
    const LookAngles down = look_angles(o, Vector3{a + 500.0, 0.0, 0.0}, Vector3{-1.0, 0.0, 0.0}, 0.0);
    EXPECT_NEAR(down.range_rate, -1.0, 1e-12);
    EXPECT_NEAR(doppler_at(sent_hz, down.range_rate).shift_hz, 1460.34361, 1e-4);

    // 1000 km up on the equator at longitude 30, moving with the ground and 2 km/s outward
    const double longitude = 30.0 * degree;
    const Vector3 at{(a + 1000.0) * std::cos(longitude), (a + 1000.0) * std::sin(longitude), 0.0};
    const Vector3 riding{-earth_turn_rate * at.y, earth_turn_rate * at.x, 0.0};
    const Vector3 outward{2.0 * std::cos(longitude), 2.0 * std::sin(longitude), 0.0};
    const LookAngles rising =
        look_angles(o, at, Vector3{riding.x + outward.x, riding.y + outward.y, riding.z + outward.z}, 0.0);
    // the rate along the line of sight: the outward motion's share of it
    const Vector3 line{at.x - a, at.y, at.z};
    const double length = std::sqrt(line.x * line.x + line.y * line.y);
    const double expected_rate = (outward.x * line.x + outward.y * line.y) / length;
    EXPECT_NEAR(rising.range_rate, expected_rate, 1e-9);
    EXPECT_NEAR(doppler_at(sent_hz, rising.range_rate).shift_hz, -sent_hz * expected_rate / 299792.458, 1e-6);
}

}  // namespace
