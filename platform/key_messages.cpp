// SPDX-License-Identifier: MIT
// Keys typed at a frame: the X server's key presses for a frame's windows become WM_KEYDOWN with
// the platform's virtual key, and TranslateMessage finds the character the press typed.
//
// The virtual key names the key as the unshifted layout shows it ('G' for g and G, VK_OEM_PLUS
// for = and +), as the platform's does; the keypad's keys follow Num Lock. Shift, Control, Alt
// and the other modifiers make no message of their own.
#include "platform/internal.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <deque>

namespace {

// a key-down that typed a character, until TranslateMessage asks for it
struct TypedKey {
    HWND window = nullptr;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    char character = 0;
};
std::deque<TypedKey> typed;
// a program that never translates its keys must not make this grow without end
constexpr std::size_t most_typed_kept = 64;

struct KeyName {
    KeySym keysym;
    int virtual_key;
};
constexpr KeyName named_keys[] = {
    {XK_BackSpace, VK_BACK},    {XK_Tab, VK_TAB},          {XK_Return, VK_RETURN},   {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},       {XK_Prior, VK_PRIOR},      {XK_Next, VK_NEXT},       {XK_End, VK_END},
    {XK_Home, VK_HOME},         {XK_Left, VK_LEFT},        {XK_Up, VK_UP},           {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},         {XK_Insert, VK_INSERT},    {XK_Delete, VK_DELETE},   {XK_KP_Enter, VK_RETURN},
    {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD},    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL}, {XK_KP_Separator, VK_DECIMAL}, {XK_KP_Divide, VK_DIVIDE},
    {XK_KP_Prior, VK_PRIOR},    {XK_KP_Next, VK_NEXT},     {XK_KP_End, VK_END},      {XK_KP_Home, VK_HOME},
    {XK_KP_Left, VK_LEFT},      {XK_KP_Up, VK_UP},         {XK_KP_Right, VK_RIGHT},  {XK_KP_Down, VK_DOWN},
    {XK_KP_Insert, VK_INSERT},  {XK_KP_Delete, VK_DELETE},
    {XK_semicolon, VK_OEM_1},   {XK_equal, VK_OEM_PLUS},   {XK_plus, VK_OEM_PLUS},   {XK_comma, VK_OEM_COMMA},
    {XK_minus, VK_OEM_MINUS},   {XK_period, VK_OEM_PERIOD}, {XK_slash, VK_OEM_2},    {XK_grave, VK_OEM_3},
    {XK_bracketleft, VK_OEM_4}, {XK_backslash, VK_OEM_5},  {XK_bracketright, VK_OEM_6}, {XK_apostrophe, VK_OEM_7},
};

// 0 for a key the program has no virtual key for
int virtual_key_of(KeySym keysym)
{
    if (keysym >= XK_a && keysym <= XK_z) return 'A' + static_cast<int>(keysym - XK_a);
    if (keysym >= XK_A && keysym <= XK_Z) return 'A' + static_cast<int>(keysym - XK_A);
    if (keysym >= XK_0 && keysym <= XK_9) return '0' + static_cast<int>(keysym - XK_0);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return VK_NUMPAD0 + static_cast<int>(keysym - XK_KP_0);
    if (keysym >= XK_F1 && keysym <= XK_F12) return VK_F1 + static_cast<int>(keysym - XK_F1);
    for (const KeyName& k : named_keys)
        if (k.keysym == keysym) return k.virtual_key;
    return 0;
}

// the frame whose top-level window, strip or client area the X window is
PlatformWindow* frame_of_x_window(Window window)
{
    Fl_Window* found = fl_find(window);
    Fl_Window* top = found ? found->top_window() : nullptr;
    if (!top) return nullptr;
    for (int i = 0; i < top->children(); ++i)
        if (auto* view = dynamic_cast<ClientView*>(top->child(i)); view && view->owner) return view->owner;
    return nullptr;
}

}  // namespace

// ---- shared within the layer ----

void frame_key_event(const XKeyEvent& event)
{
    PlatformWindow* frame = frame_of_x_window(event.window);
    if (!frame || frame->kind != WindowKind::frame || !frame_takes_input(*frame)) return;
    XKeyEvent copy = event;
    char text[8] = {};
    KeySym typed_keysym = NoSymbol;
    const int length = XLookupString(&copy, text, sizeof text, &typed_keysym, nullptr);
    // the key as the layout shows it unshifted; the keypad's as Num Lock makes it
    const KeySym base = XkbKeycodeToKeysym(event.display, static_cast<KeyCode>(event.keycode), 0, 0);
    const bool keypad = IsKeypadKey(base) || IsPrivateKeypadKey(base);
    const int virtual_key = virtual_key_of(keypad ? typed_keysym : base);
    if (virtual_key == 0) return;
    // the repeat count 1 in the low word, the scan code in bits 16 - 23 (X counts key codes
    // from 8)
    const unsigned scan_code = event.keycode >= 8 ? (event.keycode - 8) & 0xFFu : 0u;
    const auto lParam = static_cast<LPARAM>(1u | (scan_code << 16));
    const auto wParam = static_cast<WPARAM>(virtual_key);
    const DWORD time = enqueue_input(frame->handle, WM_KEYDOWN, wParam, lParam, event.x_root, event.y_root);
    const auto first = static_cast<unsigned char>(text[0]);
    if (length == 1 && first >= 0x01 && first <= 0x7F) {
        if (typed.size() >= most_typed_kept) typed.pop_front();
        typed.push_back(TypedKey{frame->handle, wParam, lParam, time, text[0]});
    }
}

void frame_key_release(const XKeyEvent& event)
{
    // FLTK takes a release followed at once by a press of the same key at the same time for a
    // key held down, and handles that press within the release, out of our sight: a key typed
    // again quickly (or held) is heard here, from the release, as the platform hears a repeat.
    if (!XPending(event.display)) return;
    XEvent next;
    XPeekEvent(event.display, &next);
    if (next.type == KeyPress && next.xkey.keycode == event.keycode && next.xkey.time == event.time)
        frame_key_event(next.xkey);
}

bool typed_character(const MSG& key_down, char& character)
{
    for (auto it = typed.begin(); it != typed.end(); ++it) {
        if (it->window != key_down.hwnd || it->wParam != key_down.wParam || it->lParam != key_down.lParam ||
            it->time != key_down.time)
            continue;
        character = it->character;
        typed.erase(it);
        return true;
    }
    return false;
}
