// SPDX-License-Identifier: MIT
// Loading files with File: one that cannot be opened, TLE files whole or without good sets, a path
// too long for the chooser's buffer, and a view distance that shows nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "model/calendar.h"
#include "model/catalogue.h"
#include "model/scene.h"
#include "model/scene_file.h"
#include "orbit/kepler.h"
#include "orbit/sgp4_place.h"
#include "render/clock_label.h"
#include "shell/shell.h"
#include "sim/satellites.h"
#include "tests/kit/testkit.h"
#include "tests/support/allocation_count.h"
#include "tests/support/chooser_input.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tle_generator.h"
#include "view/view.h"
#include "tests/support/shell_test.h"

namespace {

TEST_F(ShellTest, AChosenFileThatCannotBeOpenedIsReportedAndChangesNothing)
{
    open_window();
    run_until_tick();
    const int count = body_count;
    const std::string earth(body_table[0].name);
    const double low_mass = body_table[1].mass;

    // A file too large to be a scene, whose first body the reader has already stored when it
    // stops: that body must not reach the scene either.
    const std::string huge = dir.write("huge.txt", "0 90000 9\nMoon\n3 0 7e22 1700 1 1 1\n");
    std::filesystem::resize_file(huge, scene_file_byte_limit + 1);
    // A program, whose bytes both readers would make bodies of: this test's own first megabyte.
    std::ifstream self("/proc/self/exe", std::ios::binary);
    std::string program(1 << 20, '\0');
    self.read(program.data(), static_cast<std::streamsize>(program.size()));
    const std::string binary = dir.write("program", program);
    const std::string paths[] = {(dir.path() / "gone.txt").string(), dir.path().string(), huge, binary};
    for (const std::string& path : paths) {
        const std::string screen = std::string(VARNOLT_BINARY_DIR) + "/test-screens/unreadable-file-" +
                                   std::to_string(&path - paths) + ".png";
        testkit::UserThread user([&](testkit::UserThread& me) {
            const testkit::XWindow box = me.window(orbit_file_error_caption);
            if (!box) return;
            // The box is mapped before its text is drawn: the shot waits for the words.
            testkit::Image image;
            testkit::wait_until([&] { return testkit::read_window(box, image) && dark_pixels(image) > 20; });
            testkit::write_png(image, screen);
            testkit::key_in(box, "Return");
            me.gone(orbit_file_error_caption);
        }, {orbit_file_error_caption});
        load_chosen_orbit_file(window, path.c_str());
        for (const std::string& failure : user.failures()) ADD_FAILURE() << path << ": " << failure;

        EXPECT_EQ(body_count, count) << path;
        EXPECT_EQ(std::string(body_table[0].name), earth) << path;
        EXPECT_EQ(body_table[1].mass, low_mass) << path;
        EXPECT_EQ(view_distance, 60000.0) << path;
        EXPECT_EQ(time_step, 1) << path;
    }

    // A readable one does replace the scene.
    load_chosen_orbit_file(window, dir.write("one.txt", "Moon\n3 0 7e22 1700 1 1 1\n").c_str());
    EXPECT_EQ(body_count, 1);
    EXPECT_EQ(std::string(body_table[0].name), "Moon");
}

TEST_F(ShellTest, ATleFileLoadsWholeAndOneWithoutGoodSetsChangesNothing)
{
    open_window();
    run_until_tick();
    // Each load must show one message box; the user reads it and presses Return.
    const auto load_with_box = [&](const std::string& path, const std::string& screen) {
        testkit::UserThread user([&](testkit::UserThread& me) {
            const testkit::XWindow box = me.window(orbit_file_error_caption);
            if (!box) return;
            testkit::Image image;
            testkit::wait_until([&] { return testkit::read_window(box, image) && dark_pixels(image) > 20; });
            testkit::write_png(image, std::string(VARNOLT_BINARY_DIR) + "/test-screens/" + screen + ".png");
            testkit::key_in(box, "Return");
            me.gone(orbit_file_error_caption);
        }, {orbit_file_error_caption});
        load_chosen_orbit_file(window, path.c_str());
        for (const std::string& failure : user.failures()) ADD_FAILURE() << path << ": " << failure;
    };

    // Forty published sets load whole, with nothing to say of the file (the box tells of the
    // clock's time: many of their orbits have come down by now).
    const std::string forty = VARNOLT_SOURCE_DIR "/tests/fixtures/forty.tle";
    const SceneFileReport report = load_scene_file(forty.c_str());
    EXPECT_EQ(scene_file_notes(forty.c_str(), report, 12), "");
    load_with_box(forty, "tle-forty-message");
    EXPECT_EQ(body_count, 31);
    EXPECT_EQ(std::string(body_table[1].name), "00005");
    EXPECT_EQ(body_table[1].motion, Sgp4);
    ASSERT_EQ(catalogue.size(), 40u);
    run_until_tick();
    EXPECT_EQ(catalogue_points.size(), 40u);

    // Only bad sets, or nothing readable at all: the box names the file, the scene stays. A
    // file of millions of empty sets names a few in the box, and once the box is closed the
    // load holds nothing.
    const std::string bad = dir.write("bad.tle",
        "ISS\n1 25544U 98067A   18184.80969102  .00001614  00000-0  31745-4 0  9994\n"
        "2 25544  51.6414 295.8524 0003435 262.6267 204.2868 15.54005638121106\n");
    const std::string binary = dir.write("binary.dat", std::string("\x7f" "ELF\x01\x02\x00\x00\n\xff\xfe", 12));
    const std::string empty = dir.write("empty.txt", "");
    std::string empty_sets;
    while (empty_sets.size() + 6 <= 16u * 1024 * 1024) empty_sets += "1 \n2 \n";
    const std::string empty_sets_file = dir.write("empty-sets.tle", empty_sets);
    empty_sets = std::string();
    EXPECT_EQ(scene_file_notes(empty_sets_file.c_str(), load_scene_file(empty_sets_file.c_str()), 12),
              "empty-sets.tle: no bodies in this file\n" + [] {
                  std::string named;
                  for (int line = 1; line < 20; line += 2)
                      named += "empty-sets.tle: the set at line " + std::to_string(line) + ": line 1 is too short; skipped\n";
                  return named;
              }() + "... and 2796192 more\n");
    const long resident_before = resident_kb();
    for (const std::string& path : {bad, binary, empty, empty_sets_file}) {
        load_with_box(path, "no-bodies-message");
        EXPECT_EQ(body_count, 31) << path;
        EXPECT_EQ(std::string(body_table[1].name), "00005") << path;
        EXPECT_EQ(catalogue.size(), 40u) << path;
    }
    // (a load that kept a note for every set took some 500 MB, and the process kept it; a
    // sanitizer's build keeps what is freed for a while, so there only the plain build counts)
    if (allocation_count::counting) {
        EXPECT_LT(resident_kb() - resident_before, 32 * 1024) << "kB more resident after the loads";
    }
    // Another such load holds nothing of its own after its box is closed: what the toolkit
    // keeps of a box it has shown (its glyphs, its event buffers) comes to a few kB.
    const long long held = allocation_count::live.load();
    load_with_box(empty_sets_file, "no-bodies-message");
    testkit::pump_messages();
    if (allocation_count::counting) {
        EXPECT_LT(allocation_count::live.load() - held, 64 * 1024) << "bytes still held after the box";
    }
}

TEST_F(ShellTest, APathTooLongForTheChoosersBufferIsReported)
{
    open_window();
    run_until_tick();
    const std::string scene = (dir.path() / "default.txt").string();
    char file[16] = "";
    OPENFILENAMEA request{};
    request.hwndOwner = window;
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrTitle = "OPENFILENAME";
    request.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    testkit::UserThread chooser_user([&](testkit::UserThread& me) {
        const testkit::XWindow chooser = me.window("OPENFILENAME");
        if (!chooser) return;
        me.await([&] { testkit::Image image; return testkit::read_window(chooser, image) && dark_pixels(image) > 20; },
                 "a drawn chooser");
        type_chooser_path(chooser, scene);
        me.gone("OPENFILENAME");
    }, {"OPENFILENAME"});
    ASSERT_FALSE(GetOpenFileNameA(&request));
    for (const std::string& failure : chooser_user.failures()) ADD_FAILURE() << failure;
    ASSERT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);

    bool told = false;
    testkit::UserThread user([&](testkit::UserThread& me) {
        const testkit::XWindow box = me.window(orbit_file_error_caption);
        if (!box) return;
        told = true;
        testkit::Image image;
        testkit::wait_until([&] { return testkit::read_window(box, image) && dark_pixels(image) > 20; });
        testkit::write_png(image, std::string(VARNOLT_BINARY_DIR) + "/test-screens/path-too-long.png");
        testkit::key_in(box, "Return");
        me.gone(orbit_file_error_caption);
    }, {orbit_file_error_caption});
    tell_why_no_file_was_chosen(window, request);
    for (const std::string& failure : user.failures()) ADD_FAILURE() << failure;
    EXPECT_TRUE(told);
}

TEST_F(ShellTest, AFileWhoseViewDistanceShowsNothingIsDrawnAtTheShippedScale)
{
    open_window();
    run_until_tick();
    testkit::UserThread user([&](testkit::UserThread& me) {
        const testkit::XWindow box = me.window(orbit_file_error_caption);
        if (!box) return;
        testkit::key_in(box, "Return");
        me.gone(orbit_file_error_caption);
    }, {orbit_file_error_caption});
    // 1e300 km would scale every body past the float range of GL's matrices.
    load_chosen_orbit_file(window, dir.write("far.txt", "0 1e300 1\nMoon\n3 0 7e22 1700 1 1 1\n").c_str());
    for (const std::string& failure : user.failures()) ADD_FAILURE() << failure;
    EXPECT_EQ(body_count, 1);
    EXPECT_EQ(view_distance, 60000.0);
    EXPECT_EQ(scene_scale, 0.375);
    EXPECT_EQ(replace_unusable_view_distance(), "");
}

}  // namespace
