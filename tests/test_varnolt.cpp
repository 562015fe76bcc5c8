// The real varnolt binary under an X server, driven from outside as a user would: real
// pointer and keyboard input, screenshots read back as pixels. Screens are saved under
// test-screens/ in the build folder.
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
#include "platform/testkit.h"
#include "render/labels.h"
#include "shell/shell.h"
#include "support/child_process.h"
#include "support/chooser_input.h"
#include "support/elements_dialog_input.h"
#include "support/temp_dir.h"
#include "support/tle_generator.h"

namespace {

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

bool same_pixels(const Image& a, const Image& b)
{
    return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

// the number of pixels in a rectangle that are mostly the given primary
int count_pixels(const Image& image, int x0, int y0, int x1, int y1, char primary)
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

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testkit::display_available()) GTEST_SKIP() << "no X display";
        screens = std::filesystem::path(VARNOLT_BINARY_DIR) / "test-screens";
        std::filesystem::create_directories(screens);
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

TEST_F(ProgramTest, AnimatesTheDefaultSceneAndEndsWithOneWhenClosed)
{
    start(read_text_file(std::string(VARNOLT_SOURCE_DIR) + "/scenes/default.txt"));
    const Image first = shot("default-scene-1");
    ASSERT_TRUE(frame_changes(first));
    shot("default-scene-2");

    ASSERT_TRUE(testkit::request_close(window));
    EXPECT_EQ(program->wait_for_exit(30), 1);
}

TEST_F(ProgramTest, ASpeedTypedIntoTheDialogChangesHowFastTheClockRuns)
{
    start(read_text_file(std::string(VARNOLT_SOURCE_DIR) + "/scenes/default.txt"));
    ASSERT_TRUE(clock_changes(shot())) << "the clock does not run at the start speed";
    click_menu(command_edit_elements);
    const XWindow dialog = testkit::find_window("OrbitElements");
    ASSERT_NE(dialog, 0u);
    testkit::Image dialog_image;
    testkit::read_window(dialog, dialog_image);
    testkit::write_png(dialog_image, (screens / "elements-dialog.png").string());

    // Speed 0 stops the clock. The year typed with it moves the clock, so that the frames
    // still showing the label of before the dialog can be told from those after it: the main
    // window shows the last of those while the dialog is open, and for some frames after.
    const Image before = shot();
    retype(dialog, id_year, "2040");
    retype(dialog, id_speed, "0");
    click_elements_dialog_control(dialog, id_ok);
    testkit::key_in(dialog, "Escape");
    ASSERT_TRUE(testkit::wait_until([] { return !testkit::window_shown("OrbitElements"); }));
    ASSERT_TRUE(clock_changes(before)) << "the clock did not move to the year typed";
    ASSERT_TRUE(wait_for_clock());
    // A frame drawn while the menu's or the dialog's window was still leaving may show a white
    // remnant of it over the label; the next frame would then differ from it, running clock or
    // not. The label is red on black: the stopped clock is taken once nothing white is there.
    Image stopped;
    ASSERT_TRUE(testkit::wait_until([&] {
        stopped = shot();
        const Image clock = clock_of(stopped);
        for (std::size_t i = 0; i + 2 < clock.rgb.size(); i += 3)
            if (clock.rgb[i] > 150 && clock.rgb[i + 1] > 150 && clock.rgb[i + 2] > 150) return false;
        return true;
    })) << "something white stays over the clock label";
    testkit::write_png(stopped, (screens / "speed-0.png").string());
    EXPECT_FALSE(clock_changes(stopped, 3.0)) << "the clock ran at speed 0";

    // A large speed sets it going again.
    ASSERT_TRUE(apply_speed("5000"));
    EXPECT_TRUE(clock_changes(stopped));
    shot("speed-5000");
}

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
    ASSERT_EQ(program->wait_for_exit(30), 1);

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

// A generated catalogue whose epoch is today, so that every satellite has a place at the clock.
std::string catalogue_of_today(int count)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return tle_generator::file_of(count, utc.tm_year % 100, utc.tm_yday + 1.0);
}

// the pixels of each orbit class's own colour below the menu strip: the points are not lit, so
// each is exactly its class's colour
std::array<int, orbit_class_count> class_pixels(const Image& frame)
{
    std::array<int, orbit_class_count> counts{};
    for (int y = 25; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const testkit::Pixel p = frame.at(x, y);
            for (int k = 0; k < orbit_class_count; ++k) {
                const std::uint8_t* c = orbit_class_colours[k];
                if (p.r == c[0] && p.g == c[1] && p.b == c[2]) ++counts[static_cast<std::size_t>(k)];
            }
        }
    return counts;
}

// each class shows as many points as the generated mix gives it (60, 15, 15 and 10 in a
// hundred): at 2 x 2 pixels a point, crowded ones covering each other
bool catalogue_drawn(const Image& frame)
{
    const std::array<int, orbit_class_count> seen = class_pixels(frame);
    return seen[0] > 3000 && seen[1] > 2000 && seen[2] > 1000 && seen[3] > 1500;
}

int white_pixels(const Image& frame, int x0, int y0, int x1, int y1)
{
    int white = 0;
    for (int y = std::max(0, y0); y < std::min(frame.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(frame.width, x1); ++x) {
            const testkit::Pixel p = frame.at(x, y);
            white += p.r == 255 && p.g == 255 && p.b == 255;
        }
    return white;
}

// the facts text under the clock, which names the selected satellite first
Image facts_of(const Image& frame)
{
    Image facts;
    facts.width = 400;
    facts.height = 16 * 6;
    for (int y = 0; y < facts.height; ++y)
        for (int x = 0; x < facts.width; ++x) {
            const testkit::Pixel p = frame.at(x, 25 + 24 + y);
            facts.rgb.insert(facts.rgb.end(), {p.r, p.g, p.b});
        }
    return facts;
}

// a point with nothing else lit within 8 pixels, at least 60 pixels from the window's edges
bool lone_point(const Image& frame, int& at_x, int& at_y)
{
    const auto lit = [&](int x, int y) {
        const testkit::Pixel p = frame.at(x, y);
        return p.r + p.g + p.b > 30;
    };
    for (int y = 25 + 60; y < frame.height - 80; ++y)
        for (int x = 150; x < frame.width - 60; ++x) {
            if (!lit(x, y)) continue;
            bool alone = true;
            for (int v = y - 8; v <= y + 8 && alone; ++v)
                for (int u = x - 8; u <= x + 8 && alone; ++u)
                    alone = (std::abs(u - x) <= 1 && std::abs(v - y) <= 1) || !lit(u, v);
            if (alone) {
                at_x = x;
                at_y = y;
                return true;
            }
        }
    return false;
}

TEST_F(ProgramTest, TenThousandSatellitesAreDrawnAndOneIsChosenByFindOrByAClick)
{
    const std::string file = dir.write("ten-thousand.tle", catalogue_of_today(10000));
    start("", {file});
    ASSERT_TRUE(testkit::wait_until([&] { return catalogue_drawn(shot()); })) << "the catalogue is not drawn";
    EXPECT_EQ(read_text_file(err_path), "");
    shot("catalogue-10000-start");

    // Find by name: the satellite's facts come under the clock, for the selected body's.
    const Image facts_before = facts_of(shot());
    click_menu(command_find);
    const XWindow find = testkit::find_window("Find");
    ASSERT_NE(find, 0u);
    Image find_image;
    // drawn on its light ground, ready for the keyboard
    ASSERT_TRUE(testkit::wait_until([&] {
        return testkit::read_window(find, find_image) && find_image.at(find_image.width / 2, find_image.height - 3).r > 150;
    }));
    // the click on the menu gave the main window the keyboard: a click in the field takes it back
    const DialogTemplate& form = find_dialog_template;
    testkit::click_control(find, form.controls[1], form.width, form.height);
    testkit::type_text("GEN-M-05012");
    EXPECT_TRUE(testkit::wait_until([&] { return !same_pixels(facts_of(shot()), facts_before); }))
        << "Find chose nothing";
    testkit::read_window(find, find_image);
    testkit::write_png(find_image, (screens / "catalogue-find-dialog.png").string());
    testkit::key_in(find, "Escape");
    ASSERT_TRUE(testkit::wait_until([] { return !testkit::window_shown("Find"); }));
    shot("catalogue-found");

    // A click on a point chooses it: it is drawn larger, in white. The clock stops first, so
    // that the points stand still under the pointer.
    ASSERT_TRUE(apply_speed("0"));
    ASSERT_TRUE(wait_for_clock());
    Image still;
    ASSERT_TRUE(testkit::wait_until([&] {
        still = shot();
        return !frame_changes(still, 1.0);
    })) << "the picture does not settle";
    int x = 0, y = 0;
    ASSERT_TRUE(lone_point(still, x, y)) << "no point stands alone";
    const Image found_facts = facts_of(still);
    testkit::click(window, x, y);
    EXPECT_TRUE(testkit::wait_until([&] {
        const Image now = shot();
        return white_pixels(now, x - 5, y - 5, x + 6, y + 6) >= 36 && !same_pixels(facts_of(now), found_facts);
    })) << "the point clicked is not shown chosen, with its facts";
    shot("catalogue-clicked");
    testkit::request_close(window);
    ASSERT_EQ(program->wait_for_exit(30), 1);

    // Through File, all of them too (named .txt, which the chooser lists first).
    start(still_scene);
    dir.write("ten-thousand.txt", read_text_file(file));
    ASSERT_NE(choose_file("ten-thousand.txt"), 0u) << "the chooser did not take the name";
    EXPECT_TRUE(testkit::wait_until([&] { return catalogue_drawn(shot()); })) << "the catalogue is not drawn";
    shot("catalogue-10000-file");
    EXPECT_FALSE(testkit::window_shown(orbit_file_error_caption));
}

TEST_F(ProgramTest, AnArrowKeyTurnsTheScene)
{
    start(still_scene);
    const Image still = shot("arrow-before");
    ASSERT_FALSE(frame_changes(still, 2.0)) << "the still scene moves by itself";
    testkit::key_down("Left");
    const bool turned = frame_changes(still);
    testkit::key_up("Left");
    EXPECT_TRUE(turned);
    shot("arrow-after");
}

TEST_F(ProgramTest, ALeftDragTurnsTheScene)
{
    start(still_scene);
    const Image still = shot("drag-before");
    testkit::Geometry frame;
    ASSERT_TRUE(testkit::window_geometry(window, frame));
    const int x = frame.width / 2;
    const int y = frame.height / 2;
    // One drag of 100 pixels to the right, in 5-pixel steps, made faster than the program
    // draws: it reaches the program as one batch of events, which must still turn the scene.
    testkit::move_pointer_in(window, x, y);
    testkit::press_button(1);
    for (int step = 1; step <= 20; ++step) testkit::move_pointer_in(window, x + step * 5, y);
    testkit::release_button(1);
    EXPECT_TRUE(frame_changes(still));
    shot("drag-after");
}

TEST_F(ProgramTest, ADragOutOfTheWindowZoomsOnlyByItsPartInside)
{
    // the plain Earth is blue all over, whatever the time of day
    start(still_scene, {"--plain-earth"});
    const Image still = shot("drag-out-before");
    const int earth_before = count_pixels(still, 0, 25, still.width, still.height, 'b');
    ASSERT_GT(earth_before, 300) << "the Earth is not drawn";
    const auto earth_growth = [earth_before](const Image& image) {
        return static_cast<double>(count_pixels(image, 0, 25, image.width, image.height, 'b')) / earth_before;
    };
    // A right drag up from 60 pixels below the menu strip to 5 below it, then over the strip
    // and out of the window, released there. Inside it zooms in by 55 pixels' worth: the Earth
    // grows by about a third in area. Were the moves outside heard too, their coordinates
    // would wrap to 65535 and below, and the zoom would turn the view into one flat fill.
    const int x = still.width / 2;
    testkit::move_pointer_in(window, x, 25 + 60);
    testkit::press_button(3);
    for (const int y : {25 + 5, 12, -40}) testkit::move_pointer_in(window, x, y);
    testkit::release_button(3);
    Image zoomed;
    double growth = 0;
    ASSERT_TRUE(testkit::wait_until([&] {
        zoomed = shot();
        growth = earth_growth(zoomed);
        return !same_pixels(zoomed, still) && growth > 1.1 && growth < 1.7;
    })) << "the Earth's area changed by " << growth;

    // A turn inside comes after all of that: the first frame that shows it shows everything
    // the drag did, its moves outside included.
    const int y = still.height / 2;
    testkit::move_pointer_in(window, x, y);
    testkit::press_button(1);
    testkit::move_pointer_in(window, x + 40, y);
    testkit::release_button(1);
    Image turned;
    ASSERT_TRUE(testkit::wait_until([&] { return !same_pixels(turned = shot(), zoomed); })) << "no turn";
    testkit::write_png(turned, (screens / "drag-out-after.png").string());
    growth = earth_growth(turned);
    EXPECT_TRUE(growth > 1.1 && growth < 1.7) << "the Earth's area changed by " << growth;
}

// the pixels of two frames of one size that differ, below the clock label
int pixels_changed_below_clock(const Image& a, const Image& b)
{
    int changed = 0;
    for (int y = 60; y < std::min(a.height, b.height); ++y)
        for (int x = 0; x < std::min(a.width, b.width); ++x) {
            const testkit::Pixel p = a.at(x, y);
            const testkit::Pixel q = b.at(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b) ++changed;
        }
    return changed;
}

TEST_F(ProgramTest, InRealTimeADragAndAnArrowKeyStillTurnTheScene)
{
    // Between its frames the real-time viewer sleeps; input must still reach it. The bodies
    // move a pixel in several seconds at most, far less than a zoom or a turn changes.
    start(still_scene, {"--real-time"});
    const Image still = shot("real-time-drag-before");
    const int earth_before = count_pixels(still, 0, 25, still.width, still.height, 'b');
    ASSERT_GT(earth_before, 300) << "the Earth is not drawn";
    const int x = still.width / 2;
    testkit::move_pointer_in(window, x, 25 + 60);
    testkit::press_button(3);
    testkit::move_pointer_in(window, x, 25 + 5);
    testkit::release_button(3);
    Image zoomed;
    ASSERT_TRUE(testkit::wait_until([&] {
        zoomed = shot();
        return count_pixels(zoomed, 0, 25, zoomed.width, zoomed.height, 'b') > 1.1 * earth_before;
    })) << "the right drag did not zoom in";

    testkit::key_down("Left");
    const bool turned = testkit::wait_until([&] { return pixels_changed_below_clock(shot(), zoomed) > 200; });
    testkit::key_up("Left");
    EXPECT_TRUE(turned) << "the arrow key did not turn the scene";
    shot("real-time-drag-after");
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

TEST_F(ProgramTest, TheRealTimeClockRunsWithTheWallClock)
{
    // The program reports the clock it ended on; on the real-time clock at its start speed of 1
    // that is the time of day when it closed, however fast or slow it drew.
    setenv("VARNOLT_STATS", "1", 1);
    start(read_text_file(std::string(VARNOLT_SOURCE_DIR) + "/scenes/default.txt"), {"--real-time"});
    unsetenv("VARNOLT_STATS");
    ASSERT_TRUE(clock_changes(shot("real-time-clock"), 30.0)) << "the clock does not run";
    const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    testkit::request_close(window);
    ASSERT_EQ(program->wait_for_exit(30), 1);
    const std::int64_t after = static_cast<std::int64_t>(std::time(nullptr));
    const std::int64_t clock = clock_at_exit();
    EXPECT_GE(clock, before - 1) << read_text_file(err_path);
    EXPECT_LE(clock, after + 1) << read_text_file(err_path);
}

TEST_F(ProgramTest, RealTimeInTheMenuSwitchesTheClockBothWays)
{
    // Started on the other clock, which runs sixteen simulated seconds a frame, the clock is
    // minutes ahead of the time of day once its label has changed. "Real time" brings it back
    // to the time of day, and its box shows the mark.
    setenv("VARNOLT_STATS", "1", 1);
    start(read_text_file(std::string(VARNOLT_SOURCE_DIR) + "/scenes/default.txt"));
    const Image unmarked = menu_strip();
    ASSERT_TRUE(clock_changes(shot()));
    click_menu(command_real_time);
    ASSERT_TRUE(testkit::wait_until([&] { return !same_pixels(menu_strip(), unmarked); })) << "no mark";
    testkit::write_png(menu_strip(), (screens / "menu-real-time-on.png").string());
    ASSERT_TRUE(clock_changes(shot()));
    std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    testkit::request_close(window);
    ASSERT_EQ(program->wait_for_exit(30), 1);
    std::int64_t after = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_GE(clock_at_exit(), before - 1) << read_text_file(err_path);
    EXPECT_LE(clock_at_exit(), after + 1) << read_text_file(err_path);

    // Started in real time, the box shows the mark; choosing the item again clears it, and the
    // clock runs ahead at speed 16 from the time of day.
    start(read_text_file(std::string(VARNOLT_SOURCE_DIR) + "/scenes/default.txt"), {"--real-time"});
    unsetenv("VARNOLT_STATS");
    const Image marked = menu_strip();
    click_menu(command_real_time);
    ASSERT_TRUE(testkit::wait_until([&] { return same_pixels(menu_strip(), unmarked); })) << "the mark stays";
    testkit::write_png(menu_strip(), (screens / "menu-real-time-off.png").string());
    EXPECT_FALSE(same_pixels(marked, unmarked));
    ASSERT_TRUE(clock_changes(shot()));
    after = static_cast<std::int64_t>(std::time(nullptr));
    testkit::request_close(window);
    ASSERT_EQ(program->wait_for_exit(30), 1);
    // a label change on this clock takes 18 frames of 16 seconds
    EXPECT_GE(clock_at_exit(), after + 200) << read_text_file(err_path);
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
                          Case{{"--help"}, 0, "The scene that comes with it: " VARNOLT_BINARY_DIR "/share/varnolt/default.txt\n"},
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

// Names and trails only, so that every lit pixel is one: bodies of radius 0.9 have spheres of
// radius 0. The Earth is a cube of 128 km whose radius of 3000 km puts its name up and to the
// right of the centre, where a turn of the scene moves it. Each name has a colour of its own,
// apart from the trails' yellow and the clock's red. A name is drawn only where it covers no
// other, so the two orbits (of 16000 and 20000 km) lie in planes whose normals are the
// scene's (1, -1, 0) and (1, 1, 0): seen from in front and from the side they keep 11000 km
// from the centre, clear of the Earth's name, and their names meet only near the vertical axis.
const char* const labels_scene =
    "0 60000 2\n"
    "Earth\n3 1 5.974e24 3000 0 0 1\n"
    "GREEN\n1 1U 26001A 26354.5\n2 1 106.3 132.6 0005000 30 180 3.07\n3 0 1000 0.9 0 1 0\n"
    "MAGENTA\n1 2U 26002A 26354.5\n2 2 73.7 47.4 0005000 0 270 4.3\n3 0 1000 0.9 1 0 1\n";

// The lit shade of a colour under a unit normal facing the viewer: the global ambient 0.8
// times the default material ambient 0.2, plus light 1 (diffuse 0.5) at 45 degrees to it.
testkit::Pixel viewer_shade(double r, double g, double b)
{
    auto channel = [](double c) { return static_cast<std::uint8_t>(std::lround(255 * (0.16 + 0.5 * std::sqrt(0.5) * c))); };
    return {channel(r), channel(g), channel(b)};
}

// the shade a name is drawn in: its lit shade, made brighter where it would be hard to read
testkit::Pixel readable_shade(double r, double g, double b)
{
    float rgb[3];
    label_colour({r, g, b}, rgb);
    auto channel = [](float c) { return static_cast<std::uint8_t>(std::lround(255 * c)); };
    return {channel(rgb[0]), channel(rgb[1]), channel(rgb[2])};
}

bool close_to(testkit::Pixel p, testkit::Pixel q)
{
    return std::abs(p.r - q.r) <= 3 && std::abs(p.g - q.g) <= 3 && std::abs(p.b - q.b) <= 3;
}

// What the client area of a frame of labels_scene shows, pixel by pixel.
struct LabelCensus {
    int earth = 0;             // pixels of the Earth's name
    // columns from the centre to the Earth's name's first pixel (left of the centre < 0),
    // taken as the first pixel of blue hue or of grey, the shade of a name lit by no light
    int earth_from_centre = 0;
    int green = 0;
    int magenta = 0;
    int trail = 0;
    int yellowish = 0;         // pixels of a trail's hue, whatever their shade
    int clock = 0;
    int stray = 0;             // lit in none of those shades
    testkit::Pixel first_stray;

    explicit LabelCensus(const Image& frame)
    {
        // Names are their readable shade; MAGENTA is the selected body (the last of the file),
        // whose track, footprint and first line of facts share its name's shade, and the
        // other lines of facts are grey.
        const testkit::Pixel shades[] = {readable_shade(0, 0, 1), readable_shade(0, 1, 0), readable_shade(1, 0, 1),
                                         viewer_shade(1, 1, 0), viewer_shade(1, 0, 0), {204, 204, 204}};
        int facts = 0;
        int* counts[] = {&earth, &green, &magenta, &trail, &clock, &facts};
        const int centre_x = frame.width / 2;
        const int centre_y = 25 + (frame.height - 25) / 2;
        int earth_first = frame.width;
        for (int y = 25; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const testkit::Pixel p = frame.at(x, y);
                if (p.r < 8 && p.g < 8 && p.b < 8) continue;
                // the Earth's own cube, a pixel or two across
                if (std::abs(x - centre_x) <= 8 && std::abs(y - centre_y) <= 8) continue;
                bool known = false;
                for (int i = 0; i < 6; ++i)
                    if (close_to(p, shades[i])) ++*counts[i], known = true;
                const bool blue = p.b > p.r + 40 && p.b > p.g + 40;
                const bool grey = std::abs(p.r - p.g) < 6 && std::abs(p.g - p.b) < 6;
                // below the clock and the facts under it
                if ((blue || grey) && y > 25 + 100) earth_first = std::min(earth_first, x);
                if (p.r > p.b + 40 && p.g > p.b + 40 && std::abs(p.r - p.g) < 20) ++yellowish;
                if (!known && stray++ == 0) first_stray = p;
            }
        earth_from_centre = earth_first - centre_x;
    }
};

TEST_F(ProgramTest, AfterAQuarterTurnNamesAndTrailsKeepTheirShades)
{
    start(labels_scene);
    // the trails grow from nothing as the bodies move
    ASSERT_TRUE(testkit::wait_until([&] { return LabelCensus(shot()).yellowish > 300; }));
    const LabelCensus before(shot("quarter-turn-before"));
    // the name's corner (3000, 3000, 3000) lies some 35 pixels right of the centre and as far up
    ASSERT_GT(before.earth_from_centre, 20) << "the Earth's name should start right of the centre";

    // A left drag to the left turns the scene about its vertical axis, by close to
    // 1.44 x d / H radians for d pixels of a client area H high: in 5-pixel steps, as many
    // as make a quarter turn. The step's chord is what the view adds up.
    testkit::Geometry frame;
    ASSERT_TRUE(testkit::window_geometry(window, frame));
    const double client_height = frame.height - 25;
    const double step_turn = 2 * std::sin(0.5 * std::atan(1.44 * 5 / client_height));
    const int steps = static_cast<int>(std::lround(std::numbers::pi / 2 / step_turn));
    const int x = frame.width / 2 + steps * 5 / 2;
    const int y = frame.height / 2;
    ASSERT_GT(x - steps * 5, 0) << "the window is too narrow for the drag";
    // Each step is heard before the next is made: a program that draws slowly would otherwise
    // hear several as one longer move, whose turn is less than theirs. The server has a step
    // when the move returns, and the program takes what waits for it before each frame, so the
    // second frame after it has drawn it (the first may have been under way).
    testkit::move_pointer_in(window, x, y);
    testkit::press_button(1);
    Image shown = shot();
    const auto next_frame = [&] {
        return testkit::wait_until([&] {
            Image now = shot();
            if (same_pixels(now, shown)) return false;
            shown = std::move(now);
            return true;
        });
    };
    for (int step = 1; step <= steps; ++step) {
        testkit::move_pointer_in(window, x - step * 5, y);
        ASSERT_TRUE(next_frame() && next_frame()) << "no frame came after step " << step << " of the drag";
    }
    testkit::release_button(1);

    // The Earth's name has gone round to start as far left of the centre: the scene has
    // turned by close to a quarter turn.
    Image last;
    const bool turned = testkit::wait_until([&] {
        last = shot();
        const LabelCensus now(last);
        return now.earth_from_centre < -20;
    });
    if (!turned) testkit::write_png(last, (screens / "quarter-turn-after.png").string());
    ASSERT_TRUE(turned) << "the drag did not turn the scene";
    // A name that would cover another is left out while the two meet, and the bodies move on:
    // the shades are counted on the first frame after the turn that shows every name.
    testkit::wait_until([&] {
        last = shot();
        const LabelCensus now(last);
        return now.earth > 60 && now.green > 60 && now.magenta > 60;
    });
    testkit::write_png(last, (screens / "quarter-turn-after.png").string());
    const LabelCensus after(last);
    EXPECT_LT(after.earth_from_centre, -20) << "the scene has turned back";
    EXPECT_EQ(after.stray, 0) << "lit in no name's, trail's or clock's shade, the first (" << int{after.first_stray.r}
                              << ", " << int{after.first_stray.g} << ", " << int{after.first_stray.b} << ")";
    EXPECT_GT(after.earth, 60);
    EXPECT_GT(after.green, 60);
    EXPECT_GT(after.magenta, 60);
    EXPECT_GT(after.trail, 300);
    EXPECT_GT(after.clock, 500);
}

TEST_F(ProgramTest, AtAHighSpeedTheClockKeepsUpWithTheBodies)
{
    start(read_text_file(std::string(VARNOLT_SOURCE_DIR) + "/scenes/default.txt"));
    ASSERT_TRUE(apply_speed("100000"));
    ASSERT_TRUE(wait_for_clock());

    // Each frame moves the clock by more than a day: the label is at most 62 frames old, which
    // a frame rate of a dozen a second shows within five seconds.
    const Image first = shot("speed-100000-1");
    EXPECT_TRUE(clock_changes(first, 5.0)) << "the label stands still while the bodies move";
    shot("speed-100000-2");
}

// ---- Selection, the Earth's pictures and what a load says about the clock's time ----

// the centre of the densest patch of pixels that pass `is`, below the facts under the clock
bool densest_patch(const Image& image, bool (*is)(testkit::Pixel), int& cx, int& cy)
{
    int best = 0;
    for (int y = 130; y + 12 < image.height; y += 3)
        for (int x = 0; x + 12 < image.width; x += 3) {
            int n = 0;
            for (int dy = 0; dy < 12; ++dy)
                for (int dx = 0; dx < 12; ++dx) n += is(image.at(x + dx, y + dy));
            if (n > best) {
                best = n;
                cx = x + 6;
                cy = y + 6;
            }
        }
    return best > 60;
}

bool lit_yellow(testkit::Pixel p)
{
    return p.r > 90 && p.g > 90 && p.b < p.r / 2 && std::abs(p.r - p.g) < 40;
}

bool lit_cyan(testkit::Pixel p)
{
    return p.g > 90 && p.b > 90 && p.r < p.g / 2 && std::abs(p.g - p.b) < 40;
}

// pixels of the first line of facts (the selected satellite's name) near a shade
int facts_name_pixels(const Image& image, testkit::Pixel shade)
{
    int n = 0;
    for (int y = 25 + 24; y < 25 + 38; ++y)
        for (int x = 0; x < 320; ++x) n += close_to(image.at(x, y), shade);
    return n;
}

TEST_F(ProgramTest, AClickOnABodySelectsItAndAnOpenDialogFollowsButADragDoesNot)
{
    // at this moment LOW stands in front of the Earth and HIGH to the right of it
    start(still_scene, {"--plain-earth", "--start", "2026-12-20T12:40:00Z"});
    const testkit::Pixel low = readable_shade(1, 1, 0);
    const testkit::Pixel high = readable_shade(0, 1, 1);
    // the last body of the file is selected at the start: its name heads the facts
    ASSERT_TRUE(testkit::wait_until([&] { return facts_name_pixels(shot(), high) > 40; })) << "no facts of HIGH";
    const Image before = shot("select-before");
    EXPECT_EQ(facts_name_pixels(before, low), 0);
    int x = 0, y = 0;
    ASSERT_TRUE(densest_patch(before, lit_yellow, x, y)) << "LOW's sphere is not to be seen";

    click_menu(command_edit_elements);
    const XWindow dialog = testkit::find_window("OrbitElements");
    ASSERT_NE(dialog, 0u);
    Image dialog_before;
    ASSERT_TRUE(testkit::read_window(dialog, dialog_before));

    testkit::click(window, x, y);
    Image dialog_after;
    EXPECT_TRUE(testkit::wait_until([&] {
        return testkit::read_window(dialog, dialog_after) && !same_pixels(dialog_after, dialog_before);
    })) << "the dialog does not show the body clicked";
    testkit::write_png(dialog_after, (screens / "select-dialog-follows.png").string());
    testkit::key_in(dialog, "Escape");
    ASSERT_TRUE(testkit::wait_until([] { return !testkit::window_shown("OrbitElements"); }));
    // the facts under the clock, which the dialog covered on a screen without a window
    // manager, name the body clicked
    EXPECT_TRUE(testkit::wait_until([&] { return facts_name_pixels(shot(), low) > 40; })) << "the click selected nothing";
    shot("select-after-click");

    // a drag that starts on HIGH turns the scene and selects nothing
    ASSERT_TRUE(wait_for_clock());
    const Image selected = shot();
    ASSERT_TRUE(densest_patch(selected, lit_cyan, x, y)) << "HIGH's sphere is not to be seen";
    testkit::move_pointer_in(window, x, y);
    testkit::press_button(1);
    for (int step = 1; step <= 8; ++step) testkit::move_pointer_in(window, x + step * 5, y);
    testkit::release_button(1);
    ASSERT_TRUE(frame_changes(selected)) << "the drag did not turn the scene";
    const Image dragged = shot("select-after-drag");
    EXPECT_GT(facts_name_pixels(dragged, low), 40) << "the drag changed the selection";
    EXPECT_EQ(facts_name_pixels(dragged, high), 0);
}

TEST_F(ProgramTest, WithAnObserverTheEarthCarriesItsMarkerAndTheFactsSayWhereToLookAndTheNextPass)
{
    // The same still moment with and without an observer in India, which then faces the camera:
    // the frames differ only in the marker on the Earth and in the facts' added lines.
    start(still_scene, {"--plain-earth", "--start", "2026-12-20T12:40:00Z"});
    const testkit::Pixel high = readable_shade(0, 1, 1);
    ASSERT_TRUE(testkit::wait_until([&] { return facts_name_pixels(shot(), high) > 40; })) << "no facts of HIGH";
    const Image without = shot("observer-without");
    testkit::request_close(window);
    ASSERT_EQ(program->wait_for_exit(30), 1);

    start(still_scene, {"--plain-earth", "--start", "2026-12-20T12:40:00Z", "--observer", "20.5,80,300"});
    ASSERT_TRUE(testkit::wait_until([&] { return facts_name_pixels(shot(), high) > 40; })) << "no facts of HIGH";
    const Image with = shot("observer-with");
    EXPECT_EQ(read_text_file(err_path), "");
    ASSERT_EQ(with.width, without.width);
    ASSERT_EQ(with.height, without.height);

    // HIGH's four lines, then the observer's three: baselines 16 pixels apart from 36 below
    // the client area's top, which lies under the 25-pixel menu strip
    const int added_top = 25 + 36 + 16 * 4 - 11;
    const int added_bottom = 25 + 36 + 16 * 6 + 2;
    int text_changed = 0, left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1, white = 0;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            const testkit::Pixel a = without.at(x, y), b = with.at(x, y);
            if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
            if (y >= added_top && y <= added_bottom) {
                ++text_changed;
                continue;
            }
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            white += b.r > 240 && b.g > 240 && b.b > 240;
        }
    EXPECT_GT(text_changed, 300) << "no lines added to the facts";
    ASSERT_GE(right, 0) << "no marker";
    EXPECT_LE(right - left, 14) << "more than a marker changed";
    EXPECT_LE(bottom - top, 14) << "more than a marker changed";
    EXPECT_GE(white, 12) << "the marker has no white disc";
    // on the Earth: the middle of the window, away from the facts
    EXPECT_NEAR((left + right) / 2.0, with.width / 2.0, with.height / 4.0);
    EXPECT_GT(top, added_bottom);
}

TEST_F(ProgramTest, WithoutThePicturesTheEarthIsThePlainSphereAndTheUserIsTold)
{
    // The same moment twice, on a clock that stands and with no body moved by gravity: the
    // frames can be compared pixel for pixel.
    const std::string at = "2026-12-20T12:00:00Z";
    std::string still = read_text_file(std::string(VARNOLT_SOURCE_DIR) + "/scenes/default.txt");
    still = "0 60000 0" + still.substr(still.find('\n'));
    for (std::size_t k = still.find("\n3 1 "); k != std::string::npos; k = still.find("\n3 1 ")) still[k + 3] = '0';
    start(still, {"--plain-earth", "--start", at});
    const Image plain = shot("earth-plain");
    testkit::request_close(window);
    ASSERT_EQ(program->wait_for_exit(30), 1);
    EXPECT_EQ(read_text_file(err_path), "");

    setenv("VARNOLT_EARTH_IMAGES", dir.path().c_str(), 1);
    start(still, {"--start=" + at});
    unsetenv("VARNOLT_EARTH_IMAGES");
    const Image missing = shot("earth-pictures-missing");
    const std::string said = read_text_file(err_path);
    EXPECT_NE(said.find((dir.path() / "earth.jpg").string()), std::string::npos) << said;
    EXPECT_NE(said.find("plain sphere"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(same_pixels(missing, plain)) << "the Earth without its pictures is not the plain sphere";
    testkit::request_close(window);
    ASSERT_EQ(program->wait_for_exit(30), 1);

    // with them, the map and the night: the same moment looks otherwise
    start(still, {"--start", at});
    EXPECT_FALSE(same_pixels(shot("earth-pictures"), plain));
    EXPECT_EQ(read_text_file(err_path), "");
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
    ASSERT_EQ(program->wait_for_exit(30), 1);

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
    EXPECT_NE(read_text_file((other.path() / "err").string()).find("varnolt: --start: no such date"), std::string::npos);
}

}  // namespace
