// SPDX-License-Identifier: MIT
// The desktop platform the program is written against: windows and their procedures, one
// message queue, menus, modal dialogs built from templates, the open-file chooser, message
// boxes, key state, pixel formats, palettes and GL rendering contexts.
//
// Every name, record and constant value here is the one the program's code expects of that
// platform; the implementation beneath is ours, on FLTK 1.3 and X11. Narrow texts are UTF-8.
// Everything runs on the program's one thread. Functions whose names are in lower case are
// our own additions (resource registration, test seams) and have no counterpart there.
//
// On Windows this header is the real platform's, and only our additions are ours
// (platform/win32/). What the program uses of the platform must therefore exist there under
// the same name, with the same meaning.
#pragma once

#ifdef _WIN32
#include "platform/win32/windows_platform.h"
#else

#include "platform/platform_types.h"

// ---- Module ---------------------------------------------------------------------------------

// the handle of the running program's module (name null); the same value on every call
HINSTANCE GetModuleHandleA(const char* module_name);
// The full path of the running program's executable (module null; no other module is known):
// its length, or on a buffer too small for it, size, with as much as fits and a terminating
// zero. 0 when the path cannot be had.
DWORD GetModuleFileNameA(HMODULE module, char* file_name, DWORD size);

// ---- Window classes and windows -------------------------------------------------------------

// registers a class by name; 0 when the name is taken or the record is unusable
ATOM RegisterClassA(const WNDCLASSA* window_class);
// forgets a class no window uses any more; FALSE when it is unknown or still in use
BOOL UnregisterClassA(const char* class_name, HINSTANCE instance);

// Creates a top-level window: a frame holding a menu strip (empty until SetMenu) and the
// client area, a GL view. Over the client area the pointer's buttons make WM_LBUTTONDOWN,
// WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP and WM_MOUSEMOVE (lParam: the client point), its
// wheel WM_MOUSEWHEEL (lParam: the screen point); keys typed while the frame has the keyboard
// make WM_KEYDOWN (wParam: the virtual key; lParam: repeat count 1 and the scan code), except
// the modifier keys on their own. The procedure receives WM_CREATE (lParam: a CREATESTRUCTA whose
// hInstance is the instance given) and WM_SIZE for the first size before this returns;
// returning -1 from WM_CREATE fails the creation. CW_USEDEFAULT picks a size that suits the
// screen. The window stays hidden until ShowWindow. Null on failure.
HWND CreateWindowExA(DWORD ex_style, const char* class_name, const char* title, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* create_param);

// Showing a hidden frame returns once the screen has it (or after a few seconds without), with
// the whole client area invalid.
BOOL ShowWindow(HWND window, int show_command);
// whether the handle names a window that still exists
BOOL IsWindow(HWND window);
// whether the window is shown on the screen
BOOL IsWindowVisible(HWND window);
// sends WM_PAINT at once when part of the window is invalid
BOOL UpdateWindow(HWND window);
// sends WM_DESTROY, then the window, its menu and their handles are gone
BOOL DestroyWindow(HWND window);
// WM_CLOSE destroys the window; every other message gives 0
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// the client area (the GL view below the menu strip): left and top 0, right and bottom its size
BOOL GetClientRect(HWND window, RECT* rect);
// The window's place on the screen, what CreateWindowExA's place and size make of it: a frame
// with its menu strip, a dialog, or a control.
BOOL GetWindowRect(HWND window, RECT* rect);
// whether the frame or dialog is minimised
BOOL IsIconic(HWND window);
// the desktop's place and size (the SM_ values above); 0 for any other, and without a display
int GetSystemMetrics(int index);
// Invalidates the whole client area (the layer keeps no smaller region). While a frame is
// invalid and shown, the message calls generate WM_PAINT for it when nothing else waits;
// BeginPaint validates it, and so does DefWindowProcA's handling of WM_PAINT.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
HICON LoadIconA(HINSTANCE instance, const char* name);
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);

// ---- Messages -------------------------------------------------------------------------------

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// sets the quit flag (a later call replaces the exit code): WM_QUIT is retrieved once, when no
// posted message that the call would take is waiting
void PostQuitMessage(int exit_code);
// calls the window's procedure (or a dialog's) at once and returns its result
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Handles the events waiting for the display without waiting for more (they become queued
// messages), then takes at most one message, in this order: posted messages, WM_QUIT (which
// passes every filter), mouse and key input, then WM_PAINT for an invalid frame (taking it does
// not validate the frame). TRUE when one was taken. window null and both filters 0 take any
// message.
BOOL PeekMessageA(MSG* message, HWND window, UINT filter_min, UINT filter_max, UINT remove);
// waits until a message is there and takes it; FALSE for WM_QUIT
BOOL GetMessageA(MSG* message, HWND window, UINT filter_min, UINT filter_max);
// For a WM_KEYDOWN of a key that types a character (ASCII only here), posts WM_CHAR with it
// (wParam the character, lParam the key's), to be taken before anything else; TRUE then.
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
// Waits without spinning until a message can be taken or an event comes from the display (a
// key pressed over a window of the program, say, which makes no message), or until
// milliseconds pass (INFINITE: no limit): WAIT_OBJECT_0 for the first, WAIT_TIMEOUT for the
// second. Returns at once when a message is already waiting. The layer has no other objects
// to wait on, so count must be 0 (WAIT_FAILED otherwise), and it wakes for every kind of
// message whatever the mask asks. Without a display only the time-out can end it.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds,
                                DWORD wake_mask);

// Makes the window hear WM_TIMER (wParam: id) about every elapse milliseconds (10 at least)
// while the program takes messages, replacing a timer of that window and id; at most one waits
// at a time, after every other message. Returns id, or 0 without a window or with timer_proc,
// which the layer does not take. The timer goes with its window.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, void* timer_proc);
// FALSE when the window has no timer of that id
BOOL KillTimer(HWND window, UINT_PTR id);

// Test seam: while an observer is set, it sees every message a window or dialog procedure is
// given (sent or dispatched), just before the procedure does.
using MessageObserver = void (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void set_message_observer(MessageObserver observer);

// ---- Menus ----------------------------------------------------------------------------------

// a menu bar, its items shown side by side in a frame's strip
HMENU CreateMenu();
// a drop-down menu, shown under its item in a bar (AppendMenuA with MF_POPUP)
HMENU CreatePopupMenu();
// Adds an item at the end. MF_STRING: a command item; choosing it posts WM_COMMAND with
// wParam = id (high word 0) to the frame showing the bar. MF_POPUP: id is a popup menu's handle,
// shown when the item is chosen; a menu that holds this one cannot be put in it. A popup goes
// with the menu that holds it. FALSE for other flags, or a dead menu.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, const char* text);
// Sets or clears an item's check mark, the item found by its id (MF_BYCOMMAND, in the menu and
// the popups it holds) or its 0-based place in the menu (MF_BYPOSITION): MF_CHECKED or
// MF_UNCHECKED, whichever it was before, or -1 (as a DWORD) when there is no such item. An item
// shows a box for its mark from its first call on. Choosing an item does not change its mark;
// the program does.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
// Makes the items first to last a group of radio items and marks `check` among them alone,
// with a bullet: by command, the items whose ids lie from first to last in the menu (or popup)
// that holds `first`; by position, the places first to last of the menu. Nonzero when `check`
// is one of them and is marked now; 0 (and nothing changed) when it is not.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
BOOL SetMenu(HWND window, HMENU menu);
// the menu SetMenu gave the window; null for none, or for no window
HMENU GetMenu(HWND window);

// ---- Dialogs --------------------------------------------------------------------------------

// Builds a top-level dialog window from the named template, sends it WM_INITDIALOG (lParam:
// init_param) and runs a modal loop that waits for events and dispatches to every window
// until EndDialog. Buttons send WM_COMMAND with their id; Esc and the close box send
// WM_COMMAND IDCANCEL; edit boxes may send notifications with a nonzero high word, and list
// boxes of the LBS_NOTIFY style LBN_SELCHANGE and LBN_DBLCLK (lParam: the control). Returns
// the EndDialog result, -1 when no template has that name (or one of its controls is not a
// button, edit, static or listbox), and 0 when a WM_QUIT ended the loop; the quit message stays
// queued for the program's own loop.
INT_PTR DialogBoxParamA(HINSTANCE instance, const char* template_name, HWND owner,
                        DLGPROC dialog_proc, LPARAM init_param);
BOOL EndDialog(HWND dialog, INT_PTR result);
HWND GetDlgItem(HWND dialog, int id);
// SendMessageA to the dialog's control of that id; 0 when there is none. A list box answers
// the LB_ messages; the other controls answer 0.
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextA(HWND dialog, int id, const char* text);
// copies at most size - 1 characters and a terminating zero; returns the count copied. A UTF-8
// character that does not fit whole is left out rather than cut.
UINT GetDlgItemTextA(HWND dialog, int id, char* text, int size);

// ---- Common dialogs and message boxes -------------------------------------------------------

// A real file chooser with the record's title, filters (matched without regard to case) and
// initial folder. FALSE on cancel, or when the path would not fit nMaxFile: lpstrFile's first
// two bytes then hold the size it needs (a WORD, terminating zero included) and
// CommDlgExtendedError says FNERR_BUFFERTOOSMALL. On success the full path is in lpstrFile
// and the current directory is the chosen file's folder.
BOOL GetOpenFileNameA(OPENFILENAMEA* request);
// why the last GetOpenFileNameA returned FALSE: 0 for a cancel, or FNERR_BUFFERTOOSMALL
DWORD CommDlgExtendedError();
// the current directory's length, and the directory itself, when it fits size; otherwise
// the size it needs, terminating zero included
DWORD GetCurrentDirectoryA(DWORD size, char* buffer);
// a modal message window; returns IDOK when it is closed, 0 when it cannot be shown (the
// text then goes to the standard error) or a WM_QUIT ended its loop
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// ---- Keyboard -------------------------------------------------------------------------------

// Nonzero while the key is down in the display's global keyboard state (whichever window has
// the focus), and also when it was pressed since the previous query; the most significant
// bit is set while it is down. Knows VK_LEFT, VK_RIGHT, VK_UP and VK_DOWN.
SHORT GetAsyncKeyState(int virtual_key);

// Test seam: while a source is set, GetAsyncKeyState answers from it instead of the display.
using KeyStateSource = SHORT (*)(int virtual_key);
void set_key_state_source(KeyStateSource source);

// ---- Device contexts, pixel formats, palettes and GL contexts -------------------------------

// a window's device context is its GL view; the same handle on every call
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// 1-based index of a format meeting the request (RGBA, double buffer, colour bits, depth bits,
// falling back to the deepest depth offered); 0 when the display has no GL at all
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request);
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* request);
int GetPixelFormat(HDC dc);
// fills what the format really has; returns the number of formats, 0 for an unknown format
int DescribePixelFormat(HDC dc, int format, UINT size, PIXELFORMATDESCRIPTOR* description);
// A context for the dc's pixel format. Made current, it works at once, also before the window
// is shown: lists and state made then are there when it is.
HGLRC wglCreateContext(HDC dc);
// null and null release the current context
BOOL wglMakeCurrent(HDC dc, HGLRC context);
BOOL wglDeleteContext(HGLRC context);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
// presents the back buffer of the dc's window
BOOL SwapBuffers(HDC dc);

HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background);
UINT RealizePalette(HDC dc);
BOOL UpdateColors(HDC dc);

#endif  // _WIN32

#include "platform/dialog_template.h"
#include "platform/icon_resource.h"
#include "platform/reporting.h"
