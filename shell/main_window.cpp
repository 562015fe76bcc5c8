// SPDX-License-Identifier: MIT
// The main window's procedure: menu, rendering context, projection, painting, mouse input,
// palette messages, and the menu commands.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "model/load_progress.h"
#include "model/printable_text.h"
#include "model/scene_file.h"
#include "model/scene.h"
#include "render/context.h"
#include "render/earth_image.h"
#include "render/facts_text.h"
#include "render/camera.h"
#include "render/frame.h"
#include "render/labels.h"
#include "render/resources.h"
#include "shell/shell.h"
#include "sim/satellites.h"
#include "sim/clock.h"
#include "sim/sim.h"
#include "view/view.h"

namespace {

HINSTANCE instance_handle = nullptr;  // from WM_CREATE; finds the dialog template
HWND main_window = nullptr;           // from WM_CREATE until WM_DESTROY

// "A, B, C and 4 more": a box of notes stays a few lines long whatever the file holds
std::string some_names(const std::vector<std::string>& names)
{
    constexpr std::size_t most = 6;
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < most; ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i].empty() ? "(no name)" : names[i];
    }
    if (names.size() > most) text += " and " + std::to_string(names.size() - most) + " more";
    return text;
}

std::string days_text(double days)
{
    char text[32];
    grouped_number(std::round(days), 0, text, sizeof text);
    return text;
}

// Each pair is a label and its patterns, each NUL-terminated; an empty string ends the list.
// Published element sets come as .txt or .tle files, or as the message's .csv, .xml, .json and
// .kvn, and a file is told apart by its content, so the first filter shows them all.
constexpr char orbit_file_filter[] =
    "Orbit and Element Set Files (*.txt;*.tle;*.csv;*.xml;*.json;*.kvn)\0*.txt;*.tle;*.csv;*.xml;*.json;*.kvn\0"
    "All Files (*.*)\0*.*\0";

void build_menu(HWND window)
{
    HMENU menu = CreateMenu();
    AppendMenuA(menu, MF_STRING, command_open_file, "File");
    AppendMenuA(menu, MF_STRING, command_edit_elements, "Edit...");
    AppendMenuA(menu, MF_STRING, command_find, "Find");
    add_view_menu(menu);
    AppendMenuA(menu, MF_STRING, command_real_time, "Real time");
    CheckMenuItem(menu, command_real_time, current_clock_mode() == ClockMode::RealTime ? MF_CHECKED : MF_UNCHECKED);
    AppendMenuA(menu, MF_STRING, command_update, "Update");
    AppendMenuA(menu, MF_STRING, command_passes, "Passes...");
    AppendMenuA(menu, MF_STRING, command_settings, "Settings...");
    SetMenu(window, menu);
}

// The clock switches between its two modes from now, each at the speed it starts with, as at
// start: "Real time" shows the bodies where they are at this moment.
void toggle_real_time(HWND window)
{
    const bool real_time = current_clock_mode() != ClockMode::RealTime;
    run_clock_from_now(real_time ? ClockMode::RealTime : ClockMode::PerTick);
    CheckMenuItem(GetMenu(window), command_real_time, real_time ? MF_CHECKED : MF_UNCHECKED);
    remembered_settings().real_time = real_time;
}

void open_orbit_file(HWND window)
{
    char initial_directory[512] = {};
    char path[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof initial_directory, initial_directory);

    OPENFILENAMEA request{};
    // The record's own size: the 76 bytes of its oldest 32-bit form are refused by 64-bit
    // Windows, where the chooser would then fail and File do nothing.
    request.lStructSize = sizeof request;
    request.hwndOwner = window;
    request.lpstrFilter = orbit_file_filter;
    request.nFilterIndex = 1;
    request.lpstrFile = path;
    request.nMaxFile = sizeof path;
    request.lpstrInitialDir = initial_directory;
    request.lpstrTitle = nullptr;  // the chooser's own title, "Open"
    request.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    request.lpstrDefExt = "*";
    if (!GetOpenFileNameA(&request)) {
        tell_why_no_file_was_chosen(window, request);
        return;
    }
    if (load_chosen_orbit_file(window, path)) remembered_settings().last_file = path;
}

// The separators of a path's folders: on Windows a backslash is one too, on Linux it may be
// part of a name.
#ifdef _WIN32
constexpr char folder_separators[] = "/\\";
#else
constexpr char folder_separators[] = "/";
#endif

// the file's own name: what follows the path's last folder separator ("standard input" for -)
std::string file_name_of(const char* path)
{
    const char* name = path;
    for (const char* p = std::strpbrk(path, folder_separators); p; p = std::strpbrk(p + 1, folder_separators))
        name = p + 1;
    return scene_file_display_name(name);
}

// the Passes window, one at a time: the pass table is one search
void open_pass_list(HWND window)
{
    if (!pass_list_open())
        DialogBoxParamA(instance_handle, "PASSES", nullptr, pass_list_proc, reinterpret_cast<LPARAM>(window));
}

void copy_client_rect(HWND window)
{
    RECT rect{};
    GetClientRect(window, &rect);
    client_rect = PixelRect{rect.left, rect.top, rect.right, rect.bottom};
}

}  // namespace

SceneFileRead read_scene_file_with_progress(const char* path, const char* name)
{
    ProgressLine progress;
    progress.program = "varnolt";
    progress.file = printable_text(file_name_of(name ? name : path));
    SceneFileRead read = read_scene_file(path, [&progress](std::int64_t bytes, std::int64_t total, std::int64_t sets) {
        note_progress(progress, bytes, total, sets);
    });
    finish_progress(progress, read.sets_read());
    return read;
}

SceneFileReport load_scene_file_with_progress(const char* path, const char* name)
{
    SceneFileRead read = read_scene_file_with_progress(path, name);
    return install_scene_file(read);
}

std::string scene_file_notes(const char* path, const SceneFileReport& report, std::size_t most)
{
    const std::string file = printable_text(file_name_of(path));
    std::string text;
    if (report.count == 0) text += file + ": no bodies in this file\n";
    for (std::size_t i = 0; i < report.notes.size() && i < most; ++i)
        text += file + ": " + printable_text(report.notes[i]) + "\n";
    const std::int64_t more = static_cast<std::int64_t>(report.notes.size() - std::min(report.notes.size(), most)) +
                              report.notes_left_out;
    if (more > 0) text += "... and " + std::to_string(more) + " more\n";
    return text;
}

void tell_why_no_file_was_chosen(HWND window, const OPENFILENAMEA& request)
{
    // A cancel needs no word; a path the buffer cannot hold fails the chooser as quietly.
    if (CommDlgExtendedError() != FNERR_BUFFERTOOSMALL) return;
    WORD needed = 0;  // the path's size with its terminating zero, as the chooser leaves it
    std::memcpy(&needed, request.lpstrFile, sizeof needed);
    char text[200];
    std::snprintf(text, sizeof text,
                  "The chosen file's path is %u bytes long; the viewer can open paths of at most %u bytes.",
                  needed > 0 ? needed - 1u : 0u, static_cast<unsigned>(request.nMaxFile) - 1);
    MessageBoxA(window, text, orbit_file_error_caption, MB_OK);
}

std::string replace_unusable_view_distance()
{
    if (view_distance_is_usable(view_distance)) return "";
    char note[160];
    std::snprintf(note, sizeof note, "the view distance %g km shows nothing; the shipped scene's %g km is used instead",
                  view_distance, shipped_view_distance);
    view_distance = shipped_view_distance;
    scene_scale = shipped_scene_scale;
    return note;
}

std::vector<std::string> clock_time_notes()
{
    const PlacementCensus census = placement_census();
    std::vector<std::string> notes;
    const std::string of_all = " of " + std::to_string(census.satellites) + " satellites ";
    if (!census.decayed.empty())
        notes.push_back(std::to_string(census.decayed.size()) + of_all +
                        (census.decayed.size() == 1 ? "has" : "have") + " decayed by the clock's time: " +
                        some_names(census.decayed));
    if (!census.unplaced.empty())
        notes.push_back(std::to_string(census.unplaced.size()) + of_all +
                        (census.unplaced.size() == 1 ? "has" : "have") + " no place at the clock's time: " +
                        some_names(census.unplaced));
    if (census.old_sets > 0) {
        const std::string nearest = days_text(census.nearest_old_days);
        const std::string farthest = days_text(census.farthest_old_days);
        const std::string span = nearest == farthest ? farthest : nearest + " to " + farthest;
        if (census.old_sets == 1 && census.element_sets > 1)
            notes.push_back("the element set of " + census.only_old_name + " is " + span +
                            " days from the clock's time; positions this far from its epoch are far off");
        else if (census.old_sets < census.element_sets)
            notes.push_back(std::to_string(census.old_sets) + " of " + std::to_string(census.element_sets) +
                            " element sets are " + span +
                            " days from the clock's time; positions this far from their epochs are far off");
        else
            notes.push_back(std::string(census.old_sets == 1 ? "the element set is " : "element sets ") + span +
                            " days from the clock's time; positions this far from the epoch are far off");
    }
    return notes;
}

void repaint_scene()
{
    if (main_window && IsWindow(main_window)) InvalidateRect(main_window, nullptr, FALSE);
}

void on_left_button_up(WPARAM, LPARAM position)
{
    put_notes_away();
    if (!left_release_is_click(position)) return;
    const int x = LOWORD(static_cast<std::uintptr_t>(position));
    const int y = HIWORD(static_cast<std::uintptr_t>(position));
    if (on_flat_view_click(main_window, x, y)) return;
    const int picked = body_at_client_point(x, y);
    if (picked > 0) {
        select_body(picked);
        choose_catalogue_index(-1);  // the body's own facts, whatever was chosen before
        return;
    }
    choose_catalogue_point_at(main_window, x, y);
}

SceneReplacement replace_scene_from_file(const char* path, const char* name)
{
    // A file that cannot be read, or that gives no body, must not change the scene: a reader
    // may have written part of the table (a name, or records before a failed read), so all it
    // may write is kept first and put back, and the user is told why.
    static SceneFileTargets kept;
    keep_scene_file_targets(kept);
    // what the window said of the file before is no longer about the scene
    put_notes_away();
    SceneReplacement done;
    const SceneFileReport report = load_scene_file_with_progress(path, name);
    done.satellites = report.satellites;
    if (report.problem != 0) {
        restore_scene_file_targets(kept);
        done.told = "Cannot read the orbit file " + printable_text(name) + ": " + input_file_problem(report.problem);
        return done;
    }
    // A box of a dozen lines still fits the screen; the rest is counted.
    constexpr std::size_t most_notes = 12;
    if (report.count == 0) {
        restore_scene_file_targets(kept);
        done.told = scene_file_notes(name, report, most_notes);
        return done;
    }
    SceneFileReport told = report;
    if (const std::string note = replace_unusable_view_distance(); !note.empty()) told.notes.push_back(note);
    body_count = report.count;
    reset_scene();
    select_body_of_new_scene();
    // element sets open on the Earth and the low orbits, where most of them are
    if (report.tle) fit_view_to_low_orbits();
    for (std::string& note : clock_time_notes()) told.notes.push_back(std::move(note));
    done.replaced = true;
    if (!told.notes.empty()) done.told = scene_file_notes(name, told, most_notes);
    return done;
}

bool load_chosen_orbit_file(HWND window, const char* path)
{
    const SceneReplacement done = replace_scene_from_file(path, path);
    // a file of the user's own now stands where the web's did
    if (done.replaced) forget_scene_address();
    if (!done.told.empty()) MessageBoxA(window, done.told.c_str(), orbit_file_error_caption, MB_OK);
    return done.replaced;
}

void show_view(ViewMode mode)
{
    if (main_window) choose_view(main_window, mode);
}

void on_resize(HWND window)
{
    copy_client_rect(window);
    set_projection(client_rect.right, client_rect.bottom);
    // A smaller window invalidates nothing, yet the new projection must be drawn.
    PostMessageA(window, WM_PAINT, 0, 0);
}

void on_gl_setup(HWND window)
{
    release_held_notes();
    // The lights are placed under the start's camera: the window may have been made, and sized,
    // before the scene that places the camera was read.
    copy_client_rect(window);
    set_projection(client_rect.right, client_rect.bottom);
    init_gl_state();
    load_earth_images();
    reset_scene();
    rotation_axis = Vector3{0.0, 0.0, 0.0};
    // element sets read at start open on the Earth and the low orbits, as after File; the
    // client area's size is known from here on
    if (!catalogue.empty()) fit_view_to_low_orbits();
}

LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        instance_handle = reinterpret_cast<const CREATESTRUCTA*>(lParam)->hInstance;
        main_window = window;
        build_menu(window);
        create_gl_context(window);
        return 1;
    case WM_SIZE:
        on_resize(window);
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        render_frame();
        EndPaint(window, &paint);
        note_frame_presented();
        return 1;
    }
    case WM_CLOSE:
        save_settings_at_exit(window);
        destroy_gl_context(window);
        DestroyWindow(window);
        return 1;
    case WM_DESTROY:
        if (window == main_window) main_window = nullptr;
        // the textures went with the context
        forget_earth_images();
        destroy_gl_context(window);
        PostQuitMessage(0);
        return 1;
    case WM_COMMAND:
        // The whole of wParam is compared, so only menu commands match.
        if (wParam == command_open_file) {
            open_orbit_file(window);
            return 0;
        }
        if (wParam == command_edit_elements) {
            DialogBoxParamA(instance_handle, "DIALOG1", nullptr, elements_dialog_proc, 0);
            return 0;
        }
        if (wParam == command_find) {
            DialogBoxParamA(instance_handle, "DIALOG2", nullptr, find_dialog_proc, reinterpret_cast<LPARAM>(window));
            return 0;
        }
        if (wParam == command_real_time) {
            toggle_real_time(window);
            return 0;
        }
        if (wParam == command_passes) {
            open_pass_list(window);
            return 0;
        }
        if (wParam == command_settings) {
            DialogBoxParamA(instance_handle, "SETTINGS", nullptr, settings_dialog_proc, 0);
            return 0;
        }
        if (wParam == command_update) {
            start_scene_update(window);
            return 0;
        }
        if (wParam == command_view_globe || wParam == command_view_map || wParam == command_view_sky) {
            choose_view(window, wParam == command_view_map ? ViewMode::Map
                                : wParam == command_view_sky ? ViewMode::Sky
                                                             : ViewMode::Globe);
            return 0;
        }
        return 1;
    case WM_KEYDOWN:
        return on_view_key(window, wParam) ? 0 : DefWindowProcA(window, message, wParam, lParam);
    case WM_CHAR:
        // P, as the menu's Passes...
        if (wParam == 'p' || wParam == 'P') {
            open_pass_list(window);
            return 0;
        }
        return on_view_character(window, wParam) ? 0 : DefWindowProcA(window, message, wParam, lParam);
    case WM_MOUSEWHEEL:
        on_mouse_wheel(window, wParam);
        return 0;
    case WM_MOUSEMOVE:
        if (wParam & (MK_LBUTTON | MK_RBUTTON)) note_drag();
        on_mouse_move(window, wParam, lParam);
        return 1;
    case WM_LBUTTONDOWN:
        on_left_button_down(wParam, lParam);
        return 1;
    case WM_LBUTTONUP:
        on_left_button_up(wParam, lParam);
        return 1;
    case WM_RBUTTONDOWN:
        on_right_button_down(wParam, lParam);
        return 1;
    case WM_QUERYNEWPALETTE:
        return on_query_new_palette(window);
    case WM_PALETTECHANGED:
        on_palette_changed(window, reinterpret_cast<HWND>(wParam));
        return 1;
    case message_gl_setup:
        on_gl_setup(window);
        return 1;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
