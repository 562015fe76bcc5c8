// The program's resources as data: the OrbitElements dialog, DIALOG1, the Find dialog,
// DIALOG2, the Passes window, PASSES, and the Settings dialog, SETTINGS.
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

// The Passes window: over whom and from when, the days and the two lists' buttons, what was
// found, then the columns' heads over the list, each at its tab stop.
constexpr DWORD list_style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY |
                             LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT;
constexpr short list_left = 6;
constexpr short list_width = 458;
constexpr short heads_y = 34;

const DialogControl pass_list_controls[] = {
    {"static", id_passes_title, label_style, 6, 4, 300, 10, ""},
    {"static", no_id, label_style, 314, 4, 20, 10, "Days"},
    {"edit", id_passes_days, edit_style, 334, 3, 22, 12, ""},
    {"button", id_passes_selected, button_style, 362, 2, 50, 14, "Selected"},
    {"button", id_passes_all, button_style, 416, 2, 48, 14, "All"},
    {"static", id_passes_status, label_style, 6, 20, 458, 10, ""},
    {"static", no_id, label_style, list_left + 1, heads_y, 96, 10, "Satellite"},
    {"static", no_id, label_style, list_left + 101, heads_y, 84, 10, "Rises"},
    {"static", no_id, label_style, list_left + 189, heads_y, 30, 10, "Az"},
    {"static", no_id, label_style, list_left + 221, heads_y, 32, 10, "Highest"},
    {"static", no_id, label_style, list_left + 255, heads_y, 30, 10, "Az"},
    {"static", no_id, label_style, list_left + 287, heads_y, 38, 10, "Sets"},
    {"static", no_id, label_style, list_left + 327, heads_y, 30, 10, "Az"},
    {"static", no_id, label_style, list_left + 359, heads_y, 30, 10, "Lasts"},
    {"static", no_id, label_style, list_left + 391, heads_y, 66, 10, "Seen by eye"},
    {"listbox", id_passes_list, list_style, list_left, 46, list_width, 158, ""},
};

// The Settings dialog: the observer, the passes' least elevation and the radio frequency, each
// with its unit, then why a value is refused, where the file is, and OK and Cancel.
constexpr short settings_label_width = 104;
constexpr short settings_field_x = 114;

const DialogControl settings_controls[] = {
    {"static", no_id, label_style, 6, 6, settings_label_width, 10, "Observer's name"},
    {"edit", id_settings_name, edit_style, settings_field_x, 4, 140, 12, ""},
    {"static", no_id, label_style, 6, 22, settings_label_width, 10, "Latitude, deg (north +)"},
    {"edit", id_settings_latitude, edit_style, settings_field_x, 20, 70, 12, ""},
    {"static", no_id, label_style, 6, 38, settings_label_width, 10, "Longitude, deg (east +)"},
    {"edit", id_settings_longitude, edit_style, settings_field_x, 36, 70, 12, ""},
    {"static", no_id, label_style, 6, 54, settings_label_width, 10, "Height, m"},
    {"edit", id_settings_height, edit_style, settings_field_x, 52, 70, 12, ""},
    {"static", no_id, label_style, 6, 74, settings_label_width, 10, "Passes reach, deg"},
    {"edit", id_settings_min_elevation, edit_style, settings_field_x, 72, 70, 12, ""},
    {"static", no_id, label_style, 6, 90, settings_label_width, 10, "Frequency, MHz"},
    {"edit", id_settings_frequency, edit_style, settings_field_x, 88, 70, 12, ""},
    {"static", id_settings_status, label_style, 6, 106, 248, 20, ""},
    {"static", id_settings_file, label_style, 6, 128, 248, 20, ""},
    {"button", IDOK, button_style, 150, 152, 50, 14, "OK"},
    {"button", IDCANCEL, button_style, 204, 152, 50, 14, "Cancel"},
};

}  // namespace

// the columns after the satellite's, where the heads above start, less the list's own inset
const int pass_list_tab_stops[] = {100, 188, 220, 254, 286, 326, 358, 390};
const int pass_list_tab_stop_count = static_cast<int>(sizeof pass_list_tab_stops / sizeof pass_list_tab_stops[0]);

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

const DialogTemplate pass_list_template = {
    "PASSES",
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    0,
    0,
    470,
    210,
    "Passes",
    "system",
    10,
    pass_list_controls,
    static_cast<int>(sizeof pass_list_controls / sizeof pass_list_controls[0]),
};

const DialogTemplate settings_template = {
    "SETTINGS",
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    0,
    0,
    260,
    172,
    "Settings",
    "system",
    10,
    settings_controls,
    static_cast<int>(sizeof settings_controls / sizeof settings_controls[0]),
};

void register_resources(HINSTANCE instance)
{
    register_dialog_template(instance, &elements_dialog_template);
    register_dialog_template(instance, &find_dialog_template);
    register_dialog_template(instance, &pass_list_template);
    register_dialog_template(instance, &settings_template);
}
