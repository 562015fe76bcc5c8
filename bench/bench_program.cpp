// SPDX-License-Identifier: MIT
// The whole program, measured: the real varnolt under the X server at an 800 x 600 client area,
// with the empty scene, the shipped default scene and a full scene of 31 bodies. For each run
// it reports ticks per second, the time from start to the first frame presented and the peak
// resident memory, and each beside the empty scene's figure from the same run, as a ratio. For
// the record, the same for a generated TLE file of 10,000 satellites (with today's epoch, as a
// current catalogue has it) beside the 31 bodies. Then the processor time the viewer takes on
// 30 satellites with nobody touching it, in real time beside the clock that draws as fast as
// it can, in runs that take turns. Last, the coming catalogue of 100,000 satellites: its first
// frame, its memory beside the empty viewer's (and the empty viewer's beside a minimal GL
// program's), its processor time in real time beside 10,000 satellites', and the longest time
// between two frames while it is dragged about.
//
// usage: bench_program VARNOLT [SECONDS]   (needs DISPLAY; minimal_program beside it)
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/kit/testkit.h"
#include "tests/support/child_process.h"
#include "tests/support/private_settings.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tle_generator.h"

namespace {

constexpr int client_width = 800;
constexpr int client_height = 600;
constexpr int menu_strip = 25;  // pixels above the client area

struct Figures {
    double ticks_per_second = 0;
    double first_frame_ms = 0;
    double peak_mb = 0;
    double longest_drag_gap_ms = 0;
    std::string simd;
    bool ok = false;
};

std::string full_scene()
{
    std::ostringstream scene;
    scene << "0 60000 1\nEarth\n3 0 5.974e24 6378.1 0.2 0.4 1\n";
    for (int i = 1; i < 31; ++i) {
        const double n = 2.5 + 0.45 * i;  // revolutions per day: orbits from 26000 km down to 7000 km
        scene << "BODY-" << i << "\n"
              << "1 " << 90000 + i << "U 26001A   26354.50000000\n"
              << "2 " << 90000 + i << " " << (i * 37) % 180 << " " << (i * 53) % 360 << " "
              << "00" << (i * 3 % 90) << "000 " << (i * 71) % 360 << " " << (i * 29) % 360 << " " << n << "\n"
              << "3 " << (i % 5 == 0 ? 1 : 0) << " 1000 400 " << (i % 3) * 0.4 + 0.2 << " "
              << (i % 4) * 0.25 + 0.2 << " " << (i % 2) * 0.6 + 0.3 << "\n";
    }
    return scene.str();
}

std::int64_t monotonic_ns()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

// Drags the scene about for seconds, as a user turns it, a step every 10 ms: the pointer goes
// round a circle about the client area's centre with the left button held.
void drag_for(testkit::XWindow window, double seconds)
{
    const int cx = client_width / 2, cy = menu_strip + client_height / 2;
    testkit::move_pointer_in(window, cx + 100, cy);
    testkit::press_button(1);
    const int steps = static_cast<int>(seconds * 100);
    for (int k = 0; k < steps; ++k) {
        const double a = 2 * 3.141592653589793 * k / 150.0;
        testkit::move_pointer_in(window, cx + static_cast<int>(100 * std::cos(a)), cy + static_cast<int>(100 * std::sin(a)));
        testkit::sync_display();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    testkit::release_button(1);
    testkit::sync_display();
}

// The viewer on the scene for seconds (with options before it), dragged for the last half of
// them when drag is set; its figures from the line it prints as it ends.
Figures run(const std::string& program, const std::string& scene, double seconds,
            const std::vector<std::string>& options = {}, bool drag = false)
{
    Figures figures;
    TempDir dir;
    use_private_settings(dir.path());
    const std::string file = dir.write("scene.txt", scene);
    const std::string err = (dir.path() / "err.txt").string();
    std::vector<std::string> arguments = options;
    // a file of element sets named on the command line starts on the wall clock, which draws
    // only when a point has moved; the ticks a second are those of the clock that runs every frame
    if (std::find(options.begin(), options.end(), "--real-time") == options.end())
        arguments.insert(arguments.begin(), "--no-real-time");
    arguments.push_back(file);
    setenv("VARNOLT_STATS", std::to_string(monotonic_ns()).c_str(), 1);
    ChildProcess varnolt(program, arguments, dir.path().string(), "/dev/null", err);
    unsetenv("VARNOLT_STATS");
    const testkit::XWindow window = testkit::find_window("OpenGL Varnolt", 60);
    if (!window) return figures;
    testkit::resize_window(window, client_width, client_height + menu_strip);
    std::this_thread::sleep_for(std::chrono::duration<double>(drag ? seconds / 2 : seconds));
    if (drag) drag_for(window, seconds / 2);
    testkit::request_close(window);
    if (varnolt.wait_for_exit(60) != 0) return figures;

    std::ifstream said(err);
    std::string line;
    while (std::getline(said, line)) {
        long long ticks = 0;
        double elapsed = 0;
        double first_ms = 0;
        long peak_kb = 0;
        long long clock = 0;
        double gap_ms = 0;
        char simd[16] = {};
        if (std::sscanf(line.c_str(),
                        "varnolt-stats ticks=%lld seconds=%lf first_frame_ms=%lf peak_rss_kb=%ld clock=%lld "
                        "longest_drag_gap_ms=%lf simd=%15s",
                        &ticks, &elapsed, &first_ms, &peak_kb, &clock, &gap_ms, simd) >= 4 &&
            elapsed > 0) {
            figures.ticks_per_second = static_cast<double>(ticks) / elapsed;
            figures.first_frame_ms = first_ms;
            figures.peak_mb = static_cast<double>(peak_kb) / 1024.0;
            figures.longest_drag_gap_ms = gap_ms;
            figures.simd = simd;
            figures.ok = true;
        }
    }
    return figures;
}

// The minimal GL program's peak resident memory, MB, after seconds of frames; negative when it
// gave none.
double minimal_program_peak(const std::string& minimal, double seconds)
{
    TempDir dir;
    const std::string err = (dir.path() / "err.txt").string();
    ChildProcess child(minimal, {}, dir.path().string(), "/dev/null", err);
    const testkit::XWindow window = testkit::find_window("Minimal GL program", 60);
    if (!window) return -1;
    testkit::resize_window(window, client_width, client_height + menu_strip);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    testkit::request_close(window);
    if (child.wait_for_exit(60) != 0) return -1;
    const std::string said = read_text_file(err);
    long peak_kb = 0;
    const std::size_t at = said.find("minimal-stats peak_rss_kb=");
    if (at == std::string::npos || std::sscanf(said.c_str() + at, "minimal-stats peak_rss_kb=%ld", &peak_kb) != 1)
        return -1;
    return static_cast<double>(peak_kb) / 1024.0;
}

// the processor seconds a process has used, all its threads together; negative once it is gone
double cpu_seconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return -1;
    // the fields after the name, which is in parentheses and may hold spaces
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double user = 0;
    double system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stod(field);
        if (i == 15) system = std::stod(field);
    }
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Processor seconds per wall second of the viewer on the scene, on either clock, untouched,
// after it has settled for a second; negative when the run gave no figure.
double cpu_load(const std::string& program, const std::string& scene, bool real_time, double seconds)
{
    TempDir dir;
    use_private_settings(dir.path());
    const std::string file = dir.write("scene.tle", scene);
    std::vector<std::string> arguments{file};
    // named on the command line, a file of element sets would start on the wall clock by itself
    arguments.insert(arguments.begin(), real_time ? "--real-time" : "--no-real-time");
    ChildProcess varnolt(program, arguments, dir.path().string(), "/dev/null", "/dev/null");
    const testkit::XWindow window = testkit::find_window("OpenGL Varnolt", 60);
    if (!window) return -1;
    testkit::resize_window(window, client_width, client_height + menu_strip);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double cpu_before = cpu_seconds(varnolt.pid());
    const std::int64_t wall_before = monotonic_ns();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double cpu_after = cpu_seconds(varnolt.pid());
    const std::int64_t wall_after = monotonic_ns();
    testkit::request_close(window);
    if (varnolt.wait_for_exit(60) != 0 || cpu_before < 0 || cpu_after < 0) return -1;
    return (cpu_after - cpu_before) / ((wall_after - wall_before) * 1e-9);
}

// The catalogue of 100,000 satellites, beside the empty viewer and the minimal GL program: its
// first frame and its memory, the processor time it takes in real time beside 10,000 satellites'
// (three runs of each, taking turns), and the longest time between two frames while the scene
// is dragged about in real time.
void coming_catalogue(const std::string& program, const std::string& minimal, double seconds, const Figures& empty,
                      const Figures& ten_thousand)
{
    constexpr int large = 100000;
    const std::string sets = tle_generator::file_of_today(large);
    const double floor_mb = minimal_program_peak(minimal, seconds);
    if (floor_mb > 0)
        std::printf("RESULT varnolt peak memory, empty scene, against the minimal GL program | %.1f MB | minimal GL "
                    "program %.1f MB | %+.1f MB | within 10 MB\n",
                    empty.peak_mb, floor_mb, empty.peak_mb - floor_mb);
    else
        std::printf("RESULT varnolt peak memory, empty scene, against the minimal GL program | no figures\n");
    const Figures huge = run(program, sets, seconds);
    if (!huge.ok) {
        std::printf("RESULT varnolt, %d catalogue satellites | no figures\n", large);
        return;
    }
    const double above_mb = huge.peak_mb - empty.peak_mb;
    std::printf("RESULT varnolt peak memory, %d catalogue satellites, above the empty scene | %.1f MB | empty %.1f MB "
                "| %.0f bytes a satellite | at most 40 MB above (400 bytes a satellite)\n",
                large, huge.peak_mb, empty.peak_mb, above_mb * 1024 * 1024 / large);
    std::printf("RESULT varnolt peak memory, %d catalogue satellites, against 10000 | %.1f MB | 10000 %.1f MB | %.2f | "
                "none, for the record\n",
                large, huge.peak_mb, ten_thousand.peak_mb, huge.peak_mb / ten_thousand.peak_mb);
    std::printf("RESULT varnolt first frame, %d catalogue satellites | %.0f ms | empty %.0f ms | %.2f | at most "
                "150 ms\n",
                large, huge.first_frame_ms, empty.first_frame_ms, huge.first_frame_ms / empty.first_frame_ms);
    std::printf("RESULT varnolt ticks/s, %d catalogue satellites | %.0f | 10000 %.0f | %.2f | none, for the record\n",
                large, huge.ticks_per_second, ten_thousand.ticks_per_second,
                huge.ticks_per_second / ten_thousand.ticks_per_second);

    const std::string ten = tle_generator::file_of_today(10000);
    double cpu_large = 0, cpu_ten = 0;
    bool measured = true;
    constexpr int rounds = 3;
    for (int round = 0; round < rounds && measured; ++round) {
        const double a = cpu_load(program, sets, true, seconds);
        const double b = cpu_load(program, ten, true, seconds);
        measured = a >= 0 && b >= 0;
        cpu_large += a / rounds;
        cpu_ten += b / rounds;
    }
    if (measured)
        std::printf("RESULT varnolt CPU s per s untouched in real time, %d catalogue satellites | %.3f | 10000 "
                    "satellites %.3f | %.2f | no more than 10000 satellites took before the batch\n",
                    large, cpu_large, cpu_ten, cpu_ten > 0 ? cpu_large / cpu_ten : 0.0);
    else
        std::printf("RESULT varnolt CPU s per s untouched in real time, %d catalogue satellites | no figures\n", large);

    const Figures dragged = run(program, sets, 2 * seconds, {"--real-time"}, true);
    if (dragged.ok)
        std::printf("RESULT varnolt longest time between frames while dragging, %d catalogue satellites, real time | "
                    "%.1f ms | - | - | at most 50 ms\n",
                    large, dragged.longest_drag_gap_ms);
    else
        std::printf("RESULT varnolt longest time between frames while dragging, %d catalogue satellites | no "
                    "figures\n", large);
    std::printf("the viewer's SGP4 took its %s build\n", huge.simd.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || !testkit::display_available()) {
        std::fprintf(stderr, "usage: bench_program VARNOLT [SECONDS]  (with DISPLAY set)\n");
        return 2;
    }
    const std::string program = argv[1];
    const double seconds = argc > 2 ? std::atof(argv[2]) : 5.0;
    // the minimal GL program is built beside this one
    const std::string minimal = (std::filesystem::absolute(argv[0]).parent_path() / "minimal_program").string();

    const std::string empty = "0 60000 1\n";
    std::ifstream shipped(std::string(VARNOLT_SOURCE_DIR) + "/scenes/default.txt");
    std::stringstream default_scene;
    default_scene << shipped.rdbuf();

    const Figures base = run(program, empty, seconds);
    if (!base.ok) {
        std::fprintf(stderr, "bench_program: the empty-scene run gave no figures\n");
        return 1;
    }
    struct Row {
        const char* name;
        Figures figures;
    };
    const Row rows[] = {{"empty scene", base},
                        {"default scene", run(program, default_scene.str(), seconds)},
                        {"31 bodies", run(program, full_scene(), seconds)}};
    for (const Row& row : rows) {
        const Figures& f = row.figures;
        if (!f.ok) {
            std::printf("RESULT varnolt, %s | no figures\n", row.name);
            continue;
        }
        std::printf("RESULT varnolt ticks/s, %s | %.0f | empty %.0f | %.2f | at least 0.9 with 31 bodies\n",
                    row.name, f.ticks_per_second, base.ticks_per_second, f.ticks_per_second / base.ticks_per_second);
        std::printf("RESULT varnolt first frame, %s | %.0f ms | empty %.0f ms | %.2f | within 150 ms\n", row.name,
                    f.first_frame_ms, base.first_frame_ms, f.first_frame_ms / base.first_frame_ms);
        std::printf("RESULT varnolt peak memory, %s | %.1f MB | empty %.1f MB | %.2f | under 40 MB\n", row.name,
                    f.peak_mb, base.peak_mb, f.peak_mb / base.peak_mb);
    }

    // Thirty satellites of today's epoch; the clocks take turns, three runs each.
    const std::string thirty = tle_generator::file_of_today(30);
    double real_time = 0;
    double as_fast = 0;
    bool measured = true;
    constexpr int rounds = 3;
    for (int round = 0; round < rounds && measured; ++round) {
        const double fast = cpu_load(program, thirty, false, seconds);
        const double paced = cpu_load(program, thirty, true, seconds);
        measured = fast > 0 && paced >= 0;
        as_fast += fast / rounds;
        real_time += paced / rounds;
    }
    if (measured)
        std::printf("RESULT varnolt CPU s per s untouched, 30 satellites, real time | %.3f | as fast as it draws "
                    "%.3f | %.3f | at most 0.10\n",
                    real_time, as_fast, real_time / as_fast);
    else
        std::printf("RESULT varnolt CPU s per s untouched, 30 satellites, real time | no figures\n");

    const Figures bodies = rows[2].figures;
    const Figures many = run(program, tle_generator::file_of_today(10000), seconds);
    if (!many.ok || !bodies.ok) {
        std::printf("RESULT varnolt, 10000 catalogue satellites | no figures\n");
        return 0;
    }
    coming_catalogue(program, minimal, seconds, base, many);
    std::printf("RESULT varnolt ticks/s, 10000 catalogue satellites | %.0f | 31 bodies %.0f | %.2f | none, for the record\n",
                many.ticks_per_second, bodies.ticks_per_second, many.ticks_per_second / bodies.ticks_per_second);
    std::printf("RESULT varnolt first frame, 10000 catalogue satellites | %.0f ms | 31 bodies %.0f ms | %.2f | none, for the record\n",
                many.first_frame_ms, bodies.first_frame_ms, many.first_frame_ms / bodies.first_frame_ms);
    std::printf("RESULT varnolt peak memory, 10000 catalogue satellites | %.1f MB | 31 bodies %.1f MB | %.2f | none, for the record\n",
                many.peak_mb, bodies.peak_mb, many.peak_mb / bodies.peak_mb);
    return 0;
}
