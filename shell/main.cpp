// SPDX-License-Identifier: MIT
// varnolt: hands control to WinMain, after the few command-line words users expect (read by
// shell/viewer_args.cpp).
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "model/printable_text.h"
#include "model/utc_text.h"
#include "shell/shell.h"
#include "shell/viewer_args.h"

namespace {

// hands what the settings file and the command line ask for to the start-up, the command
// line's over the file's
void apply_viewer_options(const ViewerOptions& options)
{
    // Element sets named on the command line start on the wall clock; a file the settings
    // name, or the scene found without a name, on the clock of the settings or the one that
    // advances every frame.
    choose_startup_clock(options.orbit_file.empty() ? StartupClock::PerTick : StartupClock::ByFile);
    read_settings_at_start();
    use_start_settings(StartOptions{options.has_observer, options.real_time || options.no_real_time,
                                    !options.orbit_file.empty()});
    if (options.has_frequency) run_settings().frequency_mhz = options.frequency_mhz;
    apply_run_settings();
    if (options.real_time) choose_startup_clock(StartupClock::RealTime);
    if (options.no_real_time) choose_startup_clock(StartupClock::PerTick);
    // for this run only: the settings keep the view they hold
    if (options.has_view) set_startup_view(options.view);
    if (options.plain_earth) use_plain_earth();
    if (options.has_start)
        set_start_time(static_cast<double>(options.start / microseconds_per_second) +
                       static_cast<double>(options.start % microseconds_per_second) * 1e-6);
    if (options.has_observer) set_observer(options.observer);
    if (!options.orbit_file.empty()) set_startup_orbit_file(options.orbit_file.c_str());
    if (options.refresh) set_startup_refresh();
}

// Gives every large block back to the system when it is freed. The C library's allocator
// otherwise learns from the first large block freed (a decoded picture, a catalogue's working
// buffers) to serve the next ones from its own heap, where they stay resident once freed: the
// viewer kept some 8 MB of freed memory all its life, empty or with a catalogue. The top of the
// heap is still kept up to a generous size, since the renderer takes and frees many small blocks
// each frame, and handing those back every time halved the frame rate.
void return_freed_memory()
{
#if defined(__GLIBC__)
    constexpr int large_block = 128 * 1024;     // bytes: the allocator's own first threshold, held fixed
    constexpr int kept_top = 32 * 1024 * 1024;  // bytes of free heap top kept for the next frames
    mallopt(M_MMAP_THRESHOLD, large_block);
    mallopt(M_TRIM_THRESHOLD, kept_top);
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    return_freed_memory();
    start_run_stats();
    const ViewerOptions options = parse_viewer_args(argc, argv);
    switch (options.action) {
    case ViewerAction::Help: {
        const std::string places =
            "\nThe scene that comes with it: " + installed_scene_path() +
            "\nIts settings: " + (settings_path().empty() ? "(no folder for them here)" : settings_path()) + "\n";
        return show_output(viewer_usage_text() + places, viewer_usage_summary() + places) ? 0 : 1;
    }
    case ViewerAction::Version:
        return show_output("varnolt " VARNOLT_VERSION "\n") ? 0 : 1;
    case ViewerAction::Error:
        tell_start_error(usage_error_text("varnolt", options.error));
        return 2;
    case ViewerAction::Run:
        break;
    }
    apply_viewer_options(options);
    return WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWDEFAULT);
}
