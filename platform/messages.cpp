// The program's one message queue, the pump that turns FLTK's events into queued messages,
// and the modal loop the dialogs and message boxes share.
#include "platform/internal.h"

#include <chrono>
#include <deque>

bool foreign_modal_loop = false;

namespace {

DWORD tick_count()
{
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

std::deque<MSG>& message_queue()
{
    static std::deque<MSG> queue;
    return queue;
}

MSG make_message(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG made{};
    made.hwnd = window;
    made.message = message;
    made.wParam = wParam;
    made.lParam = lParam;
    made.time = tick_count();
    // the pointer where the latest event left it, in screen coordinates
    if (fl_display) made.pt = POINT{Fl::event_x_root(), Fl::event_y_root()};
    return made;
}

bool matches(const MSG& message, HWND window, UINT filter_min, UINT filter_max)
{
    // the quit message passes every filter, so a filtered loop still ends
    if (message.message == WM_QUIT) return true;
    if (window == reinterpret_cast<HWND>(-1)) {
        if (message.hwnd) return false;
    } else if (window && message.hwnd != window && !(message.hwnd && message.hwnd->parent == window)) {
        return false;
    }
    if (filter_min == 0 && filter_max == 0) return true;
    return message.message >= filter_min && message.message <= filter_max;
}

bool take_message(MSG* out, HWND window, UINT filter_min, UINT filter_max, bool remove)
{
    auto& queue = message_queue();
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!matches(*it, window, filter_min, filter_max)) continue;
        *out = *it;
        if (remove) queue.erase(it);
        return true;
    }
    return false;
}

// handles the events waiting for the display (waiting for one first when asked), draws
// what FLTK has to draw, and reports size changes
void pump_events(bool wait)
{
    if (!fl_display) return;
    if (wait) Fl::wait();
    else Fl::check();
    // Fl::check() handles events after drawing; draw now what they damaged, so the
    // WM_PAINT they call for is queued in this pass rather than the next
    Fl::flush();
    report_size_changes();
}

bool quit_next()
{
    const auto& queue = message_queue();
    return !queue.empty() && queue.front().message == WM_QUIT;
}

}  // namespace

// ---- shared within the layer ----

void enqueue_message(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    message_queue().push_back(make_message(window, message, wParam, lParam));
}

void enqueue_input(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& queue = message_queue();
    // Moves are not stacked up while the program is busy: it hears of the latest position,
    // and the drag step from the previous one covers the distance in between.
    if (message == WM_MOUSEMOVE && !queue.empty()) {
        MSG& last = queue.back();
        if (last.hwnd == window && last.message == WM_MOUSEMOVE && last.wParam == wParam) {
            last = make_message(window, message, wParam, lParam);
            return;
        }
    }
    queue.push_back(make_message(window, message, wParam, lParam));
}

bool paint_waiting(HWND window)
{
    for (const MSG& message : message_queue())
        if (message.hwnd == window && message.message == WM_PAINT) return true;
    return false;
}

void discard_messages(HWND window)
{
    auto& queue = message_queue();
    for (auto it = queue.begin(); it != queue.end();) {
        if (it->hwnd == window) it = queue.erase(it);
        else ++it;
    }
}

bool run_modal_loop(const std::function<bool()>& done)
{
    while (!done()) {
        if (quit_next()) return false;
        // wait only when nothing is queued; a busy queue must not starve the display's events
        pump_events(message_queue().empty());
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
    // only those already waiting: a procedure that posts while it handles one must not
    // keep this going
    for (std::size_t count = message_queue().size(); count > 0 && !quit_next(); --count) {
        MSG message;
        if (!take_message(&message, nullptr, 0, 0, true)) break;
        DispatchMessageA(&message);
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
    if (window && !window_alive(window)) return FALSE;
    enqueue_message(window, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exit_code)
{
    enqueue_message(nullptr, WM_QUIT, static_cast<WPARAM>(exit_code), 0);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!window_alive(window)) return 0;
    switch (window->kind) {
    case WindowKind::frame:
        if (message_observer) message_observer(window, message, wParam, lParam);
        return window->procedure ? window->procedure(window, message, wParam, lParam)
                                 : DefWindowProcA(window, message, wParam, lParam);
    case WindowKind::dialog:
        return dialog_message(window, message, wParam, lParam);
    case WindowKind::control:
        return 0;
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

BOOL TranslateMessage(const MSG*)
{
    // the layer makes no key messages, so there is never a character to add
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* message)
{
    if (!message || !message->hwnd) return 0;
    return SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
}
