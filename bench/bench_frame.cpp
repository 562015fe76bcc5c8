// Frames per second of render_frame with a full scene (31 bodies, each with its 128-sample
// trail and its name, and the clock) beside an empty frame (clear and swap only) in the same
// window, measured in the same run. Prints the ratio of the two rates.
//
// Needs an X server (DISPLAY). The client area is 800 x 600 unless --width / --height say
// otherwise (before the benchmark's own options).
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "model/scene.h"
#include "platform/platform.h"
#include "render/context.h"
#include "../tests/support/gl_window.h"
#include "render/frame.h"
#include "render/resources.h"

namespace {

HWND bench_window = nullptr;

void pump_messages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

HWND make_window(int width, int height)
{
    HWND window = CreateWindowExA(0, "FrameBench", "frame bench", WS_OVERLAPPEDWINDOW, 0, 0, width,
                                  height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window) {
        ShowWindow(window, SW_SHOW);
        pump_messages();
    }
    return window;
}

// A window whose client area has the size asked for: the frame's menu strip takes some of
// the outer size, so the first window measures it.
bool open_window(int client_width, int client_height)
{
    WNDCLASSA c{};
    c.lpfnWndProc = gl_window_procedure;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = "FrameBench";
    if (!RegisterClassA(&c)) return false;

    HWND probe = make_window(client_width, client_height);
    if (!probe) return false;
    RECT r;
    GetClientRect(probe, &r);
    const int extra_width = client_width - (r.right - r.left);
    const int extra_height = client_height - (r.bottom - r.top);
    destroy_gl_context(probe);
    DestroyWindow(probe);
    pump_messages();

    bench_window = make_window(client_width + extra_width, client_height + extra_height);
    if (!bench_window || !wglGetCurrentContext()) return false;
    GetClientRect(bench_window, &r);
    client_rect = {r.left, r.top, r.right, r.bottom};
    return true;
}

// The Earth and 30 bodies on rings from 7000 to 26000 km, every sixth one Integrated, each
// with a full trail along its ring and a name.
void build_scene()
{
    const PixelRect client = client_rect;
    restore_start_state();
    client_rect = client;
    view_distance = 60000;
    scene_scale = view_distance * 6.25e-6;
    view_eye = {view_distance, 0, 0};
    speed = 16;
    sim_tm = {7, 5, 9, 1, 11, 101, 6, 334, 0};
    body_count = max_bodies;

    Body& earth = body_table[0];
    earth.radius = 6378.1;
    earth.colour = {0.2, 0.4, 1.0};
    std::strcpy(earth.name, "Earth");
    for (int i = 1; i < body_count; ++i) {
        Body& body = body_table[i];
        body.motion = i % 6 == 0 ? Integrated : Keplerian;
        body.radius = 100;
        body.colour = {1.0, 0.3 + 0.02 * i, 0.1 * (i % 10)};
        std::snprintf(body.name, name_length, "SAT-%02d", i);
        const double ring = 7000 + (26000 - 7000) * (i - 1) / 29.0;
        const double tilt = 0.1 * i;
        // samples j = 0 (oldest) to 127 (newest) over two thirds of a revolution
        body.trail_head = i % trail_length;
        for (int j = 0; j < trail_length; ++j) {
            const double a = 2 * std::numbers::pi * (i * 0.07 + j / 192.0);
            body.trail[(body.trail_head + j) % trail_length] = {
                ring * std::cos(a) * std::sin(tilt), ring * std::sin(a), ring * std::cos(a) * std::cos(tilt)};
        }
        body.position = body.trail[(body.trail_head + trail_length - 1) % trail_length];
    }

    set_projection(client_rect.right - client_rect.left, client_rect.bottom - client_rect.top);
    init_gl_state();
    for (int i = 0; i < body_count; ++i) {
        const Body& body = body_table[i];
        if (body.motion == Keplerian)
            make_sphere_list(i, body.radius, body.colour);
        else
            make_cube_list(i, body.colour);
    }
    font_list_base = build_font_lists();
}

void BM_EmptyFrame(benchmark::State& state)
{
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SwapBuffers(wglGetCurrentDC());
    }
}
BENCHMARK(BM_EmptyFrame)->UseRealTime()->MinTime(1.0);

void BM_RenderFrame(benchmark::State& state)
{
    for (auto _ : state) render_frame();
}
BENCHMARK(BM_RenderFrame)->UseRealTime()->MinTime(1.0);

// Keeps the frame rates of each benchmark's repetitions as they are reported.
class RateReporter : public benchmark::ConsoleReporter {
public:
    explicit RateReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.real_accumulated_time <= 0) continue;
            rates[run.run_name.function_name].push_back(static_cast<double>(run.iterations) /
                                                        run.real_accumulated_time);
        }
    }
    // frames per second, the median over the repetitions; 0 when the benchmark did not run
    double median_rate(const std::string& name) const
    {
        const auto found = rates.find(name);
        if (found == rates.end() || found->second.empty()) return 0.0;
        std::vector<double> sorted = found->second;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> rates;
};

int size_option(int& argc, char** argv, const char* name, int fallback)
{
    const std::size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=') {
            const int value = std::atoi(argv[i] + length + 1);
            for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
            --argc;
            return value > 0 ? value : fallback;
        }
    }
    return fallback;
}

}  // namespace

int main(int argc, char** argv)
{
    const int width = size_option(argc, argv, "--width", 800);
    const int height = size_option(argc, argv, "--height", 600);
    // Five repetitions of each, run in random interleaved order, so that a passing load on
    // the machine falls on both alike; options given on the command line come later and win.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions, interleaving});
    int arg_count = static_cast<int>(args.size());
    benchmark::Initialize(&arg_count, args.data());
    if (!open_window(width, height)) {
        std::fprintf(stderr, "bench_frame: no window with a GL context (is DISPLAY set?)\n");
        return 1;
    }
    build_scene();
    std::printf("client area %d x %d, renderer %s\n", client_rect.right - client_rect.left,
                client_rect.bottom - client_rect.top,
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    // colour only on a terminal, so that a saved run reads cleanly
    RateReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                                : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double empty = reporter.median_rate("BM_EmptyFrame");
    const double full = reporter.median_rate("BM_RenderFrame");
    if (empty > 0 && full > 0) {
        // one row of the table ./run.sh bench prints: what | measured | baseline | ratio | goal
        std::printf("RESULT render_frame %d x %d, 31 bodies, full trails | %.1f fps | empty frame %.1f fps | %.3f | ratio at least 0.9\n",
                    client_rect.right - client_rect.left, client_rect.bottom - client_rect.top, full,
                    empty, full / empty);
    }

    destroy_gl_context(bench_window);
    DestroyWindow(bench_window);
    benchmark::Shutdown();
    return 0;
}
