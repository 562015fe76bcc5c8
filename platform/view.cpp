// The GL view that is a frame's client area: an X child window of the pixel format's visual
// that FLTK never draws on. Where FLTK would redraw it the frame gets a WM_PAINT, and mouse
// input over it becomes the frame's mouse messages.
#include "platform/internal.h"

namespace {

WPARAM mouse_flags(int state)
{
    WPARAM flags = 0;
    if (state & FL_BUTTON1) flags |= MK_LBUTTON;
    if (state & FL_BUTTON3) flags |= MK_RBUTTON;
    if (state & FL_SHIFT) flags |= MK_SHIFT;
    if (state & FL_CTRL) flags |= MK_CONTROL;
    return flags;
}

// x in the low word, y in the high word; a point left of or above the view wraps as the
// platform's does
LPARAM mouse_position()
{
    return MAKELPARAM(static_cast<WORD>(Fl::event_x()), static_cast<WORD>(Fl::event_y()));
}

}  // namespace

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
        if (owner) view_realised(owner->dc);
    }
    Fl_Window::show();
}

void ClientView::hide()
{
    if (owner && shown()) view_unrealising(owner->dc);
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
        enqueue_input(owner, WM_MOUSEMOVE, mouse_flags(Fl::event_state()), mouse_position());
        return 1;  // FL_ENTER must be taken for FL_MOVE to follow
    case FL_PUSH:
    case FL_RELEASE: {
        const bool press = event == FL_PUSH;
        UINT message = 0;
        int button_state = 0;
        if (Fl::event_button() == FL_LEFT_MOUSE) {
            message = press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            button_state = FL_BUTTON1;
        } else if (Fl::event_button() == FL_RIGHT_MOUSE) {
            message = press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            button_state = FL_BUTTON3;
        }
        // the flags tell the buttons held after this press or release
        int state = Fl::event_state();
        state = press ? (state | button_state) : (state & ~button_state);
        if (message) enqueue_input(owner, message, mouse_flags(state), mouse_position());
        return 1;  // FL_PUSH must be taken for FL_DRAG and FL_RELEASE to follow
    }
    case FL_LEAVE:
        return 1;
    default:
        return Fl_Window::handle(event);
    }
}
