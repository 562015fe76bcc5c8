// The whole program, measured: the real varnolt under the X server at an 800 x 600 client area,
// with the empty scene, the shipped default scene and a full scene of 31 bodies. For each run
// it reports ticks per second, the time from start to the first frame presented and the peak
// resident memory, and each beside the empty scene's figure from the same run, as a ratio. For
// the record, the same for a generated TLE file of 10,000 satellites (with today's epoch, as a
// current catalogue has it) beside the 31 bodies. Then the processor time the viewer takes on
// 30 satellites with nobody touching it, in real time beside the clock that draws as fast as
// it can, in runs that take turns.
//
// usage: bench_program VARNOLT [SECONDS]   (needs DISPLAY)
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

Figures run(const std::string& program, const std::string& scene, double seconds)
{
    Figures figures;
    TempDir dir;
    use_private_settings(dir.path());
    const std::string file = dir.write("scene.txt", scene);
    const std::string err = (dir.path() / "err.txt").string();
    setenv("VARNOLT_STATS", std::to_string(monotonic_ns()).c_str(), 1);
    ChildProcess varnolt(program, {file}, dir.path().string(), "/dev/null", err);
    unsetenv("VARNOLT_STATS");
    const testkit::XWindow window = testkit::find_window("OpenGL Varnolt", 60);
    if (!window) return figures;
    testkit::resize_window(window, client_width, client_height + menu_strip);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    testkit::request_close(window);
    if (varnolt.wait_for_exit(60) != 0) return figures;

    std::ifstream said(err);
    std::string line;
    while (std::getline(said, line)) {
        long long ticks = 0;
        double elapsed = 0;
        double first_ms = 0;
        long peak_kb = 0;
        if (std::sscanf(line.c_str(), "varnolt-stats ticks=%lld seconds=%lf first_frame_ms=%lf peak_rss_kb=%ld",
                        &ticks, &elapsed, &first_ms, &peak_kb) == 4 && elapsed > 0) {
            figures.ticks_per_second = static_cast<double>(ticks) / elapsed;
            figures.first_frame_ms = first_ms;
            figures.peak_mb = static_cast<double>(peak_kb) / 1024.0;
            figures.ok = true;
        }
    }
    return figures;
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
    if (real_time) arguments.insert(arguments.begin(), "--real-time");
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

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || !testkit::display_available()) {
        std::fprintf(stderr, "usage: bench_program VARNOLT [SECONDS]  (with DISPLAY set)\n");
        return 2;
    }
    const std::string program = argv[1];
    const double seconds = argc > 2 ? std::atof(argv[2]) : 5.0;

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
    std::printf("RESULT varnolt ticks/s, 10000 catalogue satellites | %.0f | 31 bodies %.0f | %.2f | none, for the record\n",
                many.ticks_per_second, bodies.ticks_per_second, many.ticks_per_second / bodies.ticks_per_second);
    std::printf("RESULT varnolt first frame, 10000 catalogue satellites | %.0f ms | 31 bodies %.0f ms | %.2f | none, for the record\n",
                many.first_frame_ms, bodies.first_frame_ms, many.first_frame_ms / bodies.first_frame_ms);
    std::printf("RESULT varnolt peak memory, 10000 catalogue satellites | %.1f MB | 31 bodies %.1f MB | %.2f | none, for the record\n",
                many.peak_mb, bodies.peak_mb, many.peak_mb / bodies.peak_mb);
    return 0;
}
