// SPDX-License-Identifier: MIT
// Timers against a real X server: WM_TIMER through a dialog's modal loop and the program's own
// loop, one at most waiting however long the program was busy, after the other messages, and
// gone with KillTimer or with the window.
#include "platform/platform.h"
#include "tests/kit/testkit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

// Two tests exercise timers from opposite sides of the message loop. In the first, DialogBoxParamA
// owns the loop, and the dialog procedure counts ticks, swaps one timer for the other and ends the
// dialog itself. It reports through the global ticks pointer, which the test aims at a local
// before the dialog opens and clears once it has closed. In the second, the test takes a frame's
// messages by hand, so it can see their order and number.
HINSTANCE const test_instance = GetModuleHandleA(nullptr);

const DialogControl no_controls[1] = {{"static", -1, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, ""}};
const DialogTemplate timer_template{"TIMERDIALOG", 0x90C800C0, 0, 0, 80, 30, "Timer Dialog", "system", 10,
                                    no_controls, 1};

struct Ticks {
    int fast = 0;
    int slow = 0;
    bool fast_killed = false;
    int fast_after_kill = 0;
};
// Dereferenced without a check on each WM_TIMER of either id, so it must point at a live Ticks for
// as long as the dialog can run.
Ticks* ticks = nullptr;
constexpr UINT_PTR fast_id = 7;
constexpr UINT_PTR slow_id = 8;

INT_PTR timer_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        EXPECT_EQ(SetTimer(dialog, fast_id, 20, nullptr), fast_id);
        return 0;
    }
    if (message != WM_TIMER) return 0;
    if (wParam == fast_id) {
        // Tested before the flag is set further down, so the third tick, which does the killing,
        // is not counted as a late one.
        if (ticks->fast_killed) ++ticks->fast_after_kill;
        if (++ticks->fast == 3) {
            EXPECT_TRUE(KillTimer(dialog, fast_id));
            EXPECT_FALSE(KillTimer(dialog, fast_id)) << "killed already";
            ticks->fast_killed = true;
            // The slow timer starts only once the fast one is dead. Its three periods of 40 ms
            // keep the dialog open for about 120 ms, six fast periods in which a surviving fast
            // tick would show up.
            SetTimer(dialog, slow_id, 40, nullptr);
        }
    } else if (wParam == slow_id && ++ticks->slow == 3) {
        // The 9 comes back as the result of DialogBoxParamA, which proves the dialog ended here.
        EndDialog(dialog, 9);
    }
    return 1;
}

TEST(PlatformTimers, ADialogHearsItsTimersThroughItsModalLoopUntilTheyAreKilled)
{
    ASSERT_TRUE(testkit::display_available());
    register_dialog_template(test_instance, &timer_template);
    Ticks seen;
    ticks = &seen;
    EXPECT_EQ(DialogBoxParamA(test_instance, "TIMERDIALOG", nullptr, timer_dialog_proc, 0), 9);
    ticks = nullptr;
    EXPECT_EQ(seen.fast, 3);
    EXPECT_EQ(seen.fast_after_kill, 0);
    EXPECT_EQ(seen.slow, 3);
    EXPECT_EQ(SetTimer(nullptr, 1, 10, nullptr), 0u) << "a timer without a window is not the layer's";
}

std::vector<UINT> frame_messages;

LRESULT frame_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER || message == WM_USER) frame_messages.push_back(message);
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(PlatformTimers, OneWaitsAtMostAfterTheOtherMessagesAndTheTimerGoesWithItsWindow)
{
    ASSERT_TRUE(testkit::display_available());
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = frame_proc;
    window_class.hInstance = test_instance;
    window_class.lpszClassName = "TimerTestFrame";
    ASSERT_TRUE(RegisterClassA(&window_class));
    HWND frame = CreateWindowExA(0, "TimerTestFrame", "Timer Frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                 nullptr, test_instance, nullptr);
    ASSERT_TRUE(frame);
    ASSERT_EQ(SetTimer(frame, 1, 10, nullptr), 1u);
    // busy for twenty of its periods without taking a message
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (std::chrono::steady_clock::now() < end) {
    }
    // Posted only after the timer's periods have run out, so finding it first shows precedence and
    // not mere order of arrival.
    PostMessageA(frame, WM_USER, 0, 0);
    // the display's events (the timer's among them) are handled once, then what waits is taken
    MSG message;
    std::vector<UINT> taken;
    ASSERT_TRUE(testkit::wait_until([&] {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_TIMER || message.message == WM_USER) taken.push_back(message.message);
            DispatchMessageA(&message);
            // Stopping at two leaves any further WM_TIMER in the queue for the filtered drain
            // below, which would raise the count past 2.
            if (taken.size() >= 2) return true;
        }
        return false;
    }));
    ASSERT_GE(taken.size(), 2u);
    EXPECT_EQ(taken[0], WM_USER) << "the posted message before the timer's";
    EXPECT_EQ(taken[1], WM_TIMER);
    while (PeekMessageA(&message, frame, WM_TIMER, WM_TIMER, PM_REMOVE)) taken.push_back(message.message);
    EXPECT_EQ(taken.size(), 2u) << "twenty periods missed make one WM_TIMER, not twenty";

    DestroyWindow(frame);
    EXPECT_FALSE(KillTimer(frame, 1)) << "the timer went with the window";
    testkit::pump_messages();
    UnregisterClassA("TimerTestFrame", test_instance);
}

}  // namespace
