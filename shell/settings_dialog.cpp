// SPDX-License-Identifier: MIT
// The Settings dialog: the observer's name and place, the least elevation of the passes, and
// the radio frequency. OK applies them to the run and saves them; a value out of range is
// refused with the reason in the dialog, which stays open and changes nothing.
//
// The fields open on what the run uses now, which may be the command line's. Only what the user
// changes here takes the file's place: a field left as it was saves the file's own value, so
// that an option given for one run is not saved by an OK that was meant for another field.
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "model/maths.h"
#include "model/number_text.h"
#include "model/settings.h"
#include "render/observer_marker.h"
#include "shell/shell.h"

namespace {

constexpr int observer_fields[] = {id_settings_name, id_settings_latitude, id_settings_longitude, id_settings_height};

// what the fields held when the dialog opened, to tell what the user changed
std::string opened_with[id_settings_frequency - id_settings_name + 1];

bool changed(HWND dialog, int id)
{
    return field_text(dialog, id) != opened_with[id - id_settings_name];
}

// a number with the digits it needs and no more: 52.37, not 52.370000
std::string number_field(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

void set_field(HWND dialog, int id, const std::string& text)
{
    SetDlgItemTextA(dialog, id, text.c_str());
    opened_with[id - id_settings_name] = text;
}

void fill_fields(HWND dialog)
{
    set_field(dialog, id_settings_name, run_settings().observer_name);
    if (const Observer* observer = viewer_observer()) {
        set_field(dialog, id_settings_latitude, number_field(degrees(observer->place.latitude)));
        set_field(dialog, id_settings_longitude, number_field(degrees(observer->place.longitude)));
        set_field(dialog, id_settings_height, number_field(observer->place.height * 1000.0));
    } else {
        for (const int id : {id_settings_latitude, id_settings_longitude, id_settings_height}) set_field(dialog, id, "");
    }
    set_field(dialog, id_settings_min_elevation, number_field(run_settings().min_elevation_deg));
    const double frequency = run_settings().frequency_mhz;
    set_field(dialog, id_settings_frequency, frequency > 0.0 ? number_field(frequency) : "");
    const std::string& path = settings_file_path();
    SetDlgItemTextA(dialog, id_settings_file,
                    path.empty() ? "There is no folder for settings here: they hold for this run only."
                                 : ("Saved in " + path).c_str());
}

// The field read as a number from least to most; empty reads as empty_value. Sets why when it
// is no such number.
bool read_number(HWND dialog, int id, double least, double most, double empty_value, double& out,
                 const char* why_text, std::string& why)
{
    const std::string text = field_text(dialog, id);
    if (text.empty()) {
        out = empty_value;
        return true;
    }
    double value = 0.0;
    if (read_plain_decimal(text, value) && value >= least && value <= most) {
        out = value;
        return true;
    }
    why = why_text;
    return false;
}

struct Fields {
    bool has_place = false;
    ObserverPlace place;
    std::string name;
    double min_elevation_deg = 0.0;
    double frequency_mhz = 0.0;
};

// the fields as values; "" when every one is in range, otherwise why the first is not
std::string read_fields(HWND dialog, Fields& f)
{
    std::string why;
    f.name = field_text(dialog, id_settings_name);
    const bool has_latitude = !field_text(dialog, id_settings_latitude).empty();
    const bool has_longitude = !field_text(dialog, id_settings_longitude).empty();
    if (!read_number(dialog, id_settings_latitude, -90.0, 90.0, 0.0, f.place.latitude_deg,
                     "Latitude: a number of degrees from -90 to 90, north positive, like 52.37", why) ||
        !read_number(dialog, id_settings_longitude, -180.0, 180.0, 0.0, f.place.longitude_deg,
                     "Longitude: a number of degrees from -180 to 180, east positive, like 4.9", why) ||
        !read_number(dialog, id_settings_height, min_observer_height_m, max_observer_height_m, 0.0, f.place.height_m,
                     "Height: a number of metres from -1000 to 100000, or empty for 0", why) ||
        !read_number(dialog, id_settings_min_elevation, 0.0, max_min_elevation_deg, 0.0, f.min_elevation_deg,
                     "Least elevation: a number of degrees from 0 to 89", why) ||
        !read_number(dialog, id_settings_frequency, 0.0, max_frequency_mhz, 0.0, f.frequency_mhz,
                     "Frequency: a number of MHz from 0 to 300000, or empty for none", why))
        return why;
    if (has_latitude != has_longitude)
        return "Latitude and longitude: give both for an observer, or neither for none";
    f.has_place = has_latitude;
    return "";
}

void apply(HWND dialog, const Fields& f)
{
    if (f.has_place) set_observer(f.place);
    else set_viewer_observer(nullptr);
    run_settings().observer_name = f.name;
    run_settings().min_elevation_deg = f.min_elevation_deg;
    run_settings().frequency_mhz = f.frequency_mhz;
    apply_run_settings();

    Settings& saved = remembered_settings();
    bool observer_changed = false;
    for (const int id : observer_fields) observer_changed = observer_changed || changed(dialog, id);
    if (observer_changed) {
        saved.observer_name = f.name;
        saved.observer = f.has_place ? std::optional<ObserverPlace>(f.place) : std::nullopt;
    }
    if (changed(dialog, id_settings_min_elevation)) saved.min_elevation_deg = f.min_elevation_deg;
    if (changed(dialog, id_settings_frequency)) saved.frequency_mhz = f.frequency_mhz;
}

}  // namespace

std::string field_text(HWND dialog, int id)
{
    char text[field_buffer_size] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    std::string_view field(text);
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
    return std::string(field);
}

INT_PTR CALLBACK settings_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        fill_fields(dialog);
        return 1;  // the keyboard goes to the first field
    }
    if (message != WM_COMMAND || HIWORD(wParam) != 0) return 0;
    if (wParam == IDCANCEL) {
        EndDialog(dialog, 0);
        return 1;
    }
    if (wParam != IDOK) return 0;
    Fields fields;
    if (const std::string why = read_fields(dialog, fields); !why.empty()) {
        SetDlgItemTextA(dialog, id_settings_status, why.c_str());
        return 1;
    }
    apply(dialog, fields);
    repaint_scene();
    EndDialog(dialog, IDOK);
    if (const std::string why = save_settings_now(); !why.empty()) {
        const std::string text = "The settings hold for this run, but they could not be saved: " + why;
        MessageBoxA(nullptr, text.c_str(), "Settings", MB_OK);
    }
    return 1;
}
