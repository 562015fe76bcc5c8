// SPDX-License-Identifier: MIT
// The window procedure of a bare window for drawing tests and benchmarks: its client area is
// a GL view with the program's rendering context, and client_rect follows its size.
#pragma once

#include "model/scene.h"
#include "platform/platform.h"
#include "render/context.h"

inline LRESULT gl_window_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        create_gl_context(window);
        return 0;
    case WM_SIZE: {
        RECT r;
        GetClientRect(window, &r);
        client_rect = {r.left, r.top, r.right, r.bottom};
        return 0;
    }
    case WM_PAINT: {
        // what a frame shows is the drawing's business, not the paint's
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_CLOSE:
        destroy_gl_context(window);
        DestroyWindow(window);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
