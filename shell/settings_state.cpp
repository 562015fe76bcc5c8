// SPDX-License-Identifier: MIT
// The settings of the run and the settings file.
//
// Two records: what this run uses (the file's values, or the command line's where it named
// them), and what a save writes (the file's values with the user's own changes since, made in
// the Settings dialog, by the menu or by moving the window). A command-line option changes only
// the first, so it holds for the run and is never saved.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "model/maths.h"
#include "model/printable_text.h"
#include "model/settings_file.h"
#include "render/observer_facts.h"
#include "shell/shell.h"

namespace {

RunSettings run;
SettingsLoad loaded;        // the file as read at start
Settings remembered;        // what the next save writes
std::string settings_file;  // where it lives; empty when the environment names no place
bool settings_read = false;  // the file was read at start
std::string last_file;      // the file opened last, read again at start

}  // namespace

RunSettings& run_settings()
{
    return run;
}

void forget_settings()
{
    run = RunSettings{};
    loaded = SettingsLoad{};
    remembered = Settings{};
    settings_file.clear();
    last_file.clear();
    settings_read = false;
    apply_run_settings();
}

void apply_run_settings()
{
    set_pass_least_elevation(radians(run.min_elevation_deg));
    set_radio_frequency(run.frequency_mhz * 1e6);
    repaint_scene();
}

void read_settings_at_start()
{
    settings_file = settings_path();
    loaded = read_settings_file(settings_file);
    remembered = loaded.settings;
    run.observer_name = loaded.settings.observer_name;
    run.min_elevation_deg = loaded.settings.min_elevation_deg;
    run.frequency_mhz = loaded.settings.frequency_mhz;
    settings_read = true;
    if (loaded.state == SettingsState::Broken)
        std::fprintf(stderr, "varnolt: %s; the settings are the defaults until they are saved\n",
                     loaded.problem.c_str());
}

void use_start_settings(const StartOptions& given)
{
    const Settings& s = loaded.settings;
    if (s.observer && !given.observer) set_observer(*s.observer);
    // the file's name is its own place's
    if (given.observer) run.observer_name.clear();
    if (s.view_mode) view_mode = *s.view_mode;
    if (s.real_time.value_or(false) && !given.clock) use_real_time_clock();
    if (s.window_x && s.window_y && s.window_width && s.window_height)
        set_startup_window_place(*s.window_x, *s.window_y, *s.window_width, *s.window_height);
    // a URL is the downloads' to open; a file is opened here when it is still there
    const bool url = s.last_file.find("://") != std::string::npos;
    if (!s.last_file.empty() && !given.file && !url) {
        std::error_code error;
        if (std::filesystem::is_regular_file(s.last_file, error)) {
            last_file = s.last_file;
            set_startup_orbit_file(last_file.c_str());
        } else {
            std::fprintf(stderr, "varnolt: the file opened last, %s, is not there any more\n",
                         printable_text(s.last_file).c_str());
        }
    }
}

const SettingsLoad& start_settings()
{
    return loaded;
}

Settings& remembered_settings()
{
    return remembered;
}

const std::string& settings_file_path()
{
    return settings_file;
}

std::string save_settings_now()
{
    if (!settings_read) return "the settings were never read";
    const bool broken = loaded.state == SettingsState::Broken;
    // A broken file is rewritten from nothing, and kept beside the new one.
    const std::string text = settings_text(broken ? std::string() : loaded.text, remembered);
    const std::string why = write_settings_file(settings_file, text, broken);
    if (!why.empty()) return why;
    loaded.state = SettingsState::Read;
    loaded.text = text;
    loaded.settings = remembered;
    loaded.problem.clear();
    return "";
}

void tell_settings_problem(HWND window)
{
    if (loaded.state != SettingsState::Broken) return;
    const std::string text = loaded.problem + ". The settings are the defaults until they are saved in Settings..., "
                                              "which keeps this file as " + std::string(settings_file_name) + ".bad.";
    MessageBoxA(window, text.c_str(), "Settings", MB_OK);
}

void note_window_place(HWND window)
{
    if (!window || !IsWindow(window) || IsIconic(window)) return;
    RECT place{};
    if (!GetWindowRect(window, &place)) return;
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    if (width <= 0 || height <= 0 || width > max_window_coordinate || height > max_window_coordinate) return;
    remembered.window_x = place.left;
    remembered.window_y = place.top;
    remembered.window_width = width;
    remembered.window_height = height;
}

void save_settings_at_exit(HWND window)
{
    // a file that could not be read is left alone until the user saves
    if (!settings_read || loaded.state == SettingsState::Broken || settings_file.empty()) return;
    note_window_place(window);
    if (loaded.state == SettingsState::Read && remembered == loaded.settings) return;
    if (const std::string why = save_settings_now(); !why.empty())
        std::fprintf(stderr, "varnolt: cannot save the settings: %s\n", why.c_str());
}
