// SPDX-License-Identifier: MIT
// Real input through XTest, as a user's: the pointer, its buttons and the keyboard.
#include "tests/kit/testkit.h"

#include "tests/kit/connection.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

namespace testkit {

namespace {

// XSync waits for the server's answer; False keeps events already queued on this connection.
void flush_input(Display* display)
{
    // the server has the events once this returns
    XSync(display, False);
}

// Returns 0 when no key gives the keysym. Shift is needed when the symbol is on the key's second
// level and not its first: on a US layout 'A' shares the key of 'a', so it sets needs_shift.
KeyCode keycode_of(Display* display, KeySym keysym, bool& needs_shift)
{
    needs_shift = false;
    const KeyCode code = XKeysymToKeycode(display, keysym);
    if (!code) return 0;
    if (XkbKeycodeToKeysym(display, code, 0, 0) != keysym && XkbKeycodeToKeysym(display, code, 0, 1) == keysym)
        needs_shift = true;
    return code;
}

// Takes X keysym names such as "Escape". Shift is not added, so a name for a shifted symbol
// presses the bare key. False means nothing was sent.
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

}  // namespace

void move_pointer(int root_x, int root_y)
{
    Display* display = connection();
    if (!display) return;
    XTestFakeMotionEvent(display, DefaultScreen(display), root_x, root_y, CurrentTime);
    flush_input(display);
}

// x and y count from the window's corner; when its geometry can't be read, the pointer stays where
// it is.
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

// Button events carry no position, so the pointer has to be moved first.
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

// A failed press sends no release.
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
        // Characters before the one without a key have already been typed.
        if (!code) return false;
        // Shift is held for this character alone, so the next one starts with it up.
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
    // Errors come back asynchronously: syncing here brings one in while quiet still exists.
    flush_input(display);
}

// Undoes focus_window: keys go to whichever window is under the pointer.
void focus_follows_pointer()
{
    Display* display = connection();
    if (!display) return;
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    flush_input(display);
}

// Scales template units to the dialog's real size and clicks the control's middle. With a template
// 200 wide shown 400 pixels wide, a control at x 10, width 40, is clicked at (10 + 20) * 2 = 60.
void click_control(XWindow dialog, const DialogControl& control, int template_width, int template_height)
{
    Geometry g;
    if (!window_geometry(dialog, g) || template_width <= 0 || template_height <= 0) return;
    const double scale_x = static_cast<double>(g.width) / template_width;
    const double scale_y = static_cast<double>(g.height) / template_height;
    click(dialog, static_cast<int>((control.x + control.width / 2.0) * scale_x),
          static_cast<int>((control.y + control.height / 2.0) * scale_y));
}

// Moves the pointer just inside the window first, which directs the key there only while focus
// follows the pointer.
void key_in(XWindow window, const std::string& keysym_name)
{
    move_pointer_in(window, 5, 5);
    tap_key(keysym_name);
}

}  // namespace testkit
