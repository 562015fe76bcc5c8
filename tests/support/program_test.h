// SPDX-License-Identifier: MIT
// The real varnolt binary under an X server, for the tests that drive it from outside as a user
// would: real pointer and keyboard input, screenshots read back as pixels. Screens are saved under
// test-screens/ in the build folder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "render/labels.h"
#include "shell/shell.h"
#include "tests/kit/testkit.h"
#include "tests/support/child_process.h"
#include "tests/support/chooser_input.h"
#include "tests/support/elements_dialog_input.h"
#include "tests/support/private_settings.h"
#include "tests/support/temp_dir.h"

using testkit::Image;
using testkit::XWindow;

// A scene whose clock stands still (time step 0) and whose bodies all follow their elements,
// so that its frames change only when the view does.
const char* const still_scene =
    "0 60000 0\n"
    "Earth\n3 0 5.974e24 6378.1 0.2 0.4 1\n"
    "LOW\n1 1U 26001A 26354.5\n2 1 51.6 300 0005000 30 180 15.5\n3 0 1000 800 1 1 0\n"
    "HIGH\n1 2U 26002A 26354.5\n2 2 55 150 0020000 0 270 3\n3 0 1000 900 0 1 1\n";

// One huge red body at the centre, to see that a loaded file replaced the scene (drawn in its
// own colour with --plain-earth, not as the Earth's map).
const char* const red_scene =
    "0 60000 0\n"
    "Mars\n3 0 6.4e23 15000 1 0 0\n";

inline bool same_pixels(const Image& a, const Image& b)
{
    return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

// the number of pixels in a rectangle that are mostly the given primary
inline int count_pixels(const Image& image, int x0, int y0, int x1, int y1, char primary)
{
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
            const testkit::Pixel p = image.at(x, y);
            // labels are lit shades of their colour, some of them dim
            const bool red = p.r >= 60 && p.r > 1.5 * p.g && p.r > 1.5 * p.b;
            const bool blue = p.b > 120 && p.r < p.b;
            if ((primary == 'r' && red) || (primary == 'b' && blue)) ++count;
        }
    return count;
}

// the shade a name is drawn in: its lit shade, made brighter where it would be hard to read
inline testkit::Pixel readable_shade(double r, double g, double b)
{
    float rgb[3];
    label_colour({r, g, b}, rgb);
    auto channel = [](float c) { return static_cast<std::uint8_t>(std::lround(255 * c)); };
    return {channel(rgb[0]), channel(rgb[1]), channel(rgb[2])};
}

inline bool close_to(testkit::Pixel p, testkit::Pixel q)
{
    return std::abs(p.r - q.r) <= 3 && std::abs(p.g - q.g) <= 3 && std::abs(p.b - q.b) <= 3;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testkit::display_available()) GTEST_SKIP() << "no X display";
        screens = std::filesystem::path(VARNOLT_BINARY_DIR) / "test-screens";
        std::filesystem::create_directories(screens);
        use_private_settings(dir.path());
    }

    void TearDown() override
    {
        if (program && program->running()) {
            if (window) testkit::request_close(window);
            program->wait_for_exit(30);
        }
    }

    void start(const std::string& scene, std::vector<std::string> arguments = {})
    {
        if (!scene.empty()) dir.write("default.txt", scene);
        out_path = (dir.path() / "out.txt").string();
        err_path = (dir.path() / "err.txt").string();
        program = std::make_unique<ChildProcess>(VARNOLT_PROGRAM, arguments, dir.path().string(), out_path,
                                                 err_path);
        ASSERT_TRUE(program->started());
        window = testkit::find_window("OpenGL Varnolt", 60);
        ASSERT_NE(window, 0u) << "no main window; stderr: " << read_text_file(err_path);
        ASSERT_TRUE(wait_for_clock()) << "no clock drawn";
    }

    // The clock label appears with its first refresh, some frames after the start, and again
    // once a closed dialog's place is painted over: a frame with it is a settled frame.
    bool wait_for_clock()
    {
        return testkit::wait_until([&] { return count_pixels(shot(), 0, 25, 320, 50, 'r') > 20; });
    }

    Image shot(const std::string& name = "")
    {
        Image image;
        testkit::read_window(window, image);
        if (!name.empty()) testkit::write_png(image, (screens / (name + ".png")).string());
        return image;
    }

    // true when a frame different from `from` is shown within the time-out
    bool frame_changes(const Image& from, double timeout = testkit::default_timeout)
    {
        return testkit::wait_until([&] { return !same_pixels(shot(), from); }, {}, timeout);
    }

    // the clock label's place: the client area starts below the 25-pixel menu strip
    static Image clock_of(const Image& frame)
    {
        Image clock;
        clock.width = 320;
        clock.height = 30;
        for (int y = 0; y < clock.height; ++y)
            for (int x = 0; x < clock.width; ++x) {
                const testkit::Pixel p = frame.at(x, 25 + y);
                clock.rgb.insert(clock.rgb.end(), {p.r, p.g, p.b});
            }
        return clock;
    }

    bool clock_changes(const Image& from, double timeout = testkit::default_timeout)
    {
        const Image before = clock_of(from);
        return testkit::wait_until([&] { return !same_pixels(clock_of(shot()), before); }, {}, timeout);
    }

    void click_menu(int item) { click_main_menu(window, item); }

    // the menu strip's pixels, as far as the menu's labels reach
    Image menu_strip()
    {
        const Image frame = shot();
        Image strip;
        strip.width = std::min(frame.width, 400);
        strip.height = 25;
        for (int y = 0; y < strip.height; ++y)
            for (int x = 0; x < strip.width; ++x) {
                const testkit::Pixel p = frame.at(x, y);
                strip.rgb.insert(strip.rgb.end(), {p.r, p.g, p.b});
            }
        return strip;
    }

    // the clock the program reports as it ends (VARNOLT_STATS set at its start)
    std::int64_t clock_at_exit()
    {
        const std::string said = read_text_file(err_path);
        const std::size_t at = said.find("clock=");
        return at == std::string::npos ? -1 : std::stoll(said.substr(at + 6));
    }

    // Chooses the file of that name in the program's folder through "File" and the desktop's
    // chooser (which opens in the program's folder, so the file's own name is enough); the
    // chooser's window, or 0 when a step did not come.
    XWindow choose_file(const std::string& name)
    {
        click_menu(command_open_file);
        const XWindow chooser = testkit::find_window("Open");
        if (!chooser || !type_name_into_chooser(chooser, name)) return 0;
        return chooser;
    }

    // Opens Find, waits until it is drawn and ready for the keyboard, and types text into its
    // field; the dialog, or 0 when it did not come.
    XWindow type_in_find(const std::string& text)
    {
        click_menu(command_find);
        const XWindow find = testkit::find_window("Find");
        if (!find) return 0;
        Image image;
        if (!testkit::wait_until([&] {
                return testkit::read_window(find, image) && image.at(image.width / 2, image.height - 3).r > 150;
            }))
            return 0;
        // the click on the menu gave the main window the keyboard: a click in the field takes it back
        const DialogTemplate& form = find_dialog_template;
        testkit::click_control(find, form.controls[1], form.width, form.height);
        testkit::type_text(text);
        return find;
    }

    // types a speed into a new OrbitElements dialog, applies it with OK and closes the dialog;
    // false when the dialog did not come or did not go
    bool apply_speed(const std::string& text)
    {
        click_menu(command_edit_elements);
        const XWindow dialog = testkit::find_window("OrbitElements");
        if (!dialog) return false;
        retype(dialog, id_speed, text);
        click_elements_dialog_control(dialog, id_ok);
        testkit::key_in(dialog, "Escape");
        return testkit::wait_until([] { return !testkit::window_shown("OrbitElements"); });
    }

    void retype(XWindow dialog, int id, const std::string& text) { retype_elements_dialog_field(dialog, id, text); }

    TempDir dir;
    std::filesystem::path screens;
    std::string out_path;
    std::string err_path;
    std::unique_ptr<ChildProcess> program;
    XWindow window = 0;
};
