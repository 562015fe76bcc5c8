// SPDX-License-Identifier: MIT
// Vector and quaternion arithmetic: the algebraic identities, the argument-changing operations
// and the special cases of the rotation constructors.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "orbit/vector.h"

namespace {

constexpr double pi = 3.141592653589793;

void expect_quat_eq(const Quaternion& got, const Quaternion& want, double tolerance = 0.0)
{
    EXPECT_NEAR(got.w, want.w, tolerance);
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

void expect_vec_eq(const Vector3& got, const Vector3& want)
{
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.z, want.z);
}

struct ProductCase {
    const char* what;
    Quaternion a, b, product;
};

class QuaternionProduct : public ::testing::TestWithParam<ProductCase> {};

TEST_P(QuaternionProduct, IsTheHamiltonProduct)
{
    const ProductCase& c = GetParam();
    expect_quat_eq(quat_multiply(c.a, c.b), c.product);
}

std::string case_name(const ::testing::TestParamInfo<ProductCase>& param)
{
    std::string name = param.param.what;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

const Quaternion q{0.5, -1.5, 2.0, 0.25};
const double q_norm2 = 0.25 + 2.25 + 4.0 + 0.0625;

INSTANTIATE_TEST_SUITE_P(
    Identities, QuaternionProduct,
    ::testing::Values(
        ProductCase{"identity on the left", {1, 0, 0, 0}, q, q},
        ProductCase{"identity on the right", q, {1, 0, 0, 0}, q},
        ProductCase{"i j = k", {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
        ProductCase{"j i = -k", {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, -1}},
        ProductCase{"j k = i", {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 1, 0, 0}},
        ProductCase{"k i = j", {0, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}},
        ProductCase{"i i = -1", {0, 1, 0, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}},
        ProductCase{"q times its conjugate", q, {q.w, -q.x, -q.y, -q.z}, {q_norm2, 0, 0, 0}}),
    case_name);

TEST(Quaternion, ProductTurnsFirstByTheRightFactor)
{
    // A quarter turn about z then a quarter turn about x carries x to y and then to z.
    Quaternion about_z, about_x;
    quat_from_axis_angle(about_z, pi / 2, {0, 0, 1});
    quat_from_axis_angle(about_x, pi / 2, {1, 0, 0});
    const Quaternion turn = quat_multiply(about_x, about_z);
    const Quaternion x_axis{0, 1, 0, 0};
    const Quaternion conjugate{turn.w, -turn.x, -turn.y, -turn.z};
    const Quaternion image = quat_multiply(quat_multiply(turn, x_axis), conjugate);
    expect_quat_eq(image, {0, 0, 0, 1}, 1e-15);
}

TEST(Quaternion, FromAxisAngleOverwritesAndReturnsTheNewValue)
{
    Quaternion target{9, 9, 9, 9};
    const Quaternion returned = quat_from_axis_angle(target, pi, {0, 0, 1});
    // cos(pi / 2) of the double nearest pi / 2 is a tiny number, not 0
    expect_quat_eq(target, {std::cos(pi / 2), 0, 0, 1});
    EXPECT_NE(target.w, 0.0);
    expect_quat_eq(returned, target);

    // not normalised and not reduced: the axis scales x, y, z, and 2 pi gives -1
    quat_from_axis_angle(target, 2 * pi, {0, 2, 0});
    expect_quat_eq(target, {-1, 0, 2 * std::sin(pi), 0});
}

TEST(Quaternion, FromRotationVector)
{
    expect_quat_eq(quat_from_rotation_vector({0, 0, 0}), {1, 0, 0, 0});
    expect_quat_eq(quat_from_rotation_vector({0, 0.2, 0}), {std::cos(0.1), 0, std::sin(0.1), 0}, 1e-16);
    expect_quat_eq(quat_from_rotation_vector({0, -0.2, 0}), {std::cos(0.1), 0, -std::sin(0.1), 0}, 1e-16);
    // a tiny vector still has a direction: the zero test is on exactly 0
    const Quaternion tiny = quat_from_rotation_vector({1e-150, 0, 0});
    EXPECT_EQ(tiny.w, 1.0);
    EXPECT_DOUBLE_EQ(tiny.x, 0.5e-150);

    for (const Vector3& r : {Vector3{3, -4, 12}, Vector3{1e-8, 2e-8, 0}, Vector3{100, 0, -1}}) {
        const Quaternion unit = quat_from_rotation_vector(r);
        EXPECT_NEAR(unit.w * unit.w + unit.x * unit.x + unit.y * unit.y + unit.z * unit.z, 1.0, 1e-15);
    }
}

TEST(Quaternion, AssignCopiesAllFourComponents)
{
    Quaternion destination;
    const Quaternion source{0.1, 0.2, 0.3, 0.4};
    const Quaternion returned = quat_assign(destination, source);
    expect_quat_eq(destination, source);
    expect_quat_eq(returned, source);
    expect_quat_eq(quat_identity(), {1, 0, 0, 0});
}

TEST(Vector, ChangingOperationsChangeOnlyTheirFirstArgument)
{
    Vector3 a{1, 2, 3};
    const Vector3 b{10, 20, 30};
    expect_vec_eq(vec3_add_to(a, b), {11, 22, 33});
    expect_vec_eq(a, {11, 22, 33});
    expect_vec_eq(b, {10, 20, 30});
    expect_vec_eq(vec3_sub_from(a, b), {1, 2, 3});
    expect_vec_eq(a, {1, 2, 3});
    expect_vec_eq(b, {10, 20, 30});

    expect_vec_eq(vec3_add_to(a, a), {2, 4, 6});
    expect_vec_eq(a, {2, 4, 6});
    expect_vec_eq(vec3_sub_from(a, a), {0, 0, 0});

    Vector3 v{3, 0, 4};
    expect_vec_eq(vec3_normalize(v), {0.6, 0, 0.8});
    expect_vec_eq(v, {0.6, 0, 0.8});
}

TEST(Vector, ValueOperations)
{
    const Vector3 v{1, -2, 0.5};
    expect_vec_eq(vec3_negate(v), {-1, 2, -0.5});
    expect_vec_eq(vec3_sub(v, {1, 1, 1}), {0, -3, -0.5});
    expect_vec_eq(vec3_scale(v, -4), {-4, 8, -2});
    expect_vec_eq(vec3_zero(), {0, 0, 0});
    EXPECT_EQ(vec3_length({2, 3, 6}), 7.0);
    expect_vec_eq(v, {1, -2, 0.5});

    // a true division: 1 / 49 rounds so that 49 * (1 / 49) is not 1
    ASSERT_NE(49.0 * (1.0 / 49.0), 1.0);
    expect_vec_eq(vec3_div({49, 98, -49}, 49), {1, 2, -1});
}

TEST(Vector, NormalizingTheZeroVectorGivesNaN)
{
    // The callers must never pass it; the gravity step tests the distance first.
    Vector3 zero;
    vec3_normalize(zero);
    EXPECT_TRUE(std::isnan(zero.x) && std::isnan(zero.y) && std::isnan(zero.z));
}

}  // namespace
