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

enum class WindowKind { frame, dialog, control };

struct PlatformDeviceContext {
    HWND window = nullptr;
    int pixel_format = 0;       // 1-based; 0 until SetPixelFormat
    Colormap colormap = 0;      // made for the format's visual; 0 while it is the default one
    bool own_colormap = false;
    Window stand_in = 0;        // unmapped window of the format's visual, drawn on until the view has its own
    HPALETTE palette = nullptr;  // the palette selected into this context
};

struct PlatformWindow {
    WindowKind kind = WindowKind::frame;
    WNDPROC procedure = nullptr;        // frames
    const void* window_class = nullptr; // frames: the class they were made from
    DLGPROC dialog_procedure = nullptr; // dialogs
    HWND parent = nullptr;              // controls: their dialog
    Fl_Window* top = nullptr;           // frames and dialogs: the top-level FLTK window
    ClientView* view = nullptr;         // frames: the GL view that is the client area
    Fl_Menu_Bar* menu_bar = nullptr;    // frames
    HMENU menu = nullptr;
    Fl_Widget* widget = nullptr;        // controls
    std::string control_class;          // controls: "button", "edit" or "static"
    std::string text;                   // buttons and labels: their text as given (edit boxes hold their own)
    int control_id = 0;
    Fl_Font usual_font = FL_HELVETICA;  // controls: the template font's face
    std::vector<HWND> controls;         // dialogs, in template order
    PlatformDeviceContext dc;
    bool invalid = false;               // part of the client area waits for WM_PAINT
    int reported_width = -1;            // client size last sent with WM_SIZE
    int reported_height = -1;
    bool destroying = false;
    bool in_modal_loop = false;         // dialogs: DialogBoxParamA owns the window's end
    bool dialog_ended = false;
    INT_PTR dialog_result = 0;
};

// The GL view of a frame: an X child window of the chosen pixel format's visual that FLTK
// never draws on. Where FLTK wants it redrawn, the frame gets a WM_PAINT instead.
class ClientView : public Fl_Window {
public:
    ClientView(int x, int y, int width, int height);
    HWND owner = nullptr;  // null once the window is being destroyed
    void show() override;
    void hide() override;
    void flush() override;
    void draw() override {}
    int handle(int event) override;
};

// ---- messages.cpp ----
// the test seam's observer of every message a window or dialog procedure is given
extern MessageObserver message_observer;

// ---- window.cpp ----
// opens FLTK's connection to the X server once; false (and no exit) when there is none
bool open_display();
// makes a handle live: the layer's calls accept only live handles
void register_window(HWND window);
bool window_alive(HWND window);
// the live window whose device context dc is; null for a stale or foreign handle
HWND window_of_dc(HDC dc);
// marks the client area invalid and queues one WM_PAINT unless one is waiting
void request_paint(HWND window);
// sends WM_SIZE to every frame whose client size differs from the one last reported
void report_size_changes();
// lays out the menu strip and the view again (after the menu changed)
void layout_frame(HWND window);
// the common end of DestroyWindow and of a modal dialog: WM_DESTROY, then everything goes
void destroy_window_now(HWND window);
// label text for FLTK: '@' would start a symbol there
std::string literal_label(const char* text);

// ---- fonts.cpp ----
// gives a widget text as its label in the usual face, drawn in runs of other faces where
// that one lacks characters
void set_label(Fl_Widget* widget, const char* text, Fl_Font usual);
// a menu item's label and the label type to draw it with
std::string menu_label(const char* text, Fl_Labeltype& type);

// ---- messages.cpp ----
void enqueue_message(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// queues mouse input; a move replaces a move for the same window still last in the queue
void enqueue_input(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool paint_waiting(HWND window);
void discard_messages(HWND window);
// dispatches messages and waits for events until done() holds; false when a WM_QUIT ended
// it instead (the quit message stays queued for the loop that owns it)
bool run_modal_loop(const std::function<bool()>& done);
// set while a toolkit's own modal loop (the file chooser) runs in place of ours
extern bool foreign_modal_loop;
void dispatch_waiting_messages();

// ---- menu.cpp ----
// takes a destroyed frame's menu off it, and destroys the menu when no other frame shows it
void detach_menus(HWND window);

// ---- dialog.cpp ----
INT_PTR dialog_message(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- gl_context.cpp ----
XVisualInfo* format_visual(int format);
// the view of dc's window got its X window: a context current on the stand-in moves to it
void view_realised(PlatformDeviceContext& dc);
// the view's X window is about to go: a context current on it moves to the stand-in
void view_unrealising(PlatformDeviceContext& dc);
// the window is being destroyed: release the context if current here, free X resources
void release_device_context(PlatformDeviceContext& dc);
