// SPDX-License-Identifier: MIT
// Program entry and the message loop.
//
// Every pass of the loop polls the arrow keys, then handles one waiting message or, when none
// is waiting, runs one simulation tick, so the animation runs as fast as the machine draws and
// stands still while a modal dialog runs its own loop. On the real-time clock a tick comes
// only when the picture would change, and until then the loop sleeps until input arrives.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <ctime>

#include "model/calendar.h"
#include "model/maths.h"
#include "model/printable_text.h"
#include "model/scene_file.h"
#include "model/scene.h"
#include "model/catalogue_scene.h"
#include "model/tle_file.h"
#include "orbit/simd_level.h"
#include "render/observer_marker.h"
#include "render/selection.h"
#include "shell/shell.h"
#include "sim/catalogue_motion.h"
#include "sim/satellites.h"
#include "sim/clock.h"
#include "sim/pacing.h"
#include "sim/sim.h"
#include "view/view.h"

// the process's memory counters; on Windows after the platform's own header
#ifdef _WIN32
#include <psapi.h>
#else
#include <sys/resource.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

const char* startup_orbit_file = nullptr;  // named on the command line
StartupClock startup_clock = StartupClock::ByFile;
bool start_time_given = false;
double start_time = 0.0;  // seconds since 1970, when given
RECT startup_place{};     // the window's place, from the settings; empty for the desktop's choice

// Whether a window at that place could be reached on the desktop: a part of it big enough to
// take hold of lies on the screens there are now (a screen of the last run may be gone).
bool on_the_desktop(const RECT& place)
{
    constexpr int least_visible = 80;  // pixels across and down
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int right = left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int bottom = top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    const int across = std::min<int>(place.right, right) - std::max<int>(place.left, left);
    const int down = std::min<int>(place.bottom, bottom) - std::max<int>(place.top, top);
    return across >= least_visible && down >= least_visible;
}

// the orbit file read at start on a thread of its own, while the window is made
struct StartRead {
    std::string path;  // the file read: for a URL, its copy in the cache; "" for no copy
    std::string name;  // the scene as the user is told of it
    SceneFileTargets kept;  // the targets before it, kept for a file that cannot be read
    std::thread reader;
    SceneFileRead read;
};
StartRead start_read;

struct RunStats {
    bool on = false;
    std::int64_t start_ns = 0;        // CLOCK_MONOTONIC
    std::int64_t first_frame_ns = 0;  // 0 until the first frame is presented
    std::int64_t first_tick_ns = 0;
    std::int64_t ticks = 0;
    // The last frame presented, whether a drag moved the pointer since it and before it, and
    // the longest time between two frames of a drag under way: the drag moved before the first
    // of them and between them. (The time from a frame to a drag that begins later is the
    // user's, not the viewer's.)
    std::int64_t last_frame_ns = 0;
    bool dragged = false;
    bool dragged_before = false;
    std::int64_t longest_drag_gap_ns = 0;
};
RunStats stats;

// On the real-time clock the speed is a factor of the wall clock's pace, and the clock starts
// as the time of day.
std::int32_t start_speed(ClockMode mode)
{
    return mode == ClockMode::RealTime ? 1 : 16;
}

std::int64_t monotonic_ns()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

// The GL driver allocates and frees a little for every glyph and line it draws, and the C
// library's heap keeps much of what is freed, scattered between the blocks still in use: 20
// minutes of real time with 10,000 satellites and an observer grew the process by several MB
// while what it held stayed the same. Every half minute the free pages go back to the system
// (Windows' heap gives them back by itself).
constexpr std::int64_t return_memory_every_ns = 30'000'000'000;

void return_freed_memory()
{
#if defined(__GLIBC__)
    static std::int64_t last = monotonic_ns();
    const std::int64_t now = monotonic_ns();
    if (now - last < return_memory_every_ns) return;
    last = now;
    malloc_trim(0);
#endif
}

// the most memory the process has held in RAM so far, kilobytes
long peak_resident_kb()
{
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#endif
}

}  // namespace

void start_run_stats()
{
    const char* setting = std::getenv("VARNOLT_STATS");
    if (!setting) return;
    stats.on = true;
    // A CLOCK_MONOTONIC time of the last minute is the starter's own, from just before it
    // started the program; any other value (1, say) only turns the figures on.
    constexpr std::int64_t a_minute = 60'000'000'000;  // nanoseconds
    const std::int64_t now = monotonic_ns();
    char* end = nullptr;
    const long long given = std::strtoll(setting, &end, 10);
    const bool a_start_time = end != setting && *end == '\0' && given > 0 && given <= now && now - given < a_minute;
    stats.start_ns = a_start_time ? given : now;
}

void note_frame_presented()
{
    if (!stats.on) return;
    const std::int64_t now = monotonic_ns();
    if (stats.first_frame_ns == 0) stats.first_frame_ns = now;
    if (stats.dragged && stats.dragged_before && stats.last_frame_ns != 0)
        stats.longest_drag_gap_ns = std::max(stats.longest_drag_gap_ns, now - stats.last_frame_ns);
    stats.dragged_before = stats.dragged;
    stats.dragged = false;
    stats.last_frame_ns = now;
}

void note_drag()
{
    stats.dragged = true;
}

void report_run_stats()
{
    if (!stats.on) return;
    const std::int64_t now = monotonic_ns();
    const double seconds = stats.first_tick_ns ? (now - stats.first_tick_ns) * 1e-9 : 0.0;
    std::fprintf(stderr,
                 "varnolt-stats ticks=%lld seconds=%.3f first_frame_ms=%.1f peak_rss_kb=%ld clock=%lld "
                 "longest_drag_gap_ms=%.1f simd=%s\n",
                 static_cast<long long>(stats.ticks), seconds,
                 stats.first_frame_ns ? (stats.first_frame_ns - stats.start_ns) * 1e-6 : -1.0,
                 peak_resident_kb(), static_cast<long long>(sim_time), stats.longest_drag_gap_ns * 1e-6,
                 simd_level_name(chosen_simd_level()));
}

void set_startup_orbit_file(const char* path)
{
    startup_orbit_file = path;
}

void set_startup_window_place(int x, int y, int width, int height)
{
    startup_place = RECT{x, y, x + width, y + height};
}

void choose_startup_clock(StartupClock clock)
{
    startup_clock = clock;
}

void use_real_time_clock()
{
    choose_startup_clock(StartupClock::RealTime);
}

void set_startup_view(ViewMode mode)
{
    view_mode = mode;
}

void set_start_time(double seconds)
{
    start_time_given = true;
    start_time = seconds;
}

void run_clock_from_now(ClockMode mode)
{
    speed = start_speed(mode);
    start_clock(mode);
}

void set_observer(const ObserverPlace& place)
{
    const GeodeticPoint point{radians(place.latitude_deg), radians(place.longitude_deg), place.height_m / 1000.0};
    set_viewer_observer(&point);
}

HWND make_main_window(HINSTANCE instance)
{
    WNDCLASSA window_class{};
    window_class.style = 0;
    window_class.lpfnWndProc = main_window_proc;
    window_class.hInstance = instance;
    // the program's own icon, for the title bar and the task bar (the class once asked for an
    // icon "Sample", which no module has)
    window_class.hIcon = LoadIconA(instance, "ICON1");
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
    window_class.lpszMenuName = "Sample";
    window_class.lpszClassName = "Sample";
    if (!RegisterClassA(&window_class)) return nullptr;

    const bool placed = startup_place.right > startup_place.left && on_the_desktop(startup_place);
    HWND window = CreateWindowExA(0, "Sample", "OpenGL Varnolt",
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                  placed ? startup_place.left : CW_USEDEFAULT,
                                  placed ? startup_place.top : CW_USEDEFAULT,
                                  placed ? startup_place.right - startup_place.left : CW_USEDEFAULT,
                                  placed ? startup_place.bottom - startup_place.top : CW_USEDEFAULT,
                                  nullptr, nullptr, instance, nullptr);
    return window;
}

void show_main_window(HWND window, int show_command)
{
    // The file that chose the clock may have been read after the menu was made.
    CheckMenuItem(GetMenu(window), command_real_time,
                  current_clock_mode() == ClockMode::RealTime ? MF_CHECKED : MF_UNCHECKED);
    // Lights, projection and the scene reset, before the window is first seen.
    SendMessageA(window, message_gl_setup, 0, 0);
    ShowWindow(window, show_command);
    UpdateWindow(window);
}

HWND create_main_window(HINSTANCE instance, int show_command)
{
    HWND window = make_main_window(instance);
    if (window) show_main_window(window, show_command);
    return window;
}

LoopPass run_loop_pass()
{
    poll_arrow_keys();
    update_rotation_from_orientation();
    // an Update under way shows how far it has come, and swaps its scene in once fetched
    poll_scene_update();
    MSG message;
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) return LoopPass::Quit;
        TranslateMessage(&message);
        DispatchMessageA(&message);
        return LoopPass::Message;
    }
    return_freed_memory();
    // Between the frames the real-time clock asks for, the loop sleeps until input comes.
    if (const DWORD wait = milliseconds_until_next_tick(); wait > 0) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
        return LoopPass::Wait;
    }
    simulation_tick();
    if (stats.on) {
        if (stats.ticks++ == 0) stats.first_tick_ns = monotonic_ns();
        note_frame_presented();
    }
    return LoopPass::Tick;
}

void begin_start_state()
{
    reset_trail_tick_count();
    // a TLE file's view is fitted to the orbits the model places, at start and after File
    set_catalogue_orbit_check(sgp4_places_elements);
    // decoded while the file is read and the window is made
    start_reading_earth_images();

    // As after File, nothing of a file that cannot be read to its end is kept: a header it
    // gave before the failure would still place the camera.
    keep_scene_file_targets(start_read.kept);
    const std::string named = choose_startup_scene(startup_orbit_file);
    // for a URL, its copy in the cache, fetched first where it is not current; "" for no copy
    start_read.path = fetch_startup_scene(named);
    start_read.name = scene_display_name(named);
    // A catalogue of a hundred thousand sets takes most of the start to read: it is read while
    // the window is made, and the reading touches nothing of the scene until it is installed.
    if (!start_read.path.empty())
        start_read.reader = std::thread([] {
            start_read.read = read_scene_file_with_progress(start_read.path.c_str(), start_read.name.c_str());
        });
}

void finish_start_state()
{
    if (start_read.reader.joinable()) start_read.reader.join();
    const std::string path = std::move(start_read.path);
    const std::string name = std::move(start_read.name);
    SceneFileRead read = std::move(start_read.read);
    SceneFileReport report;
    if (!path.empty()) report = install_scene_file(read);
    body_count = report.count;

    // Element sets named on the command line are today's sky: their clock is the wall clock's,
    // unless the command line says otherwise. The scene found without a name keeps the clock
    // that advances every frame.
    const bool element_sets_named = startup_orbit_file && report.problem == 0 && report.tle;
    const ClockMode clock_mode =
        startup_clock == StartupClock::RealTime || (startup_clock == StartupClock::ByFile && element_sets_named)
            ? ClockMode::RealTime
            : ClockMode::PerTick;
    speed = start_speed(clock_mode);
    if (start_time_given) {
        start_clock_at(clock_mode, start_time);
    } else {
        start_clock(clock_mode);
    }

    // The empty scene still runs; the user learns why it is empty, what a file left out, and
    // what the clock's time makes of its satellites (the bodies are placed now for that, and
    // again by the reset when the window is set up).
    if (path.empty()) {
        // the fetch has said why there is nothing to read
    } else if (report.problem != 0) {
        restore_scene_file_targets(start_read.kept);
        tell_start_error("cannot read the orbit file " + printable_text(scene_file_display_name(name)) + ": " +
                         input_file_problem(report.problem));
    } else {
        // The camera is placed at the view distance below, even when the file gave no body.
        if (const std::string note = replace_unusable_view_distance(); !note.empty()) report.notes.push_back(note);
        reset_motion_state();
        for (std::string& note : clock_time_notes()) report.notes.push_back(std::move(note));
        const std::string notes = scene_file_notes(name.c_str(), report, report.notes.size());
        for (std::size_t at = 0; at < notes.size();) {
            const std::size_t end = notes.find('\n', at);
            tell_note(notes.substr(at, end - at));
            at = end + 1;
        }
    }
    select_body_of_new_scene();
    // the frame draws the selected satellite's facts and track: a body, or one of the catalogue
    set_selected_satellite_source(describe_selected_satellite);
    view_eye = Vector3{view_distance, 0.0, 0.0};
    init_view_control();
}

void prepare_start_state()
{
    begin_start_state();
    finish_start_state();
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous_instance, char*, int show_command)
{
    if (previous_instance) return 0;
    // The window is made while the file is read, and shown once the scene is set up.
    begin_start_state();
    register_resources(instance);
    const HWND window = make_main_window(instance);
    finish_start_state();
    // Without a window there is nothing the user asked for: that is a failure, and they are
    // told why (the entry once ended with 0 and said nothing).
    if (!window) {
        const std::string why = window_failure_reason();
        tell_start_error(why.empty() ? "cannot make the window" : why);
        return 1;
    }
    show_main_window(window, show_command);
    tell_settings_problem(window);

    while (run_loop_pass() != LoopPass::Quit) {
    }
    end_scene_update();
    report_run_stats();
    // a normal end, whatever the quit message carries (the entry once returned 1)
    return 0;
}
