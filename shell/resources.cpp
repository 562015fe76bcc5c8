// SPDX-License-Identifier: MIT
// The program's resources as data: the OrbitElements dialog, DIALOG1, the Find dialog,
// DIALOG2, the Passes window, PASSES, the Settings dialog, SETTINGS, and the icon, ICON1, which
// the window's class shows.
//
// DIALOG1: left column, the seven element fields; middle column, date, time and speed; right,
// UP, the body index, DOWN and OK; below them all, the selected body's name. The element fields
// are wide enough for an epoch's YYDDD.dddddddd and a shortest text of 14 characters. DIALOG2:
// a line to type a name or number into, and a line that says what it found. Sizes and
// positions are dialog units of the template's font.
#include "shell/shell.h"

namespace {

// Each button in the tables below takes this one style, so a change here reaches all four dialogs.
// WS_TABSTOP lets the Tab key stop at a button, and a click arrives as WM_COMMAND with 0 in the
// high word, the value pass_list_proc tests for.
constexpr DWORD button_style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
// There is no ES_AUTOHSCROLL here, so a Windows edit field takes no more typed text than fits its
// box. The widths in the tables are therefore limits on what can be entered, not just looks:
// narrowing a field shortens the longest value a user can type.
constexpr DWORD edit_style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_LEFT;
// Labels have no WS_TABSTOP, so the Tab key passes them by. SS_LEFT wraps words at the control's
// width, which is why a label of height 20 can show two lines where one of height 10 shows a
// single line.
constexpr DWORD label_style = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;
// Shared by the labels whose text never changes. Several controls in a dialog carry it, so it
// can't pick one out; a label that is written at run time, such as the status line of the Passes
// window, needs an id of its own.
constexpr int no_id = -1;
// Stops the build if a flag is added or dropped. For the edit fields: WS_CHILD 0x40000000,
// WS_VISIBLE 0x10000000, WS_BORDER 0x00800000 and WS_TABSTOP 0x00010000 add up to 0x50810000.
// ES_LEFT and SS_LEFT are zero and add nothing, so the assertion can't notice if they go.
static_assert(button_style == 0x50010001 && edit_style == 0x50810000 && label_style == 0x50020000);

// A field and its label are tied only by sharing a y, so they must move together: 203 at y 2
// stands beside "omega", 209 at y 74 beside "epoch", and 210 to 215 run from "year" to "sec". Rows
// are 12 units apart and 10 high, which leaves a gap of 2. In a Windows dialog the order of the
// controls is also the Tab order, here the buttons, the body index, the elements, then date, time
// and speed.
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

// There is no button: the Windows dialog manager sends IDOK for Enter and IDCANCEL for Esc even
// so. The last line starts without text and has an id so that the result can be written into it.
const DialogControl find_dialog_controls[] = {
    {.class_name = "static", .id = no_id, .style = label_style, .x = 6, .y = 4, .width = 148, .height = 10, .text = "Name or catalogue number:"},
    {.class_name = "edit", .id = id_find_text, .style = edit_style, .x = 6, .y = 16, .width = 148, .height = 12},
    {.class_name = "static", .id = id_find_result, .style = label_style, .x = 6, .y = 32, .width = 148, .height = 10},
};

// The Passes window: over whom and from when, the days and the two lists' buttons, what was
// found, then the columns' heads over the list, each at its tab stop.
constexpr DWORD list_style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY |
                             LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT;
// The column heads are placed from this value too, so moving the list sideways takes its heads
// along. The title, the status line and the buttons have x values of their own and stay put.
constexpr short list_left = 6;
// From 6 the list reaches 464, which leaves a margin of 6 in the window's 470. The status line's
// width and the right edge of the All button (416 + 48) match it by hand.
constexpr short list_width = 458;
// The heads fill 34 to 44, between the status line, which ends at 30, and the list, which starts
// at 46.
constexpr short heads_y = 34;

// Each head stands one unit right of its column's tab stop: "Rises" at list_left + 101 for the
// stop at 100, "Sets" at 287 for 286. A column that moves must be changed in both places. The
// list's style matters to pass_list.cpp: LBS_NOTIFY brings the selection messages that choose a
// row, LBS_USETABSTOPS makes the tabs in a line line up, and without LBS_SORT the added lines keep
// their order, that of the rises.
const DialogControl pass_list_controls[] = {
    {.class_name = "static", .id = id_passes_title, .style = label_style, .x = 6, .y = 4, .width = 300, .height = 10},
    {.class_name = "static", .id = no_id, .style = label_style, .x = 314, .y = 4, .width = 20, .height = 10, .text = "Days"},
    {.class_name = "edit", .id = id_passes_days, .style = edit_style, .x = 334, .y = 3, .width = 22, .height = 12},
    {.class_name = "button", .id = id_passes_selected, .style = button_style, .x = 362, .y = 2, .width = 50, .height = 14, .text = "Selected"},
    {.class_name = "button", .id = id_passes_all, .style = button_style, .x = 416, .y = 2, .width = 48, .height = 14, .text = "All"},
    {.class_name = "static", .id = id_passes_status, .style = label_style, .x = 6, .y = 20, .width = 458, .height = 10},
    {.class_name = "static", .id = no_id, .style = label_style, .x = list_left + 1, .y = heads_y, .width = 96, .height = 10, .text = "Satellite"},
    {.class_name = "static", .id = no_id, .style = label_style, .x = list_left + 101, .y = heads_y, .width = 84, .height = 10, .text = "Rises"},
    {.class_name = "static", .id = no_id, .style = label_style, .x = list_left + 189, .y = heads_y, .width = 30, .height = 10, .text = "Az"},
    {.class_name = "static", .id = no_id, .style = label_style, .x = list_left + 221, .y = heads_y, .width = 32, .height = 10, .text = "Highest"},
    {.class_name = "static", .id = no_id, .style = label_style, .x = list_left + 255, .y = heads_y, .width = 30, .height = 10, .text = "Az"},
    {.class_name = "static", .id = no_id, .style = label_style, .x = list_left + 287, .y = heads_y, .width = 38, .height = 10, .text = "Sets"},
    {.class_name = "static", .id = no_id, .style = label_style, .x = list_left + 327, .y = heads_y, .width = 30, .height = 10, .text = "Az"},
    {.class_name = "static", .id = no_id, .style = label_style, .x = list_left + 359, .y = heads_y, .width = 30, .height = 10, .text = "Lasts"},
    {.class_name = "static", .id = no_id, .style = label_style, .x = list_left + 391, .y = heads_y, .width = 66, .height = 10, .text = "Seen by eye"},
    {.class_name = "listbox", .id = id_passes_list, .style = list_style, .x = list_left, .y = 46, .width = list_width, .height = 158},
};

// The Settings dialog: the observer, the passes' least elevation and the radio frequency, each
// with its unit, then why a value is refused, where the file is, and OK and Cancel.
constexpr short settings_label_width = 104;
// The labels end at 6 + 104 = 110, so 4 units separate them from the fields. The widest field, the
// name, then ends at 114 + 140 = 254, level with the status lines and the Cancel button.
constexpr short settings_field_x = 114;

// Each field starts 2 units above its label and is 2 higher, which brings their texts about level.
// The status and file lines are 20 high to leave room for a long message or path to wrap onto a
// second line. The buttons use the standard IDOK and IDCANCEL, so Enter and Esc arrive under the
// same ids as the clicks.
const DialogControl settings_controls[] = {
    {.class_name = "static", .id = no_id, .style = label_style, .x = 6, .y = 6, .width = settings_label_width, .height = 10, .text = "Observer's name"},
    {.class_name = "edit", .id = id_settings_name, .style = edit_style, .x = settings_field_x, .y = 4, .width = 140, .height = 12},
    {.class_name = "static", .id = no_id, .style = label_style, .x = 6, .y = 22, .width = settings_label_width, .height = 10, .text = "Latitude, deg (north +)"},
    {.class_name = "edit", .id = id_settings_latitude, .style = edit_style, .x = settings_field_x, .y = 20, .width = 70, .height = 12},
    {.class_name = "static", .id = no_id, .style = label_style, .x = 6, .y = 38, .width = settings_label_width, .height = 10, .text = "Longitude, deg (east +)"},
    {.class_name = "edit", .id = id_settings_longitude, .style = edit_style, .x = settings_field_x, .y = 36, .width = 70, .height = 12},
    {.class_name = "static", .id = no_id, .style = label_style, .x = 6, .y = 54, .width = settings_label_width, .height = 10, .text = "Height, m"},
    {.class_name = "edit", .id = id_settings_height, .style = edit_style, .x = settings_field_x, .y = 52, .width = 70, .height = 12},
    {.class_name = "static", .id = no_id, .style = label_style, .x = 6, .y = 74, .width = settings_label_width, .height = 10, .text = "Passes: least elevation, deg"},
    {.class_name = "edit", .id = id_settings_min_elevation, .style = edit_style, .x = settings_field_x, .y = 72, .width = 70, .height = 12},
    {.class_name = "static", .id = no_id, .style = label_style, .x = 6, .y = 90, .width = settings_label_width, .height = 10, .text = "Frequency, MHz"},
    {.class_name = "edit", .id = id_settings_frequency, .style = edit_style, .x = settings_field_x, .y = 88, .width = 70, .height = 12},
    {.class_name = "static", .id = id_settings_status, .style = label_style, .x = 6, .y = 106, .width = 248, .height = 20},
    {.class_name = "static", .id = id_settings_file, .style = label_style, .x = 6, .y = 128, .width = 248, .height = 20},
    {.class_name = "button", .id = IDOK, .style = button_style, .x = 150, .y = 152, .width = 50, .height = 14, .text = "OK"},
    {.class_name = "button", .id = IDCANCEL, .style = button_style, .x = 204, .y = 152, .width = 50, .height = 14, .text = "Cancel"},
};

}  // namespace

// the columns after the satellite's, where the heads above start, less the list's own inset
const int pass_list_tab_stops[] = {100, 188, 220, 254, 286, 326, 358, 390};
// Goes with the array in LB_SETTABSTOPS. Being counted from the array, now 8, it follows when a
// stop is added; the lines built by pass_list_lines need one tab for each stop.
const int pass_list_tab_stop_count = static_cast<int>(sizeof pass_list_tab_stops / sizeof pass_list_tab_stops[0]);

// The width is the right column's edge, 236 + 30 = 266, plus a margin of 10; the height is the
// name line's end, 86 + 10, plus 2. DS_SETFONT makes the font part of the template, and since
// dialog units scale with it, another font or point size resizes the whole dialog.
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

// Fits its three controls: 6 + 148 + 6 across, and 4 units below the result line, which ends at
// 42.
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

// The list ends at 46 + 158 = 204, so a margin of 6 is left below as at the sides. WS_SYSMENU
// gives the close box, which reaches pass_list_proc as IDCANCEL, just as Esc does.
const DialogTemplate pass_list_template = {
    .name = "PASSES",
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    .x = 0,
    .y = 0,
    .width = 470,
    .height = 210,
    .caption = "Passes",
    .font_name = "system",
    .font_points = 10,
    .controls = pass_list_controls,
    .control_count = static_cast<int>(sizeof pass_list_controls / sizeof pass_list_controls[0]),
};

// Leaves 6 units right of the Cancel button, which ends at 254, and 6 below it, where it ends at
// 166.
const DialogTemplate settings_template = {
    .name = "SETTINGS",
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    .x = 0,
    .y = 0,
    .width = 260,
    .height = 172,
    .caption = "Settings",
    .font_name = "system",
    .font_points = 10,
    .controls = settings_controls,
    .control_count = static_cast<int>(sizeof settings_controls / sizeof settings_controls[0]),
};

// the desktop's 32 x 32 picture of the icon, decoded by the build (icon1_pixels.cpp)
extern const IconPixels icon1_pixels;

// Hands over the addresses of constants that live as long as the program, so nothing here has to
// be freed. A new dialog needs its own call here besides its template.
void register_resources(HINSTANCE instance)
{
    register_dialog_template(instance, &elements_dialog_template);
    register_dialog_template(instance, &find_dialog_template);
    register_dialog_template(instance, &pass_list_template);
    register_dialog_template(instance, &settings_template);
    // The icon's name is given here, whereas each dialog brings its own in the template's name
    // field.
    register_icon_resource(instance, "ICON1", &icon1_pixels);
}
