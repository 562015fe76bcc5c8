// SPDX-License-Identifier: MIT
// The mutual-gravity step: drift and pairwise pull, their order, the units of the pull, and the
// pairs and bodies whose pull has no finite value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "model/scene.h"
#include "model/start_state.h"
#include "orbit/gravity.h"
#include "orbit/kepler.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

bool same(const Vector3& a, const Vector3& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class GravityTest : public ::testing::Test {
protected:
    void SetUp() override { restore_start_state(); }
    void TearDown() override { restore_start_state(); }

    // puts body i in use at p (its position and where gravity sees it) with velocity v
    Body& put(int i, BodyMotion motion, double mass, Vector3 p, Vector3 v = {})
    {
        Body& b = body_table[i];
        b.motion = motion;
        b.mass = mass;
        b.position = p;
        b.gravity_position = p;
        b.velocity = v;
        if (body_count < i + 1) body_count = i + 1;
        return b;
    }

    // no NaN anywhere in the bodies in use, and finite velocities
    void expect_sound()
    {
        for (int i = 0; i < body_count; ++i) {
            const Body& b = body_table[i];
            for (const Vector3* v : {&b.position, &b.gravity_position, &b.velocity})
                EXPECT_FALSE(std::isnan(v->x) || std::isnan(v->y) || std::isnan(v->z)) << "body " << i;
            EXPECT_TRUE(std::isfinite(b.velocity.x) && std::isfinite(b.velocity.y) &&
                        std::isfinite(b.velocity.z)) << "body " << i;
        }
    }
};

// km/s of velocity change that a mass gives over one step at distance d
double pull(double mass, double d, double step)
{
    return gravitational_constant * mass / (d * d) * 1e-9 * step;
}

TEST_F(GravityTest, NothingChangesAtSpeedZeroOrWithNoBodyInUse)
{
    put(0, Keplerian, 5.974e24, {0, 0, 0});
    put(1, Integrated, 1000, {7000, 0, 0}, {0, 7.5, 0});
    put(2, Integrated, 500, {0, 9000, 100}, {-6, 0, 1});
    const Body one = body_table[1], two = body_table[2];
    speed = 0;
    integrate_gravity();
    for (const auto& [now, before] : {std::pair{&body_table[1], &one}, {&body_table[2], &two}}) {
        EXPECT_TRUE(same(now->position, before->position));
        EXPECT_TRUE(same(now->velocity, before->velocity));
        EXPECT_TRUE(same(now->gravity_position, before->gravity_position));
    }

    body_count = 0;
    speed = 16;
    integrate_gravity();
    EXPECT_TRUE(same(body_table[1].position, one.position));
    EXPECT_TRUE(same(body_table[1].velocity, one.velocity));
}

TEST_F(GravityTest, ALoneIntegratedBodyDriftsInAStraightLine)
{
    for (int step : {16, -16}) {
        restore_start_state();
        put(0, Integrated, 5.974e24, {10, 20, 30}, {1, -2, 0.5});
        speed = step;
        for (int tick = 0; tick < 3; ++tick) integrate_gravity();
        const Body& b = body_table[0];
        EXPECT_DOUBLE_EQ(b.position.x, 10 + 3 * step * 1.0);
        EXPECT_DOUBLE_EQ(b.position.y, 20 + 3 * step * -2.0);
        EXPECT_DOUBLE_EQ(b.position.z, 30 + 3 * step * 0.5);
        EXPECT_TRUE(same(b.gravity_position, b.position));
        EXPECT_TRUE(same(b.velocity, Vector3{1, -2, 0.5}));
    }
}

TEST_F(GravityTest, APairPullsEachOtherByTheOtherMass)
{
    // a small body at the sample orbit's radius gains 8.787e-3 km/s per second toward the Earth
    constexpr double d = 6734.97;
    for (int step : {1, 16, -16}) {
        restore_start_state();
        put(0, Keplerian, 5.974e24, {0, 0, 0});
        put(1, Keplerian, 1000, {d, 0, 0});
        speed = step;
        integrate_gravity();
        const Body& earth = body_table[0];
        const Body& small = body_table[1];
        EXPECT_NEAR(small.velocity.x, -8.787e-3 * step, 5e-7 * std::abs(step));
        EXPECT_NEAR(small.velocity.x, -pull(5.974e24, d, step), 1e-15);
        EXPECT_EQ(small.velocity.y, 0.0);
        EXPECT_EQ(small.velocity.z, 0.0);
        EXPECT_DOUBLE_EQ(earth.velocity.x, pull(1000, d, step));
        // Keplerian bodies are pulled but not moved
        EXPECT_TRUE(same(small.position, Vector3{d, 0, 0}));
        EXPECT_TRUE(same(small.gravity_position, Vector3{d, 0, 0}));
    }
    // at speed 16, 0.1406 km/s per tick
    EXPECT_NEAR(pull(5.974e24, d, 16), 0.1406, 5e-5);
}

TEST_F(GravityTest, VelocitiesChangeFromThePositionsJustReached)
{
    // Phase 1 carries the body from 7000 km to 6000 km with the old velocity; the pull is then
    // that at 6000 km.
    put(0, Keplerian, 5.974e24, {0, 0, 0});
    put(1, Integrated, 1000, {7000, 0, 0}, {-100, 0, 0});
    speed = 10;
    integrate_gravity();
    const Body& b = body_table[1];
    EXPECT_DOUBLE_EQ(b.position.x, 6000.0);
    EXPECT_DOUBLE_EQ(b.gravity_position.x, 6000.0);
    EXPECT_DOUBLE_EQ(b.velocity.x, -100 - pull(5.974e24, 6000, 10));
}

TEST_F(GravityTest, KeplerianBodiesPullFromWhereGravitySeesThem)
{
    Body& earth = put(0, Keplerian, 5.974e24, {0, 0, 0});
    earth.position = Vector3{1e6, 0, 0};  // moved by the tick since the reset
    put(1, Integrated, 1000, {0, 7000, 0});
    speed = 1;
    integrate_gravity();
    EXPECT_EQ(body_table[1].velocity.x, 0.0);
    EXPECT_DOUBLE_EQ(body_table[1].velocity.y, -pull(5.974e24, 7000, 1));
    EXPECT_TRUE(same(earth.position, Vector3{1e6, 0, 0}));
    EXPECT_TRUE(same(earth.gravity_position, Vector3{0, 0, 0}));
}

TEST_F(GravityTest, EveryPairPullsOnceInBothDirections)
{
    const Vector3 where[] = {{0, 0, 0}, {8000, 0, 0}, {0, 6000, 3000}, {-5000, -5000, 100}};
    const double mass[] = {5.974e24, 7.3e22, 1e20, 0};
    for (int i = 0; i < 4; ++i) put(i, i % 2 ? Integrated : Keplerian, mass[i], where[i]);
    speed = 16;
    integrate_gravity();

    for (int i = 0; i < 4; ++i) {
        Vector3 expected;
        for (int j = 0; j < 4; ++j) {
            if (j == i) continue;
            const double dx = where[j].x - where[i].x, dy = where[j].y - where[i].y,
                         dz = where[j].z - where[i].z;
            const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
            const double k = pull(mass[j], d, 16) / d;
            expected.x += k * dx;
            expected.y += k * dy;
            expected.z += k * dz;
        }
        const Vector3 v = body_table[i].velocity;
        const double scale = std::sqrt(expected.x * expected.x + expected.y * expected.y +
                                       expected.z * expected.z);
        EXPECT_NEAR(v.x, expected.x, scale * 1e-13) << "body " << i;
        EXPECT_NEAR(v.y, expected.y, scale * 1e-13) << "body " << i;
        EXPECT_NEAR(v.z, expected.z, scale * 1e-13) << "body " << i;
    }
}

TEST_F(GravityTest, CoincidentBodiesDoNotPullEachOtherButFeelTheRest)
{
    put(0, Keplerian, 5.974e24, {0, 0, 0});
    put(1, Integrated, 1000, {7000, 0, 0});
    put(2, Integrated, 2000, {7000, 0, 0});
    speed = 1;
    integrate_gravity();
    expect_sound();
    for (int i : {1, 2}) {
        EXPECT_DOUBLE_EQ(body_table[i].velocity.x, -pull(5.974e24, 7000, 1));
        EXPECT_EQ(body_table[i].velocity.y, 0.0);
    }
    EXPECT_DOUBLE_EQ(body_table[0].velocity.x, pull(3000, 7000, 1));
}

TEST_F(GravityTest, AMasslessBodyIsPulledAndPullsNothing)
{
    put(0, Keplerian, 5.974e24, {0, 0, 0});
    put(1, Integrated, 0, {7000, 0, 0});
    speed = 16;
    integrate_gravity();
    expect_sound();
    EXPECT_DOUBLE_EQ(body_table[1].velocity.x, -pull(5.974e24, 7000, 16));
    EXPECT_TRUE(same(body_table[0].velocity, Vector3{0, 0, 0}));
}

// Cases without a finite pull: each changes what it must not, and nothing else.
TEST_F(GravityTest, PullsWithoutAFiniteValueAreNotMade)
{
    // An infinite mass (a mass token of 1e999 reads as infinity) gives the other body no finite
    // change, so that change is not made; the infinite body itself is pulled normally.
    put(0, Keplerian, inf, {0, 0, 0});
    put(1, Integrated, 1000, {7000, 0, 0});
    speed = 16;
    integrate_gravity();
    expect_sound();
    EXPECT_TRUE(same(body_table[1].velocity, Vector3{0, 0, 0}));
    EXPECT_DOUBLE_EQ(body_table[0].velocity.x, pull(1000, 7000, 16));

    // ... and at speed 0, where infinity times 0 has no value either, nothing changes
    speed = 0;
    integrate_gravity();
    expect_sound();
    EXPECT_DOUBLE_EQ(body_table[0].velocity.x, pull(1000, 7000, 16));

    // Bodies so close that G over the square of their distance overflows.
    restore_start_state();
    put(0, Integrated, 1000, {1, 0, 0});
    put(1, Integrated, 1000, {1, 1e-160, 0});
    speed = 16;
    integrate_gravity();
    expect_sound();
    EXPECT_TRUE(same(body_table[0].velocity, Vector3{0, 0, 0}));
    EXPECT_TRUE(same(body_table[1].velocity, Vector3{0, 0, 0}));
}

TEST_F(GravityTest, PositionsOutsideTheFiniteRange)
{
    // A body seen at infinity or at no place at all is at no finite distance: its pairs pull
    // neither body, and the other pairs go on.
    put(0, Keplerian, 5.974e24, {0, 0, 0});
    put(1, Keplerian, 1000, {inf, 0, 0});
    put(2, Keplerian, 1000, {nan, 0, 0});
    put(3, Integrated, 1000, {7000, 0, 0});
    speed = 1;
    integrate_gravity();
    EXPECT_TRUE(same(body_table[1].velocity, Vector3{0, 0, 0}));
    EXPECT_TRUE(same(body_table[2].velocity, Vector3{0, 0, 0}));
    EXPECT_DOUBLE_EQ(body_table[3].velocity.x, -pull(5.974e24, 7000, 1));

    // A drift that would overflow leaves the body where it was.
    restore_start_state();
    put(0, Integrated, 1000, {1e308, 0, 0}, {1e308, 0, 0});
    speed = 16;
    integrate_gravity();
    expect_sound();
    EXPECT_EQ(body_table[0].position.x, 1e308);
    EXPECT_EQ(body_table[0].gravity_position.x, 1e308);
}

}  // namespace
