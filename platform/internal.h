// SPDX-License-Identifier: MIT
// Private to platform/: the objects behind the handles and what the layer's files share.
// This header, and the sources that include it, are the only places FLTK and X11 appear.
#pragma once

#include "platform/platform.h"

// Fl_X (an FLTK window's X window and pending expose region) is only visible with this.
#define FL_INTERNALS
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <GL/glx.h>

#include <functional>
#include <string>
#include <vector>

class ClientView;
class Fl_Menu_Bar;
class Fl_RGB_Image;
class Fl_Native_File_Chooser;

enum class WindowKind { frame, dialog, control };

struct PlatformWindow;

struct PlatformDeviceContext {
    PlatformWindow* window = nullptr;
    int pixel_format = 0;       // 1-based; 0 until SetPixelFormat
    Colormap colormap = 0;      // made for the format's visual; 0 while it is the default one
    bool own_colormap = false;
    Window stand_in = 0;        // unmapped window of the format's visual, drawn on until the view has its own
    HPALETTE palette = nullptr;  // the palette selected into this context
};

// The object behind a window handle. The handle is only a number that names it while it lives.
struct PlatformWindow {
    HWND handle = nullptr;
    WindowKind kind = WindowKind::frame;
    WNDPROC procedure = nullptr;        // frames
    const void* window_class = nullptr; // frames: the class they were made from
    DLGPROC dialog_procedure = nullptr; // dialogs
    PlatformWindow* parent = nullptr;   // controls: their dialog
    Fl_Window* top = nullptr;           // frames and dialogs: the top-level FLTK window
    ClientView* view = nullptr;         // frames: the GL view that is the client area
    Fl_Menu_Bar* menu_bar = nullptr;    // frames
    HMENU menu = nullptr;
    Fl_Widget* widget = nullptr;        // controls
    std::string control_class;          // controls: "button", "edit", "static" or "listbox"
    std::string text;                   // buttons and labels: their text as given (edit boxes hold their own)
    int control_id = 0;
    bool tab_stop = false;              // controls: WS_TABSTOP
    Fl_Font usual_font = FL_HELVETICA;  // controls: the template font's face
    std::vector<PlatformWindow*> controls;  // dialogs, in template order
    PlatformDeviceContext dc;
    bool invalid = false;               // frames: the client area needs painting
    int reported_width = -1;            // client size last sent with WM_SIZE
    int reported_height = -1;
    bool destroying = false;
    bool in_modal_loop = false;         // dialogs: DialogBoxParamA owns the window's end
    bool dialog_ended = false;
    INT_PTR dialog_result = 0;
};

// The GL view of a frame: an X child window of the chosen pixel format's visual that FLTK
// never draws on. Where FLTK wants it redrawn, the frame is invalidated instead; the pointer's
// events over it become the frame's mouse messages.
class ClientView : public Fl_Window {
public:
    ClientView(int x, int y, int width, int height);
    PlatformWindow* owner = nullptr;  // null once the window is being destroyed
    bool pointer_inside = false;      // between the X window's enter and leave events
    void show() override;
    void hide() override;
    void flush() override;
    void draw() override {}
    int handle(int event) override;
};

// ---- messages.cpp ----
// the test seam's observer of every message a window or dialog procedure is given
extern MessageObserver message_observer;

// ---- display.cpp ----
// XOpenDisplay of DISPLAY, tried again for up to a second when it fails: a server busy with
// clients coming and going now and then drops a new connection, and the program would start
// without a window. Null when no display is named, or none answered.
Display* connect_display();
// opens FLTK's connection to the X server once; false (and no exit) when there is none
bool open_display();

// ---- module.cpp ----
// the picture of a registered icon; null for the stock icon and for none
const Fl_RGB_Image* icon_image(HICON icon);
// the program's own name: its file's, without the folder ("varnolt")
std::string program_name();

// ---- reporting.cpp ----
// keeps why a window could not be made, for window_failure_reason
void note_window_failure(const std::string& why);

// ---- gl_context.cpp ----
// whether the display offers OpenGL at all (GLX); false without a display
bool gl_available();

// ---- handles.cpp ----
// every live window, in the order they were made
std::vector<PlatformWindow*>& live_windows();
// gives the window its handle, never given before, and makes it live: the layer's calls
// accept only live handles
HWND register_window(PlatformWindow* window);
// the window is no longer live: its handle names nothing from now on
void unregister_window(PlatformWindow* window);
// the live window a handle names; null for a dead, foreign or null handle
PlatformWindow* window_object(HWND handle);
bool window_alive(const PlatformWindow* window);
// the live window whose device context dc is; null for a stale or foreign handle
PlatformWindow* window_of_dc(HDC dc);
// the live frame whose client area is that X window
PlatformWindow* frame_of_view(Window view);

// ---- window.cpp ----
// marks a frame's client area invalid: WM_PAINT is generated for it until it is validated
void request_paint(PlatformWindow* window);
// the first shown, invalid frame that a message filter for `filter` (null: any) takes
PlatformWindow* frame_to_paint(HWND filter);
// every shown, invalid frame
std::vector<HWND> invalid_frames();
// sends WM_SIZE to every frame whose client size differs from the one last reported
void report_size_changes();
// lays out the menu strip and the view again (after the menu changed)
void layout_frame(PlatformWindow* window);
// the common end of DestroyWindow and of a modal dialog: WM_DESTROY, then everything goes
void destroy_window_now(PlatformWindow* window);
// label text for FLTK: '@' would start a symbol there
std::string literal_label(const char* text);

// ---- fonts.cpp ----
// gives a widget text as its label in the usual face, drawn in runs of other faces where
// that one lacks characters
void set_label(Fl_Widget* widget, const char* text, Fl_Font usual);
// a menu item's label and the label type to draw it with
std::string menu_label(const char* text, Fl_Labeltype& type);

// ---- messages.cpp ----
// posts a message as PostMessageA does
void enqueue_message(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// queues mouse and key input, which is taken after posted messages; a move replaces a move for
// the same window still last among the input. root_x, root_y: the pointer on the screen.
// Returns the message's time.
DWORD enqueue_input(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int root_x, int root_y);
void discard_messages(HWND window);
// dispatches messages and waits for events until done() holds; false when a WM_QUIT ended
// it instead (the quit message stays queued for the loop that owns it)
bool run_modal_loop(const std::function<bool()>& done);
// set while a toolkit's own modal loop (the file chooser) runs in place of ours
extern bool foreign_modal_loop;
void dispatch_waiting_messages();

// ---- desktop_toolkit.cpp ----
// shows FLTK's native chooser, our windows painting on while its loop runs in place of ours;
// what the chooser's show() returns
int run_chooser(Fl_Native_File_Chooser& chooser);
// Sends what GDK holds in its output buffer and waits until the server has it; nothing where
// FLTK shows a chooser of its own. Called once a chooser has gone.
void flush_desktop_toolkit();

// ---- view.cpp ----
// sees the display's pointer and key events before FLTK does: those over a client area become
// the frame's mouse messages at once, in the order they came (FLTK would hand on only the last
// move of a batch, after the button events of that batch), and keys typed at a frame its key
// messages. Always lets FLTK go on (0).
int client_pointer_event(void* event, void* data);
// a frame that is being destroyed, or is disabled under a modal window, takes no input
bool frame_takes_input(const PlatformWindow& frame);

// ---- key_messages.cpp ----
// a key pressed in a frame's window (its strip or its client area): WM_KEYDOWN for the frame
void frame_key_event(const XKeyEvent& event);
// a key released there: the press that follows it at once, which FLTK would take for a repeat
// and handle unseen, is one too
void frame_key_release(const XKeyEvent& event);
// the character the key of a WM_KEYDOWN from frame_key_event typed; false for none (a key
// that types nothing, or a message not made from a key press)
bool typed_character(const MSG& key_down, char& character);

// ---- menu.cpp ----
// takes a destroyed frame's menu off it, and destroys the menu when no other frame shows it
void detach_menus(PlatformWindow* window);

// ---- dialog.cpp ----
INT_PTR dialog_message(PlatformWindow* dialog, UINT message, WPARAM wParam, LPARAM lParam);
// posts WM_COMMAND with the control's id and the notification code to its dialog, unless the
// control or the dialog is gone or ending
void notify_parent(HWND control, WORD code);

// ---- timers.cpp ----
// takes a WM_TIMER of a timer that has fired since its last one was taken, for the window
// filter (null: any) and, with remove, marks it taken
bool take_timer_message(MSG& out, HWND filter, bool remove);
// whether a timer's WM_TIMER waits to be taken
bool timer_due();

// ---- list_box.cpp ----
// a list box control of that style at that place (pixels in its dialog), its lines in the
// dialog's font; base_x: the pixels of four dialog units across, for its tab stops
Fl_Widget* make_list_box(PlatformWindow* item, DWORD style, int x, int y, int width, int height, Fl_Font face,
                         int pixels, int base_x);
// what a list box answers to a message sent to it (the LB_ messages; 0 for the others)
LRESULT list_box_message(PlatformWindow* control, UINT message, WPARAM wParam, LPARAM lParam);

// ---- gl_context.cpp ----
XVisualInfo* format_visual(int format);
// the view of dc's window got its X window: a context current on the stand-in moves to it
void view_realised(PlatformDeviceContext& dc);
// the view's X window is about to go: a context current on it moves to the stand-in
void view_unrealising(PlatformDeviceContext& dc);
// the window is being destroyed: release the context if current here, free X resources
void release_device_context(PlatformDeviceContext& dc);
