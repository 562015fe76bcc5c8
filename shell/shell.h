// SPDX-License-Identifier: MIT
// The program's shell: entry and message loop, the main window, the OrbitElements dialog.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/observer_text.h"
#include "model/scene.h"
#include "model/scene_file.h"
#include "model/settings_file.h"
#include "sim/clock.h"

#include "platform/platform.h"

// ---- Entry and message loop (entry.cpp) ----

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous_instance, char* command_line, int show_command);
// registers the window class and creates, sets up and shows the main window; null on failure
HWND create_main_window(HINSTANCE instance, int show_command);

// the orbit file read at start, named on the command line; without it, see below
void set_startup_orbit_file(const char* path);
// How the clock runs at start: as the file read brings it (real time for an element-set file,
// the clock that advances every frame for an orbit file), or as asked.
enum class StartupClock { ByFile, RealTime, PerTick };
void choose_startup_clock(StartupClock clock);
// makes the clock follow the wall clock (times speed) instead of advancing per tick
void use_real_time_clock();
// the view the window starts in (the globe unless asked)
void set_startup_view(ViewMode mode);
// makes the window at that place and size (pixels, as GetWindowRect gives them) unless no part
// of it large enough to take hold of would lie on the desktop
void set_startup_window_place(int x, int y, int width, int height);
// starts the clock from the system time in that mode, at the speed it starts with (16, or 1
// on the real-time clock): at start, and when "Real time" is chosen
void run_clock_from_now(ClockMode mode);
// starts the clock at this UTC time, seconds since 1970, instead of the system's time
void set_start_time(double seconds);
// shows an observer on the ground: its marker on the Earth, and the selected satellite's look
// from it and next pass over it in the facts text
void set_observer(const ObserverPlace& place);
// draws the Earth as the sphere of its file's colour, without reading its images
void use_plain_earth();
// the start-up steps before any window: the trail count, the orbit file, the speed, the clock
// from the system time, the dialog's buffer, the camera and the view control's constants
void prepare_start_state();

// Opt-in figures for the whole-program benchmark. With VARNOLT_STATS set in the environment the
// program counts its ticks and notes when its first frame was presented and the longest time
// between two frames while the user dragged, and reports them on standard error as it ends,
// with the clock it ended on and the processor's level its model's arithmetic took. VARNOLT_STATS may hold the starter's
// CLOCK_MONOTONIC time in nanoseconds, from within the last minute, from which the first frame
// is then timed; otherwise (any other value) it is timed from main.
void start_run_stats();
// called after every frame the program presents
void note_frame_presented();
// called for every move of the pointer during a drag, so that the longest time between two
// frames while the user drags can be told
void note_drag();
void report_run_stats();

enum class LoopPass { Message, Tick, Wait, Quit };
// one pass of the message loop: the arrow keys, then one message if any is waiting, else a
// tick, or on the real-time clock a wait for input until the next tick is due
LoopPass run_loop_pass();

// ---- What the user is told, and where (user_messages.cpp) ----
// Everything goes to standard error, and --help's and --version's text to standard output, as
// always; where nobody sees those streams (a Windows program started from the Start menu), an
// error at start is also shown in a message box, a note in the window, and the text of
// --help and --version in a message box.

// "varnolt: " and the line on standard error; a message box where that is not seen
void tell_start_error(const std::string& line);
// "varnolt: " and the line on standard error; the window's notes where that is not seen. Notes
// before the window is set up wait for release_held_notes.
void tell_note(const std::string& line);
// the window is being set up: the notes held until now are given, and later ones at once
void release_held_notes();
// the window's notes go (a click in the window, a new file)
void put_notes_away();
// the text on standard output, or box_text in a message box where that is not seen; false, and
// a line on standard error, when it could not be written (a full disk, a closed pipe)
bool show_output(const std::string& text, const std::string& box_text);
inline bool show_output(const std::string& text)
{
    return show_output(text, text);
}

// ---- The scene read at start (startup_scene.cpp) ----

// the folder the program itself lies in; empty when the program's own path cannot be had
std::string program_folder();
// the scene that comes with the program, where its install rules put it from its folder
// (../share/varnolt/default.txt; default.txt beside it on Windows; the build tree has a link
// to the source tree's scene there); empty when the program's own path cannot be had
std::string installed_scene_path();
// The file to read at start: the one named (not null), or default.txt in the current folder,
// or, when nothing of that name is there, the installed scene, which it then names on
// standard error; default.txt again when that is missing too, so that the reader says why.
std::string choose_startup_scene(const char* named);

// ---- Main window (main_window.cpp) ----

// the private set-up message, sent once before the window is first shown (both parameters 0):
// lights, projection and the scene reset
constexpr UINT message_gl_setup = WM_USER;

constexpr int command_open_file = 101;
constexpr int command_edit_elements = 201;
constexpr int command_find = 301;
constexpr int command_real_time = 401;  // checked while the clock runs with the wall clock
constexpr int command_passes = 501;
constexpr int command_settings = 601;
constexpr int command_update = 701;     // fetches the scene's URL again, in the background
constexpr int command_view_globe = 801;  // the View menu's three, in this order, one marked
constexpr int command_view_map = 802;
constexpr int command_view_sky = 803;

LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// reads the orbit or TLE file chosen with "File" and resets the scene; a file that cannot be
// read or gives no body changes nothing and is reported in a message box with this caption, as
// are the sets or bodies a loaded file could not use. true when the scene is the file's now.
bool load_chosen_orbit_file(HWND window, const char* path);
// draws the scene in that view from now on, and remembers it for the next run
void show_view(ViewMode mode);
// after GetOpenFileNameA failed for request: tells the user, in a message box with the caption
// below, when the chosen path was longer than the request's buffer; says nothing after a cancel
void tell_why_no_file_was_chosen(HWND window, const OPENFILENAMEA& request);
// What replace_scene_from_file did: whether the file's scene now stands, and what the user
// is to be told (its notes, or why it could not be read), "" for nothing.
struct SceneReplacement {
    bool replaced = false;
    std::int32_t satellites = 0;  // the sets that read, of a TLE file
    std::string told;
};
// Reads the orbit or TLE file at path into the scene as File does, and resets the scene; a
// file that cannot be read or gives no body changes nothing. The clock, speed and view stay.
// What is told names the file by name (a URL for a downloaded copy).
SceneReplacement replace_scene_from_file(const char* path, const char* name);
// load_scene_file, with a progress line on standard error when it takes longer than a second,
// naming the file by name (by path when null)
SceneFileReport load_scene_file_with_progress(const char* path, const char* name = nullptr);
// its first step, read_scene_file, with that line: it may run on a thread of its own
SceneFileRead read_scene_file_with_progress(const char* path, const char* name = nullptr);
// the lines that tell the user what a load left out, each beginning with the file's name: that
// it gave no body, then at most `most` of the report's notes and how many more there were
std::string scene_file_notes(const char* path, const SceneFileReport& report, std::size_t most);
constexpr const char* orbit_file_error_caption = "Orbit file";
// After a load: a view distance from which the camera would see nothing (not finite, not
// beyond the near plane, past the far plane) gives way to the shipped scene's, with its scale.
// Returns the note that tells the user, or "" when the distance was usable.
std::string replace_unusable_view_distance();
constexpr double shipped_view_distance = 60000.0;  // km: the header of scenes/default.txt
constexpr double shipped_scene_scale = 0.375;      // its scale, 60000 km x 6.25e-6
void on_resize(HWND window);
void on_gl_setup(HWND window);
// a left button's release over the scene: a click (no drag) on a body selects it, and one on
// a satellite of the catalogue chooses that
void on_left_button_up(WPARAM flags, LPARAM position);
// asks for the main window to be painted again, for a change the clock does not bring
void repaint_scene();
// the sentences about the clock's time that a load adds to its notes: the satellites that
// have no place then, and how far their element sets are from it when more than 30 days
std::vector<std::string> clock_time_notes();

// ---- Scenes from the web (web_scene.cpp) ----

// --refresh: ask the server about the start-up URL's copy however young it is
void set_startup_refresh();
// The file to read at start for what was named: itself, or for an http:// or https:// URL
// its copy in the cache, fetched first when not current (progress and what went wrong on
// standard error, and what went wrong in the window as well); "" when a URL has no copy. The
// URL becomes the scene's, for Update.
std::string fetch_startup_scene(const std::string& named);
// how notes and messages name what was named: a URL without a password it may hold
std::string scene_display_name(const std::string& named);
// the scene no longer comes from the web (File loaded a file of the user's own)
void forget_scene_address();
// "Update": fetches the scene's URL again on a thread of its own, asking the server whether
// the copy is current, while the window shows how far it has come
void start_scene_update(HWND window);
// on every pass of the loop: the progress into the window, and once the fetch has ended, the
// new scene swapped in (the clock, speed, view and chosen satellite, by its catalogue number,
// kept) or the reason it was not in one line in the window
void poll_scene_update();
// as the program ends: stops a fetch under way and waits a few seconds for its thread; false
// when the thread was still in a wait of the system's then, and is left to end with the process
bool end_scene_update();

// ---- The views and their keys (view_commands.cpp) ----

// adds the View popup (Globe, Map, Sky, the view shown marked) to the menu bar
void add_view_menu(HMENU bar);
// shows the scene in that view: the popup's mark follows, the window is painted again
void choose_view(HWND window, ViewMode mode);
// The keys of the views, from WM_KEYDOWN and WM_CHAR: G, M and S choose the globe, the map and
// the sky; in the globe + (or =) and - zoom, Home fits the Earth and the low orbits, and F turns
// the selected satellite to face the viewer. true when the key was one of them.
bool on_view_key(HWND window, WPARAM virtual_key);
bool on_view_character(HWND window, WPARAM character);
// the wheel zooms the globe (WM_MOUSEWHEEL's wParam)
void on_mouse_wheel(HWND window, WPARAM wParam);
// A click at client pixel (x, y from the top) on the map or the sky: selects the body or chooses
// the satellite of the catalogue whose sub-point (or place in the sky) is the nearest within a
// few pixels. false in the globe, whose clicks find bodies and points as it draws them.
bool on_flat_view_click(HWND window, int x, int y);

// ---- The Earth's pictures (earth_images.cpp) ----

// where earth.jpg and night.jpg are read: on Windows the folder images beside the program
// when it holds earth.jpg, else the folder VARNOLT_EARTH_IMAGES names, else images beside the
// program again; elsewhere the folder VARNOLT_EARTH_IMAGES names, or the one Debian's
// xplanet-images installs
std::string earth_image_folder();
// starts decoding the pictures, each on a thread of its own (nothing with the plain Earth)
void start_reading_earth_images();
// waits for the pictures (starting them first when they were not) and uploads them in the
// current rendering context, then frees them; a picture that cannot be read is named on
// standard error, and the Earth is then the plain sphere (without the day picture) or dark at
// night (without the night one). Nothing with the plain Earth chosen.
void load_earth_images();

// ---- OrbitElements dialog (elements_dialog.cpp) ----

constexpr int id_ok = 202;
constexpr int id_omega = 203;  // the seven element fields follow: 203 - 209
constexpr int id_year = 210;   // year, month, day, hour, minute, second: 210 - 215
constexpr int id_speed = 216;
constexpr int id_up = 217;
constexpr int id_down = 218;
constexpr int id_body_index = 219;
constexpr int id_body_name = 220;  // a label: the selected body's name
constexpr int field_buffer_size = 100;  // bytes each field is read through

INT_PTR CALLBACK elements_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void fill_element_fields(HWND dialog);
// after a file is loaded: holds selected_body inside the new bodies (0 when there are none),
// reloads edit_elements from it and shows it in every OrbitElements dialog that is open, so
// that OK never writes an earlier file's elements into the new scene
void select_body_of_new_scene();
// selects a body in use, as UP and DOWN step to one: its elements into edit_elements and into
// every open dialog, and the scene repainted to show its facts and track
void select_body(int index);

// ---- Find and the chosen satellite (selection.cpp) ----

constexpr int id_find_text = 302;    // the name or number typed
constexpr int id_find_result = 303;  // what it found

// The Find dialog: each change to the text chooses the first satellite it names (the catalogue
// of a TLE file), or the first body whose name begins with it or holds it (an orbit file).
// init_param is the main window, repainted to show the choice.
INT_PTR CALLBACK find_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Chooses a satellite of the catalogue (-1: none): one that is also a body becomes
// selected_body, shown by every open elements dialog; the window is repainted.
void choose_catalogue_satellite(HWND window, int index);
// a click at client pixel (x, y from the top) that met no body: chooses the satellite whose
// point the last frame drew there; false when there is none
bool choose_catalogue_point_at(HWND window, int x, int y);

// ---- The Passes window (pass_list.cpp) ----

constexpr int id_passes_title = 510;     // over whom, from when
constexpr int id_passes_days = 511;      // 1 - max_pass_list_days
constexpr int id_passes_selected = 512;  // lists the selected satellite's passes
constexpr int id_passes_all = 513;       // lists every satellite's
constexpr int id_passes_status = 514;    // searching, or what was found, and the times' zone
constexpr int id_passes_list = 515;
constexpr double max_pass_list_days = 10.0;
// The most rows the list holds; a longer table ends with a line that says how many more.
constexpr std::size_t most_listed_passes = 250000;
// the list's tab stops, dialog units from its left edge: the columns after the satellite's
extern const int pass_list_tab_stops[];
extern const int pass_list_tab_stop_count;

// The Passes window's procedure; init_param is the main window. It lists the selected
// satellite's passes at once (every satellite's when none is selected); a chosen row selects its
// satellite and shows its pass in the sky.
INT_PTR CALLBACK pass_list_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// whether a Passes window is open (there is one at a time)
bool pass_list_open();
// The lines the list holds for the pass table done: satellite, rise (date and time in the
// computer's zone), its azimuth, the highest elevation, the azimuth there, set time, its
// azimuth, how long the pass lasts and whether the eye can see it, apart by tabs; at most
// most_listed_passes, then a line for the rest.
std::vector<std::string> pass_list_lines();

// ---- The settings (settings_state.cpp, settings_dialog.cpp) ----

// What this run uses beside the scene and the observer's place: the settings file's values, or
// the command line's where it named them.
struct RunSettings {
    std::string observer_name;       // shown with the observer; may be empty
    double min_elevation_deg = 0.0;  // of the passes listed and the facts' next pass
    double frequency_mhz = 0.0;      // the satellite's downlink, for the facts' Doppler; 0: none
};
RunSettings& run_settings();
// hands the run's settings to the frame (the facts text) after they changed
void apply_run_settings();
// Reads settings.ini at start, before the command line's options are applied over it; a file
// that cannot be read or parsed is named on standard error with its line, and the defaults
// are used.
void read_settings_at_start();
const SettingsLoad& start_settings();
// as before read_settings_at_start: nothing read, and nothing to save (for tests)
void forget_settings();
// What the command line gave, which holds over the settings for this run.
struct StartOptions {
    bool observer = false;  // --observer
    bool clock = false;     // a choice of clock (--real-time)
    bool file = false;      // a file to read
};
// Sets the start-up from the settings read: the observer, the view, the clock, the window's
// place and the file opened last (when it is still there; otherwise it is named on standard
// error and the usual scene read), each unless the command line named it.
void use_start_settings(const StartOptions& given);
// what a save writes: the file's settings with the user's changes since
Settings& remembered_settings();
// where the settings file lives; empty when the environment names no place
const std::string& settings_file_path();
// Saves remembered_settings now: a file that could not be read is kept as settings.ini.bad.
// "" on success, otherwise why not.
std::string save_settings_now();
// after the main window is shown: a settings file that could not be read is named, with its
// line, in a message box (as it was on standard error at start)
void tell_settings_problem(HWND window);
// notes the window's place and size for the next save (not while it is minimised)
void note_window_place(HWND window);
// at the end of the run: the window's place and what the user changed, saved unless the file
// could not be read at start
void save_settings_at_exit(HWND window);

constexpr int id_settings_name = 610;  // the observer's name, latitude, longitude and height,
constexpr int id_settings_latitude = 611;
constexpr int id_settings_longitude = 612;
constexpr int id_settings_height = 613;
constexpr int id_settings_min_elevation = 614;  // the least elevation of a pass and the
constexpr int id_settings_frequency = 615;      // frequency follow
constexpr int id_settings_status = 616;  // why a value is refused
constexpr int id_settings_file = 617;    // where the settings are saved

// a dialog field's text, read through field_buffer_size bytes, without blanks at its ends
std::string field_text(HWND dialog, int id);

// The Settings dialog's procedure: OK applies the fields to the run and saves them, or, with a
// value out of range, says why in the dialog and changes nothing.
INT_PTR CALLBACK settings_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Resources (resources.cpp) ----

extern const DialogTemplate elements_dialog_template;  // "DIALOG1"
extern const DialogTemplate find_dialog_template;      // "DIALOG2"
extern const DialogTemplate pass_list_template;        // "PASSES"
extern const DialogTemplate settings_template;         // "SETTINGS"
// makes the program's dialog templates known to the platform for this instance
void register_resources(HINSTANCE instance);
