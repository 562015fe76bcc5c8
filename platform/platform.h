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

#include <climits>
#include <cstdint>

// ---- Basic types ----------------------------------------------------------------------------

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using SHORT = std::int16_t;
using ATOM = WORD;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Handles are opaque pointers to the layer's own objects; null means none. A window handle is
// a number the layer hands out once, never an address: a destroyed window's handle stays dead
// for as long as the process runs, whatever windows are made after it.
using HWND = struct PlatformWindowHandle*;
using HINSTANCE = struct PlatformInstance*;
using HMODULE = HINSTANCE;
using HANDLE = void*;
using HDC = struct PlatformDeviceContext*;
using HGLRC = struct PlatformGlContext*;
using HMENU = struct PlatformMenu*;
using HPALETTE = struct PlatformPalette*;
using HICON = struct PlatformIcon*;
using HCURSOR = struct PlatformCursor*;
using HBRUSH = struct PlatformBrush*;

// The platform's 32-bit build calls window and dialog procedures and WinMain by a convention
// of their own, which the program states with these words; here there is only one convention.
#define CALLBACK
#define WINAPI

using WNDPROC = LRESULT (CALLBACK*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using DLGPROC = INT_PTR (CALLBACK*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

constexpr WORD LOWORD(std::uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(WORD low, WORD high) { return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16)); }
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16)); }

// An integer resource identifier travels in the place of a name.
inline const char* MAKEINTRESOURCEA(WORD id) { return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id)); }

// ---- Records --------------------------------------------------------------------------------

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct POINT {
    LONG x;
    LONG y;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
};

struct CREATESTRUCTA {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    const char* lpszName;
    const char* lpszClass;
    DWORD dwExStyle;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// The program sets lStructSize to the record's size, as the platform requires; the layer does
// not look at it.
struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    const char* lpstrFilter;  // pairs of NUL-terminated strings, ended by an empty string
    char* lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;       // 1-based pair shown first
    char* lpstrFile;          // receives the full path of the chosen file
    DWORD nMaxFile;           // bytes of lpstrFile, terminating zero included
    char* lpstrFileTitle;
    DWORD nMaxFileTitle;
    const char* lpstrInitialDir;
    const char* lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    const char* lpstrDefExt;
    LPARAM lCustData;
    void* lpfnHook;
    const char* lpTemplateName;
};

// The 40-byte pixel format description.
struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40);

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

// Allocated with room for palNumEntries entries; the array runs on past its declared size.
struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};

// ---- Constants ------------------------------------------------------------------------------

// Messages
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_QUERYNEWPALETTE = 0x030F;
constexpr UINT WM_PALETTECHANGED = 0x0311;
constexpr UINT WM_USER = 0x0400;

// Mouse key-state flags of wParam
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;

// WM_MOUSEWHEEL: the turn in the high word of wParam, signed, WHEEL_DELTA a notch (positive
// away from the user), the key-state flags in its low word
constexpr int WHEEL_DELTA = 120;
constexpr SHORT GET_WHEEL_DELTA_WPARAM(WPARAM wParam) { return static_cast<SHORT>(HIWORD(wParam)); }
constexpr WORD GET_KEYSTATE_WPARAM(WPARAM wParam) { return LOWORD(wParam); }

// Virtual keys. Letters and digits are their own upper-case ASCII codes ('A', '0').
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_NUMPAD0 = 0x60;  // to VK_NUMPAD9 = 0x69
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;  // to VK_F12 = 0x7B
constexpr int VK_OEM_1 = 0xBA;       // ;:
constexpr int VK_OEM_PLUS = 0xBB;    // =+
constexpr int VK_OEM_COMMA = 0xBC;   // ,<
constexpr int VK_OEM_MINUS = 0xBD;   // -_
constexpr int VK_OEM_PERIOD = 0xBE;  // .>
constexpr int VK_OEM_2 = 0xBF;       // /?
constexpr int VK_OEM_3 = 0xC0;       // `~
constexpr int VK_OEM_4 = 0xDB;       // [{
constexpr int VK_OEM_5 = 0xDC;       // \|
constexpr int VK_OEM_6 = 0xDD;       // ]}
constexpr int VK_OEM_7 = 0xDE;       // '"

// PeekMessageA
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// MsgWaitForMultipleObjects
constexpr DWORD INFINITE = 0xFFFFFFFF;           // milliseconds: no time-out
constexpr DWORD QS_ALLINPUT = 0x04FF;            // every kind of input and message
constexpr DWORD WAIT_OBJECT_0 = 0x00000000;      // + the handle count: a message or input came
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// Window styles
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Dialog and control styles
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD SS_LEFT = 0x0000;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// ShowWindow
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWDEFAULT = 10;

// Notification codes in the high word of WM_COMMAND's wParam
constexpr WORD EN_CHANGE = 0x0300;  // an edit box's text changed

// Dialog results and command identifiers
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// MessageBoxA
constexpr UINT MB_OK = 0x0000;

// AppendMenuA, CheckMenuItem and CheckMenuRadioItem
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;

// System colours and resources
constexpr int COLOR_WINDOW = 5;
inline const char* const IDC_ARROW = MAKEINTRESOURCEA(32512);
inline const char* const IDI_APPLICATION = MAKEINTRESOURCEA(32512);

// GetOpenFileNameA flags
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
// CommDlgExtendedError's code for a chosen path longer than the buffer
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// The longest path the system takes, in bytes, terminating zero included: here the kernel's.
constexpr DWORD MAX_PATH = PATH_MAX;

// Pixel formats
constexpr DWORD PFD_DOUBLEBUFFER = 0x00000001;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x00000020;
constexpr DWORD PFD_NEED_PALETTE = 0x00000080;
constexpr BYTE PFD_TYPE_RGBA = 0;
constexpr BYTE PFD_TYPE_COLORINDEX = 1;
constexpr BYTE PFD_MAIN_PLANE = 0;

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
// WM_COMMAND IDCANCEL; edit boxes may send notifications with a nonzero high word. Returns
// the EndDialog result, -1 when no template has that name (or one of its controls is not a
// button, edit or static), and 0 when a WM_QUIT ended the loop; the quit message stays
// queued for the program's own loop.
INT_PTR DialogBoxParamA(HINSTANCE instance, const char* template_name, HWND owner,
                        DLGPROC dialog_proc, LPARAM init_param);
BOOL EndDialog(HWND dialog, INT_PTR result);
HWND GetDlgItem(HWND dialog, int id);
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
