// SPDX-License-Identifier: MIT
// The OrbitElements dialog: one body's elements, the clock's date and time, and the speed.
//
// The dialog edits edit_elements, not the body itself: UP and DOWN load a body into it, OK
// writes it back together with the clock and speed and leaves the dialog open. Several dialogs
// may be open at once (the main window's menu stays usable); they share edit_elements and
// selected_body and do not refresh each other, except when a new scene is loaded under them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "model/calendar.h"
#include "model/number_text.h"
#include "model/scene.h"
#include "shell/field_text.h"
#include "shell/shell.h"
#include "sim/sim.h"

namespace {

constexpr int element_count = 7;

// The dialogs open now, innermost last. Each is modal over the one before, so they nest and
// close in reverse order; the bound is far beyond what a user can stack up.
constexpr int most_open_dialogs = 64;
HWND open_dialogs[most_open_dialogs];
int open_dialog_count = 0;

void note_opened(HWND dialog)
{
    if (open_dialog_count < most_open_dialogs) open_dialogs[open_dialog_count++] = dialog;
}

void note_closed(HWND dialog)
{
    for (int i = 0; i < open_dialog_count; ++i) {
        if (open_dialogs[i] != dialog) continue;
        for (int j = i + 1; j < open_dialog_count; ++j) open_dialogs[j - 1] = open_dialogs[j];
        --open_dialog_count;
        return;
    }
}

// The fields 203 - 209 show the seven elements in record order.
double element_value(const ElementSet& elements, int i)
{
    switch (i) {
    case 0: return elements.omega;
    case 1: return elements.ohm;
    case 2: return elements.iota;
    case 3: return elements.M;
    case 4: return elements.e;
    case 5: return elements.n;
    default: return elements.epoch;
    }
}

void set_element_value(ElementSet& elements, int i, double value)
{
    switch (i) {
    case 0: elements.omega = value; break;
    case 1: elements.ohm = value; break;
    case 2: elements.iota = value; break;
    case 3: elements.M = value; break;
    case 4: elements.e = value; break;
    case 5: elements.n = value; break;
    default: elements.epoch = value; break;
    }
}

void set_integer_field(HWND dialog, int id, std::int64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    SetDlgItemTextA(dialog, id, text);
}

double read_double_field(HWND dialog, int id)
{
    char text[field_buffer_size] = {};
    GetDlgItemTextA(dialog, id, text, field_buffer_size);
    return read_decimal(text);
}

std::int32_t read_integer_field(HWND dialog, int id, std::int32_t offset = 0)
{
    char text[field_buffer_size] = {};
    GetDlgItemTextA(dialog, id, text, field_buffer_size);
    // The year and month are shown with an offset; taking it off must not leave 32 bits.
    const std::int64_t value = std::int64_t{read_integer(text)} - offset;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void reload_selected_body(HWND dialog)
{
    read_elements(body_table[selected_body], edit_elements);
    fill_element_fields(dialog);
}

void apply_fields(HWND dialog)
{
    for (int i = 0; i < element_count; ++i)
        set_element_value(edit_elements, i, read_double_field(dialog, id_omega + i));

    sim_tm.tm_year = read_integer_field(dialog, id_year, 1900);
    sim_tm.tm_mon = read_integer_field(dialog, id_year + 1, 1);
    sim_tm.tm_mday = read_integer_field(dialog, id_year + 2);
    sim_tm.tm_hour = read_integer_field(dialog, id_year + 3);
    sim_tm.tm_min = read_integer_field(dialog, id_year + 4);
    sim_tm.tm_sec = read_integer_field(dialog, id_year + 5);
    speed = read_integer_field(dialog, id_speed);

    // The fields are the clock's UTC calendar, so they go back through the UTC inverse: OK with
    // unchanged fields leaves the clock where it was, in every time zone.
    sim_time = utc_seconds(sim_tm);
    write_elements(body_table[selected_body], edit_elements);
    // Body 0 is the centre every element-driven body orbits, and neither the tick nor the reset
    // ever places it: its elements are kept, but it stays where it is.
    if (selected_body != 0) place_edited_body(selected_body);
}

}  // namespace

void fill_element_fields(HWND dialog)
{
    for (int i = 0; i < element_count; ++i) {
        char text[32];
        format_element(element_value(edit_elements, i), text);
        SetDlgItemTextA(dialog, id_omega + i, text);
    }
    set_integer_field(dialog, id_body_index, selected_body);
    // a name of the full 32 bytes has no terminating zero in the record
    char name[name_length + 1] = {};
    std::memcpy(name, body_table[selected_body].name, name_length);
    SetDlgItemTextA(dialog, id_body_name, name);
}

namespace {

void show_selection_in_open_dialogs()
{
    read_elements(body_table[selected_body], edit_elements);
    for (int i = 0; i < open_dialog_count; ++i)
        if (IsWindow(open_dialogs[i])) fill_element_fields(open_dialogs[i]);
}

}  // namespace

void select_body_of_new_scene()
{
    selected_body = body_count > 0 ? std::clamp(selected_body, 0, body_count - 1) : 0;
    show_selection_in_open_dialogs();
}

void select_body(int index)
{
    if (index < 0 || index >= body_count) return;
    selected_body = index;
    show_selection_in_open_dialogs();
    repaint_scene();
}

INT_PTR CALLBACK elements_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        fill_element_fields(dialog);
        set_integer_field(dialog, id_year, std::int64_t{sim_tm.tm_year} + 1900);
        set_integer_field(dialog, id_year + 1, std::int64_t{sim_tm.tm_mon} + 1);
        set_integer_field(dialog, id_year + 2, sim_tm.tm_mday);
        set_integer_field(dialog, id_year + 3, sim_tm.tm_hour);
        set_integer_field(dialog, id_year + 4, sim_tm.tm_min);
        set_integer_field(dialog, id_year + 5, sim_tm.tm_sec);
        set_integer_field(dialog, id_speed, speed);
        note_opened(dialog);
        return 0;  // no control takes the keyboard focus
    }
    if (message != WM_COMMAND) return 0;

    // The whole of wParam is compared: notifications from the edit boxes carry a code in the
    // high word and fall through.
    switch (wParam) {
    case IDCANCEL:
        note_closed(dialog);
        EndDialog(dialog, 0);
        return 1;
    case id_ok:
        apply_fields(dialog);
        return 1;
    case id_up:
        if (selected_body < body_count - 1) ++selected_body;
        reload_selected_body(dialog);
        // the scene stands while the dialog is open, but shows the selection's facts and track
        repaint_scene();
        return 1;
    case id_down:
        if (selected_body > 0) --selected_body;
        reload_selected_body(dialog);
        repaint_scene();
        return 1;
    default:
        return 0;
    }
}
