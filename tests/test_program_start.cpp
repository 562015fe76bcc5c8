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
    EXPECT_EQ(program->wait_for_exit(30), 1);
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
             Case{VARNOLT_PROGRAM, "empty", "so reading " VARNOLT_SOURCE_DIR "/scenes/default.txt", 0, 1000},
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
        EXPECT_EQ(program->wait_for_exit(30), 1);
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
    for (const Case& c : {Case{dir.path().string(), "Is a directory"}, Case{"/dev/zero", "not a regular file"},
                          Case{fifo, "not a regular file"},
                          // the viewer itself once gave 31 bodies with box glyphs for names
                          Case{VARNOLT_PROGRAM, "not a text file"}}) {
        start("", {c.path});
        const std::string said = read_text_file(err_path);
        EXPECT_NE(said.find(c.path), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        testkit::request_close(window);
        EXPECT_EQ(program->wait_for_exit(30), 1) << c.path;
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
        EXPECT_EQ(program->wait_for_exit(30), 1);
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
        EXPECT_EQ(program->wait_for_exit(30), 1);
    }
}

TEST_F(ProgramTest, AFileNamedOnTheCommandLineIsReadInsteadOfDefaultTxt)
{
    const std::string red = dir.write("red.txt", red_scene);
    start("", {"--plain-earth", red});
    const Image image = shot("command-line-file");
    EXPECT_GT(count_pixels(image, 0, 60, image.width, image.height, 'r'), 1000);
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
                          Case{{"--help"}, 0, "The scene that comes with it: " VARNOLT_SOURCE_DIR "/scenes/default.txt\n"},
                          Case{{"--version"}, 0, "varnolt 1."},
                          Case{{"--frobnicate"}, 2, "unknown option --frobnicate"},
                          // a terminal would take the word for a new window title
                          Case{{"--\x1b]0;owned\x07"}, 2, "unknown option --?]0;owned? (try --help)"},
                          Case{{"a.txt", "b.txt"}, 2, "at most one orbit file"},
                          Case{{"--observer"}, 2, "varnolt: --observer needs a place"},
                          Case{{"--observer", "91,0"}, 2, "varnolt: --observer: the latitude must lie from -90 to 90"},
                          Case{{"--observer=45,181"}, 2, "varnolt: --observer: the longitude must lie from -180 to 180"},
                          Case{{"--observer", "45,10,200000"}, 2, "varnolt: --observer: the height must lie"},
                          Case{{"--observer", "Montreal"}, 2, "varnolt: --observer: expected LAT,LON or LAT,LON,HEIGHT_M"},
                          Case{{"--observer", "45,10,0,1"}, 2, "varnolt: --observer: expected LAT,LON"}}) {
        ChildProcess program(VARNOLT_PROGRAM, c.words, dir.path().string(), out, err);
        EXPECT_EQ(program.wait_for_exit(30), c.exit) << c.words[0];
        EXPECT_NE(read_text_file(c.exit == 0 ? out : err).find(c.said), std::string::npos) << c.words[0];
        EXPECT_EQ(read_text_file(err).find('\x1b'), std::string::npos) << c.words[0];
    }
}

}  // namespace
