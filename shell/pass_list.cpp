// SPDX-License-Identifier: MIT
// The Passes window: the passes over the observer from the clock's time on, for a number of
// days, of the selected satellite or of every satellite of the scene, one row each, in the
// order of their rises. The workers search while the window stays usable; a timer looks in on
// them. Choosing a row selects its satellite and shows that pass in the sky.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "model/local_time.h"
#include "model/maths.h"
#include "model/number_text.h"
#include "model/scene.h"
#include "render/observer_marker.h"
#include "render/pass_text.h"
#include "shell/shell.h"
#include "sim/pass_table.h"
#include "sim/sim.h"

namespace {

constexpr UINT_PTR search_timer = 1;
constexpr UINT search_timer_ms = 100;

HWND open_window = nullptr;  // the Passes window open now, the one there is at a time
HWND scene_window = nullptr; // the main window, repainted for a chosen row
bool listed = false;         // the rows of the search done are in the list

std::string degrees_text(double angle)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", degrees(angle));
    return text;
}

std::string duration_text(double seconds)
{
    const long long whole = std::llround(std::max(0.0, seconds));
    char text[24];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

// whether the eye can see the pass, and when: the facts text's words (render/pass_text.h),
// with the times in the list's zone
std::string seen_by_eye_text(const Pass& pass)
{
    if (!pass.visible) {
        char why[pass_visibility_text_size];
        pass_visibility_text(pass, why, sizeof why);
        return why;
    }
    char text[96];
    std::snprintf(text, sizeof text, "visible %s to %s, up to %.0f deg",
                  local_clock_text(local_time_of(pass.visible_from)).c_str(),
                  local_clock_text(local_time_of(pass.visible_until)).c_str(),
                  std::max(0.0, degrees(pass.visible_max_elevation)));
    return text;
}

// "52.37 N 4.90 E", with the observer's name first when it has one
std::string observer_text(const Observer& observer)
{
    const double latitude = degrees(observer.place.latitude);
    const double longitude = degrees(observer.place.longitude);
    char place[64];
    std::snprintf(place, sizeof place, "%.2f %c %.2f %c", std::fabs(latitude), latitude < 0 ? 'S' : 'N',
                  std::fabs(longitude), longitude < 0 ? 'W' : 'E');
    const std::string& name = run_settings().observer_name;
    return name.empty() ? place : name + " (" + place + ")";
}

// the zones the times of the rows are in: "CET", or "CET, CEST" across a change of the clocks
std::string zones_text(const std::vector<std::string>& zones)
{
    std::string text;
    for (const std::string& zone : zones) text += (text.empty() ? "" : ", ") + zone;
    return text;
}

void note_zone(std::vector<std::string>& zones, const std::string& zone)
{
    if (std::find(zones.begin(), zones.end(), zone) == zones.end()) zones.push_back(zone);
}

void set_status(HWND dialog, const std::string& text)
{
    SetDlgItemTextA(dialog, id_passes_status, text.c_str());
}

// the days the field asks for; false, with the reason in the status line, for anything else
bool read_days(HWND dialog, double& days)
{
    if (!read_plain_decimal(field_text(dialog, id_passes_days), days) ||
        !(days >= 1.0 && days <= max_pass_list_days)) {
        set_status(dialog, "Days: a number from 1 to 10, like 1 or 2.5");
        return false;
    }
    return true;
}

void start_search(HWND dialog, bool all)
{
    SendDlgItemMessageA(dialog, id_passes_list, LB_RESETCONTENT, 0, 0);
    listed = false;
    drop_pass_table();
    const Observer* observer = viewer_observer();
    if (!observer) {
        set_status(dialog, "No observer: name one in Settings..., or start the viewer with --observer LAT,LON.");
        return;
    }
    double days = 1.0;
    if (!read_days(dialog, days)) return;
    PassTableRequest request;
    request.observer = *observer;
    request.start = clock_seconds();
    request.end = request.start + days * 86400.0;
    request.min_elevation = radians(run_settings().min_elevation_deg);
    request.all = all;
    const LocalTime from = local_time_of(request.start);
    char title[200];
    std::snprintf(title, sizeof title, "Over %s from %s %s, above %s deg:", observer_text(*observer).c_str(),
                  local_date_time_text(from).c_str(), from.zone.c_str(),
                  degrees_text(request.min_elevation).c_str());
    SetDlgItemTextA(dialog, id_passes_title, title);
    if (!start_pass_table(request)) {
        set_status(dialog, all ? "The scene has no satellites." : "No satellite is selected: choose one, or list all.");
        return;
    }
    set_status(dialog, "Searching...");
}

void list_rows(HWND dialog)
{
    const std::vector<PassTableRow>& rows = pass_table_rows();
    const std::vector<PassTableSatellite>& satellites = pass_table_satellites();
    const std::vector<std::string> lines = pass_list_lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LRESULT at = SendDlgItemMessageA(dialog, id_passes_list, LB_ADDSTRING, 0,
                                               reinterpret_cast<LPARAM>(lines[i].c_str()));
        SendDlgItemMessageA(dialog, id_passes_list, LB_SETITEMDATA, static_cast<WPARAM>(at),
                            static_cast<LPARAM>(i < rows.size() ? i : static_cast<std::size_t>(-1)));
    }
    std::vector<std::string> zones;
    for (std::size_t i = 0; i < rows.size() && i < most_listed_passes; ++i) {
        note_zone(zones, local_time_of(rows[i].pass.rise).zone);
        note_zone(zones, local_time_of(rows[i].pass.set).zone);
    }
    std::string status;
    if (rows.empty())
        status = satellites.size() == 1 ? satellites[0].name + " does not pass over in that time."
                                        : "No satellite passes over in that time.";
    else
        status = std::to_string(rows.size()) + (rows.size() == 1 ? " pass" : " passes") +
                 (satellites.size() == 1 ? " of " + satellites[0].name
                                         : " of " + std::to_string(satellites.size()) + " satellites") +
                 "; times in " + zones_text(zones) + ", azimuths from north through east.";
    set_status(dialog, status);
    listed = true;
}

void look_in_on_search(HWND dialog)
{
    if (!pass_table_started() || listed) return;
    if (!pass_table_done()) {
        char text[64];
        std::snprintf(text, sizeof text, "Searching... %d %%", static_cast<int>(pass_table_progress() * 100.0));
        set_status(dialog, text);
        return;
    }
    list_rows(dialog);
}

// The chosen row's satellite, still the one the search had: a file loaded since may have
// another at its place.
void choose_row(HWND dialog)
{
    const LRESULT line = SendDlgItemMessageA(dialog, id_passes_list, LB_GETCURSEL, 0, 0);
    if (line == LB_ERR) return;
    const LRESULT row = SendDlgItemMessageA(dialog, id_passes_list, LB_GETITEMDATA, static_cast<WPARAM>(line), 0);
    const std::vector<PassTableRow>& rows = pass_table_rows();
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return;
    const PassTableRow& chosen = rows[static_cast<std::size_t>(row)];
    const PassTableSatellite& satellite = pass_table_satellites()[static_cast<std::size_t>(chosen.satellite)];
    bool still_there = false;
    if (satellite.in_catalogue) {
        still_there = satellite.index < static_cast<std::int32_t>(catalogue.size()) &&
                      satellite.name == catalogue[static_cast<std::size_t>(satellite.index)].name;
        if (still_there) choose_catalogue_satellite(scene_window, satellite.index);
    } else {
        const Body& body = body_table[satellite.index];
        still_there = catalogue.empty() && satellite.index < body_count &&
                      satellite.name == std::string(body.name, strnlen(body.name, name_length));
        if (still_there) {
            select_body(satellite.index);
            choose_catalogue_index(-1);
        }
    }
    if (!still_there) {
        set_status(dialog, "The scene has changed since this list was made: list again.");
        return;
    }
    sky_pass_rise = chosen.pass.rise;
    show_view(ViewMode::Sky);
}

}  // namespace

std::vector<std::string> pass_list_lines()
{
    std::vector<std::string> lines;
    const std::vector<PassTableRow>& rows = pass_table_rows();
    const std::vector<PassTableSatellite>& satellites = pass_table_satellites();
    for (std::size_t i = 0; i < rows.size() && i < most_listed_passes; ++i) {
        const Pass& p = rows[i].pass;
        std::string line = satellites[static_cast<std::size_t>(rows[i].satellite)].name + "\t";
        line += p.has_rise ? local_date_time_text(local_time_of(p.rise)) + "\t" + degrees_text(p.rise_azimuth)
                           : std::string("under way\t");
        line += "\t" + degrees_text(p.max_elevation) + "\t" + degrees_text(p.culmination_azimuth) + "\t";
        line += p.has_set ? local_clock_text(local_time_of(p.set)) + "\t" + degrees_text(p.set_azimuth)
                          : std::string("still up\t");
        line += "\t" + duration_text(p.set - p.rise) + "\t" + seen_by_eye_text(p);
        lines.push_back(std::move(line));
    }
    if (rows.size() > most_listed_passes)
        lines.push_back("... and " + std::to_string(rows.size() - most_listed_passes) +
                        " more: list one satellite, or fewer days");
    return lines;
}

INT_PTR CALLBACK pass_list_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        open_window = dialog;
        scene_window = reinterpret_cast<HWND>(lParam);
        SendDlgItemMessageA(dialog, id_passes_list, LB_SETTABSTOPS, pass_list_tab_stop_count,
                            reinterpret_cast<LPARAM>(pass_list_tab_stops));
        SetDlgItemTextA(dialog, id_passes_days, "1");
        SetTimer(dialog, search_timer, search_timer_ms, nullptr);
        // the selected satellite's passes at once; every satellite's when none is selected
        const bool one = selected_catalogue_index() >= 0 || (selected_body >= 1 && selected_body < body_count);
        start_search(dialog, !one);
        return 0;
    }
    case WM_TIMER:
        if (wParam == search_timer) look_in_on_search(dialog);
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case id_passes_selected:
        case id_passes_all:
            if (HIWORD(wParam) == 0) start_search(dialog, LOWORD(wParam) == id_passes_all);
            return 1;
        case id_passes_list:
            if (HIWORD(wParam) == LBN_SELCHANGE || HIWORD(wParam) == LBN_DBLCLK) choose_row(dialog);
            return 1;
        case IDCANCEL:
            if (HIWORD(wParam) != 0) return 0;
            EndDialog(dialog, 0);
            return 1;
        default:
            return 0;
        }
    case WM_DESTROY:
        // however the window ends (Esc, or the program's end with it open), its search goes
        KillTimer(dialog, search_timer);
        drop_pass_table();
        listed = false;
        open_window = nullptr;
        return 0;
    default:
        return 0;
    }
}

bool pass_list_open()
{
    return open_window && IsWindow(open_window);
}
