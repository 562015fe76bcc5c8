// SPDX-License-Identifier: MIT
// View control: keys and drags to the view's orientation and zoom. Key state comes through the
// platform's test seam here; test_program_view.cpp presses real keys.
#include <gtest/gtest.h>

#include <cmath>

#include "model/scene.h"
#include "model/start_state.h"
#include "orbit/vector.h"
#include "view/view.h"

namespace {

constexpr double pi = 3.141592653589793;

bool held[256];

SHORT held_keys(int key)
{
    return held[key & 0xFF] ? static_cast<SHORT>(0x8000) : 0;
}

// v turned by the unit quaternion q (q v q*), to see where a point of the scene goes
Vector3 rotate(const Quaternion& q, const Vector3& v)
{
    const Quaternion p{0.0, v.x, v.y, v.z};
    const Quaternion r = quat_multiply(quat_multiply(q, p), Quaternion{q.w, -q.x, -q.y, -q.z});
    return Vector3{r.x, r.y, r.z};
}

LPARAM at(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        restore_start_state();
        reset_view_control();
        for (bool& key : held) key = false;
        set_key_state_source(held_keys);
        client_rect = PixelRect{0, 0, 800, 500};
    }
    void TearDown() override
    {
        set_key_state_source(nullptr);
        restore_start_state();
        reset_view_control();
    }

    void press(int key)
    {
        held[key] = true;
        poll_arrow_keys();
        held[key] = false;
    }
};

void expect_quat_near(const Quaternion& a, const Quaternion& b)
{
    EXPECT_NEAR(a.w, b.w, 1e-12);
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
}

struct AxisAngleCase {
    Quaternion q;
    double angle;
    Vector3 axis;
};

TEST(AxisAngle, OfQuaternions)
{
    const double s = std::sin(0.15);
    const double c = std::cos(0.15);
    const double third = 1.0 / std::sqrt(3.0);
    const AxisAngleCase cases[] = {
        {{1, 0, 0, 0}, 0.0, {1, 0, 0}},
        {{-1, 0, 0, 0}, 0.0, {1, 0, 0}},
        {{c, 0, s, 0}, 0.3, {0, 1, 0}},
        {{2 * c, 0, 2 * s, 0}, 0.3, {0, 1, 0}},  // any positive multiple gives the same
        {{std::cos(pi / 2), third * std::sin(pi / 2), third, third}, pi, {third, third, third}},
        {{std::cos(2.5), 0, 0, -std::sin(2.5)}, 5.0, {0, 0, -1}},  // w < 0: an angle above pi
    };
    for (const AxisAngleCase& k : cases) {
        double angle = -1;
        double x = 9;
        double y = 9;
        double z = 9;
        orientation_to_axis_angle(k.q, angle, x, y, z);
        EXPECT_NEAR(angle, k.angle, 1e-12);
        EXPECT_NEAR(x, k.axis.x, 1e-12);
        EXPECT_NEAR(y, k.axis.y, 1e-12);
        EXPECT_NEAR(z, k.axis.z, 1e-12);
    }
}

TEST_F(ViewTest, ArrowKeysTurnTheNearSideAsTheUserExpects)
{
    press(VK_RIGHT);
    EXPECT_GT(rotate(view_orientation, {1, 0, 0}).y, 0.0);  // the near side moves right
    expect_quat_near(view_orientation, {std::cos(0.005), 0, 0, std::sin(0.005)});

    reset_view_control();
    press(VK_LEFT);
    EXPECT_LT(rotate(view_orientation, {1, 0, 0}).y, 0.0);

    reset_view_control();
    press(VK_UP);
    EXPECT_GT(rotate(view_orientation, {1, 0, 0}).z, 0.0);  // the near side tips up
    expect_quat_near(view_orientation, {std::cos(0.005), 0, -std::sin(0.005), 0});

    reset_view_control();
    press(VK_DOWN);
    EXPECT_LT(rotate(view_orientation, {1, 0, 0}).z, 0.0);
}

TEST_F(ViewTest, KeyAnglesAccumulateAndTheLastKeyDecidesTheProductOrder)
{
    for (int i = 0; i < 10; ++i) press(VK_RIGHT);  // yaw 0.1
    held[VK_LEFT] = true;
    held[VK_UP] = true;
    poll_arrow_keys();  // yaw 0.09, then pitch 0.01
    Quaternion yaw;
    Quaternion pitch;
    quat_from_axis_angle(yaw, 0.09, {0, 0, 1});
    quat_from_axis_angle(pitch, 0.01, {0, -1, 0});
    expect_quat_near(view_orientation, quat_multiply(pitch, yaw));
    const Quaternion other = quat_multiply(yaw, pitch);
    EXPECT_GT(std::fabs(view_orientation.x - other.x), 1e-6);

    held[VK_UP] = false;
    poll_arrow_keys();  // left alone: yaw 0.08 with the yaw on the left
    quat_from_axis_angle(yaw, 0.08, {0, 0, 1});
    expect_quat_near(view_orientation, quat_multiply(yaw, pitch));
}

TEST_F(ViewTest, AKeyAfterADragDiscardsTheDrag)
{
    on_left_button_down(MK_LBUTTON, at(400, 400));
    on_mouse_move(nullptr, MK_LBUTTON, at(400, 100));
    ASSERT_GT(rotation_angle, 0.5);
    press(VK_RIGHT);
    expect_quat_near(view_orientation, {std::cos(0.005), 0, 0, std::sin(0.005)});
}

struct DragCase {
    const char* what;
    WPARAM buttons;
    int from_x, from_y, to_x, to_y;
    double angle;      // of the turn after the move
    Vector3 axis;
    double zoom;       // change of scene_scale
};

TEST_F(ViewTest, DragsTurnRollAndZoomByTheirDominantDirection)
{
    const double turn = 2 * std::sin(std::atan(1.44) / 2);  // a whole-height step: 0.927 rad
    const double roll = std::atan(1.44);                    // 0.964 rad
    const DragCase cases[] = {
        {"left up", MK_LBUTTON, 300, 600, 300, 100, turn, {0, -1, 0}, 0},
        {"left down", MK_LBUTTON, 300, 100, 300, 600, turn, {0, 1, 0}, 0},
        {"left right", MK_LBUTTON, 100, 300, 600, 300, turn, {0, 0, 1}, 0},
        {"left left", MK_LBUTTON, 600, 300, 100, 300, turn, {0, 0, -1}, 0},
        {"left tie", MK_LBUTTON, 200, 200, 190, 190, 2 * std::sin(std::atan(0.0288) / 2), {0, -1, 0}, 0},
        {"left still", MK_LBUTTON, 200, 200, 200, 200, 0, {1, 0, 0}, 0},
        {"right right", MK_RBUTTON, 100, 300, 600, 300, roll, {-1, 0, 0}, 0},
        {"right left", MK_RBUTTON, 600, 300, 100, 300, roll, {1, 0, 0}, 0},
        {"right up", MK_RBUTTON, 300, 600, 300, 100, 0, {1, 0, 0}, 0.72},
        {"right down", MK_RBUTTON, 300, 100, 300, 600, 0, {1, 0, 0}, -0.72},
        {"right tie", MK_RBUTTON, 200, 200, 190, 190, 0, {1, 0, 0}, 0.0144},
        {"both buttons", MK_LBUTTON | MK_RBUTTON, 300, 600, 300, 100, 0, {0, 0, 0}, 0},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.what);
        restore_start_state();
        reset_view_control();
        client_rect = PixelRect{0, 0, 800, 500};
        scene_scale = 0.375;
        if (c.buttons & MK_LBUTTON) on_left_button_down(c.buttons, at(c.from_x, c.from_y));
        if (c.buttons & MK_RBUTTON) on_right_button_down(c.buttons, at(c.from_x, c.from_y));
        on_mouse_move(nullptr, c.buttons, at(c.to_x, c.to_y));
        EXPECT_NEAR(rotation_angle, c.angle, 1e-9);
        EXPECT_NEAR(rotation_axis.x, c.axis.x, 1e-9);
        EXPECT_NEAR(rotation_axis.y, c.axis.y, 1e-9);
        EXPECT_NEAR(rotation_axis.z, c.axis.z, 1e-9);
        EXPECT_NEAR(scene_scale, 0.375 + c.zoom, 1e-12);
    }
}

TEST_F(ViewTest, EveryMoveUpdatesBothDragPoints)
{
    on_left_button_down(MK_LBUTTON, at(300, 400));
    on_mouse_move(nullptr, MK_LBUTTON | MK_RBUTTON, at(300, 100));  // both: nothing but the points
    on_mouse_move(nullptr, 0, at(300, 150));                         // no button: the points again
    EXPECT_EQ(view_orientation.w, 1.0);
    on_mouse_move(nullptr, MK_RBUTTON, at(300, 100));  // from (300, 150): a 50-pixel zoom step
    EXPECT_NEAR(scene_scale, 50 * 1.44 / 500 * 0.5, 1e-12);
}

TEST_F(ViewTest, ADragThatLeavesAndReentersTurnsByOneStepFromTheLastPointInside)
{
    // No moves arrive while the pointer is outside: the move back in covers the whole way
    // from the last point seen inside, as one step in its dominant direction.
    const double H = 500;
    on_left_button_down(MK_LBUTTON, at(400, 250));
    on_mouse_move(nullptr, MK_LBUTTON, at(400, 5));  // up to the top edge: a vertical step
    Quaternion expected;
    quat_from_axis_angle(expected, 2 * std::sin(0.5 * std::atan(245 * 1.44 / H)), {0, -1, 0});
    on_mouse_move(nullptr, MK_LBUTTON, at(100, 30));  // back in far to the left: horizontal
    Quaternion step;
    quat_from_axis_angle(step, 2 * std::sin(0.5 * std::atan(300 * 1.44 / H)), {0, 0, -1});
    expect_quat_near(view_orientation, quat_multiply(expected, step));

    // the right button's zoom: a step from the last point inside, however far the way out went
    scene_scale = 0.375;
    on_right_button_down(MK_RBUTTON, at(400, 250));
    on_mouse_move(nullptr, MK_RBUTTON, at(400, 2));
    on_mouse_move(nullptr, MK_RBUTTON, at(410, 120));
    EXPECT_NEAR(scene_scale, 0.375 + (248.0 - 118.0) * 1.44 / H * 0.5, 1e-12);
}

TEST_F(ViewTest, LeftDragStepsTurnAboutTheScenesOwnAxes)
{
    // A quarter turn about z first, then an upward step: the step turns about the scene's own
    // (0, -1, 0), which the first turn has carried to (1, 0, 0) on the screen.
    quat_from_axis_angle(view_orientation, pi / 2, {0, 0, 1});
    on_left_button_down(MK_LBUTTON, at(300, 300));
    on_mouse_move(nullptr, MK_LBUTTON, at(300, 299));
    Quaternion step;
    quat_from_axis_angle(step, 2 * std::sin(0.5 * std::atan(1.44 / 500)), {0, -1, 0});
    Quaternion first;
    quat_from_axis_angle(first, pi / 2, {0, 0, 1});
    expect_quat_near(view_orientation, quat_multiply(first, step));
}

TEST_F(ViewTest, AClientAreaOfNoHeightChangesNothing)
{
    client_rect = PixelRect{0, 0, 800, 0};
    scene_scale = 1.0;
    on_left_button_down(MK_LBUTTON, at(10, 10));
    on_mouse_move(nullptr, MK_LBUTTON, at(10, 50));
    on_right_button_down(MK_RBUTTON, at(10, 10));
    on_mouse_move(nullptr, MK_RBUTTON, at(10, 50));
    EXPECT_EQ(view_orientation.w, 1.0);
    EXPECT_EQ(scene_scale, 1.0);
    EXPECT_FALSE(std::isnan(rotation_angle));
}

TEST_F(ViewTest, APressAndReleaseThatBarelyMovesIsAClickAndADragIsNot)
{
    // no press yet: a release alone is no click
    EXPECT_FALSE(left_release_is_click(at(100, 100)));

    on_left_button_down(MK_LBUTTON, at(100, 100));
    on_mouse_move(nullptr, MK_LBUTTON, at(102, 99));  // a hand's tremble
    EXPECT_TRUE(left_release_is_click(at(103, 97)));
    EXPECT_FALSE(left_release_is_click(at(103, 97)));  // the same press does not click twice

    // a drag that comes back to where it started is still a drag
    on_left_button_down(MK_LBUTTON, at(100, 100));
    on_mouse_move(nullptr, MK_LBUTTON, at(130, 100));
    on_mouse_move(nullptr, MK_LBUTTON, at(100, 100));
    EXPECT_FALSE(left_release_is_click(at(100, 100)));

    // a release far from the press, its moves unheard (outside the window), is none either
    on_left_button_down(MK_LBUTTON, at(100, 100));
    EXPECT_FALSE(left_release_is_click(at(160, 100)));
}

TEST_F(ViewTest, TheWheelAndThePlusAndMinusKeysZoomByAStepANotchWithinBounds)
{
    view_eye = Vector3{60000.0, 0.0, 0.0};
    body_count = 1;
    body_table[0].radius = 6378.1;
    const double fitted = fitted_scene_scale();
    ASSERT_GT(fitted, 0.0);
    struct Case {
        const char* what;
        double before;
        void (*act)();
        double after;  // as a multiple of before, or (negative) a scale of its own
    };
    const double most = 0.98 * 60000.0 / 6378.1;
    const Case cases[] = {
        {"a notch away from the user", 0.5, [] { zoom_by_wheel(WHEEL_DELTA); }, 1.2},
        {"a notch toward the user", 0.5, [] { zoom_by_wheel(-WHEEL_DELTA); }, 1 / 1.2},
        {"three notches at once", 0.5, [] { zoom_by_wheel(3 * WHEEL_DELTA); }, 1.2 * 1.2 * 1.2},
        {"half a notch", 0.5, [] { zoom_by_wheel(WHEEL_DELTA / 2); }, std::sqrt(1.2)},
        {"no turn", 0.5, [] { zoom_by_wheel(0); }, 1.0},
        {"+", 0.5, zoom_in, 1.2},
        {"-", 0.5, zoom_out, 1 / 1.2},
        {"in, up to the camera's nearness", most / 1.1, zoom_in, -most},
        {"in, past it already: kept", most * 3, zoom_in, 1.0},
        {"out, from past it: free", most * 3, zoom_out, 1 / 1.2},
        {"out, down to a hundredth of the fit", fitted * 0.011, zoom_out, -0.01 * fitted},
        {"reflected by a right drag: in, as it is", -0.5, zoom_in, 1.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene_scale = c.before;
        c.act();
        EXPECT_NEAR(scene_scale, c.after < 0 ? -c.after : c.before * c.after, 1e-9);
    }
}

TEST_F(ViewTest, HomeFitsTheEarthAndTheLowOrbitsToNineTenthsOfTheSmallerSide)
{
    view_eye = Vector3{60000.0, 0.0, 0.0};
    body_count = 1;
    body_table[0].radius = 6378.1;
    const double half = 10.0 * pi / 180;
    struct Case {
        int width, height;
        double half_angle;  // that the smaller side spans
    };
    for (const Case& c : {Case{800, 500, half}, Case{400, 800, std::atan(std::tan(half) * 0.5)}}) {
        client_rect = PixelRect{0, 0, c.width, c.height};
        scene_scale = 0.01;
        fit_view_to_low_orbits();
        // the sphere 2,000 km above the ground is seen 0.9 of the half angle wide
        EXPECT_NEAR(std::asin((6378.1 + 2000.0) * scene_scale / 60000.0), 0.9 * c.half_angle, 1e-12) << c.width;
    }
    // no client area, or no distance to the camera: nothing to fit to, nothing changes
    client_rect = PixelRect{0, 0, 0, 0};
    scene_scale = 0.7;
    fit_view_to_low_orbits();
    EXPECT_EQ(scene_scale, 0.7);
    EXPECT_EQ(fitted_scene_scale(), 0.0);
}

TEST_F(ViewTest, FacingASatelliteTurnsItToTheCameraNorthUpAndADragOrAnArrowKeyEndsIt)
{
    // the Earth's axis as the scene tilts it
    const Vector3 axis{0.0, -std::sin(0.4090493), std::cos(0.4090493)};
    struct Case {
        Vector3 toward;
        Vector3 up;
    };
    // a satellite anywhere, one behind the Earth, and one straight over the pole
    for (const Case& c : {Case{{-3000, 5000, 2000}, axis}, Case{{-7000, 0, 0}, axis}, Case{{0, 0, 7000}, {0, 0, 1}},
                          Case{{100, -200, -6900}, axis}}) {
        const Quaternion q = turn_facing(c.toward, c.up);
        EXPECT_NEAR(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z, 1.0, 1e-12);
        const double length = std::hypot(c.toward.x, c.toward.y, c.toward.z);
        const Vector3 seen = rotate(q, {c.toward.x / length, c.toward.y / length, c.toward.z / length});
        EXPECT_NEAR(seen.x, 1.0, 1e-12) << "toward the camera";
        const Vector3 up = rotate(q, c.up);
        EXPECT_NEAR(up.y, 0.0, 1e-12) << "the axis neither left nor right";
        EXPECT_GE(up.z, 0.0) << "north up";
    }

    face_direction({-3000, 5000, 2000}, axis);
    ASSERT_TRUE(facing_direction());
    EXPECT_NEAR(rotate(view_orientation, Vector3{-3000, 5000, 2000}).x, std::hypot(3000, 5000, 2000), 1e-6);
    // the satellite moves on and the scene follows it; rotation_angle and axis follow too
    follow_direction({5000, 3000, -1000}, axis);
    EXPECT_NEAR(rotate(view_orientation, Vector3{5000, 3000, -1000}).x, std::hypot(5000, 3000, 1000), 1e-6);
    Quaternion turned;
    quat_from_axis_angle(turned, rotation_angle, rotation_axis);
    expect_quat_near(turned, view_orientation);

    // a zooming drag keeps it faced; a turning one, or an arrow key, ends the facing
    on_right_button_down(MK_RBUTTON, at(300, 300));
    on_mouse_move(nullptr, MK_RBUTTON, at(300, 250));
    EXPECT_TRUE(facing_direction());
    on_left_button_down(MK_LBUTTON, at(300, 300));
    on_mouse_move(nullptr, MK_LBUTTON, at(300, 300));
    EXPECT_TRUE(facing_direction()) << "a press that does not move turns nothing";
    on_mouse_move(nullptr, MK_LBUTTON, at(320, 300));
    EXPECT_FALSE(facing_direction());
    const Quaternion after_drag = view_orientation;
    follow_direction({0, 7000, 0}, axis);
    expect_quat_near(view_orientation, after_drag);

    face_direction({0, 7000, 0}, axis);
    press(VK_LEFT);
    EXPECT_FALSE(facing_direction());
    // a direction of no length faces nothing
    face_direction({0, 0, 0}, axis);
    EXPECT_FALSE(facing_direction());
}

}  // namespace
