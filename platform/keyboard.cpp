// SPDX-License-Identifier: MIT
// Key state of the arrow keys from the X server's global keyboard state, whichever window
// has the focus. A press between two queries is caught from the server's raw key events,
// heard on a connection of our own so that FLTK's event handling never sees them.
#include "platform/internal.h"

#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <array>
#include <chrono>

namespace {

KeyStateSource key_state_source = nullptr;

struct WatchedKey {
    int virtual_key;
    KeySym keysym;
};
constexpr std::array<WatchedKey, 4> watched_keys{{
    {VK_LEFT, XK_Left},
    {VK_RIGHT, XK_Right},
    {VK_UP, XK_Up},
    {VK_DOWN, XK_Down},
}};

std::array<bool, watched_keys.size()> pressed_since_query{};

struct RawKeyWatch {
    bool tried = false;
    Display* display = nullptr;
    int opcode = 0;
} raw_watch;

int watched_index(int virtual_key)
{
    for (std::size_t i = 0; i < watched_keys.size(); ++i)
        if (watched_keys[i].virtual_key == virtual_key) return static_cast<int>(i);
    return -1;
}

void open_raw_watch()
{
    raw_watch.tried = true;
    Display* display = XOpenDisplay(DisplayString(fl_display));
    if (!display) return;
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 0;
    if (!XQueryExtension(display, "XInputExtension", &raw_watch.opcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success) {
        XCloseDisplay(display);
        return;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XSync(display, False);
    raw_watch.display = display;
}

void note_raw_presses()
{
    if (!raw_watch.tried) open_raw_watch();
    Display* display = raw_watch.display;
    if (!display) return;
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        XGenericEventCookie& cookie = event.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != raw_watch.opcode) continue;
        if (!XGetEventData(display, &cookie)) continue;
        if (cookie.evtype == XI_RawKeyPress) {
            const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
            for (std::size_t i = 0; i < watched_keys.size(); ++i)
                if (XKeysymToKeycode(fl_display, watched_keys[i].keysym) == raw->detail) pressed_since_query[i] = true;
        }
        XFreeEventData(display, &cookie);
    }
}

// The program asks for four keys in a row on every pass of its loop: one trip to the server
// answers them all. Older than this, the state is asked for again.
constexpr auto keymap_lifetime = std::chrono::milliseconds(2);

const char* current_keymap()
{
    static char keys[32];
    static std::chrono::steady_clock::time_point asked{};
    const auto now = std::chrono::steady_clock::now();
    if (asked == std::chrono::steady_clock::time_point{} || now - asked > keymap_lifetime) {
        XQueryKeymap(fl_display, keys);
        asked = now;
    }
    return keys;
}

}  // namespace

SHORT GetAsyncKeyState(int virtual_key)
{
    if (key_state_source) return key_state_source(virtual_key);
    const int index = watched_index(virtual_key);
    if (index < 0 || !open_display()) return 0;
    note_raw_presses();
    const KeyCode code = XKeysymToKeycode(fl_display, watched_keys[static_cast<std::size_t>(index)].keysym);
    if (!code) return 0;
    const char* keys = current_keymap();
    const bool down = (keys[code / 8] >> (code % 8)) & 1;
    const bool pressed = pressed_since_query[static_cast<std::size_t>(index)];
    pressed_since_query[static_cast<std::size_t>(index)] = false;
    unsigned result = 0;
    if (down) result |= 0x8000u;
    if (pressed) result |= 0x0001u;
    return static_cast<SHORT>(result);
}

void set_key_state_source(KeyStateSource source)
{
    key_state_source = source;
}
