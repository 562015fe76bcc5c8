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
    {.class_name = "button", .id = id_ok, .style = button_style, .x = 236, .y = 50, .width = 30, .height = 10, .text = "OK"},
    {.class_name = "button", .id = id_up, .style = button_style, .x = 236, .y = 2, .width = 30, .height = 10, .text = "UP"},
    {.class_name = "button", .id = id_down, .style = button_style, .x = 236, .y = 26, .width = 30, .height = 10, .text = "DOWN"},
    {.class_name = "edit", .id = id_body_index, .style = edit_style, .x = 236, .y = 14, .width = 30, .height = 10},
    {.class_name = "edit", .id = 203, .style = edit_style, .x = 50, .y = 2, .width = 66, .height = 10},
    {.class_name = "edit", .id = 204, .style = edit_style, .x = 50, .y = 14, .width = 66, .height = 10},
    {.class_name = "edit", .id = 205, .style = edit_style, .x = 50, .y = 26, .width = 66, .height = 10},
    {.class_name = "edit", .id = 206, .style = edit_style, .x = 50, .y = 38, .width = 66, .height = 10},
    {.class_name = "edit", .id = 207, .style = edit_style, .x = 50, .y = 50, .width = 66, .height = 10},
    {.class_name = "edit", .id = 208, .style = edit_style, .x = 50, .y = 62, .width = 66, .height = 10},
    {.class_name = "edit", .id = 209, .style = edit_style, .x = 50, .y = 74, .width = 66, .height = 10},
    {.class_name = "edit", .id = 210, .style = edit_style, .x = 176, .y = 2, .width = 50, .height = 10},
    {.class_name = "edit", .id = 211, .style = edit_style, .x = 176, .y = 14, .width = 50, .height = 10},
    {.class_name = "edit", .id = 212, .style = edit_style, .x = 176, .y = 26, .width = 50, .height = 10},
    {.class_name = "edit", .id = 213, .style = edit_style, .x = 176, .y = 38, .width = 50, .height = 10},
    {.class_name = "edit", .id = 214, .style = edit_style, .x = 176, .y = 50, .width = 50, .height = 10},
    {.class_name = "edit", .id = 215, .style = edit_style, .x = 176, .y = 62, .width = 50, .height = 10},
    {.class_name = "edit", .id = id_speed, .style = edit_style, .x = 176, .y = 74, .width = 50, .height = 10},
    {.class_name = "static", .id = no_id, .style = label_style, .x = 10, .y = 2, .width = 40, .height = 10, .text = "omega"},
    {.class_name = "static", .id = no_id, .style = label_style, .x = 10, .y = 14, .width = 40, .height = 10, .text = "ohm"},
    {.class_name = "static", .id = no_id, .style = label_style, .x = 10, .y = 26, .width = 40, .height = 10, .text = "iota"},
    {.class_name = "static", .id = no_id, .style = label_style, .x = 10, .y = 38, .width = 40, .height = 10, .text = "M"},
    {.class_name = "static", .id = no_id, .style = label_style, .x = 10, .y = 50, .width = 40, .height = 10, .text = "e"},
    {.class_name = "static", .id = no_id, .style = label_style, .x = 10, .y = 62, .width = 40, .height = 10, .text = "n"},
    {.class_name = "static", .id = no_id, .style = label_style, .x = 10, .y = 74, .width = 40, .height = 10, .text = "epoch"},
    {.class_name = "static", .id = no_id, .style = label_style, .x = 126, .y = 2, .width = 40, .height = 10, .text = "year"},
    {.class_name = "static", .id = no_id, .style = label_style, .x = 126, .y = 14, .width = 40, .height = 10, .text = "month"},
    {.class_name = "static", .id = no_id, .style = label_style, .x = 126, .y = 26, .width = 40, .height = 10, .text = "day"},
    {.class_name = "static", .id = no_id, .style = label_style, .x = 126, .y = 38, .width = 40, .height = 10, .text = "hour"},
    {.class_name = "static", .id = no_id, .style = label_style, .x = 126, .y = 50, .width = 40, .height = 10, .text = "min"},
    {.class_name = "static", .id = no_id, .style = label_style, .x = 126, .y = 62, .width = 40, .height = 10, .text = "sec"},
    {.class_name = "static", .id = no_id, .style = label_style, .x = 126, .y = 74, .width = 40, .height = 10, .text = "speed"},
    {.class_name = "static", .id = no_id, .style = label_style, .x = 10, .y = 86, .width = 40, .height = 10, .text = "name"},
    {.class_name = "static", .id = id_body_name, .style = label_style, .x = 50, .y = 86, .width = 216, .height = 10},
};

const DialogControl find_dialog_controls[] = {
    {.class_name = "static", .id = no_id, .style = label_style, .x = 6, .y = 4, .width = 148, .height = 10, .text = "Name or catalogue number:"},
    {.class_name = "edit", .id = id_find_text, .style = edit_style, .x = 6, .y = 16, .width = 148, .height = 12},
    {.class_name = "static", .id = id_find_result, .style = label_style, .x = 6, .y = 32, .width = 148, .height = 10},
};

}  // namespace

const DialogTemplate elements_dialog_template = {
    .name = "DIALOG1",
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    .x = 0,
    .y = 0,
    .width = 276,
    .height = 98,
    .caption = "OrbitElements",
    .font_name = "system",
    .font_points = 10,
    .controls = elements_dialog_controls,
    .control_count = static_cast<int>(sizeof elements_dialog_controls / sizeof elements_dialog_controls[0]),
};

const DialogTemplate find_dialog_template = {
    .name = "DIALOG2",
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    .x = 0,
    .y = 0,
    .width = 160,
    .height = 46,
    .caption = "Find",
    .font_name = "system",
    .font_points = 10,
    .controls = find_dialog_controls,
    .control_count = static_cast<int>(sizeof find_dialog_controls / sizeof find_dialog_controls[0]),
};

void register_resources(HINSTANCE instance)
{
    register_dialog_template(instance, &elements_dialog_template);
    register_dialog_template(instance, &find_dialog_template);
}
