// SPDX-License-Identifier: MIT
// A kit for GUI tests against a real X server: find windows by title, send real input
// through XTest, ask a window to close as a window manager would, read a window's pixels,
// save them as PNG, and wait for conditions. Tests include this instead of X11 headers.
//
// Each thread gets its own connection to the server (DISPLAY), so a test can drive a window
// from a second thread while its main thread sits in a modal loop, and a test can as well
// drive another process (the real program) from outside.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testkit {

using XWindow = unsigned long;  // an X window id; 0 is none

// how long a GUI test waits for anything before it gives up, seconds; generous, for a
// loaded two-core machine
constexpr double default_timeout = 30.0;

struct Geometry {
    int x = 0;  // root coordinates of the top-left corner, pixels
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Pixel {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // rows from the top, 3 bytes a pixel
    Pixel at(int x, int y) const;
};

// true when DISPLAY names a server that answers
bool display_available();

// Polls condition until it holds or timeout_seconds pass, calling pump (when given) between
// polls; true when it held.
bool wait_until(const std::function<bool()>& condition, const std::function<void()>& pump = {},
                double timeout_seconds = default_timeout);

// For in-process tests: handles the display's events and dispatches every queued message
// through PeekMessageA and DispatchMessageA; false once a WM_QUIT was taken.
bool pump_messages();

// For in-process tests: waits until the X server has handled everything this process's
// windows asked of it, so that the events it caused (an expose, say) wait for the next pump.
void sync_display();

// a viewable window whose title is exactly title, or 0 when none appeared in time
XWindow find_window(const std::string& title, double timeout_seconds = default_timeout,
                    const std::function<void()>& pump = {});
// whether such a window is on the screen right now
bool window_shown(const std::string& title);
bool window_shown(XWindow window);
// root coordinates and size; false for a window that is gone
bool window_geometry(XWindow window, Geometry& geometry);
// the shown windows inside a window, bottom first: a client area that is a window of its own
std::vector<XWindow> shown_children(XWindow window);
// the window's X class, WM_CLASS: its instance name and class name; false without one
bool window_class(XWindow window, std::string& instance, std::string& class_name);
// the first picture of the window's icon (_NET_WM_ICON) and its alpha, 0 - 255 a pixel, rows
// from the top; false without one
bool window_icon(XWindow window, Image& icon, std::vector<std::uint8_t>& alpha);

// Real input through XTest, as a user's: the pointer in root coordinates, buttons 1 (left),
// 2 (middle) and 3 (right), keys by keysym name ("Left", "Escape", "Return", "a", "slash").
void move_pointer(int root_x, int root_y);
// moves the pointer to a point given relative to the window's top-left corner
void move_pointer_in(XWindow window, int x, int y);
void press_button(int button);
void release_button(int button);
void click(XWindow window, int x, int y, int button = 1);
bool key_down(const std::string& keysym_name);
bool key_up(const std::string& keysym_name);
bool tap_key(const std::string& keysym_name);
// types printable ASCII text, holding Shift where the character needs it
bool type_text(const std::string& text);
// gives the window the keyboard focus, as a window manager does with a new window (there is
// none on Xvfb, where the keyboard follows the pointer instead)
void focus_window(XWindow window);
// lets the keyboard follow the pointer again, as on a fresh server: a program that set the focus
// itself (Wine does) may leave it on a window of its own after its last window has gone
void focus_follows_pointer();

// sends WM_PROTOCOLS / WM_DELETE_WINDOW, as a window manager's close box does
bool request_close(XWindow window);
// resizes a top-level window, as a user dragging a window manager's frame does
void resize_window(XWindow window, int width, int height);

// the window's pixels as the screen shows them, without the windows that lie on it (a menu
// dropped down over it reads as black there); false when it cannot be read
bool read_window(XWindow window, Image& image);
// a part of the screen in root coordinates, every window on it included (cut to the screen);
// false when nothing of it can be read
bool read_screen(const Geometry& area, Image& image);
// saves an image as a PNG of 8-bit RGB; false when the image is empty or the file cannot be written
bool write_png(const Image& image, const std::string& path);

// the x ranges of the dark runs in a frame's menu strip, left to right: one per label, the
// words of a label kept together, and one more for a check box in front of its label
std::vector<std::pair<int, int>> menu_labels(XWindow frame);

// A popup dropped down on the screen, read from an area of it (read_screen) beside the same
// area without the popup: the rows of its items, top to bottom, in the area's pixels, and which
// of them shows the radio mark (-1 when no popup is there).
struct DroppedMenu {
    std::vector<std::pair<int, int>> rows;
    int marked = -1;
};
DroppedMenu dropped_menu(const Image& open, const Image& closed);
// Whether a popup of the given number of items is dropped down and drawn whole: the title it
// hangs from is highlighted (title against title_closed, the title's pixels with no popup open)
// and the area below (under, whose pixels with no popup are closed) reads the same twice. The
// popup's pixels are left in open.
bool popup_drawn(const Geometry& title, const Image& title_closed, const Geometry& under, const Image& closed,
                 std::size_t items, Image& open);
// Clicks item row (from 0) of a popup read from the area under, as a user does; for a row it
// does not have, closes the popup with Escape instead.
void choose_popup_row(const DroppedMenu& menu, const Geometry& under, int row);

// clicks the centre of a template's control, placed from its dialog units and the dialog
// window's real size (template_width and template_height: the template's, in dialog units)
void click_control(XWindow dialog, const DialogControl& control, int template_width, int template_height);
// A list box's lines as a dialog window shows them: for each line with text, from the top, the
// y of its middle and the x ranges of its runs of text (runs further apart than a wide space
// are apart), in the window's pixels. A line is found by its ink, the pixels that differ from
// the most common colour of its row, so that a selected line counts as well. The control is
// placed as click_control places it; its borders and scroll bar are left out.
struct TextLine {
    int y = 0;
    std::vector<std::pair<int, int>> runs;
};
std::vector<TextLine> list_lines(const Image& dialog_image, const DialogControl& control, int template_width,
                                 int template_height);
// a key typed while the pointer rests on the window: without a window manager the keyboard
// follows the pointer
void key_in(XWindow window, const std::string& keysym_name);

// the X windows behind a handle of this process: a frame's or dialog's top-level window,
// and a frame's GL view (its client area)
XWindow window_id(HWND window);
XWindow client_window_id(HWND window);

// Plays the user on a second thread while this one sits in a modal loop (DialogBoxParamA,
// GetOpenFileNameA, MessageBoxA). The script uses only this kit, never the platform calls,
// which belong to the first thread. What goes wrong is kept for the test to report; after
// the script, any window named in leftovers is asked to close until none is shown, so a
// failed script cannot leave the modal loop waiting for ever.
class UserThread {
public:
    UserThread(std::function<void(UserThread&)> script, std::vector<std::string> leftovers);
    ~UserThread();
    UserThread(const UserThread&) = delete;
    UserThread& operator=(const UserThread&) = delete;

    // waits for the script to end; what it reported
    std::vector<std::string> failures();
    void fail(const std::string& why);
    // a shown window of that title, or 0 (and a failure) after the time-out
    XWindow window(const std::string& title);
    // waits until no window of that title is shown; false (and a failure) after the time-out
    bool gone(const std::string& title);
    bool await(const std::function<bool()>& condition, const std::string& what);

private:
    void close_leftovers();

    std::vector<std::string> leftovers_;
    std::mutex mutex_;
    std::vector<std::string> failures_;
    std::thread thread_;
};

}  // namespace testkit
