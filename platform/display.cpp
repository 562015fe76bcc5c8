// SPDX-License-Identifier: MIT
// The connection to the X server: made once for FLTK, and made the same careful way for
// anyone else who needs one of their own.
#include "platform/internal.h"

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <clocale>
#include <string>
#include <thread>

namespace {

// One attempt at a connection. A server that drops the new connection while Xlib writes its
// set-up request raises SIGPIPE, which would end the process before XOpenDisplay could fail
// and be tried again; the signal is held off for this thread meanwhile and any it raised is
// taken away before it is let through.
Display* open_display_once()
{
    sigset_t pipe_signal;
    sigset_t before;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
    Display* display = XOpenDisplay(nullptr);
    if (!sigismember(&before, SIGPIPE)) {
        const timespec no_wait{0, 0};
        while (sigtimedwait(&pipe_signal, nullptr, &no_wait) > 0) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return display;
}

}  // namespace

Display* connect_display()
{
    const char* name = XDisplayName(nullptr);
    if (!name || !*name) return nullptr;  // no display named: nothing to wait for
    using clock = std::chrono::steady_clock;
    const clock::time_point give_up = clock::now() + std::chrono::seconds(1);
    for (;;) {
        if (Display* display = open_display_once()) return display;
        if (clock::now() >= give_up) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool open_display()
{
    if (fl_display) return true;
    static bool failed = false;
    if (failed) return false;
    // fl_open_display() would end the process when there is no X server
    Display* display = connect_display();
    if (!display) {
        failed = true;
        return false;
    }
    // the program prints numbers with the C library and needs the decimal point kept
    const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
    fl_open_display(display);
    std::setlocale(LC_NUMERIC, numeric.c_str());
    Fl::add_system_handler(client_pointer_event, nullptr);
    return true;
}
