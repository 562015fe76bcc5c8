// SPDX-License-Identifier: MIT
// Where a top-level window stands on the screen and whether it is minimised, and how large the
// desktop is, for a program that remembers its window's place from one run to the next. The rectangle is the one
// CreateWindowExA's place and size give, so that a window made from it stands where it was.
#include "platform/internal.h"

BOOL GetWindowRect(HWND handle, RECT* rect)
{
    const PlatformWindow* window = window_object(handle);
    if (!window || !rect) return FALSE;
    const Fl_Widget* widget = window->kind == WindowKind::control ? window->widget : window->top;
    if (!widget) return FALSE;
    int x = widget->x();
    int y = widget->y();
    // a control's place is its dialog's and its own within it
    if (window->kind == WindowKind::control && window->parent && window->parent->top) {
        x += window->parent->top->x();
        y += window->parent->top->y();
    }
    *rect = RECT{x, y, x + widget->w(), y + widget->h()};
    return TRUE;
}

int GetSystemMetrics(int index)
{
    if (!open_display()) return 0;
    // the X screen holds every monitor of the desktop
    switch (index) {
    case SM_XVIRTUALSCREEN: return Fl::x();
    case SM_YVIRTUALSCREEN: return Fl::y();
    case SM_CXVIRTUALSCREEN: return Fl::w();
    case SM_CYVIRTUALSCREEN: return Fl::h();
    default: return 0;
    }
}

BOOL IsIconic(HWND handle)
{
    const PlatformWindow* window = window_object(handle);
    if (!window || window->kind == WindowKind::control || !window->top) return FALSE;
    // FLTK keeps a minimised window shown but not visible
    return window->top->shown() && !window->top->visible() ? TRUE : FALSE;
}
