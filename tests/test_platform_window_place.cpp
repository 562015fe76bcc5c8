// SPDX-License-Identifier: MIT
// A frame's place on the screen read back as CreateWindowExA was given it, so that a window
// made again from what was read stands where it stood, and minimised or not.
#include "platform/platform.h"
#include "tests/kit/testkit.h"

#include <gtest/gtest.h>

namespace {

HINSTANCE const test_instance = GetModuleHandleA(nullptr);

TEST(PlatformWindowPlace, AFramesRectangleIsThePlaceAndSizeItWasMadeWith)
{
    ASSERT_TRUE(testkit::display_available());
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = test_instance;
    window_class.lpszClassName = "PlaceTestFrame";
    ASSERT_TRUE(RegisterClassA(&window_class));
    HWND frame = CreateWindowExA(0, "PlaceTestFrame", "Place Frame", WS_OVERLAPPEDWINDOW, 120, 90, 420, 260, nullptr,
                                 nullptr, test_instance, nullptr);
    ASSERT_TRUE(frame);
    ShowWindow(frame, SW_SHOW);
    const testkit::XWindow shown = testkit::find_window("Place Frame", testkit::default_timeout,
                                                        [] { testkit::pump_messages(); });
    ASSERT_NE(shown, 0u);
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(frame, &rect));
    EXPECT_EQ(rect.left, 120);
    EXPECT_EQ(rect.top, 90);
    EXPECT_EQ(rect.right - rect.left, 420);
    EXPECT_EQ(rect.bottom - rect.top, 260);
    // the X server agrees
    testkit::Geometry g;
    ASSERT_TRUE(testkit::window_geometry(shown, g));
    EXPECT_EQ(g.x, rect.left);
    EXPECT_EQ(g.width, rect.right - rect.left);
    EXPECT_FALSE(IsIconic(frame));

    DestroyWindow(frame);
    EXPECT_FALSE(GetWindowRect(frame, &rect));
    EXPECT_FALSE(IsIconic(frame));
    testkit::pump_messages();
    UnregisterClassA("PlaceTestFrame", test_instance);
}

}  // namespace
