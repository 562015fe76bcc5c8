// SPDX-License-Identifier: MIT
// What both programs do with their command lines, as a user or a script meets it: --help and
// --version, a failed write of either, one form for every usage error, the standard input as
// the tool's file (the viewer's is in test_program_start.cpp), and the viewer's end where it
// can make no window.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class CommandLines : public ::testing::Test {
protected:
    // runs a program in the test's folder; out goes to the file given, or to one of the test's
    Outcome run(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& out_file = "")
    {
        const std::string out = out_file.empty() ? (dir.path() / "out").string() : out_file;
        const std::string err = (dir.path() / "err").string();
        ChildProcess child(program, arguments, dir.path().string(), out, err);
        Outcome outcome;
        outcome.status = child.wait_for_exit(60);
        if (out_file.empty()) outcome.out = read_text_file(out);
        outcome.err = read_text_file(err);
        return outcome;
    }

    TempDir dir;
};

const std::string viewer = VARNOLT_PROGRAM;
const std::string tool = EPHEMERIS_PROGRAM;

std::string name_of(const std::string& program)
{
    return fs::path(program).filename().string();
}

TEST_F(CommandLines, BothProgramsShowHelpAndVersionAndSayWhenTheyCannotBeWritten)
{
    struct Case {
        std::string program;
        const char* word;
        const char* shown;  // how standard output starts
    };
    for (const Case& c : {Case{viewer, "--help", "Usage: varnolt "}, Case{viewer, "--version", "varnolt 1."},
                          Case{tool, "--help", "Usage: varnolt-ephemeris "},
                          Case{tool, "--version", "varnolt-ephemeris 1."}}) {
        SCOPED_TRACE(name_of(c.program) + " " + c.word);
        const Outcome shown = run(c.program, {c.word});
        EXPECT_EQ(shown.status, 0);
        EXPECT_EQ(shown.out.rfind(c.shown, 0), 0u) << shown.out;
        EXPECT_EQ(shown.err, "");
        // A full disk takes the text without a word; only the flush finds out.
        const Outcome full = run(c.program, {c.word}, "/dev/full");
        EXPECT_EQ(full.status, 1);
        EXPECT_EQ(full.err, name_of(c.program) + ": writing the output failed: No space left on device\n");
    }
}

TEST_F(CommandLines, BothProgramsGiveEveryUsageErrorInOneForm)
{
    // one line on standard error, PROGRAM: what is wrong (try PROGRAM --help), and nothing else
    struct Case {
        std::string program;
        std::vector<std::string> words;
        const char* says;
    };
    const Case cases[] = {
        {viewer, {"--frobnicate"}, "unknown option '--frobnicate'"},
        {tool, {"scene.txt", "--frobnicate"}, "unknown option '--frobnicate'"},
        {viewer, {"a.txt", "b.txt"}, "more than one orbit file given: 'a.txt' and 'b.txt'"},
        {tool, {"a.txt", "b.txt", "--at", "2026-12-20"}, "more than one orbit file given: 'a.txt' and 'b.txt'"},
        {viewer, {"--start", "2026-02-30T12:00:00Z"}, "--start '2026-02-30T12:00:00Z': no such date"},
        {tool, {"scene.txt", "--at", "2026-02-30T12:00:00Z"}, "--at '2026-02-30T12:00:00Z': no such date"},
        {viewer, {"--start"}, "--start needs a time"},
        {tool, {"scene.txt", "--at"}, "--at needs a value"},
    };
    for (const Case& c : cases) {
        const std::string program = name_of(c.program);
        SCOPED_TRACE(program + " " + c.words[0]);
        const Outcome bad = run(c.program, c.words);
        EXPECT_EQ(bad.status, 2);
        EXPECT_EQ(bad.out, "");
        EXPECT_EQ(bad.err, program + ": " + c.says + " (try " + program + " --help)\n");
    }
}

TEST_F(CommandLines, TheToolReadsTheStandardInputForADash)
{
    // The tool prints the same rows for the file, the file given as the standard input, and a
    // pipe (which cannot be read twice); it names it in its notes.
    const std::string file = dir.write("scene.txt",
                                       "Earth\n3 0 5.974e24 6378.1 0.2 0.4 1\n"
                                       "LOW\n1 1U 26001A 26354.5\n2 1 51.6 300 0005000 30 180 15.5\n3 0 1000 800 1 1 0\n"
                                       "BROKEN\n1 2U 26002A 26354.5\n3 2 1 1 1 1 1\n");
    const Outcome named = run(tool, {file, "--at", "2026-12-20T12:00:00Z"});
    ASSERT_EQ(named.status, 0) << named.err;
    ASSERT_NE(named.out.find(",LOW,"), std::string::npos) << named.out;
    // The copy the readers read lies in the folder TMPDIR names, and goes with the run.
    const fs::path spool = dir.path() / "spool";
    fs::create_directory(spool);
    const std::string tmpdir = "TMPDIR=" + spool.string();
    const std::string shell_forms[] = {"exec \"$1\" - --at 2026-12-20T12:00:00Z < \"$0\"",
                                       "cat \"$0\" | \"$1\" - --at 2026-12-20T12:00:00Z"};
    for (const std::string& form : shell_forms) {
        SCOPED_TRACE(form);
        const Outcome piped = run("env", {tmpdir, "/bin/sh", "-c", form, file, tool});
        EXPECT_EQ(piped.status, 0) << piped.err;
        EXPECT_EQ(piped.out, named.out);
        EXPECT_NE(piped.err.find("varnolt-ephemeris: standard input: BROKEN: "), std::string::npos) << piped.err;
    }
    EXPECT_TRUE(fs::is_empty(spool)) << "the copy of the standard input was left behind";
}

// A display name that no server answers on this machine.
std::string unused_display()
{
    for (int n = 900; n < 1000; ++n) {
        const std::string number = std::to_string(n);
        if (!fs::exists("/tmp/.X11-unix/X" + number) && !fs::exists("/tmp/.X" + number + "-lock"))
            return ":" + number;
    }
    return ":999";
}

TEST_F(CommandLines, TheViewerWithoutAWindowSaysWhyInOneLineAndEndsWith1)
{
    // Nothing of the scene it read is said: without a window it did nothing with it.
    const std::string display = unused_display();
    const Outcome unset = run("env", {"-u", "DISPLAY", viewer});
    EXPECT_EQ(unset.status, 1);
    EXPECT_EQ(unset.err, "varnolt: cannot open a display: DISPLAY is not set\n");
    const Outcome unanswered = run("env", {"DISPLAY=" + display, viewer});
    EXPECT_EQ(unanswered.status, 1);
    EXPECT_EQ(unanswered.err, "varnolt: cannot open the display " + display + "\n");

    // An X server without OpenGL, of the test's own.
    const std::string fifo = (dir.path() / "display-number").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ChildProcess server("/bin/sh", {"-c", "exec Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -extension GLX 3>\"$0\"",
                                    fifo},
                        dir.path().string(), "/dev/null", "/dev/null");
    ASSERT_TRUE(server.started());
    std::string number;
    std::ifstream(fifo) >> number;  // the server writes its number once it listens
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    const Outcome without_gl = run("env", {"DISPLAY=:" + number, viewer});
    EXPECT_EQ(without_gl.status, 1);
    EXPECT_EQ(without_gl.err, "varnolt: the display :" + number + " has no OpenGL (GLX)\n");
}

}  // namespace
