// SPDX-License-Identifier: MIT
// Waiting for conditions, and pumping an in-process test's own messages meanwhile.
#include "tests/kit/testkit.h"

#include "platform/test_seam.h"

#include <chrono>
#include <thread>

namespace testkit {

namespace {

// a short poll interval keeps a waiting test from hogging a processor
constexpr auto poll_interval = std::chrono::milliseconds(5);

}  // namespace

bool wait_until(const std::function<bool()>& condition, const std::function<void()>& pump, double timeout_seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (pump) pump();
        std::this_thread::sleep_for(poll_interval);
    }
}

bool pump_messages()
{
    bool running = true;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            running = false;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return running;
}

void sync_display()
{
    test_seam::sync_layer_display();
}

}  // namespace testkit
