// The program's resources as data: the OrbitElements dialog, DIALOG1, and the Find dialog,
// DIALOG2.
//
// DIALOG1: left column, the seven element fields; middle column, date, time and speed; right,
// UP, the body index, DOWN and OK; below them all, the selected body's name. The element fields
// are wide enough for an epoch's YYDDD.dddddddd and a shortest text of 14 characters. DIALOG2:
// a line to type a name or number into, and a line that says what it found. Sizes and
// positions are dialog units of the template's font.
#include "shell/shell.h"

namespace {

constexpr DWORD button_style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
constexpr DWORD edit_style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_LEFT;
constexpr DWORD label_style = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;
constexpr int no_id = -1;
static_assert(button_style == 0x50010001 && edit_style == 0x50810000 && label_style == 0x50020000);

const DialogControl elements_dialog_controls[] = {
    {"button", id_ok, button_style, 236, 50, 30, 10, "OK"},
    {"button", id_up, button_style, 236, 2, 30, 10, "UP"},
    {"button", id_down, button_style, 236, 26, 30, 10, "DOWN"},
    {"edit", id_body_index, edit_style, 236, 14, 30, 10, ""},
    {"edit", 203, edit_style, 50, 2, 66, 10, ""},
    {"edit", 204, edit_style, 50, 14, 66, 10, ""},
    {"edit", 205, edit_style, 50, 26, 66, 10, ""},
    {"edit", 206, edit_style, 50, 38, 66, 10, ""},
    {"edit", 207, edit_style, 50, 50, 66, 10, ""},
    {"edit", 208, edit_style, 50, 62, 66, 10, ""},
    {"edit", 209, edit_style, 50, 74, 66, 10, ""},
    {"edit", 210, edit_style, 176, 2, 50, 10, ""},
    {"edit", 211, edit_style, 176, 14, 50, 10, ""},
    {"edit", 212, edit_style, 176, 26, 50, 10, ""},
    {"edit", 213, edit_style, 176, 38, 50, 10, ""},
    {"edit", 214, edit_style, 176, 50, 50, 10, ""},
    {"edit", 215, edit_style, 176, 62, 50, 10, ""},
    {"edit", id_speed, edit_style, 176, 74, 50, 10, ""},
    {"static", no_id, label_style, 10, 2, 40, 10, "omega"},
    {"static", no_id, label_style, 10, 14, 40, 10, "ohm"},
    {"static", no_id, label_style, 10, 26, 40, 10, "iota"},
    {"static", no_id, label_style, 10, 38, 40, 10, "M"},
    {"static", no_id, label_style, 10, 50, 40, 10, "e"},
    {"static", no_id, label_style, 10, 62, 40, 10, "n"},
    {"static", no_id, label_style, 10, 74, 40, 10, "epoch"},
    {"static", no_id, label_style, 126, 2, 40, 10, "year"},
    {"static", no_id, label_style, 126, 14, 40, 10, "month"},
    {"static", no_id, label_style, 126, 26, 40, 10, "day"},
    {"static", no_id, label_style, 126, 38, 40, 10, "hour"},
    {"static", no_id, label_style, 126, 50, 40, 10, "min"},
    {"static", no_id, label_style, 126, 62, 40, 10, "sec"},
    {"static", no_id, label_style, 126, 74, 40, 10, "speed"},
    {"static", no_id, label_style, 10, 86, 40, 10, "name"},
    {"static", id_body_name, label_style, 50, 86, 216, 10, ""},
};

const DialogControl find_dialog_controls[] = {
    {"static", no_id, label_style, 6, 4, 148, 10, "Name or catalogue number:"},
    {"edit", id_find_text, edit_style, 6, 16, 148, 12, ""},
    {"static", id_find_result, label_style, 6, 32, 148, 10, ""},
};

}  // namespace

const DialogTemplate elements_dialog_template = {
    "DIALOG1",
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    0,
    0,
    276,
    98,
    "OrbitElements",
    "system",
    10,
    elements_dialog_controls,
    static_cast<int>(sizeof elements_dialog_controls / sizeof elements_dialog_controls[0]),
};

const DialogTemplate find_dialog_template = {
    "DIALOG2",
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    0,
    0,
    160,
    46,
    "Find",
    "system",
    10,
    find_dialog_controls,
    static_cast<int>(sizeof find_dialog_controls / sizeof find_dialog_controls[0]),
};

void register_resources(HINSTANCE instance)
{
    register_dialog_template(instance, &elements_dialog_template);
    register_dialog_template(instance, &find_dialog_template);
}
