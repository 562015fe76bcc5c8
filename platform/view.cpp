// SPDX-License-Identifier: MIT
// The GL view that is a frame's client area: an X child window of the pixel format's visual
// that FLTK never draws on. Where FLTK would redraw it the frame is invalidated, and the
// pointer's events over it become the frame's mouse messages, its wheel's WM_MOUSEWHEEL.
//
// The program never captures the pointer, so a frame hears of the mouse only while the
// pointer is over its client area. X keeps reporting a drag that began in the view to the
// view wherever the pointer goes (an implicit grab); those reports, and the release that
// ends such a drag outside, are dropped. The next move inside is then one step from the last
// point seen inside, as the platform's would be.
#include "platform/internal.h"

namespace {

WPARAM mouse_flags(unsigned state)
{
    WPARAM flags = 0;
    if (state & Button1Mask) flags |= MK_LBUTTON;
    if (state & Button3Mask) flags |= MK_RBUTTON;
    if (state & ShiftMask) flags |= MK_SHIFT;
    if (state & ControlMask) flags |= MK_CONTROL;
    return flags;
}

// x in the low word, y in the high word; only points inside the view are ever given
LPARAM mouse_position(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

bool over_client_area(const PlatformWindow& frame, int x, int y)
{
    const ClientView& view = *frame.view;
    return view.pointer_inside && x >= 0 && y >= 0 && x < view.w() && y < view.h();
}

// X reports a notch of the wheel as a press and a release of button 4 (away from the user)
// or 5 (toward the user); the platform as one WM_MOUSEWHEEL of a whole WHEEL_DELTA.
void wheel_event(PlatformWindow& frame, const XButtonEvent& event)
{
    if (event.type != ButtonPress || !over_client_area(frame, event.x, event.y)) return;
    const int delta = event.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
    const WPARAM flags = mouse_flags(event.state);
    const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(flags), static_cast<WORD>(static_cast<SHORT>(delta)));
    const LPARAM screen_point = MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(event.x_root)),
                                           static_cast<WORD>(static_cast<SHORT>(event.y_root)));
    enqueue_input(frame.handle, WM_MOUSEWHEEL, wParam, screen_point, event.x_root, event.y_root);
}

void button_event(PlatformWindow& frame, const XButtonEvent& event)
{
    if (event.button == Button4 || event.button == Button5) {
        wheel_event(frame, event);
        return;
    }
    const bool press = event.type == ButtonPress;
    UINT message = 0;
    unsigned button_mask = 0;
    if (event.button == Button1) {
        message = press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        button_mask = Button1Mask;
    } else if (event.button == Button3) {
        message = press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        button_mask = Button3Mask;
    }
    if (!message || !over_client_area(frame, event.x, event.y)) return;
    // X gives the state before the event; the flags tell the buttons held after it
    const unsigned state = press ? (event.state | button_mask) : (event.state & ~button_mask);
    enqueue_input(frame.handle, message, mouse_flags(state), mouse_position(event.x, event.y), event.x_root,
                  event.y_root);
}

void move_event(PlatformWindow& frame, int x, int y, unsigned state, int root_x, int root_y)
{
    if (over_client_area(frame, x, y))
        enqueue_input(frame.handle, WM_MOUSEMOVE, mouse_flags(state), mouse_position(x, y), root_x, root_y);
}

// whether the pointer is over that X window now, and over no window lying on it
bool pointer_over(Window window)
{
    Window root = 0;
    Window child = 0;
    int root_x = 0;
    int root_y = 0;
    int x = 0;
    int y = 0;
    unsigned state = 0;
    // down from the root, the window that holds the pointer at each level
    Window holder = DefaultRootWindow(fl_display);
    while (holder != window) {
        if (!XQueryPointer(fl_display, holder, &root, &child, &root_x, &root_y, &x, &y, &state) || !child)
            return false;
        holder = child;
    }
    return true;
}

}  // namespace

// ---- shared within the layer ----

bool frame_takes_input(const PlatformWindow& frame)
{
    return !frame.destroying && frame.top->active();
}

int client_pointer_event(void* event, void*)
{
    const XEvent& x_event = *static_cast<const XEvent*>(event);
    switch (x_event.type) {
    case KeyPress:
        frame_key_event(x_event.xkey);
        return 0;
    case KeyRelease:
        frame_key_release(x_event.xkey);
        return 0;
    case MotionNotify:
    case ButtonPress:
    case ButtonRelease:
    case EnterNotify:
    case LeaveNotify:
        break;
    default:
        return 0;
    }
    PlatformWindow* frame = frame_of_view(x_event.xany.window);
    if (!frame) return 0;
    switch (x_event.type) {
    case EnterNotify: {
        // entering is a move to the point of entry
        const XCrossingEvent& crossing = x_event.xcrossing;
        frame->view->pointer_inside = true;
        if (frame_takes_input(*frame))
            move_event(*frame, crossing.x, crossing.y, crossing.state, crossing.x_root, crossing.y_root);
        break;
    }
    case LeaveNotify:
        frame->view->pointer_inside = false;
        break;
    case MotionNotify: {
        const XMotionEvent& motion = x_event.xmotion;
        if (frame_takes_input(*frame)) move_event(*frame, motion.x, motion.y, motion.state, motion.x_root, motion.y_root);
        break;
    }
    default:
        if (frame_takes_input(*frame)) button_event(*frame, x_event.xbutton);
        break;
    }
    return 0;  // FLTK goes on with it: its own idea of the pointer and the focus stay right
}

// ---- the view ----

ClientView::ClientView(int x, int y, int width, int height) : Fl_Window(x, y, width, height)
{
    box(FL_NO_BOX);
    end();
}

void ClientView::show()
{
    if (!shown()) {
        XVisualInfo* visual = owner ? format_visual(owner->dc.pixel_format) : nullptr;
        if (visual) Fl_X::make_xid(this, visual, owner->dc.colormap ? owner->dc.colormap : fl_colormap);
        else Fl_X::make_xid(this);
        // FLTK leaves a child window's pointer events to its top-level window. The client area
        // takes its own, so that X reports them relative to it, its edges' crossings included,
        // and a drag begun in it stays with it.
        constexpr long pointer_events =
            ButtonPressMask | ButtonReleaseMask | EnterWindowMask | LeaveWindowMask | PointerMotionMask;
        XWindowAttributes attributes;
        if (XGetWindowAttributes(fl_display, fl_xid(this), &attributes))
            XSelectInput(fl_display, fl_xid(this), attributes.your_event_mask | pointer_events);
        // the pointer may be over it already, for it will not be reported entering then
        pointer_inside = pointer_over(fl_xid(this));
        if (owner) view_realised(owner->dc);
    }
    Fl_Window::show();
}

void ClientView::hide()
{
    if (owner && shown()) view_unrealising(owner->dc);
    pointer_inside = false;
    Fl_Window::hide();
}

void ClientView::flush()
{
    // what FLTK would clip its drawing to; the program repaints the whole view anyway
    if (Fl_X* x = Fl_X::i(this); x && x->region) {
        XDestroyRegion(x->region);
        x->region = nullptr;
    }
    clear_damage();
    if (!owner) return;
    request_paint(owner);
    // The file chooser runs its own loop, which draws but never pumps ours: paint from here.
    if (foreign_modal_loop) dispatch_waiting_messages();
}

int ClientView::handle(int event)
{
    if (!owner) return Fl_Window::handle(event);
    switch (event) {
    case FL_ENTER:
    case FL_MOVE:
    case FL_DRAG:
    case FL_PUSH:
    case FL_RELEASE:
    case FL_LEAVE:
        // the raw events have become messages already (client_pointer_event); taking these
        // keeps FLTK's pushes and drags with the view
        return 1;
    default:
        return Fl_Window::handle(event);
    }
}
