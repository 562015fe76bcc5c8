// SPDX-License-Identifier: MIT
// Window classes and frames. A frame is a top-level FLTK window holding the menu strip and
// the GL view that is its client area; its procedure hears of creation, sizes, painting,
// mouse input over the view and the close request as the program expects.
#include "platform/internal.h"

#include <FL/Fl_Menu_Bar.H>

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <list>
#include <string>
#include <vector>

namespace {

constexpr int menu_strip_height = 25;  // pixels

struct WindowClass {
    std::string name;
    WNDCLASSA record;
    ATOM atom;
};

ATOM next_class_atom = 0xC000;  // registered classes count up from the platform's first atom

// a list, so that a record's class name keeps pointing at its own string
std::list<WindowClass>& window_classes()
{
    static std::list<WindowClass> classes;
    return classes;
}

bool is_integer_name(const char* name)
{
    return reinterpret_cast<std::uintptr_t>(name) < 0x10000;
}

const WindowClass* find_class(const char* name)
{
    if (!name || is_integer_name(name)) return nullptr;
    for (const WindowClass& c : window_classes())
        if (strcasecmp(c.name.c_str(), name) == 0) return &c;
    return nullptr;
}

// data: the frame's handle, which finds nothing once the frame is gone
void frame_callback(Fl_Widget*, void* data)
{
    PlatformWindow* window = window_object(static_cast<HWND>(data));
    if (!window || window->destroying) return;
    // Esc and other keys that reach the window itself mean nothing to a frame
    if (Fl::event() == FL_CLOSE) enqueue_message(window->handle, WM_CLOSE, 0, 0);
}

void ignore_callback(Fl_Widget*, void*) {}

// the client size of a frame's view, a dialog's window or a control's widget
void client_size(const PlatformWindow* window, int& width, int& height)
{
    width = height = 0;
    const Fl_Widget* widget = window->kind == WindowKind::frame  ? window->view
                            : window->kind == WindowKind::dialog ? window->top
                                                                 : window->widget;
    if (!widget) return;
    width = widget->w();
    height = widget->h();
}

void report_size(PlatformWindow* window)
{
    int width = 0;
    int height = 0;
    client_size(window, width, height);
    window->reported_width = width;
    window->reported_height = height;
    SendMessageA(window->handle, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
}

// a hidden window has nothing to paint; it is painted once it is shown
bool needs_paint(const PlatformWindow* window)
{
    return window->kind == WindowKind::frame && window->invalid && !window->destroying && window->top->shown() &&
           window->top->visible();
}

// Waits, handling the display's events, until the server has exposed the frame's client area
// for the first time: what is drawn before then is lost, and the expose would ask for the
// same frame again. A window manager that never maps the window costs a few seconds, no more.
void wait_for_first_expose(PlatformWindow* window)
{
    using clock = std::chrono::steady_clock;
    const clock::time_point give_up = clock::now() + std::chrono::seconds(5);
    while (clock::now() < give_up) {
        if (!window_alive(window) || window->destroying || !window->view->shown()) return;
        const Fl_X* x = Fl_X::i(window->view);
        if (!x || !x->wait_for_expose) return;
        Fl::wait(0.05);  // seconds at most
    }
}

}  // namespace

// ---- shared within the layer ----

void request_paint(PlatformWindow* window)
{
    if (!window_alive(window) || window->kind != WindowKind::frame || window->destroying) return;
    window->invalid = true;
}

PlatformWindow* frame_to_paint(HWND filter)
{
    for (PlatformWindow* window : live_windows())
        if (needs_paint(window) && (!filter || window->handle == filter)) return window;
    return nullptr;
}

std::vector<HWND> invalid_frames()
{
    std::vector<HWND> frames;
    for (PlatformWindow* window : live_windows())
        if (needs_paint(window)) frames.push_back(window->handle);
    return frames;
}

void report_size_changes()
{
    // a copy: a window procedure may create or destroy windows while it hears of its size
    const std::vector<PlatformWindow*> windows = live_windows();
    for (PlatformWindow* window : windows) {
        if (!window_alive(window) || window->kind != WindowKind::frame || window->destroying) continue;
        int width = 0;
        int height = 0;
        client_size(window, width, height);
        if (width != window->reported_width || height != window->reported_height) report_size(window);
    }
}

void layout_frame(PlatformWindow* window)
{
    Fl_Window* top = window->top;
    const bool has_menu = window->menu_bar->size() > 1;  // the terminating item counts
    const int strip = has_menu ? menu_strip_height : 0;
    if (has_menu) window->menu_bar->show();
    else window->menu_bar->hide();
    window->menu_bar->resize(0, 0, top->w(), strip);
    window->view->resize(0, strip, top->w(), std::max(0, top->h() - strip));
    // Fl_Group remembers the children's places for the next proportional resize
    top->init_sizes();
}

std::string literal_label(const char* text)
{
    std::string label;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '@') label += '@';
        label += *p;
    }
    return label;
}

void destroy_window_now(PlatformWindow* window)
{
    window->destroying = true;
    SendMessageA(window->handle, WM_DESTROY, 0, 0);
    for (PlatformWindow* control : window->controls) {
        if (control->widget) control->widget->callback(ignore_callback, nullptr);
        discard_messages(control->handle);
        unregister_window(control);
        delete control;
    }
    window->controls.clear();
    discard_messages(window->handle);
    if (window->kind == WindowKind::frame) detach_menus(window);
    release_device_context(window->dc);
    unregister_window(window);
    if (window->view) window->view->owner = nullptr;
    if (window->top) {
        window->top->callback(ignore_callback, nullptr);
        window->top->hide();
        // the window may be in the middle of handling the event that led here
        Fl::delete_widget(window->top);
    }
    delete window;
    // the window leaves the screen now, not when the display is next pumped
    if (fl_display) XFlush(fl_display);
}


ATOM RegisterClassA(const WNDCLASSA* window_class)
{
    if (!window_class || !window_class->lpfnWndProc || !window_class->lpszClassName) return 0;
    if (is_integer_name(window_class->lpszClassName) || !*window_class->lpszClassName) return 0;
    if (find_class(window_class->lpszClassName)) return 0;
    auto& classes = window_classes();
    classes.push_back({window_class->lpszClassName, *window_class, next_class_atom++});
    classes.back().record.lpszClassName = classes.back().name.c_str();
    return classes.back().atom;
}

BOOL UnregisterClassA(const char* class_name, HINSTANCE)
{
    const WindowClass* window_class = find_class(class_name);
    if (!window_class) return FALSE;
    for (const PlatformWindow* window : live_windows())
        if (window->window_class == window_class) return FALSE;  // still in use
    window_classes().remove_if([&](const WindowClass& c) { return &c == window_class; });
    return TRUE;
}

HWND CreateWindowExA(DWORD ex_style, const char* class_name, const char* title, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* create_param)
{
    const WindowClass* window_class = find_class(class_name);
    // only top-level windows: the program makes no child windows of its own
    if (!window_class || (style & WS_CHILD)) return nullptr;
    // The client area is a GL view: without a display, or with one that has no OpenGL, there
    // is no window to make, and the user is to hear why.
    const char* display_name = XDisplayName(nullptr);
    if (!open_display()) {
        note_window_failure(display_name && *display_name ? std::string("cannot open the display ") + display_name
                                                          : "cannot open a display: DISPLAY is not set");
        return nullptr;
    }
    if (!gl_available()) {
        note_window_failure(std::string("the display ") + DisplayString(fl_display) + " has no OpenGL (GLX)");
        return nullptr;
    }

    const int screen_width = Fl::w();
    const int screen_height = Fl::h();
    if (width == CW_USEDEFAULT) {
        width = std::min(screen_width * 2 / 3, 1280);
        height = std::min(screen_height * 2 / 3, 900);
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (x == CW_USEDEFAULT) {
        x = std::max(0, (screen_width - width) / 2);
        y = std::max(0, (screen_height - height) / 2);
    }

    auto* window = new PlatformWindow;
    window->kind = WindowKind::frame;
    window->procedure = window_class->record.lpfnWndProc;
    window->window_class = window_class;
    window->dc.window = window;
    const HWND handle = register_window(window);

    Fl_Group::current(nullptr);  // a top-level window, whatever group is being built
    auto* top = new Fl_Window(x, y, width, height);
    top->copy_label(title ? title : "");
    // Docks and task bars match a window to its desktop entry by its X class, which FLTK makes
    // of this name ("varnolt", "Varnolt"): the program's own, whatever the class is called.
    const std::string x_class = program_name();
    top->xclass(x_class.empty() ? window_class->name.c_str() : x_class.c_str());
    if (const Fl_RGB_Image* icon = icon_image(window_class->record.hIcon)) top->icon(icon);
    top->callback(frame_callback, handle);
    window->menu_bar = new Fl_Menu_Bar(0, 0, width, menu_strip_height);
    window->menu_bar->user_data(handle);
    window->view = new ClientView(0, 0, width, height);
    window->view->owner = window;
    top->end();
    top->resizable(window->view);
    window->top = top;
    layout_frame(window);
    if (menu) SetMenu(handle, menu);

    CREATESTRUCTA create{};
    create.lpCreateParams = create_param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cy = height;
    create.cx = width;
    create.y = y;
    create.x = x;
    create.style = static_cast<LONG>(style);
    create.lpszName = title;
    create.lpszClass = class_name;
    create.dwExStyle = ex_style;
    const LRESULT created = SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create));
    if (!window_object(handle)) return nullptr;  // it destroyed itself while being created
    if (created == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    report_size(window);
    if (!window_object(handle)) return nullptr;
    if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
    return handle;
}

BOOL ShowWindow(HWND handle, int show_command)
{
    PlatformWindow* window = window_object(handle);
    if (!window || window->destroying) return FALSE;
    if (window->kind == WindowKind::control) {
        const bool was_visible = window->widget->visible();
        if (show_command == SW_HIDE) window->widget->hide();
        else window->widget->show();
        return was_visible ? TRUE : FALSE;
    }
    const bool was_visible = window->top->shown() && window->top->visible();
    if (show_command == SW_HIDE) {
        window->top->hide();
    } else {
        window->top->show();
        if (!was_visible && window->kind == WindowKind::frame) {
            request_paint(window);
            wait_for_first_expose(window);
        }
    }
    XFlush(fl_display);
    return was_visible ? TRUE : FALSE;
}

BOOL IsWindow(HWND handle)
{
    return window_object(handle) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND handle)
{
    const PlatformWindow* window = window_object(handle);
    if (!window) return FALSE;
    if (window->kind == WindowKind::control) return window->widget->visible() ? TRUE : FALSE;
    return window->top->shown() && window->top->visible() ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND handle)
{
    const PlatformWindow* window = window_object(handle);
    if (!window) return FALSE;
    if (window->kind == WindowKind::frame && window->invalid && window->top->shown())
        SendMessageA(handle, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL DestroyWindow(HWND handle)
{
    PlatformWindow* window = window_object(handle);
    if (!window || window->destroying) return FALSE;
    // controls go with their dialog
    if (window->kind == WindowKind::control) return FALSE;
    if (window->kind == WindowKind::dialog && window->in_modal_loop) {
        // DialogBoxParamA still holds the window: end its loop, which then destroys it
        EndDialog(handle, 0);
        return TRUE;
    }
    destroy_window_now(window);
    return TRUE;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM)
{
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT: {
        // validates the window, or WM_PAINT would keep coming
        PAINTSTRUCT paint;
        if (BeginPaint(window, &paint)) EndPaint(window, &paint);
        return 0;
    }
    default:
        return 0;
    }
}

BOOL GetClientRect(HWND handle, RECT* rect)
{
    const PlatformWindow* window = window_object(handle);
    if (!window || !rect) return FALSE;
    int width = 0;
    int height = 0;
    client_size(window, width, height);
    *rect = RECT{0, 0, width, height};
    return TRUE;
}

BOOL InvalidateRect(HWND handle, const RECT*, BOOL)
{
    if (!handle) {
        // every window, as the platform does for a null handle
        for (PlatformWindow* each : live_windows()) request_paint(each);
        return TRUE;
    }
    PlatformWindow* window = window_object(handle);
    if (!window) return FALSE;
    request_paint(window);
    return TRUE;
}

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint)
{
    PlatformWindow* window = window_object(handle);
    if (!window || !paint) return nullptr;
    *paint = PAINTSTRUCT{};
    paint->hdc = &window->dc;
    paint->fErase = FALSE;
    int width = 0;
    int height = 0;
    client_size(window, width, height);
    paint->rcPaint = RECT{0, 0, width, height};
    window->invalid = false;
    return paint->hdc;
}

BOOL EndPaint(HWND handle, const PAINTSTRUCT*)
{
    return window_object(handle) ? TRUE : FALSE;
}
