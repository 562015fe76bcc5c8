// SPDX-License-Identifier: MIT
// Finding the windows of the X display, asking about them and asking things of them as a window
// manager would, over a connection of each thread's own.
#include "tests/kit/testkit.h"

#include "platform/test_seam.h"
#include "tests/kit/connection.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace testkit {

namespace {

constexpr int search_depth = 3;  // root, a window manager's frame, the client window

// Owns one display connection and closes it once; a copy would close it a second time.
struct Connection {
    Display* display = nullptr;
    Connection() { display = test_seam::connect_display(); }
    ~Connection()
    {
        if (display) XCloseDisplay(display);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

std::string property_text(Display* display, Window window, Atom property, Atom type)
{
    Atom actual_type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::string text;
    // The length counts 32-bit units, so at most 4096 bytes of the text are read and a longer
    // title is cut.
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual_type, &format, &count,
                           &remaining, &data) == Success &&
        data) {
        // For a property of another type than the one asked for, Xlib reports success with a count
        // of 0, so the text stays empty.
        if (actual_type != None && format == 8) text.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return text;
}

std::string title_of(Display* display, Window window)
{
    const Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    std::string title = property_text(display, window, net_name, utf8);
    // Older clients set only WM_NAME, whose type varies, hence AnyPropertyType.
    if (title.empty()) title = property_text(display, window, XA_WM_NAME, AnyPropertyType);
    return title;
}

// False as well for a window that is gone, since the attributes request then fails.
bool viewable(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Xlib's default handler ends the process on an error. Returning from this one lets the failed
// call report through its own result.
int ignore_errors(Display*, XErrorEvent*)
{
    return 0;
}

Window search(Display* display, Window parent, const std::string& title, int depth)
{
    Window root = 0;
    Window parent_of = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &parent_of, &children, &count)) return 0;
    Window found = 0;
    // the topmost first: the last child is on top
    for (unsigned i = count; i-- > 0 && !found;) {
        if (viewable(display, children[i]) && title_of(display, children[i]) == title) found = children[i];
    }
    // Descends only after the whole level has been looked at, so a match nearer the root wins over
    // a deeper one. Starting with depth 3, the search reaches windows one, two and three levels
    // below parent.
    for (unsigned i = count; i-- > 0 && !found && depth > 1;) found = search(display, children[i], title, depth - 1);
    if (children) XFree(children);
    return found;
}

}  // namespace

Display* connection()
{
    // Opened at the thread's first call and closed when the thread ends. A failed opening is not
    // tried again: that thread keeps getting null.
    thread_local Connection own;
    return own.display;
}

QuietErrors::QuietErrors(Display* display) : display_(display)
{
    // Errors from requests made earlier are brought in first, so that they still reach the
    // previous handler.
    XSync(display_, False);
    previous_ = XSetErrorHandler(ignore_errors);
}

QuietErrors::~QuietErrors()
{
    // Requests without a reply, such as XResizeWindow, report their errors late. This round trip
    // collects them while ignore_errors is still installed.
    XSync(display_, False);
    XSetErrorHandler(previous_);
}

// A single look without waiting; find_window and close_leftovers repeat it through wait_until.
Window find_now(const std::string& title)
{
    Display* display = connection();
    if (!display) return 0;
    QuietErrors quiet(display);
    return search(display, DefaultRootWindow(display), title, search_depth);
}

bool display_available()
{
    return connection() != nullptr;
}

XWindow find_window(const std::string& title, double timeout_seconds, const std::function<void()>& pump)
{
    Window found = 0;
    // The condition stores what it finds, so after a time-out found holds the 0 of the last poll.
    wait_until([&] { return (found = find_now(title)) != 0; }, pump, timeout_seconds);
    return found;
}

bool window_shown(const std::string& title)
{
    return find_now(title) != 0;
}

bool window_shown(XWindow window)
{
    Display* display = connection();
    if (!display || !window) return false;
    QuietErrors quiet(display);
    return viewable(display, window);
}

bool window_geometry(XWindow window, Geometry& geometry)
{
    Display* display = connection();
    if (!display || !window) return false;
    QuietErrors quiet(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    Window child = 0;
    int x = 0;
    int y = 0;
    // The x and y in the attributes are relative to the parent, which may be a window manager's
    // frame. Translating the window's own (0, 0) gives root coordinates: a window at (4, 20) in a
    // frame at (100, 50) is at (104, 70).
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child)) return false;
    geometry = Geometry{x, y, attributes.width, attributes.height};
    return true;
}

bool window_class(XWindow window, std::string& instance, std::string& class_name)
{
    Display* display = connection();
    if (!display || !window) return false;
    QuietErrors quiet(display);
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint)) return false;
    // The strings belong to this call once Xlib has handed them over, so they are copied and then
    // freed one by one.
    instance = hint.res_name ? hint.res_name : "";
    class_name = hint.res_class ? hint.res_class : "";
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return true;
}

bool window_icon(XWindow window, Image& icon, std::vector<std::uint8_t>& alpha)
{
    Display* display = connection();
    if (!display || !window) return false;
    QuietErrors quiet(display);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // width, height, then width x height ARGB pixels, each in a long as Xlib hands 32-bit items
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) != Success ||
        !data)
        return false;
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    bool read = false;
    if (format == 32 && count >= 2) {
        const unsigned long width = items[0];
        const unsigned long height = items[1];
        // A 16 by 16 icon needs 256 pixels after the two sizes, so count must be at least 258. The
        // check for count >= 2 above keeps the subtraction from wrapping around.
        if (width > 0 && height > 0 && width * height <= count - 2) {
            icon.width = static_cast<int>(width);
            icon.height = static_cast<int>(height);
            icon.rgb.clear();
            alpha.clear();
            for (unsigned long i = 0; i < width * height; ++i) {
                // 0xff336699 splits into red 0x33, green 0x66, blue 0x99 and alpha 0xff; each cast
                // keeps only the low 8 bits.
                const unsigned long argb = items[2 + i];
                icon.rgb.insert(icon.rgb.end(), {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                                                 static_cast<std::uint8_t>(argb)});
                alpha.push_back(static_cast<std::uint8_t>(argb >> 24));
            }
            read = true;
        }
    }
    // Reached for a malformed property too, which leaves icon and alpha as they were.
    XFree(data);
    return read;
}

std::vector<XWindow> shown_children(XWindow window)
{
    std::vector<XWindow> shown;
    Display* display = connection();
    if (!display || !window) return shown;
    QuietErrors quiet(display);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return shown;
    // XQueryTree lists children from the bottom of the stack up, and the result keeps that order.
    for (unsigned i = 0; i < count; ++i)
        if (viewable(display, children[i])) shown.push_back(children[i]);
    if (children) XFree(children);
    return shown;
}

bool request_close(XWindow window)
{
    Display* display = connection();
    if (!display || !window) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    QuietErrors quiet(display);
    // With no event mask the event goes to the client that created the window. A nonzero status
    // says only that it was sent; the program may take its time or refuse, so callers wait for the
    // window to go.
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    return sent != 0;
}

void resize_window(XWindow window, int width, int height)
{
    Display* display = connection();
    if (!display || !window) return;
    QuietErrors quiet(display);
    // There is no reply to wait for: the sync in quiet's destructor sends the request out and
    // absorbs the error if the window is gone.
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

XWindow window_id(HWND handle)
{
    return test_seam::top_level_window(handle);
}

XWindow client_window_id(HWND handle)
{
    return test_seam::client_window(handle);
}

}  // namespace testkit
