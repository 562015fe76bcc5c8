// SPDX-License-Identifier: MIT
// Plays a short session with the viewer as a user would, for running it under a memory checker:
// a few seconds of animation, the OrbitElements dialog opened with OK pressed, another orbit
// file loaded through the chooser, and the window closed. The program to run is the rest of the
// command line (for example valgrind ... varnolt), started in a folder holding a default.txt.
//
// usage: drive_viewer SCENE ANOTHER-SCENE PROGRAM [ARGUMENT...]   (needs DISPLAY)
// Exits with the program's exit value, or 3 when the session could not be played.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/kit/testkit.h"
#include "shell/shell.h"
#include "tests/support/child_process.h"
#include "tests/support/chooser_input.h"
#include "tests/support/elements_dialog_input.h"
#include "tests/support/private_settings.h"
#include "tests/support/temp_dir.h"

namespace {

// A program under a memory checker runs some fifty times slower than usual.
constexpr double patience = 600.0;

const auto started = std::chrono::steady_clock::now();

void say(const char* step)
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "drive_viewer: %6.1f s  %s\n", seconds, step);
}

int failed(const char* step)
{
    say(step);
    return 3;
}

// true once the window shows some dark text on a light ground (a dialog or the chooser's list)
bool has_text(testkit::XWindow window)
{
    testkit::Image image;
    if (!testkit::read_window(window, image)) return false;
    int dark = 0;
    for (int y = image.height / 4; y < image.height * 3 / 4; ++y)
        for (int x = image.width / 4; x < image.width * 3 / 4; ++x) {
            const testkit::Pixel p = image.at(x, y);
            if (p.r + p.g + p.b < 200) ++dark;
        }
    return dark > 20;
}

bool drawn(testkit::XWindow window)
{
    testkit::Image image;
    if (!testkit::read_window(window, image)) return false;
    int lit = 0;
    for (int y = 30; y < image.height; y += 3)
        for (int x = 0; x < image.width; x += 3) {
            const testkit::Pixel p = image.at(x, y);
            if (p.r + p.g + p.b > 150) ++lit;
        }
    return lit > 50;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || !testkit::display_available()) {
        std::fprintf(stderr, "usage: drive_viewer SCENE ANOTHER-SCENE PROGRAM [ARGUMENT...]  (with DISPLAY set)\n");
        return 2;
    }
    TempDir dir;
    use_private_settings(dir.path());
    dir.write("default.txt", read_text_file(argv[1]));
    const std::string another = dir.write("another.txt", read_text_file(argv[2]));
    std::vector<std::string> arguments(argv + 4, argv + argc);
    ChildProcess program(argv[3], arguments, dir.path().string());
    if (!program.started()) return failed("the program did not start");

    const testkit::XWindow window = testkit::find_window("OpenGL Varnolt", patience);
    if (!window) return failed("no main window");
    if (!testkit::wait_until([&] { return drawn(window); }, {}, patience)) return failed("nothing drawn");
    say("the viewer draws");
    std::this_thread::sleep_for(std::chrono::seconds(5));  // some animation

    // The dialog: open it from the menu, press OK, close it with Esc.
    testkit::click(window, 62, 12);
    const testkit::XWindow dialog = testkit::find_window("OrbitElements", patience);
    if (!dialog) return failed("no OrbitElements dialog");
    if (!testkit::wait_until([&] { return has_text(dialog); }, {}, patience)) return failed("the dialog was not drawn");
    say("the dialog is open");
    click_elements_dialog_control(dialog, id_ok);
    testkit::key_in(dialog, "Escape");
    if (!testkit::wait_until([] { return !testkit::window_shown("OrbitElements"); }, {}, patience))
        return failed("the dialog did not close");
    say("the dialog is closed");

    // Another file through the chooser: its location field takes a typed path.
    testkit::click(window, 18, 12);
    const testkit::XWindow chooser = testkit::find_window("Open", patience);
    if (!chooser) return failed("no file chooser");
    // The chooser is ready once it lists the folder's files.
    if (!testkit::wait_until([&] { return chooser_lists_files(chooser); }, {}, patience))
        return failed("the chooser listed nothing");
    say("the chooser lists the folder");
    type_chooser_path(chooser, another);
    if (!testkit::wait_until([] { return !testkit::window_shown("Open"); }, {}, patience))
        return failed("the chooser did not close");
    say("the chooser is closed");
    // The other scene's first body is red (below the clock, which is red too).
    if (!testkit::wait_until([&] {
            testkit::Image image;
            if (!testkit::read_window(window, image)) return false;
            int red = 0;
            for (int y = 60; y < image.height; y += 2)
                for (int x = 0; x < image.width; x += 2) {
                    const testkit::Pixel p = image.at(x, y);
                    if (p.r > 100 && p.r > 2 * p.g && p.r > 2 * p.b) ++red;
                }
            return red > 200;
        }, {}, patience))
        return failed("the other scene was not drawn");
    say("the other scene is drawn");
    std::this_thread::sleep_for(std::chrono::seconds(5));  // the new scene animates

    testkit::request_close(window);
    const int exit_value = program.wait_for_exit(patience);
    if (exit_value < 0) {
        testkit::Image image;
        if (testkit::read_window(window, image)) testkit::write_png(image, "drive_viewer-stuck.png");
        return failed("the program did not end (its window is in drive_viewer-stuck.png)");
    }
    say("the program ended");
    return exit_value;
}
