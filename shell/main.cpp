// varnolt: hands control to WinMain, after the few command-line words users expect (read by
// shell/viewer_args.cpp).
#include <cstdio>

#include "model/utc_text.h"
#include "shell/shell.h"
#include "shell/viewer_args.h"

namespace {

// hands what the command line asked for to the start-up
void apply_viewer_options(const ViewerOptions& options)
{
    if (options.real_time) choose_startup_clock(StartupClock::RealTime);
    if (options.no_real_time) choose_startup_clock(StartupClock::PerTick);
    if (options.has_view) set_startup_view(options.view);
    if (options.plain_earth) use_plain_earth();
    if (options.has_start)
        set_start_time(static_cast<double>(options.start / microseconds_per_second) +
                       static_cast<double>(options.start % microseconds_per_second) * 1e-6);
    if (options.has_observer) set_observer(options.observer);
    if (!options.orbit_file.empty()) set_startup_orbit_file(options.orbit_file.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    start_run_stats();
    const ViewerOptions options = parse_viewer_args(argc, argv);
    switch (options.action) {
    case ViewerAction::Help:
        std::fputs(viewer_usage_text().c_str(), stdout);
        std::printf("\nThe scene that comes with it: %s\n", installed_scene_path().c_str());
        return 0;
    case ViewerAction::Version:
        std::puts("varnolt " VARNOLT_VERSION);
        return 0;
    case ViewerAction::Error:
        std::fprintf(stderr, "varnolt: %s (try --help)\n", options.error.c_str());
        return 2;
    case ViewerAction::Run:
        break;
    }
    apply_viewer_options(options);
    return WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWDEFAULT);
}
