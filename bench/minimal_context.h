// SPDX-License-Identifier: MIT
// The rendering context of the bench's minimal programs, made as the viewer makes its own: a
// double-buffered RGBA window of 24 colour bits and a 32-bit depth buffer.
#pragma once

#include "platform/platform.h"

// Sets the window's pixel format and makes a context current on it; false where either fails.
inline bool make_minimal_context(HWND window, HDC& dc, HGLRC& context)
{
    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 24;
    request.cDepthBits = 32;
    dc = GetDC(window);
    const int format = ChoosePixelFormat(dc, &request);
    if (format == 0 || !SetPixelFormat(dc, format, &request)) return false;
    context = wglCreateContext(dc);
    return context && wglMakeCurrent(dc, context);
}
