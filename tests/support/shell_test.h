// SPDX-License-Identifier: MIT
// The shell in-process on a real X server, for its tests: a fixture that starts the program's
// state and main window as WinMain does, runs the loop pass by pass, and sees every message.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/scene.h"
#include "model/start_state.h"
#include "render/clock_label.h"
#include "shell/shell.h"
#include "tests/kit/testkit.h"
#include "tests/support/temp_dir.h"

const char* const three_bodies =
    "0 60000 1\n"
    "Earth\n3 0 5.974e24 6378.1 0.2 0.4 1\n"
    "LOW\n1 1U 26001A 26354.5\n2 1 51.6 300 0005000 30 180 15.5\n3 0 1000 400 1 1 0\n"
    "HIGH\n1 2U 26002A 26354.5\n2 2 55 150 0020000 0 270 3\n3 1 1000 400 0 1 1\n";

// the resident memory of this process, kB
inline long resident_kb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

inline int dark_pixels(const testkit::Image& image)
{
    int dark = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const testkit::Pixel p = image.at(x, y);
            if (p.r + p.g + p.b < 200) ++dark;
        }
    return dark;
}

struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    bool visible;
};

inline std::vector<Seen> seen;  // what the observer saw, in order

inline void record(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    seen.push_back({window, message, wParam, window != nullptr && IsWindowVisible(window) != FALSE});
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testkit::display_available()) GTEST_SKIP() << "no X display";
        restore_start_state();
        reset_view_control();
        reset_clock_label();
        seen.clear();
        previous_folder = std::filesystem::current_path();
        dir.write("default.txt", three_bodies);
        std::filesystem::current_path(dir.path());
        instance = GetModuleHandleA(nullptr);
        prepare_start_state();
        register_resources(instance);
    }

    void TearDown() override
    {
        set_message_observer(nullptr);
        if (window && IsWindow(window)) DestroyWindow(window);
        forget_settings();
        testkit::pump_messages();
        UnregisterClassA("Sample", instance);
        std::filesystem::current_path(previous_folder);
        restore_start_state();
    }

    void open_window()
    {
        window = create_main_window(instance, SW_SHOWDEFAULT);
        ASSERT_NE(window, nullptr);
    }

    // runs loop passes until one ticks, so that everything waiting has been handled
    void run_until_tick()
    {
        for (int pass = 0; pass < 100000; ++pass)
            if (run_loop_pass() == LoopPass::Tick) return;
        FAIL() << "the loop never ticked";
    }

    TempDir dir;
    std::filesystem::path previous_folder;
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
};
