// SPDX-License-Identifier: MIT
// Modal dialogs built from templates held as data: a top-level FLTK window with real
// buttons, text fields, labels and list boxes at the template's places, converted from dialog units
// with the base units of the template's font.
#include "platform/internal.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr WORD bn_clicked = 0;
constexpr DWORD ds_center = 0x0800;
constexpr DWORD es_readonly = 0x0800;
constexpr int default_font_points = 10;
constexpr int screen_dots_per_inch = 96;

struct TemplateEntry {
    HINSTANCE instance;
    const DialogTemplate* dialog_template;
};

std::vector<TemplateEntry>& templates()
{
    static std::vector<TemplateEntry> entries;
    return entries;
}

bool is_integer_name(const char* name)
{
    return reinterpret_cast<std::uintptr_t>(name) < 0x10000;
}

// An integer name finds a template registered as "#number", as resource scripts write them.
const DialogTemplate* find_template(HINSTANCE instance, const char* name)
{
    if (!name) return nullptr;
    const std::string wanted = is_integer_name(name)
                                   ? "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name))
                                   : std::string(name);
    const DialogTemplate* found = nullptr;
    for (const TemplateEntry& entry : templates()) {
        if (strcasecmp(entry.dialog_template->name, wanted.c_str()) != 0) continue;
        if (entry.instance == instance) return entry.dialog_template;
        if (!found) found = entry.dialog_template;
    }
    return found;
}

enum class ControlClass { button, edit, label, list_box, unknown };

ControlClass control_class(const char* name)
{
    if (!name) return ControlClass::unknown;
    if (strcasecmp(name, "button") == 0) return ControlClass::button;
    if (strcasecmp(name, "edit") == 0) return ControlClass::edit;
    if (strcasecmp(name, "static") == 0) return ControlClass::label;
    if (strcasecmp(name, "listbox") == 0) return ControlClass::list_box;
    return ControlClass::unknown;
}

// the class as PlatformWindow::control_class names it
const char* class_text(ControlClass kind)
{
    switch (kind) {
    case ControlClass::button: return "button";
    case ControlClass::edit: return "edit";
    case ControlClass::list_box: return "listbox";
    default: return "static";
    }
}

struct DialogFont {
    Fl_Font face;
    int pixels;
    int base_x;  // average character width, pixels
    int base_y;  // character height, pixels
};

DialogFont dialog_font(const DialogTemplate& dialog_template)
{
    const int points = dialog_template.font_points > 0 ? dialog_template.font_points : default_font_points;
    DialogFont font{};
    font.face = FL_HELVETICA;
    if (const char* name = dialog_template.font_name) {
        if (strcasestr(name, "courier") || strcasestr(name, "mono") || strcasestr(name, "fixed")) font.face = FL_COURIER;
    }
    font.pixels = (points * screen_dots_per_inch + 36) / 72;
    fl_font(font.face, font.pixels);
    // the platform's rule: the mean width of the 52 letters, rounded
    const double letters = fl_width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    font.base_x = std::max(1, (static_cast<int>(letters) / 26 + 1) / 2);
    font.base_y = std::max(1, fl_height());
    return font;
}

int to_pixels(int units, int base, int per_base)
{
    return static_cast<int>(std::lround(static_cast<double>(units) * base / per_base));
}

const char* control_text(const PlatformWindow* control)
{
    if (control->control_class == "edit") return static_cast<Fl_Input*>(control->widget)->value();
    return control->text.c_str();
}

void set_control_text(PlatformWindow* control, const char* text)
{
    if (control->control_class == "edit") {
        static_cast<Fl_Input*>(control->widget)->value(text);
        return;
    }
    control->text = text;
    // a list box's own text is never shown
    if (control->control_class == "listbox") return;
    set_label(control->widget, text, control->usual_font);
    control->widget->redraw();
}

// The widgets' callbacks get their control's or dialog's handle, which finds nothing once
// the dialog is gone.
void button_pressed(Fl_Widget*, void* data)
{
    notify_parent(static_cast<HWND>(data), bn_clicked);
}

void edit_changed(Fl_Widget*, void* data)
{
    notify_parent(static_cast<HWND>(data), EN_CHANGE);
}

void dialog_window_callback(Fl_Widget*, void* data)
{
    const PlatformWindow* dialog = window_object(static_cast<HWND>(data));
    if (!dialog || dialog->destroying || dialog->dialog_ended) return;
    const bool escape = Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape;
    if (Fl::event() == FL_CLOSE || escape)
        enqueue_message(dialog->handle, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(IDCANCEL), bn_clicked), 0);
}

// The dialog's window. Until the user clicks a control or tabs to one, the keyboard goes to
// the window itself and to no control, as in a dialog whose WM_INITDIALOG returned 0: Space
// and Return press nothing, typing fills no field. FLTK alone would give the focus to the
// first control that takes it (the OK button) as soon as the window has the keyboard.
class DialogWindow : public Fl_Double_Window {
public:
    DialogWindow(int x, int y, int width, int height) : Fl_Double_Window(x, y, width, height) {}
    std::vector<PlatformWindow*> tab_stops;  // in template order
    bool control_focused = false;            // a control has had the focus once

    int handle(int event) override
    {
        if (!control_focused) {
            if (event == FL_FOCUS) return 1;  // the window takes the keyboard itself
            // From no control, Tab goes to the first stop and Shift+Tab to the last. With no
            // control holding the keyboard (or none at all, under no window manager) FLTK may
            // offer the key as a shortcut only.
            const bool key = event == FL_KEYBOARD || event == FL_SHORTCUT;
            if (key && Fl::event_key() == FL_Tab && !tab_stops.empty()) {
                const bool backwards = (Fl::event_state() & FL_SHIFT) != 0;
                focus_control(backwards ? tab_stops.back() : tab_stops.front());
                return 1;
            }
        }
        const int used = Fl_Double_Window::handle(event);
        if (Fl::focus() && Fl::focus() != this && contains(Fl::focus())) control_focused = true;
        return used;
    }

    void focus_control(PlatformWindow* control)
    {
        control_focused = true;
        control->widget->take_focus();
    }
};

Fl_Widget* make_widget(ControlClass kind, const DialogControl& control, const DialogFont& font,
                       PlatformWindow* item)
{
    const int x = to_pixels(control.x, font.base_x, 4);
    const int y = to_pixels(control.y, font.base_y, 8);
    const int width = to_pixels(control.width, font.base_x, 4);
    const int height = to_pixels(control.height, font.base_y, 8);
    const char* text = control.text ? control.text : "";
    switch (kind) {
    case ControlClass::button: {
        auto* button = new Fl_Button(x, y, width, height);
        button->labelsize(font.pixels);
        button->callback(button_pressed, item->handle);
        item->text = text;
        set_label(button, text, font.face);
        return button;
    }
    case ControlClass::edit: {
        auto* input = new Fl_Input(x, y, width, height);
        input->textfont(font.face);
        input->textsize(font.pixels);
        input->box((control.style & WS_BORDER) ? FL_DOWN_BOX : FL_FLAT_BOX);
        if (control.style & es_readonly) input->readonly(1);
        input->when(FL_WHEN_CHANGED);
        input->callback(edit_changed, item->handle);
        input->value(text);
        return input;
    }
    case ControlClass::label: {
        auto* box = new Fl_Box(x, y, width, height);
        box->labelsize(font.pixels);
        box->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP | FL_ALIGN_CLIP);
        item->text = text;
        set_label(box, text, font.face);
        return box;
    }
    case ControlClass::list_box:
        return make_list_box(item, control.style, x, y, width, height, font.face, font.pixels, font.base_x);
    case ControlClass::unknown:
        break;
    }
    return nullptr;
}

// builds the dialog and its controls and makes their handles live
PlatformWindow* build_dialog(const DialogTemplate& dialog_template, HWND owner_handle, DLGPROC procedure)
{
    const DialogFont font = dialog_font(dialog_template);
    const int width = std::max(1, to_pixels(dialog_template.width, font.base_x, 4));
    const int height = std::max(1, to_pixels(dialog_template.height, font.base_y, 8));
    int x = to_pixels(dialog_template.x, font.base_x, 4);
    int y = to_pixels(dialog_template.y, font.base_y, 8);
    if (dialog_template.style & ds_center) {
        x = std::max(0, (Fl::w() - width) / 2);
        y = std::max(0, (Fl::h() - height) / 2);
    } else if (const PlatformWindow* owner = window_object(owner_handle); owner && owner->top) {
        // a position relative to the owner's client area
        x += owner->top->x() + (owner->view ? owner->view->x() : 0);
        y += owner->top->y() + (owner->view ? owner->view->y() : 0);
    }

    auto* dialog = new PlatformWindow;
    dialog->kind = WindowKind::dialog;
    dialog->dialog_procedure = procedure;
    dialog->dc.window = dialog;
    register_window(dialog);
    Fl_Group::current(nullptr);
    auto* top = new DialogWindow(x, y, width, height);
    top->copy_label(dialog_template.caption ? dialog_template.caption : "");
    top->callback(dialog_window_callback, dialog->handle);
    dialog->top = top;
    for (int i = 0; i < dialog_template.control_count; ++i) {
        const DialogControl& control = dialog_template.controls[i];
        auto* item = new PlatformWindow;
        item->kind = WindowKind::control;
        item->parent = dialog;
        item->control_id = control.id;
        item->control_class = class_text(control_class(control.class_name));
        item->tab_stop = (control.style & WS_TABSTOP) != 0;
        item->dc.window = item;
        item->usual_font = font.face;
        register_window(item);
        item->widget = make_widget(control_class(control.class_name), control, font, item);
        dialog->controls.push_back(item);
        if (item->tab_stop && item->control_class != "static") top->tab_stops.push_back(item);
    }
    top->end();
    return dialog;
}

}  // namespace

// ---- shared within the layer ----

void notify_parent(HWND handle, WORD code)
{
    const PlatformWindow* control = window_object(handle);
    if (!control || !control->parent || control->parent->dialog_ended) return;
    enqueue_message(control->parent->handle, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control->control_id), code),
                    reinterpret_cast<LPARAM>(control->handle));
}

INT_PTR dialog_message(PlatformWindow* dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND handle = dialog->handle;
    if (message_observer) message_observer(handle, message, wParam, lParam);
    const INT_PTR handled = dialog->dialog_procedure ? dialog->dialog_procedure(handle, message, wParam, lParam) : 0;
    if (handled) return handled;
    // the platform's default dialog handling: a close request is a cancel
    if (message == WM_CLOSE && window_alive(dialog) && !dialog->destroying)
        enqueue_message(handle, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(IDCANCEL), bn_clicked), 0);
    return 0;
}

// ---- the platform calls ----

void register_dialog_template(HINSTANCE instance, const DialogTemplate* dialog_template)
{
    if (!dialog_template || !dialog_template->name) return;
    auto& entries = templates();
    for (TemplateEntry& entry : entries) {
        if (entry.instance == instance && strcasecmp(entry.dialog_template->name, dialog_template->name) == 0) {
            entry.dialog_template = dialog_template;
            return;
        }
    }
    entries.push_back({instance, dialog_template});
}

INT_PTR DialogBoxParamA(HINSTANCE instance, const char* template_name, HWND owner, DLGPROC dialog_proc,
                        LPARAM init_param)
{
    const DialogTemplate* dialog_template = find_template(instance, template_name);
    if (!dialog_template || !dialog_proc || !open_display()) return -1;
    if (dialog_template->control_count < 0 || (dialog_template->control_count > 0 && !dialog_template->controls))
        return -1;
    // a control class the layer cannot build fails the dialog, as an unknown class does there
    for (int i = 0; i < dialog_template->control_count; ++i)
        if (control_class(dialog_template->controls[i].class_name) == ControlClass::unknown) return -1;

    PlatformWindow* dialog = build_dialog(*dialog_template, owner, dialog_proc);
    dialog->in_modal_loop = true;
    PlatformWindow* first_stop = nullptr;
    for (std::size_t i = 0; i < dialog->controls.size() && !first_stop; ++i)
        if (dialog->controls[i]->tab_stop) first_stop = dialog->controls[i];

    const INT_PTR wants_focus = SendMessageA(dialog->handle, WM_INITDIALOG,
                                             reinterpret_cast<WPARAM>(first_stop ? first_stop->handle : nullptr),
                                             init_param);

    // the owner takes no input while its dialog is open
    PlatformWindow* owner_window = window_object(owner);
    const bool owner_disabled = owner_window && owner_window->top && owner_window->top->active();
    if (owner_disabled) owner_window->top->deactivate();
    if (!dialog->dialog_ended) {
        dialog->top->show();
        // a nonzero answer asks for the focus in the first stop; 0 leaves it in no control
        if (wants_focus && first_stop) static_cast<DialogWindow*>(dialog->top)->focus_control(first_stop);
    }
    const bool ended = run_modal_loop([dialog] { return dialog->dialog_ended; });
    const INT_PTR result = ended ? dialog->dialog_result : 0;
    if (owner_disabled && (owner_window = window_object(owner))) owner_window->top->activate();
    destroy_window_now(dialog);
    return result;
}

BOOL EndDialog(HWND handle, INT_PTR result)
{
    PlatformWindow* dialog = window_object(handle);
    if (!dialog || dialog->kind != WindowKind::dialog) return FALSE;
    dialog->dialog_ended = true;
    dialog->dialog_result = result;
    // gone from the screen at once; DialogBoxParamA destroys it when its loop returns
    dialog->top->hide();
    return TRUE;
}

namespace {

PlatformWindow* dialog_item(HWND handle, int id)
{
    const PlatformWindow* dialog = window_object(handle);
    if (!dialog || dialog->kind != WindowKind::dialog) return nullptr;
    // identifiers are 16 bits there: -1 and 0xFFFF are the same
    for (PlatformWindow* control : dialog->controls)
        if (static_cast<WORD>(control->control_id) == static_cast<WORD>(id)) return control;
    return nullptr;
}

}  // namespace

HWND GetDlgItem(HWND dialog, int id)
{
    const PlatformWindow* control = dialog_item(dialog, id);
    return control ? control->handle : nullptr;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    const PlatformWindow* control = dialog_item(dialog, id);
    return control ? SendMessageA(control->handle, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, const char* text)
{
    PlatformWindow* control = dialog_item(dialog, id);
    if (!control) return FALSE;
    set_control_text(control, text ? text : "");
    return TRUE;
}

UINT GetDlgItemTextA(HWND dialog, int id, char* text, int size)
{
    if (!text || size <= 0) return 0;
    const PlatformWindow* control = dialog_item(dialog, id);
    const char* held = control ? control_text(control) : "";
    std::size_t count = std::strlen(held);
    if (count > static_cast<std::size_t>(size - 1)) {
        count = static_cast<std::size_t>(size - 1);
        // never end inside a UTF-8 sequence: drop the partial character
        while (count > 0 && (static_cast<unsigned char>(held[count]) & 0xC0) == 0x80) --count;
    }
    std::memcpy(text, held, count);
    text[count] = '\0';
    return static_cast<UINT>(count);
}
