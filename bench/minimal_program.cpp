// SPDX-License-Identifier: MIT
// The whole-program benchmark's baseline for memory: the least a program of this platform holds
// to show frames of OpenGL. One window with a rendering context made through the platform layer,
// cleared and swapped as fast as it goes until it is closed; then its peak resident memory, in
// the viewer's words ("minimal-stats peak_rss_kb=N" on standard error).
//
// usage: minimal_program   (needs DISPLAY)
#include <GL/gl.h>
#include <sys/resource.h>

#include <cstdio>

#include "bench/minimal_context.h"
#include "platform/platform.h"

namespace {

HGLRC context = nullptr;  // current until the window is closed

LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_CLOSE:
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
        context = nullptr;
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

int main()
{
    WNDCLASSA c{};
    c.lpfnWndProc = procedure;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = "MinimalProgram";
    if (!RegisterClassA(&c)) return 1;
    HWND window = CreateWindowExA(0, "MinimalProgram", "Minimal GL program", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window) return 1;
    HDC dc = nullptr;
    if (!make_minimal_context(window, dc, context)) return 1;
    ShowWindow(window, SW_SHOW);
    for (;;) {
        MSG message;
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) break;
            DispatchMessageA(&message);
            continue;
        }
        if (!context) continue;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SwapBuffers(dc);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "minimal-stats peak_rss_kb=%ld\n", usage.ru_maxrss);
    return 0;
}
