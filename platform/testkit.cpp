// The GUI test kit on Xlib and XTest, with a connection of its own per thread.
#include "platform/testkit.h"

#include "platform/internal.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace testkit {

namespace {

// a short poll interval keeps a waiting test from hogging a processor
constexpr auto poll_interval = std::chrono::milliseconds(5);
constexpr int search_depth = 3;  // root, a window manager's frame, the client window

struct Connection {
    Display* display = nullptr;
    Connection() { display = connect_display(); }
    ~Connection()
    {
        if (display) XCloseDisplay(display);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

Display* connection()
{
    thread_local Connection own;
    return own.display;
}

std::string property_text(Display* display, Window window, Atom property, Atom type)
{
    Atom actual_type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual_type, &format, &count,
                           &remaining, &data) == Success &&
        data) {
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
    if (title.empty()) title = property_text(display, window, XA_WM_NAME, AnyPropertyType);
    return title;
}

bool viewable(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

int ignore_errors(Display*, XErrorEvent*)
{
    return 0;
}

// Windows can vanish between listing and asking about them: errors from the server are
// answers here, not reasons to end the test.
class QuietErrors {
public:
    explicit QuietErrors(Display* display) : display_(display) { XSync(display_, False); previous_ = XSetErrorHandler(ignore_errors); }
    ~QuietErrors()
    {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*);
};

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
    for (unsigned i = count; i-- > 0 && !found && depth > 1;) found = search(display, children[i], title, depth - 1);
    if (children) XFree(children);
    return found;
}

Window find_now(const std::string& title)
{
    Display* display = connection();
    if (!display) return 0;
    QuietErrors quiet(display);
    return search(display, DefaultRootWindow(display), title, search_depth);
}

void flush_input(Display* display)
{
    // the server has the events once this returns
    XSync(display, False);
}

KeyCode keycode_of(Display* display, KeySym keysym, bool& needs_shift)
{
    needs_shift = false;
    const KeyCode code = XKeysymToKeycode(display, keysym);
    if (!code) return 0;
    if (XkbKeycodeToKeysym(display, code, 0, 0) != keysym && XkbKeycodeToKeysym(display, code, 0, 1) == keysym)
        needs_shift = true;
    return code;
}

bool send_key(const std::string& keysym_name, bool down)
{
    Display* display = connection();
    if (!display) return false;
    const KeySym keysym = XStringToKeysym(keysym_name.c_str());
    if (keysym == NoSymbol) return false;
    const KeyCode code = XKeysymToKeycode(display, keysym);
    if (!code) return false;
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    flush_input(display);
    return true;
}

int mask_shift(unsigned long mask)
{
    return mask ? __builtin_ctzl(mask) : 0;
}

std::uint8_t channel(unsigned long pixel, unsigned long mask)
{
    if (!mask) return 0;
    const unsigned long value = (pixel & mask) >> mask_shift(mask);
    const unsigned long top = mask >> mask_shift(mask);
    return static_cast<std::uint8_t>(value * 255 / top);
}

}  // namespace

Pixel Image::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

bool display_available()
{
    return connection() != nullptr;
}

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
    if (fl_display) XSync(fl_display, False);
}

XWindow find_window(const std::string& title, double timeout_seconds, const std::function<void()>& pump)
{
    Window found = 0;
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
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child)) return false;
    geometry = Geometry{x, y, attributes.width, attributes.height};
    return true;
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
    for (unsigned i = 0; i < count; ++i)
        if (viewable(display, children[i])) shown.push_back(children[i]);
    if (children) XFree(children);
    return shown;
}

void move_pointer(int root_x, int root_y)
{
    Display* display = connection();
    if (!display) return;
    XTestFakeMotionEvent(display, DefaultScreen(display), root_x, root_y, CurrentTime);
    flush_input(display);
}

void move_pointer_in(XWindow window, int x, int y)
{
    Geometry geometry;
    if (window_geometry(window, geometry)) move_pointer(geometry.x + x, geometry.y + y);
}

void press_button(int button)
{
    Display* display = connection();
    if (!display) return;
    XTestFakeButtonEvent(display, static_cast<unsigned>(button), True, CurrentTime);
    flush_input(display);
}

void release_button(int button)
{
    Display* display = connection();
    if (!display) return;
    XTestFakeButtonEvent(display, static_cast<unsigned>(button), False, CurrentTime);
    flush_input(display);
}

void click(XWindow window, int x, int y, int button)
{
    move_pointer_in(window, x, y);
    press_button(button);
    release_button(button);
}

bool key_down(const std::string& keysym_name)
{
    return send_key(keysym_name, true);
}

bool key_up(const std::string& keysym_name)
{
    return send_key(keysym_name, false);
}

bool tap_key(const std::string& keysym_name)
{
    return key_down(keysym_name) && key_up(keysym_name);
}

bool type_text(const std::string& text)
{
    Display* display = connection();
    if (!display) return false;
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // printable Latin-1 keysyms are the characters' own codes
        const KeySym keysym = c == '\n' ? XK_Return : static_cast<KeySym>(u);
        bool needs_shift = false;
        const KeyCode code = keycode_of(display, keysym, needs_shift);
        if (!code) return false;
        if (needs_shift) XTestFakeKeyEvent(display, shift, True, CurrentTime);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        if (needs_shift) XTestFakeKeyEvent(display, shift, False, CurrentTime);
        flush_input(display);
    }
    return true;
}

void focus_window(XWindow window)
{
    Display* display = connection();
    if (!display || !window) return;
    QuietErrors quiet(display);
    // once the window is gone the keyboard follows the pointer again, as on a fresh server
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    flush_input(display);
}

void focus_follows_pointer()
{
    Display* display = connection();
    if (!display) return;
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    flush_input(display);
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
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    return sent != 0;
}

void resize_window(XWindow window, int width, int height)
{
    Display* display = connection();
    if (!display || !window) return;
    QuietErrors quiet(display);
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

namespace {

// the part of a window from (x, y), width by height pixels, as the screen shows it
bool read_pixels(Display* display, XWindow window, const XWindowAttributes& attributes, int x0, int y0, int width,
                 int height, Image& image)
{
    XImage* pixels = XGetImage(display, window, x0, y0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                               AllPlanes, ZPixmap);
    if (!pixels) return false;
    const Visual* visual = attributes.visual;
    image.width = width;
    image.height = height;
    image.rgb.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3, 0);
    std::size_t i = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned long pixel = XGetPixel(pixels, x, y);
            image.rgb[i++] = channel(pixel, visual->red_mask);
            image.rgb[i++] = channel(pixel, visual->green_mask);
            image.rgb[i++] = channel(pixel, visual->blue_mask);
        }
    }
    XDestroyImage(pixels);
    return true;
}

}  // namespace

bool read_window(XWindow window, Image& image)
{
    Display* display = connection();
    if (!display || !window) return false;
    QuietErrors quiet(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
    return read_pixels(display, window, attributes, 0, 0, attributes.width, attributes.height, image);
}

bool read_screen(const Geometry& area, Image& image)
{
    Display* display = connection();
    if (!display) return false;
    QuietErrors quiet(display);
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, root, &attributes)) return false;
    const int x0 = std::max(area.x, 0);
    const int y0 = std::max(area.y, 0);
    const int x1 = std::min(area.x + area.width, attributes.width);
    const int y1 = std::min(area.y + area.height, attributes.height);
    if (x1 <= x0 || y1 <= y0) return false;
    return read_pixels(display, root, attributes, x0, y0, x1 - x0, y1 - y0, image);
}

std::vector<std::pair<int, int>> menu_labels(XWindow frame)
{
    constexpr int strip_height = 25;  // pixels
    Image image;
    std::vector<std::pair<int, int>> runs;
    if (!read_window(frame, image)) return runs;
    int start = -1;
    int last_dark = -100;
    // the strip's own edges are dark too
    for (int x = 4; x < image.width - 4; ++x) {
        bool dark = false;
        for (int y = 4; y < strip_height - 4 && !dark; ++y) {
            const Pixel p = image.at(x, y);
            dark = p.r + p.g + p.b < 200;
        }
        if (!dark) continue;
        // letters of one label are a few pixels apart at most
        if (x - last_dark > 8) {
            if (start >= 0) runs.push_back({start, last_dark});
            start = x;
        }
        last_dark = x;
    }
    if (start >= 0) runs.push_back({start, last_dark});
    return runs;
}

void click_control(XWindow dialog, const DialogControl& control, int template_width, int template_height)
{
    Geometry g;
    if (!window_geometry(dialog, g) || template_width <= 0 || template_height <= 0) return;
    const double scale_x = static_cast<double>(g.width) / template_width;
    const double scale_y = static_cast<double>(g.height) / template_height;
    click(dialog, static_cast<int>((control.x + control.width / 2.0) * scale_x),
          static_cast<int>((control.y + control.height / 2.0) * scale_y));
}

void key_in(XWindow window, const std::string& keysym_name)
{
    move_pointer_in(window, 5, 5);
    tap_key(keysym_name);
}

UserThread::UserThread(std::function<void(UserThread&)> script, std::vector<std::string> leftovers)
    : leftovers_(std::move(leftovers)), thread_([this, script] {
          script(*this);
          close_leftovers();
      })
{
}

UserThread::~UserThread()
{
    if (thread_.joinable()) thread_.join();
}

std::vector<std::string> UserThread::failures()
{
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    return failures_;
}

void UserThread::fail(const std::string& why)
{
    std::lock_guard<std::mutex> lock(mutex_);
    failures_.push_back(why);
}

XWindow UserThread::window(const std::string& title)
{
    const XWindow found = find_window(title);
    if (!found) fail("no window titled " + title);
    return found;
}

bool UserThread::gone(const std::string& title)
{
    const bool went = wait_until([&] { return !window_shown(title); });
    if (!went) fail(title + " is still shown");
    return went;
}

bool UserThread::await(const std::function<bool()>& condition, const std::string& what)
{
    const bool held = wait_until(condition);
    if (!held) fail("timed out waiting for " + what);
    return held;
}

void UserThread::close_leftovers()
{
    wait_until([this] {
        bool any = false;
        for (const std::string& title : leftovers_) {
            if (const XWindow w = find_now(title)) {
                any = true;
                request_close(w);
            }
        }
        return !any;
    });
}

XWindow window_id(HWND handle)
{
    const PlatformWindow* window = window_object(handle);
    if (!window || !window->top) return 0;
    return fl_xid(window->top);
}

XWindow client_window_id(HWND handle)
{
    const PlatformWindow* window = window_object(handle);
    if (!window || !window->view) return 0;
    return fl_xid(window->view);
}

}  // namespace testkit
