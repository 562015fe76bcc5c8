// SPDX-License-Identifier: MIT
// Timers: SetTimer makes a window hear WM_TIMER every so many milliseconds, as long as the
// program takes its messages. As there, the message is one of low priority: it comes only when
// nothing else waits but a paint, and a timer that fires again before its message was taken
// still has just the one waiting, so a busy program is never flooded with them.
#include "platform/internal.h"

#include <algorithm>
#include <vector>

namespace {

constexpr UINT least_elapse = 10;  // milliseconds: the platform's USER_TIMER_MINIMUM

struct Timer {
    HWND window;
    UINT_PTR id;
    double seconds;
    bool due = false;
};

std::vector<Timer> timers;

void timer_fired(void* data);

// the timer's FLTK time-out carries its window and id, looked up again when it fires, so that
// a timer killed or replaced meanwhile is found gone
struct TimerKey {
    HWND window;
    UINT_PTR id;
};

std::vector<TimerKey*> keys;

std::vector<Timer>::iterator find_timer(HWND window, UINT_PTR id)
{
    return std::find_if(timers.begin(), timers.end(),
                        [&](const Timer& t) { return t.window == window && t.id == id; });
}

void forget(HWND window, UINT_PTR id)
{
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if ((*it)->window != window || (*it)->id != id) continue;
        Fl::remove_timeout(timer_fired, *it);
        delete *it;
        keys.erase(it);
        break;
    }
    if (auto it = find_timer(window, id); it != timers.end()) timers.erase(it);
}

void timer_fired(void* data)
{
    auto* key = static_cast<TimerKey*>(data);
    auto it = find_timer(key->window, key->id);
    if (it == timers.end()) return;
    // a window that is gone takes its timers with it
    if (!window_object(it->window)) {
        forget(key->window, key->id);
        return;
    }
    it->due = true;
    Fl::repeat_timeout(it->seconds, timer_fired, key);
}

}  // namespace

// ---- shared within the layer ----

bool take_timer_message(MSG& out, HWND filter, bool remove)
{
    for (Timer& timer : timers) {
        if (!timer.due || !window_object(timer.window)) continue;
        if (filter && filter != reinterpret_cast<HWND>(-1) && filter != timer.window) continue;
        out.hwnd = timer.window;
        out.message = WM_TIMER;
        out.wParam = timer.id;
        out.lParam = 0;
        if (remove) timer.due = false;
        return true;
    }
    return false;
}

bool timer_due()
{
    return std::any_of(timers.begin(), timers.end(), [](const Timer& t) { return t.due && window_object(t.window); });
}

// ---- the platform calls ----

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, void* timer_proc)
{
    // only the window's timers, which post WM_TIMER, are kept here
    if (!window || timer_proc || !window_object(window) || !open_display()) return 0;
    forget(window, id);
    Timer timer{window, id, std::max(elapse, least_elapse) / 1000.0};
    timers.push_back(timer);
    auto* key = new TimerKey{window, id};
    keys.push_back(key);
    Fl::add_timeout(timer.seconds, timer_fired, key);
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    if (find_timer(window, id) == timers.end()) return FALSE;
    // a window that is gone has no timers left to kill, only this one to drop
    const bool alive = window_object(window) != nullptr;
    forget(window, id);
    return alive ? TRUE : FALSE;
}
