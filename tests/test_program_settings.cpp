// SPDX-License-Identifier: MIT
// The real viewer and its settings file: what it remembers from one run to the next, what a
// command-line option does not leave behind, and a file it cannot read, named and left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "model/settings_file.h"
#include "shell/shell.h"
#include "tests/kit/testkit.h"
#include "tests/support/program_test.h"

namespace {

// Drives the real program as a child process and checks what passes between its runs through
// settings.ini under the test's folder. A test either seeds that file before the program starts or
// lets a first run write it, then works the window and closes it. The file is read back only after
// the process has ended. Runs within one test share the folder, so a later start finds what the
// earlier one left.
class ProgramSettingsTest : public ProgramTest {
protected:
    std::filesystem::path settings_file() const { return dir.path() / "config" / "varnolt" / "settings.ini"; }
    void write_settings(const std::string& text) const
    {
        // An ofstream creates no folders, so they are made first. The unnamed stream closes at the
        // end of its statement, so the text is written out before a program starts.
        std::filesystem::create_directories(settings_file().parent_path());
        std::ofstream(settings_file(), std::ios::binary) << text;
    }
    void close_and_wait()
    {
        testkit::request_close(window);
        // A failed ASSERT returns from this helper only; the calling test carries on with its next
        // line.
        ASSERT_EQ(program->wait_for_exit(30), 0) << read_text_file(err_path);
    }
};

TEST_F(ProgramSettingsTest, ItRemembersTheWindowTheClockAndTheFileOpenedLast)
{
    start(still_scene, {"--plain-earth"});
    const Image unmarked = menu_strip();
    click_menu(command_real_time);
    ASSERT_TRUE(testkit::wait_until([&] { return !same_pixels(menu_strip(), unmarked); })) << "no mark";
    const Image marked = menu_strip();
    testkit::resize_window(window, 700, 520);
    // The resize takes effect in its own time, and the size expected in the file is 700 by 520, so
    // the test goes on only once the window reports it.
    ASSERT_TRUE(testkit::wait_until([&] {
        testkit::Geometry g;
        return testkit::window_geometry(window, g) && g.width == 700 && g.height == 520;
    }));
    const std::string red = dir.write("red.txt", red_scene);
    ASSERT_NE(choose_file("red.txt"), 0u);
    // The load has to be seen on screen before closing, or the run could end without the red file
    // as its last one.
    ASSERT_TRUE(testkit::wait_until([&] {
        const Image now = shot();
        return count_pixels(now, 0, 60, now.width, now.height, 'r') > 1000;
    })) << "the red scene did not load";
    close_and_wait();

    const SettingsLoad saved = read_settings_file(settings_file().string());
    ASSERT_EQ(saved.state, SettingsState::Read) << saved.problem;
    EXPECT_EQ(saved.settings.window_width, 700);
    EXPECT_EQ(saved.settings.window_height, 520);
    // An empty optional is not equal to true, so this also fails when the file holds no clock
    // setting.
    EXPECT_EQ(saved.settings.real_time, true);
    // Both paths are resolved first, so a different spelling of the same file passes; canonical
    // needs the file to exist, hence before the removal below.
    EXPECT_EQ(std::filesystem::canonical(saved.settings.last_file), std::filesystem::canonical(red));

    // Without a file named, the file opened last comes back, on the clock left, in the window
    // as it was (default.txt, still there, is not read).
    start("", {"--plain-earth"});
    testkit::Geometry g;
    ASSERT_TRUE(testkit::window_geometry(window, g));
    EXPECT_EQ(g.width, 700);
    EXPECT_EQ(g.height, 520);
    EXPECT_TRUE(testkit::wait_until([&] { return same_pixels(menu_strip(), marked); })) << "Real time is not checked";
    EXPECT_TRUE(testkit::wait_until([&] {
        const Image now = shot("remembered-file");
        return count_pixels(now, 0, 60, now.width, now.height, 'r') > 1000;
    })) << "not the red scene: " << read_text_file(err_path);
    close_and_wait();

    // a file opened last that has gone is named, and the usual scene read instead
    std::filesystem::remove(red);
    start("", {"--plain-earth"});
    // The path is taken from the first run's saved settings, since the message is expected to
    // spell it as stored.
    EXPECT_NE(read_text_file(err_path).find("the file opened last, " + saved.settings.last_file + ", is not there any more"),
              std::string::npos)
        << read_text_file(err_path);
    close_and_wait();
}

TEST_F(ProgramSettingsTest, ACommandLineOptionHoldsForTheRunAndIsNotSaved)
{
    const std::string mine = "# my place\n[observer]\nname = Home\nlatitude_deg = 52.37\nlongitude_deg = 4.9\n";
    write_settings(mine);
    // Each option differs from the file: a saved latitude of -33.87 instead of 52.37 would show
    // that the option leaked.
    start(still_scene, {"--plain-earth", "--observer", "-33.87,151.21", "--frequency", "145.8", "--real-time"});
    close_and_wait();
    const SettingsLoad saved = read_settings_file(settings_file().string());
    ASSERT_EQ(saved.state, SettingsState::Read);
    ASSERT_TRUE(saved.settings.observer.has_value());
    EXPECT_EQ(saved.settings.observer->latitude_deg, 52.37);
    EXPECT_EQ(saved.settings.frequency_mhz, 0.0);
    EXPECT_FALSE(saved.settings.real_time.has_value());
    // rfind with position 0 matches only at the very start, so lines may be added after the user's
    // text but none before or within it.
    EXPECT_EQ(saved.text.rfind(mine, 0), 0u) << "the user's lines stay as they were:\n" << saved.text;
    EXPECT_TRUE(saved.settings.window_width.has_value()) << "the window's place is the run's own";
}

TEST_F(ProgramSettingsTest, AFileThatCannotBeReadIsNamedOnStandardErrorAndInTheWindowAndLeftAlone)
{
    const std::string broken = "[observer]\nlatitude_deg = 52.37\nlongitude_deg = east\n[view]\nmode = globe\n";
    write_settings(broken);
    // the box comes before the clock's first tick: the program is started as start() does,
    // without waiting for the clock
    dir.write("default.txt", still_scene);
    // The fixture's members are filled by hand here because close_and_wait() and the checks below
    // use them.
    out_path = (dir.path() / "out.txt").string();
    err_path = (dir.path() / "err.txt").string();
    program = std::make_unique<ChildProcess>(VARNOLT_PROGRAM, std::vector<std::string>{"--plain-earth"},
                                             dir.path().string(), out_path, err_path);
    window = testkit::find_window("OpenGL Varnolt", 60);
    ASSERT_NE(window, 0u) << read_text_file(err_path);
    const XWindow box = testkit::find_window("Settings");
    ASSERT_NE(box, 0u) << "no message box";
    Image image;
    if (testkit::read_window(box, image)) testkit::write_png(image, (screens / "settings-broken-box.png").string());
    const std::string said = read_text_file(err_path);
    EXPECT_NE(said.find("varnolt: " + settings_file().string() +
                        " line 3: longitude_deg must be a plain decimal number from -180 to 180"),
              std::string::npos)
        << said;
    // First and last newline coincide only when there is no second one, so a further complaint on
    // its own line would fail this.
    EXPECT_EQ(said.find('\n'), said.rfind('\n')) << "one line:\n" << said;
    testkit::key_in(box, "Return");
    ASSERT_TRUE(testkit::wait_until([] { return !testkit::window_shown("Settings"); }));
    close_and_wait();
    // Compared after the exit, so a save made while closing would be caught too.
    EXPECT_EQ(read_text_file(settings_file().string()), broken) << "left alone until the user saves";
    EXPECT_FALSE(std::filesystem::exists(settings_file().string() + ".bad"));
}

}  // namespace
