// SPDX-License-Identifier: MIT
// The program's one message queue, the pump that turns FLTK's events into queued messages,
// and the modal loop the dialogs and message boxes share.
//
// What a message call takes comes in the platform's order: posted messages first, then the
// quit flag, then mouse input, then a WM_PAINT made up for a frame that is still invalid, and
// last a WM_TIMER of a timer that has fired. None of WM_QUIT, WM_PAINT and WM_TIMER is ever a
// queue entry of its own (unless a program posts one).
#include "platform/internal.h"

#include <chrono>
#include <deque>
#include <thread>

bool foreign_modal_loop = false;

namespace {

std::deque<MSG> posted;  // PostMessageA, and what widgets post: commands, close requests
std::deque<MSG> input;   // mouse messages of the client areas, key messages of the frames
bool quit_posted = false;
int quit_code = 0;

DWORD tick_count()
{
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

MSG make_message(HWND window, UINT message, WPARAM wParam, LPARAM lParam, POINT pointer)
{
    MSG made{};
    made.hwnd = window;
    made.message = message;
    made.wParam = wParam;
    made.lParam = lParam;
    made.time = tick_count();
    made.pt = pointer;
    return made;
}

// the pointer where the latest event left it, in screen coordinates
POINT latest_pointer()
{
    return fl_display ? POINT{Fl::event_x_root(), Fl::event_y_root()} : POINT{0, 0};
}

bool window_matches(HWND target, HWND filter)
{
    if (filter == reinterpret_cast<HWND>(-1)) return target == nullptr;
    if (!filter || target == filter) return true;
    // a dialog's filter takes its controls' messages too
    const PlatformWindow* control = window_object(target);
    return control && control->parent && control->parent->handle == filter;
}

bool range_matches(UINT message, UINT filter_min, UINT filter_max)
{
    if (filter_min == 0 && filter_max == 0) return true;
    return message >= filter_min && message <= filter_max;
}

bool take_from(std::deque<MSG>& queue, MSG* out, HWND window, UINT filter_min, UINT filter_max, bool remove)
{
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!window_matches(it->hwnd, window) || !range_matches(it->message, filter_min, filter_max)) continue;
        *out = *it;
        if (remove) queue.erase(it);
        return true;
    }
    return false;
}

bool take_message(MSG* out, HWND window, UINT filter_min, UINT filter_max, bool remove)
{
    if (take_from(posted, out, window, filter_min, filter_max, remove)) return true;
    // the quit flag passes every filter, so a filtered loop still ends
    if (quit_posted) {
        *out = make_message(nullptr, WM_QUIT, static_cast<WPARAM>(quit_code), 0, latest_pointer());
        if (remove) quit_posted = false;
        return true;
    }
    if (take_from(input, out, window, filter_min, filter_max, remove)) return true;
    if (window == reinterpret_cast<HWND>(-1) || !range_matches(WM_PAINT, filter_min, filter_max)) return false;
    // generated while the frame is invalid; only validating it stops it
    if (const PlatformWindow* frame = frame_to_paint(window)) {
        *out = make_message(frame->handle, WM_PAINT, 0, 0, latest_pointer());
        return true;
    }
    // last of all, as there
    if (range_matches(WM_TIMER, filter_min, filter_max) && take_timer_message(*out, window, remove)) {
        out->time = tick_count();
        out->pt = latest_pointer();
        return true;
    }
    return false;
}

bool anything_to_take()
{
    return !posted.empty() || quit_posted || !input.empty() || frame_to_paint(nullptr) || timer_due();
}

// handles the events waiting for the display (waiting for one first when asked), draws
// what FLTK has to draw, and reports size changes
void pump_events(bool wait)
{
    if (!fl_display) return;
    if (wait) Fl::wait();
    else Fl::check();
    // Fl::check() handles events after drawing; draw now what they damaged, so the
    // frames they invalidate are painted in this pass rather than the next
    Fl::flush();
    report_size_changes();
}

// what an unfiltered call would take next is WM_QUIT
bool quit_next()
{
    return quit_posted && posted.empty();
}

}  // namespace

// ---- shared within the layer ----

void enqueue_message(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    posted.push_back(make_message(window, message, wParam, lParam, latest_pointer()));
}

DWORD enqueue_input(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int root_x, int root_y)
{
    const MSG made = make_message(window, message, wParam, lParam, POINT{root_x, root_y});
    // Moves are not stacked up while the program is busy: it hears of the latest position,
    // and the drag step from the previous one covers the distance in between.
    if (message == WM_MOUSEMOVE && !input.empty()) {
        MSG& last = input.back();
        if (last.hwnd == window && last.message == WM_MOUSEMOVE && last.wParam == wParam) {
            last = made;
            return made.time;
        }
    }
    input.push_back(made);
    return made.time;
}

void discard_messages(HWND window)
{
    for (std::deque<MSG>* queue : {&posted, &input}) {
        for (auto it = queue->begin(); it != queue->end();) {
            if (it->hwnd == window) it = queue->erase(it);
            else ++it;
        }
    }
}

bool run_modal_loop(const std::function<bool()>& done)
{
    while (!done()) {
        if (quit_next()) return false;
        // wait only when nothing is there to take; a busy queue must not starve the display
        pump_events(!anything_to_take());
        if (done()) break;
        if (quit_next()) return false;
        MSG message;
        if (take_message(&message, nullptr, 0, 0, true)) DispatchMessageA(&message);
    }
    return true;
}

void dispatch_waiting_messages()
{
    static bool dispatching = false;
    if (dispatching) return;
    dispatching = true;
    report_size_changes();
    // only what is already there, then a paint for each frame invalid now: a procedure that
    // posts, or fails to validate, while it handles one must not keep this going
    for (std::size_t count = posted.size() + input.size(); count > 0 && !quit_next(); --count) {
        MSG message;
        if (!take_message(&message, nullptr, 0, 0, true) || message.message == WM_QUIT) break;
        DispatchMessageA(&message);
    }
    for (HWND frame : invalid_frames()) {
        if (quit_next()) break;
        if (PlatformWindow* window = window_object(frame); window && window->invalid) {
            const MSG paint = make_message(frame, WM_PAINT, 0, 0, latest_pointer());
            DispatchMessageA(&paint);
        }
    }
    dispatching = false;
}

// ---- shared within the layer ----

MessageObserver message_observer = nullptr;

// ---- the platform calls ----

void set_message_observer(MessageObserver observer)
{
    message_observer = observer;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window && !window_object(window)) return FALSE;
    enqueue_message(window, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exit_code)
{
    quit_posted = true;
    quit_code = exit_code;
}

LRESULT SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    PlatformWindow* window = window_object(handle);
    if (!window) return 0;
    switch (window->kind) {
    case WindowKind::frame:
        if (message_observer) message_observer(handle, message, wParam, lParam);
        return window->procedure ? window->procedure(handle, message, wParam, lParam)
                                 : DefWindowProcA(handle, message, wParam, lParam);
    case WindowKind::dialog:
        return dialog_message(window, message, wParam, lParam);
    case WindowKind::control:
        return window->control_class == "listbox" ? list_box_message(window, message, wParam, lParam) : 0;
    }
    return 0;
}

BOOL PeekMessageA(MSG* message, HWND window, UINT filter_min, UINT filter_max, UINT remove)
{
    if (!message) return FALSE;
    pump_events(false);
    return take_message(message, window, filter_min, filter_max, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* message, HWND window, UINT filter_min, UINT filter_max)
{
    if (!message) return -1;
    for (;;) {
        pump_events(false);
        if (take_message(message, window, filter_min, filter_max, true))
            return message->message == WM_QUIT ? FALSE : TRUE;
        // without a display nothing could ever arrive: an error beats waiting forever
        if (!fl_display) return -1;
        pump_events(true);
    }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD milliseconds, DWORD)
{
    if (count != 0) return WAIT_FAILED;
    using clock = std::chrono::steady_clock;
    const bool forever = milliseconds == INFINITE;
    const clock::time_point end = clock::now() + std::chrono::milliseconds(forever ? 0 : milliseconds);
    if (!fl_display) {
        // nothing could ever arrive: an error beats waiting forever
        if (forever) return WAIT_FAILED;
        std::this_thread::sleep_until(end);
        return WAIT_TIMEOUT;
    }
    // what came before the call wakes it as well: events not yet handled, messages not taken
    if (Fl::ready()) {
        pump_events(false);
        return WAIT_OBJECT_0;
    }
    if (anything_to_take()) return WAIT_OBJECT_0;
    for (;;) {
        const double left = forever ? 1e9 : std::chrono::duration<double>(end - clock::now()).count();
        if (left <= 0.0) return WAIT_TIMEOUT;
        // FLTK sleeps on the connection and handles what wakes it; 0 when a time-out of its
        // own ended the sleep, or the time ran out, with nothing come from the display
        const double handled = Fl::wait(left);
        Fl::flush();
        report_size_changes();
        if (handled > 0.0 || anything_to_take()) return WAIT_OBJECT_0;
        if (handled < 0.0) return WAIT_FAILED;
    }
}

BOOL TranslateMessage(const MSG* message)
{
    char character = 0;
    if (!message || message->message != WM_KEYDOWN || !typed_character(*message, character)) return FALSE;
    // the character is the next message the window's thread takes, as the platform has it
    posted.push_front(make_message(message->hwnd, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(character)),
                                   message->lParam, message->pt));
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* message)
{
    if (!message || !message->hwnd) return 0;
    return SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
}
