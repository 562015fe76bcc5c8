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

}  // namespace
