// SPDX-License-Identifier: MIT
// Handles and the live windows they name: a handle is a number given once, never an address,
// so that a dead window's handle finds nothing whatever is made after it.
#include "platform/internal.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Handles count up from here and are never given twice. They are even, so none is the -1
// that message filters use for "no window".
std::uintptr_t next_handle = 0x10000;

}  // namespace

std::vector<PlatformWindow*>& live_windows()
{
    static std::vector<PlatformWindow*> windows;
    return windows;
}

HWND register_window(PlatformWindow* window)
{
    window->handle = reinterpret_cast<HWND>(next_handle);
    next_handle += 2;
    live_windows().push_back(window);
    return window->handle;
}

PlatformWindow* window_object(HWND handle)
{
    if (!handle) return nullptr;
    for (PlatformWindow* window : live_windows())
        if (window->handle == handle) return window;
    return nullptr;
}

bool window_alive(const PlatformWindow* window)
{
    if (!window) return false;
    const auto& windows = live_windows();
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

PlatformWindow* window_of_dc(HDC dc)
{
    if (!dc) return nullptr;
    for (PlatformWindow* window : live_windows())
        if (&window->dc == dc) return window;
    return nullptr;
}

PlatformWindow* frame_of_view(Window view)
{
    for (PlatformWindow* window : live_windows())
        if (window->kind == WindowKind::frame && window->view && window->view->shown() && fl_xid(window->view) == view)
            return window;
    return nullptr;
}

void unregister_window(PlatformWindow* window)
{
    auto& windows = live_windows();
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}
