// SPDX-License-Identifier: MIT
// Files loaded with File and from the command line: orbit files, long paths, published TLE files,
// and what a load says of decayed and old element sets.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>

#include "model/catalogue.h"
#include "tests/kit/testkit.h"
#include "render/labels.h"
#include "shell/shell.h"
#include "tests/support/child_process.h"
#include "tests/support/chooser_input.h"
#include "tests/support/elements_dialog_input.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tle_generator.h"
#include "tests/support/program_test.h"

namespace {

TEST_F(ProgramTest, FileLoadsAnotherOrbitFile)
{
    start(still_scene, {"--plain-earth"});
    dir.write("red.txt", red_scene);
    const Image before = shot("before-file");
    EXPECT_LT(count_pixels(before, 0, 60, before.width, before.height, 'r'), 50);

    const XWindow chooser = choose_file("red.txt");
    ASSERT_NE(chooser, 0u);

    const bool loaded = testkit::wait_until([&] {
        const Image now = shot();
        return count_pixels(now, 0, 60, now.width, now.height, 'r') > 1000;
    });
    shot("after-file");
    if (!loaded) {
        Image image;
        if (testkit::read_window(chooser, image)) testkit::write_png(image, (screens / "chooser-left-open.png").string());
    }
    EXPECT_TRUE(loaded);
}

TEST_F(ProgramTest, FileOpensAPathLongerThanTwoHundredAndFiftySixBytes)
{
    // The chooser's buffer once held 255 bytes and a zero; a longer path did nothing at all.
    start(still_scene, {"--plain-earth"});
    const std::string folder = std::string(120, 'f') + "/" + std::string(120, 'g');
    std::filesystem::create_directories(dir.path() / folder);
    const std::string name = folder + "/red-scene-in-a-deep-folder.txt";
    dir.write(name, red_scene);
    ASSERT_GT((dir.path() / name).string().size(), 256u);

    // typed whole: a leading '/' opens the chooser's location field for it
    ASSERT_NE(choose_file((dir.path() / name).string()), 0u);
    EXPECT_TRUE(testkit::wait_until([&] {
        const Image now = shot();
        return count_pixels(now, 0, 60, now.width, now.height, 'r') > 1000;
    })) << "the file was not loaded";
    shot("long-path-file");
}

TEST_F(ProgramTest, APublishedTleFileOpensFromTheCommandLineAndThroughFile)
{
    // Forty published sets: all forty are read, and nothing is left out to be told of (what
    // the viewer says is of the clock's time: most of these orbits have come down by now).
    const std::string forty = read_text_file(std::string(VARNOLT_SOURCE_DIR) + "/tests/fixtures/forty.tle");
    start("", {dir.write("forty.tle", forty)});
    const std::string said = read_text_file(err_path);
    EXPECT_EQ(said.find("showing"), std::string::npos) << said;
    EXPECT_EQ(said.find("skipped"), std::string::npos) << said;
    shot("tle-forty-start");
    testkit::request_close(window);
    ASSERT_EQ(program->wait_for_exit(30), 0);

    // Published sets are often named .txt, which the chooser lists first.
    start(still_scene);
    dir.write("forty.txt", forty);
    const Image before = shot();
    ASSERT_NE(choose_file("forty.txt"), 0u) << "the chooser did not take the name";
    const XWindow box = testkit::find_window(orbit_file_error_caption);
    ASSERT_NE(box, 0u) << "no message about the clock's time";
    testkit::key_in(box, "Return");
    ASSERT_TRUE(testkit::wait_until([] { return !testkit::window_shown(orbit_file_error_caption); }));
    // The new scene draws where the box was: WIND's far orbit sets the view, so every body and
    // its name sits near the centre, in colour on black.
    const auto names_at_centre = [&] {
        const Image now = shot();
        int grey = 0, coloured = 0;
        for (int y = now.height / 2 - 60; y < now.height / 2 + 60; ++y)
            for (int x = now.width / 2 - 150; x < now.width / 2 + 150; ++x) {
                const testkit::Pixel p = now.at(x, y);
                if (p.r > 170 && p.r < 220 && p.r == p.g && p.g == p.b) ++grey;  // the box's ground
                if (std::max({p.r, p.g, p.b}) > 100) ++coloured;
            }
        return grey < 50 && coloured > 100;
    };
    EXPECT_TRUE(testkit::wait_until(names_at_centre));
    EXPECT_FALSE(same_pixels(shot("tle-forty-file"), before));
}

TEST_F(ProgramTest, ALoadSaysWhichSatellitesHaveDecayedAndHowOldTheSetsAreAtTheClocksTime)
{
    const std::string forty = read_text_file(std::string(VARNOLT_SOURCE_DIR) + "/tests/fixtures/forty.tle");
    const std::string path = dir.write("forty.tle", forty);
    start("", {"--start", "2026-12-20T12:00:00Z", path});
    std::string said = read_text_file(err_path);
    EXPECT_NE(said.find("forty.tle: 14 of 30 satellites have decayed by the clock's time: DELTA 1 DEB, "),
              std::string::npos) << said;
    EXPECT_NE(said.find("forty.tle: element sets 7,482 to 16,926 days from the clock's time; positions this far "
                        "from the epoch are far off"),
              std::string::npos) << said;
    testkit::request_close(window);
    ASSERT_EQ(program->wait_for_exit(30), 0);

    // near their epochs, with the real-time clock, fewer are gone and fewer sets are old
    start("", {"--real-time", "--start", "2006-06-25T12:00:00Z", path});
    said = read_text_file(err_path);
    EXPECT_NE(said.find("forty.tle: 6 of 30 satellites have decayed"), std::string::npos) << said;
    EXPECT_NE(said.find("forty.tle: 12 of 30 element sets are 70 to 9,443 days"), std::string::npos) << said;
    ASSERT_TRUE(clock_changes(shot(), 30.0)) << "the clock does not run from the time given";

    // a bad time is refused before anything starts
    TempDir other;
    ChildProcess bad(VARNOLT_PROGRAM, {"--start", "2006-06-31T12:00:00Z"}, other.path().string(),
                     (other.path() / "out").string(), (other.path() / "err").string());
    EXPECT_EQ(bad.wait_for_exit(30), 2);
    EXPECT_NE(read_text_file((other.path() / "err").string()).find("varnolt: --start '2006-06-31T12:00:00Z': no such date"), std::string::npos);
}

}  // namespace
