// SPDX-License-Identifier: MIT
// The program's start and end: the scene it reads at start, what it says of files it cannot read,
// and the words of its command line.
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
#include "render/image_file.h"
#include "render/labels.h"
#include "shell/shell.h"
#include "tests/support/child_process.h"
#include "tests/support/chooser_input.h"
#include "tests/support/elements_dialog_input.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tle_generator.h"
#include "tests/support/program_test.h"

namespace {

TEST_F(ProgramTest, AnimatesTheDefaultSceneAndEndsWithOneWhenClosed)
{
    start(read_text_file(std::string(VARNOLT_SOURCE_DIR) + "/scenes/default.txt"));
    const Image first = shot("default-scene-1");
    ASSERT_TRUE(frame_changes(first));
    shot("default-scene-2");

    ASSERT_TRUE(testkit::request_close(window));
    EXPECT_EQ(program->wait_for_exit(30), 0);
}
TEST_F(ProgramTest, WithoutDefaultTxtTheSceneThatComesWithTheProgramIsRead)
{
    // The program as installed: a copy in a folder bin/ beside share/varnolt/, where its own
    // scene is the red one; and a copy with nothing beside it. Each starts in an empty folder.
    TempDir installed;
    namespace fs = std::filesystem;
    for (const char* prefix : {"with", "without"}) {
        fs::create_directories(installed.path() / prefix / "bin");
        fs::copy_file(VARNOLT_PROGRAM, installed.path() / prefix / "bin" / "varnolt");
    }
    fs::create_directories(installed.path() / "with/share/varnolt");
    const std::string red = installed.write("with/share/varnolt/default.txt", red_scene);
    fs::create_directory(dir.path() / "empty");
    fs::create_directory(dir.path() / "broken");
    fs::create_directory(dir.path() / "broken/default.txt");  // there, but not a file
    struct Case {
        std::string program;
        std::string folder;
        const char* said;     // on standard error
        int red_pixels_at_least;
        int red_pixels_below;
    };
    const std::string source_scene = std::string(VARNOLT_SOURCE_DIR) + "/scenes/default.txt";
    for (const Case& c : {
             Case{VARNOLT_PROGRAM, "empty", "so reading " VARNOLT_BINARY_DIR "/share/varnolt/default.txt", 0, 1000},
             Case{(installed.path() / "with/bin/varnolt").string(), "empty", "", 1000, 1 << 30},
             Case{(installed.path() / "without/bin/varnolt").string(), "empty",
                  "cannot read the orbit file default.txt: No such file", 0, 50},
             Case{VARNOLT_PROGRAM, "broken", "cannot read the orbit file default.txt: Is a directory", 0, 50}}) {
        SCOPED_TRACE(c.program + " in " + c.folder);
        err_path = (dir.path() / "err.txt").string();
        program = std::make_unique<ChildProcess>(c.program, std::vector<std::string>{"--plain-earth"},
                                                 (dir.path() / c.folder).string(), "/dev/null", err_path);
        window = testkit::find_window("OpenGL Varnolt", 60);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(wait_for_clock());
        const std::string said = read_text_file(err_path);
        const std::string expected = *c.said ? std::string(c.said) : "so reading " + fs::path(red).lexically_normal().string();
        EXPECT_NE(said.find(expected), std::string::npos) << said;
        const Image image = shot();
        const int reds = count_pixels(image, 0, 60, image.width, image.height, 'r');
        EXPECT_GE(reds, c.red_pixels_at_least);
        EXPECT_LT(reds, c.red_pixels_below);
        testkit::request_close(window);
        EXPECT_EQ(program->wait_for_exit(30), 0);
        EXPECT_TRUE(testkit::wait_until([] { return !testkit::window_shown("OpenGL Varnolt"); }));
    }
}

TEST_F(ProgramTest, PathsThatAreNotFilesStartTheEmptySceneAndSayWhy)
{
    // A folder used to give a silent empty scene, and /dev/zero a program that never showed a
    // window; a FIFO without a writer would block the open itself.
    const std::string fifo = (dir.path() / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* reason;
    };
    // The viewer itself once gave 31 bodies with box glyphs for names. Its first 64 KiB stand
    // for it: a sanitizer's build of it is larger than any scene, and refused for that first.
    const std::string program_head =
        dir.write("varnolt-head", read_text_file(VARNOLT_PROGRAM).substr(0, 64 * 1024));
    for (const Case& c : {Case{dir.path().string(), "Is a directory"}, Case{"/dev/zero", "not a regular file"},
                          Case{fifo, "not a regular file"}, Case{program_head, "not a text file"}}) {
        start("", {c.path});
        const std::string said = read_text_file(err_path);
        EXPECT_NE(said.find(c.path), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        testkit::request_close(window);
        EXPECT_EQ(program->wait_for_exit(30), 0) << c.path;
        EXPECT_TRUE(testkit::wait_until([] { return !testkit::window_shown("OpenGL Varnolt"); })) << c.path;
    }
}

TEST_F(ProgramTest, FileNamesReachStandardErrorWithoutTheirControlBytes)
{
    // Named so that a terminal printing them raw would turn red, or take a new title.
    const std::string missing = (dir.path() / "\x1b[31mX\x1b[0m.txt").string();
    const std::string empty = dir.write("\x1b]0;owned\x07.txt", "");
    struct Case {
        std::string path;
        std::string said;
    };
    for (const Case& c : {Case{missing, "cannot read the orbit file " + dir.path().string() + "/?[31mX?[0m.txt: No such"},
                          Case{empty, "?]0;owned?.txt: no bodies in this file"}}) {
        start("", {c.path});
        const std::string said = read_text_file(err_path);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(said.find_first_of("\x1b\x07"), std::string::npos) << said;
        testkit::request_close(window);
        EXPECT_EQ(program->wait_for_exit(30), 0);
    }
}

TEST_F(ProgramTest, AViewDistanceThatShowsNothingGivesWayToTheShippedOne)
{
    // Each of these used to leave the window black, or showed the clock alone; the first three
    // hid the clock too. 1e400 reads as infinity.
    const std::string bodies = std::string(still_scene).substr(std::string(still_scene).find('\n') + 1);
    for (const std::string distance : {"1e39", "1e300", "1e400", "0", "1e7"}) {
        SCOPED_TRACE("view distance " + distance);
        start("0 " + distance + " 0\n" + bodies, {"--plain-earth"});
        const Image frame = shot("view-distance-" + distance);
        EXPECT_GT(count_pixels(frame, 0, 60, frame.width, frame.height, 'b'), 300) << "the Earth is not drawn";
        const std::string said = read_text_file(err_path);
        EXPECT_NE(said.find("default.txt: the view distance "), std::string::npos) << said;
        EXPECT_NE(said.find(" km shows nothing; the shipped scene's 60000 km is used instead"), std::string::npos)
            << said;
        testkit::request_close(window);
        EXPECT_EQ(program->wait_for_exit(30), 0);
    }
}

TEST_F(ProgramTest, AFileNamedOnTheCommandLineIsReadInsteadOfDefaultTxt)
{
    const std::string red = dir.write("red.txt", red_scene);
    start("", {"--plain-earth", red});
    const Image image = shot("command-line-file");
    EXPECT_GT(count_pixels(image, 0, 60, image.width, image.height, 'r'), 1000);
}

TEST_F(ProgramTest, TheWindowNamesItselfAsItsDesktopEntryDoesAndShowsTheProgramsIcon)
{
    // A dock matches a window to its menu entry by the X class the entry names, and shows the
    // window's own icon: the entry's picture, pixel for pixel.
    start(still_scene);
    std::string instance, class_name;
    ASSERT_TRUE(testkit::window_class(window, instance, class_name));
    EXPECT_EQ(instance, "varnolt");
    EXPECT_EQ(class_name, "Varnolt");
    const std::string entry = read_text_file(VARNOLT_SOURCE_DIR "/packaging/org.varnolt.varnolt.desktop");
    EXPECT_NE(entry.find("\nStartupWMClass=" + class_name + "\n"), std::string::npos) << entry;

    Image icon;
    std::vector<std::uint8_t> alpha;
    ASSERT_TRUE(testkit::window_icon(window, icon, alpha)) << "the window has no _NET_WM_ICON";
    DecodedImage picture;
    std::string why;
    ASSERT_TRUE(read_image_file(VARNOLT_SOURCE_DIR "/packaging/varnolt-32.png", picture, why)) << why;
    ASSERT_EQ(icon.width, picture.width);
    ASSERT_EQ(icon.height, picture.height);
    int opaque = 0, transparent = 0;
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        opaque += alpha[i] == 255;
        transparent += alpha[i] == 0;
        // where the picture shows, it shows as drawn
        if (alpha[i] == 255) {
            EXPECT_TRUE(std::equal(&icon.rgb[3 * i], &icon.rgb[3 * i + 3], &picture.rgb[3 * i])) << "pixel " << i;
        }
    }
    EXPECT_GT(opaque, icon.width * icon.height * 3 / 4);
    EXPECT_EQ(alpha.front(), 0) << "the rounded corner is not transparent";
    EXPECT_GT(transparent, 0);

    // eight times its size, to be looked at
    Image large;
    large.width = icon.width * 8;
    large.height = icon.height * 8;
    for (int y = 0; y < large.height; ++y)
        for (int x = 0; x < large.width; ++x) {
            const std::size_t i = static_cast<std::size_t>((y / 8) * icon.width + x / 8);
            for (int c = 0; c < 3; ++c)
                large.rgb.push_back(static_cast<std::uint8_t>(icon.rgb[3 * i + c] * alpha[i] / 255 + 255 - alpha[i]));
        }
    testkit::write_png(large, (screens / "window-icon.png").string());
}

TEST_F(ProgramTest, AFileGivenAsTheStandardInputIsRead)
{
    // a pipe, which cannot be read twice; its notes name the standard input
    const std::string red = dir.write("red.txt", std::string(red_scene) + "BROKEN\n1 2U 26002A 26354.5\n3 2 1 1 1 1 1\n");
    err_path = (dir.path() / "err.txt").string();
    program = std::make_unique<ChildProcess>("/bin/sh", std::vector<std::string>{"-c", "cat \"$0\" | exec \"$1\" --plain-earth -", red,
                                                                                 VARNOLT_PROGRAM},
                                             dir.path().string(), "/dev/null", err_path);
    window = testkit::find_window("OpenGL Varnolt", 60);
    ASSERT_NE(window, 0u) << read_text_file(err_path);
    ASSERT_TRUE(wait_for_clock());
    const Image image = shot("standard-input-file");
    EXPECT_GT(count_pixels(image, 0, 60, image.width, image.height, 'r'), 1000);
    EXPECT_NE(read_text_file(err_path).find("varnolt: standard input: BROKEN: "), std::string::npos)
        << read_text_file(err_path);
}

TEST(ProgramWords, HelpVersionAndBadWords)
{
    TempDir dir;
    const std::string out = (dir.path() / "out").string();
    const std::string err = (dir.path() / "err").string();
    struct Case {
        std::vector<std::string> words;
        int exit;
        const char* said;  // on standard output for 0, on standard error otherwise
    };
    for (const Case& c : {Case{{"--help"}, 0, "Usage: varnolt"},
                          Case{{"--help"}, 0, "The scene that comes with it: " VARNOLT_BINARY_DIR "/share/varnolt/default.txt\n"},
                          Case{{"--version"}, 0, "varnolt 1."},
                          Case{{"--frobnicate"}, 2, "unknown option '--frobnicate'"},
                          // a terminal would take the word for a new window title
                          Case{{"--\x1b]0;owned\x07"}, 2, "unknown option '--?]0;owned?' (try varnolt --help)"},
                          Case{{"a.txt", "b.txt"}, 2, "more than one orbit file given"},
                          Case{{"--observer"}, 2, "varnolt: --observer needs a place"},
                          Case{{"--observer", "91,0"}, 2, "varnolt: --observer '91,0': the latitude must lie from -90 to 90"},
                          Case{{"--observer=45,181"}, 2, "varnolt: --observer '45,181': the longitude must lie from -180 to 180"},
                          Case{{"--observer", "45,10,200000"}, 2, "varnolt: --observer '45,10,200000': the height must lie"},
                          Case{{"--observer", "Montreal"}, 2, "varnolt: --observer 'Montreal': expected LAT,LON or LAT,LON,HEIGHT_M"},
                          Case{{"--observer", "45,10,0,1"}, 2, "varnolt: --observer '45,10,0,1': expected LAT,LON"}}) {
        ChildProcess program(VARNOLT_PROGRAM, c.words, dir.path().string(), out, err);
        EXPECT_EQ(program.wait_for_exit(30), c.exit) << c.words[0];
        EXPECT_NE(read_text_file(c.exit == 0 ? out : err).find(c.said), std::string::npos) << c.words[0];
        EXPECT_EQ(read_text_file(err).find('\x1b'), std::string::npos) << c.words[0];
    }
}

}  // namespace
