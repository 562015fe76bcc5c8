// SPDX-License-Identifier: MIT
// The desktop's toolkit, where FLTK's chooser shows the desktop's own (GTK): its calls looked
// up at run time in the libraries FLTK loads for itself, so that the program neither links
// them nor needs them, and what the chooser's own loop needs of them for our windows to go on
// painting while it runs.
#include "platform/internal.h"

#include <FL/Fl_Native_File_Chooser.H>

#include <dlfcn.h>

#include <clocale>
#include <string>

namespace {

// GLib's calls, looked up in the GTK libraries that FLTK's chooser loads for itself, and the
// one record of GLib's that is needed: the functions of a main-loop source.
struct GlibSourceFunctions {
    int (*prepare)(void* source, int* timeout);
    int (*check)(void* source);
    int (*dispatch)(void* source, void* callback, void* data);
    void (*finalize)(void* source);
    void* closure_callback;
    void* closure_marshal;
};

struct GlibCalls {
    using Watch = int (*)(void* channel, int condition, void* data);
    using Timeout = int (*)(void* data);
    void* (*channel_unix_new)(int fd);
    unsigned (*add_watch)(void* channel, int condition, Watch watch, void* data);
    unsigned (*timeout_add)(unsigned milliseconds, Timeout timeout, void* data);
    int (*source_remove)(unsigned source);
    void (*channel_unref)(void* channel);
    void* (*source_new)(GlibSourceFunctions* functions, unsigned size);
    unsigned (*source_attach)(void* source, void* context);
    void (*source_destroy)(void* source);
    void (*source_unref)(void* source);
};

template <typename Function>
void look_up(Function& function, const char* name)
{
    function = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

const GlibCalls* glib_calls()
{
    static GlibCalls calls{};
    static bool looked = false;
    if (!looked) {
        looked = true;
        look_up(calls.channel_unix_new, "g_io_channel_unix_new");
        look_up(calls.add_watch, "g_io_add_watch");
        look_up(calls.timeout_add, "g_timeout_add");
        look_up(calls.source_remove, "g_source_remove");
        look_up(calls.channel_unref, "g_io_channel_unref");
        look_up(calls.source_new, "g_source_new");
        look_up(calls.source_attach, "g_source_attach");
        look_up(calls.source_destroy, "g_source_destroy");
        look_up(calls.source_unref, "g_source_unref");
    }
    const bool all = calls.channel_unix_new && calls.add_watch && calls.timeout_add && calls.source_remove &&
                     calls.channel_unref && calls.source_new && calls.source_attach && calls.source_destroy &&
                     calls.source_unref;
    return all ? &calls : nullptr;
};

// The GTK chooser's loop waits for GTK's events only, and hands FLTK's on when it wakes: our
// windows would not repaint until the user touched the chooser. Waking it whenever FLTK's
// connection has something to read lets them repaint while it is open, without polling.
//
// The watch fires once and then rests for a moment. Only FLTK reads its connection, and as
// the chooser closes, its loop runs GTK alone until GTK has nothing pending: a watch that
// stayed armed on a connection with unread events would keep GTK pending for ever.
//
// Events can also wait where no watch sees them: read off the connection into Xlib's own
// queue by a round trip while FLTK handled others (an expose caused by the resize FLTK just
// asked for, say). Before GTK goes to sleep, a source of ours looks at that queue and, when
// it holds anything, has GTK poll without sleeping, so that FLTK's part of the loop runs again
// at once; it also sends what FLTK has left unsent. It is never ready itself, so it keeps GTK
// pending for nothing.
class ChooserWakeup {
public:
    ChooserWakeup() : glib_(glib_calls())
    {
        if (!glib_) return;
        channel_ = glib_->channel_unix_new(ConnectionNumber(fl_display));
        arm();
        static GlibSourceFunctions functions{before_sleep, never_ready, nothing_to_dispatch, nullptr, nullptr, nullptr};
        constexpr unsigned source_size = 256;  // bytes; more than GLib's own record needs
        queue_look_ = glib_->source_new(&functions, source_size);
        if (queue_look_) glib_->source_attach(queue_look_, nullptr);
    }
    ~ChooserWakeup()
    {
        if (watch_) glib_->source_remove(watch_);
        if (rest_) glib_->source_remove(rest_);
        if (channel_) glib_->channel_unref(channel_);
        if (queue_look_) {
            glib_->source_destroy(queue_look_);
            glib_->source_unref(queue_look_);
        }
    }
    ChooserWakeup(const ChooserWakeup&) = delete;
    ChooserWakeup& operator=(const ChooserWakeup&) = delete;

private:
    static constexpr unsigned rest_milliseconds = 10;

    void arm()
    {
        constexpr int readable = 1;  // G_IO_IN
        if (channel_) watch_ = glib_->add_watch(channel_, readable, woken, this);
    }

    // waking the loop is all it is for; FLTK's part of the loop reads the events
    static int woken(void*, int, void* data)
    {
        auto* self = static_cast<ChooserWakeup*>(data);
        self->watch_ = 0;
        self->rest_ = self->glib_->timeout_add(rest_milliseconds, rested, self);
        return 0;  // this watch is done
    }

    static int rested(void* data)
    {
        auto* self = static_cast<ChooserWakeup*>(data);
        self->rest_ = 0;
        self->arm();
        return 0;  // a one-off timeout
    }

    // timeout: milliseconds GTK may sleep, -1 for as long as it likes
    static int before_sleep(void*, int* timeout)
    {
        XFlush(fl_display);
        *timeout = XQLength(fl_display) > 0 ? 0 : -1;
        return 0;
    }
    static int never_ready(void*) { return 0; }
    static int nothing_to_dispatch(void*, void*, void*) { return 1; }

    const GlibCalls* glib_;
    void* channel_ = nullptr;
    unsigned watch_ = 0;
    unsigned rest_ = 0;
    void* queue_look_ = nullptr;
};

}  // namespace

int run_chooser(Fl_Native_File_Chooser& chooser)
{
    // GTK sets the locale from the environment; the program prints numbers with a point
    const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
    const bool outer = foreign_modal_loop;
    foreign_modal_loop = true;
    const ChooserWakeup wakeup;
    const int shown = chooser.show();
    foreign_modal_loop = outer;
    std::setlocale(LC_NUMERIC, numeric.c_str());
    return shown;
}

// Sends what GDK holds in its output buffer, and waits until the server has it. The desktop's
// chooser now and then (about one close in a hundred) comes back with the requests that take
// its window off the screen still there, behind events GTK has read but not handled: the
// window then stayed on the screen, deaf to keys and to the close box, until GTK next ran at
// the next File. Nothing to do where FLTK shows a chooser of its own.
void flush_desktop_toolkit()
{
    static void (*gdk_flush)() = nullptr;
    static bool looked = false;
    if (!looked) {
        looked = true;
        look_up(gdk_flush, "gdk_flush");
    }
    if (gdk_flush) gdk_flush();
}
