// SPDX-License-Identifier: MIT
// GetAsyncKeyState from real key events (XTest) on the X server's global keyboard state,
// with no window of this process holding the focus.
#include "platform/platform.h"
#include "tests/kit/testkit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr unsigned down_bit = 0x8000;
constexpr unsigned pressed_bit = 0x0001;

unsigned state(int key)
{
    return static_cast<unsigned>(static_cast<WORD>(GetAsyncKeyState(key)));
}

struct Key {
    int virtual_key;
    const char* keysym;
};
const Key arrow_keys[] = {{VK_LEFT, "Left"}, {VK_RIGHT, "Right"}, {VK_UP, "Up"}, {VK_DOWN, "Down"}};

class PlatformKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testkit::display_available()) << "these tests need an X server (DISPLAY)";
        // the pointer away from any window: the keyboard then belongs to the root window
        testkit::move_pointer(1590, 990);
        for (const Key& key : arrow_keys) testkit::key_up(key.keysym);
        for (const Key& key : arrow_keys) state(key.virtual_key);  // forget earlier presses
    }
    void TearDown() override
    {
        for (const Key& key : arrow_keys) testkit::key_up(key.keysym);
        set_key_state_source(nullptr);
    }
};

TEST_F(PlatformKeys, AHeldKeyReadsDownUntilReleased)
{
    for (const Key& key : arrow_keys) {
        SCOPED_TRACE(key.keysym);
        ASSERT_TRUE(testkit::key_down(key.keysym));
        EXPECT_TRUE(testkit::wait_until([&] { return (state(key.virtual_key) & down_bit) != 0; }));
        for (const Key& other : arrow_keys) {
            if (other.virtual_key != key.virtual_key) {
                EXPECT_EQ(state(other.virtual_key), 0u) << other.keysym;
            }
        }
        ASSERT_TRUE(testkit::key_up(key.keysym));
        EXPECT_TRUE(testkit::wait_until([&] { return state(key.virtual_key) == 0; }));
    }
}

TEST_F(PlatformKeys, APressBetweenTwoQueriesIsReportedOnce)
{
    ASSERT_TRUE(testkit::tap_key("Left"));
    // the first nonzero answer tells of the press; the key is up again by then
    unsigned seen = 0;
    ASSERT_TRUE(testkit::wait_until([&] { return (seen = state(VK_LEFT)) != 0; }));
    EXPECT_EQ(seen & pressed_bit, pressed_bit);
    EXPECT_EQ(seen & down_bit, 0u);
    EXPECT_EQ(state(VK_LEFT), 0u) << "the press was told already";
    EXPECT_EQ(state(VK_RIGHT), 0u);
}

TEST_F(PlatformKeys, OtherKeysAndTheTestSeam)
{
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0) << "only the arrow keys are known";
    set_key_state_source([](int key) -> SHORT { return key == VK_UP ? static_cast<SHORT>(0x8000) : 0; });
    EXPECT_EQ(state(VK_UP), down_bit);
    EXPECT_EQ(state(VK_DOWN), 0u);
    set_key_state_source(nullptr);
    EXPECT_EQ(state(VK_UP), 0u);
}

}  // namespace
