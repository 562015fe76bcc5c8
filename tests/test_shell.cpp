// The shell in-process, on a real X server: the main window's start-up, its messages and the
// message loop, and the OrbitElements dialog run through the platform's real modal loop.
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
#include "tests/kit/testkit.h"
#include "render/clock_label.h"
#include "shell/shell.h"
#include "sim/satellites.h"
#include "tests/support/allocation_count.h"
#include "tests/support/chooser_input.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tle_generator.h"
#include "view/view.h"

namespace {

const char* const three_bodies =
    "0 60000 1\n"
    "Earth\n3 0 5.974e24 6378.1 0.2 0.4 1\n"
    "LOW\n1 1U 26001A 26354.5\n2 1 51.6 300 0005000 30 180 15.5\n3 0 1000 400 1 1 0\n"
    "HIGH\n1 2U 26002A 26354.5\n2 2 55 150 0020000 0 270 3\n3 1 1000 400 0 1 1\n";

// the resident memory of this process, kB
long resident_kb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int dark_pixels(const testkit::Image& image)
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

std::vector<Seen> seen;

void record(HWND window, UINT message, WPARAM wParam, LPARAM)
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

TEST_F(ShellTest, StartUpCreatesMenuAndContextThenSetsUpBeforeShowing)
{
    set_message_observer(record);
    open_window();
    set_message_observer(nullptr);

    std::vector<UINT> order;
    bool set_up_while_hidden = false;
    for (const Seen& s : seen) {
        if (s.window != window) continue;
        order.push_back(s.message);
        if (s.message == WM_USER) set_up_while_hidden = !s.visible;
    }
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], WM_CREATE);
    const auto size_at = std::find(order.begin(), order.end(), WM_SIZE);
    const auto setup_at = std::find(order.begin(), order.end(), WM_USER);
    ASSERT_NE(size_at, order.end());
    ASSERT_NE(setup_at, order.end());
    EXPECT_LT(size_at, setup_at);  // the first size arrives during creation
    EXPECT_TRUE(set_up_while_hidden);
    EXPECT_TRUE(IsWindowVisible(window));

    // WM_CREATE made the context current, and the set-up reset the scene in it.
    EXPECT_NE(wglGetCurrentContext(), nullptr);
    EXPECT_NE(font_list_base, 0u);
    EXPECT_GT(client_rect.right, 0);
    EXPECT_GT(client_rect.bottom, 0);
    EXPECT_EQ(rotation_axis.x + rotation_axis.y + rotation_axis.z, 0.0);
    EXPECT_EQ(body_count, 3);
    EXPECT_EQ(body_table[1].trail[0].x, body_table[1].gravity_position.x);  // a reset ran
}

TEST_F(ShellTest, MessagesGetTheirDocumentedResults)
{
    open_window();
    EXPECT_EQ(SendMessageA(window, WM_COMMAND, 999, 0), 1);
    // A notification code in the high word is not the menu command.
    EXPECT_EQ(SendMessageA(window, WM_COMMAND, MAKEWPARAM(command_open_file, 1), 0), 1);
    EXPECT_EQ(SendMessageA(window, WM_QUERYNEWPALETTE, 0, 0), 0);  // a true-colour display
    EXPECT_EQ(SendMessageA(window, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(window), 0), 1);
    EXPECT_EQ(SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10)), 1);
    EXPECT_EQ(SendMessageA(window, WM_PAINT, 0, 0), 1);
}

TEST_F(ShellTest, ClosingTearsDownTwiceAndEndsTheLoop)
{
    open_window();
    run_until_tick();
    set_message_observer(record);
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(wglGetCurrentDC(), nullptr);
    window = nullptr;

    std::vector<UINT> order;
    for (const Seen& s : seen) order.push_back(s.message);
    const auto destroy_at = std::find(order.begin(), order.end(), WM_DESTROY);
    EXPECT_NE(destroy_at, order.end());

    LoopPass pass = LoopPass::Message;
    for (int i = 0; i < 1000 && pass != LoopPass::Quit; ++i) pass = run_loop_pass();
    EXPECT_EQ(pass, LoopPass::Quit);
}

TEST_F(ShellTest, TheLoopHandlesOneMessagePerPassAndTicksOnlyWhenNoneWaits)
{
    open_window();
    run_until_tick();
    const UINT marker = WM_USER + 77;  // goes to the default handling, which ignores it
    for (WPARAM i = 0; i < 3; ++i) PostMessageA(window, marker, i, 0);
    set_message_observer(record);
    const std::int64_t clock = sim_time;

    for (int i = 0; i < 3; ++i) EXPECT_EQ(run_loop_pass(), LoopPass::Message);
    std::vector<WPARAM> markers;
    for (const Seen& s : seen)
        if (s.message == marker) markers.push_back(s.wParam);
    EXPECT_EQ(markers, (std::vector<WPARAM>{0, 1, 2}));
    EXPECT_EQ(sim_time, clock);  // no tick while messages wait

    run_until_tick();
    EXPECT_EQ(sim_time, clock + speed * time_step);
}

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
    while (empty_sets.size() + 6 <= static_cast<std::size_t>(scene_file_byte_limit)) empty_sets += "1 \n2 \n";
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

// ---- Choosing a satellite of the catalogue ----

// Loads a file through File's path that must have nothing to say: a message box would be a
// failure (and is closed, so that the load comes back).
void load_without_box(HWND window, const std::string& path)
{
    std::atomic<bool> loaded{false};
    testkit::UserThread user([&](testkit::UserThread& me) {
        testkit::wait_until([&] { return loaded.load() || testkit::window_shown(orbit_file_error_caption); });
        if (!loaded.load()) me.fail("a message box came");
    }, {orbit_file_error_caption});
    load_chosen_orbit_file(window, path.c_str());
    loaded = true;
    for (const std::string& failure : user.failures()) ADD_FAILURE() << path << ": " << failure;
}

// A generated catalogue whose epoch is today, so that every satellite has a place at the clock.
std::string catalogue_of_today(int count)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return tle_generator::file_of(count, utc.tm_year % 100, utc.tm_yday + 1.0);
}

bool is_colour(testkit::Pixel p, const std::uint8_t rgb[3])
{
    return p.r == rgb[0] && p.g == rgb[1] && p.b == rgb[2];
}

bool lit(testkit::Pixel p)
{
    return p.r + p.g + p.b > 30;
}

int count_white(const testkit::Image& image, int x0, int y0, int x1, int y1)
{
    int white = 0;
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
            const testkit::Pixel p = image.at(x, y);
            if (p.r == 255 && p.g == 255 && p.b == 255) ++white;
        }
    return white;
}

// A pixel of a satellite's point with nothing else lit within 8 pixels but that point itself
// (2 x 2 pixels): a click on it can only mean that satellite. Its class by its colour; false
// when there is none such.
bool lone_point(const testkit::Image& image, int& at_x, int& at_y, OrbitClass& orbit_class)
{
    for (int y = 60; y < image.height - 80; ++y)
        for (int x = 150; x < image.width - 10; ++x) {
            int k = 0;
            while (k < orbit_class_count && !is_colour(image.at(x, y), orbit_class_colours[k])) ++k;
            if (k == orbit_class_count) continue;
            bool alone = true;
            for (int v = y - 8; v <= y + 8 && alone; ++v)
                for (int u = x - 8; u <= x + 8 && alone; ++u)
                    alone = (std::abs(u - x) <= 1 && std::abs(v - y) <= 1) || !lit(image.at(u, v));
            if (alone) {
                at_x = x;
                at_y = y;
                orbit_class = static_cast<OrbitClass>(k);
                return true;
            }
        }
    return false;
}

TEST_F(ShellTest, AClickOnAPointChoosesItsSatelliteAndADragDoesNot)
{
    const std::string file = dir.write("ten-thousand.tle", catalogue_of_today(10000));
    open_window();
    load_without_box(window, file);
    ASSERT_EQ(catalogue.size(), 10000u);
    speed = 0;  // so that the points stand still under the pointer
    run_until_tick();
    run_until_tick();
    ASSERT_EQ(catalogue_points.size(), 10000u);
    EXPECT_EQ(std::count_if(catalogue_points.begin(), catalogue_points.end(),
                            [](const CataloguePoint& p) { return p.colour[3] == 255; }),
              10000);

    const testkit::XWindow client = testkit::client_window_id(window);
    testkit::Image frame;
    ASSERT_TRUE(testkit::read_window(client, frame));
    testkit::write_png(frame, std::string(VARNOLT_BINARY_DIR) + "/test-screens/catalogue-before-click.png");
    int x = 0, y = 0;
    OrbitClass seen_class = OrbitClass::Low;
    ASSERT_TRUE(lone_point(frame, x, y, seen_class)) << "no point stands alone";

    const auto passes = [] { run_loop_pass(); };
    testkit::click(client, x, y);
    ASSERT_TRUE(testkit::wait_until([] { return catalogue_selection >= 0; }, passes)) << "the click chose nothing";
    const std::int32_t chosen = catalogue_selection;
    EXPECT_EQ(selected_catalogue_index(), chosen);
    EXPECT_EQ(catalogue[static_cast<std::size_t>(chosen)].orbit_class, seen_class);
    // the frame's selected satellite, for its facts, track and footprint
    SelectedSatellite described;
    ASSERT_TRUE(describe_selected_satellite(described));
    EXPECT_STREQ(described.name, catalogue[static_cast<std::size_t>(chosen)].name);
    EXPECT_STREQ(described.catalogue, catalogue[static_cast<std::size_t>(chosen)].elements.catalogue_text);
    EXPECT_TRUE(described.placed);
    EXPECT_GT(described.period_seconds, 0.0);
    // drawn larger and in white
    testkit::Image shown;
    EXPECT_TRUE(testkit::wait_until([&] {
        return testkit::read_window(client, shown) && count_white(shown, x - 5, y - 5, x + 6, y + 6) >= 36;
    }, passes)) << "the chosen point is not shown";
    testkit::write_png(shown, std::string(VARNOLT_BINARY_DIR) + "/test-screens/catalogue-clicked.png");

    // A press that drags is a turn of the view, not a click: the choice stays.
    testkit::move_pointer_in(client, x, y + 40);
    testkit::press_button(1);
    testkit::move_pointer_in(client, x + 30, y + 40);
    testkit::release_button(1);
    ASSERT_TRUE(testkit::wait_until([&] {
        testkit::Image now;
        return testkit::read_window(client, now) && now.rgb != shown.rgb;
    }, passes)) << "the drag did not turn the view";
    EXPECT_EQ(selected_catalogue_index(), chosen);

    // A click on the black sky changes nothing.
    seen.clear();
    set_message_observer(record);
    testkit::click(client, frame.width - 3, frame.height - 3);
    EXPECT_TRUE(testkit::wait_until([&] {
        return std::any_of(seen.begin(), seen.end(), [&](const Seen& m) { return m.message == WM_LBUTTONUP; });
    }, passes)) << "the click did not come";
    set_message_observer(nullptr);
    EXPECT_EQ(selected_catalogue_index(), chosen);
}

// dark pixels (text) in the rows from `from_row` on of a dialog drawn on its light ground; -1
// while the ground is not drawn yet
int dialog_text_pixels(const testkit::Image& image, int from_row)
{
    int light = 0, dark = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const testkit::Pixel p = image.at(x, y);
            if (p.r > 150 && p.g > 150 && p.b > 150) ++light;
            else if (y >= from_row && p.r < 100 && p.g < 100 && p.b < 100) ++dark;
        }
    return light * 2 > image.width * image.height ? dark : -1;
}

// Types text into a new Find dialog and closes it once it has answered; what went wrong.
std::vector<std::string> find_by_typing(HWND window, const std::string& text, const std::string& screen)
{
    testkit::UserThread user([&](testkit::UserThread& me) {
        const testkit::XWindow dialog = me.window("Find");
        if (!dialog) return;
        testkit::Image image;
        const auto answer_pixels = [&] {
            return testkit::read_window(dialog, image) ? dialog_text_pixels(image, image.height * 2 / 3) : -1;
        };
        // drawn, with nothing in its last line yet
        if (!me.await([&] { return answer_pixels() == 0; }, "the dialog drawn and empty")) return;
        testkit::move_pointer_in(dialog, 20, 10);  // without a window manager the keyboard follows the pointer
        testkit::type_text(text);
        me.await([&] { return answer_pixels() > 20; }, "an answer in the dialog's last line");
        testkit::write_png(image, std::string(VARNOLT_BINARY_DIR) + "/test-screens/" + screen + ".png");
        testkit::key_in(dialog, "Escape");
        me.gone("Find");
    }, {"Find"});
    SendMessageA(window, WM_COMMAND, command_find, 0);
    return user.failures();
}

TEST_F(ShellTest, FindChoosesTheFirstSatelliteItsTextNames)
{
    const std::string file = dir.write("hundred.tle", catalogue_of_today(100));
    open_window();
    load_without_box(window, file);
    run_until_tick();
    const std::int32_t body_before = selected_body;
    struct Case {
        const char* typed;
        std::int32_t chosen;
        std::int32_t body;  // selected_body afterwards
    };
    for (const Case& c : {Case{"gen-g-00057", 57, body_before}, Case{"A0002", 59, body_before},
                          Case{"GEN-L-00005", 5, 6}, Case{"xyz", 5, 6}}) {
        for (const std::string& failure : find_by_typing(window, c.typed, "find-dialog")) ADD_FAILURE() << c.typed << ": " << failure;
        EXPECT_EQ(catalogue_selection, c.chosen) << c.typed;
        EXPECT_EQ(selected_body, c.body) << c.typed;
    }
    // one of the first thirty is the dialog's body as well
    EXPECT_EQ(edit_elements.iota, body_table[6].iota);

    // In an orbit file's scene Find looks for a body by its name.
    load_without_box(window, (dir.path() / "default.txt").string());
    EXPECT_TRUE(catalogue.empty());
    for (const std::string& failure : find_by_typing(window, "hi", "find-dialog-bodies")) ADD_FAILURE() << failure;
    EXPECT_EQ(selected_body, 2);
    EXPECT_EQ(catalogue_selection, -1);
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

// ---- The OrbitElements dialog, through the real template, widgets and modal loop ----

// The test's script runs inside the dialog's modal loop: the dialog posts itself a message on
// WM_INITDIALOG, and that message runs the script against the real dialog procedure.
constexpr UINT run_script = WM_USER + 50;
std::function<void(HWND)> script;

INT_PTR scripted_dialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    const INT_PTR result = elements_dialog_proc(dialog, message, wParam, lParam);
    if (message == WM_INITDIALOG) PostMessageA(dialog, run_script, 0, 0);
    if (message == run_script) {
        script(dialog);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);  // as Esc does
    }
    return result;
}

std::string field(HWND dialog, int id)
{
    char text[field_buffer_size];
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void press(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

class DialogTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (IsSkipped()) return;
        open_window();
        sim_time = 1007197507;  // Sat 2001-12-01 09:05:07 UTC
        sim_tm = utc_calendar(sim_time);
    }

    INT_PTR run_dialog(std::function<void(HWND)> steps)
    {
        script = std::move(steps);
        return DialogBoxParamA(instance, "DIALOG1", nullptr, scripted_dialog, 0);
    }
};

TEST_F(DialogTest, ShowsTheBufferTheClockAndTheSpeed)
{
    edit_elements = ElementSet{};
    edit_elements.omega = 12.3456789123;
    edit_elements.e = 0.0000123456789;
    edit_elements.epoch = 26354.123456789;
    speed = -5;
    std::vector<std::string> shown;
    EXPECT_EQ(run_dialog([&](HWND d) {
                  for (int id = id_omega; id <= id_body_index; ++id) shown.push_back(field(d, id));
              }),
              0);
    // Each element in its shortest exact form; the start-up file has three bodies, so the
    // selection was held at the last of them.
    const std::vector<std::string> expected = {
        "12.3456789123", "0", "0", "0", "1.23456789e-05", "0", "26354.123456789", "2001", "12", "1", "9", "5", "7",
        "-5", "UP", "DOWN", "2"};
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(shown[i], expected[i]) << "field " << id_omega + i;
}

TEST_F(DialogTest, OkAppliesTheFieldsInOrderAndReplacesTheBody)
{
    selected_body = 1;
    body_table[1].omega = 79.473123456;
    read_elements(body_table[1], edit_elements);
    const double omega_before = body_table[1].omega;
    run_dialog([&](HWND d) {
        SetDlgItemTextA(d, id_year, "2001");
        SetDlgItemTextA(d, id_year + 1, "13");      // month 13: January of the next year
        SetDlgItemTextA(d, id_year + 2, "0");       // day 0: the last day of the month before
        SetDlgItemTextA(d, id_year + 3, "12abc");   // reads as 12
        SetDlgItemTextA(d, id_year + 4, "");        // reads as 0
        SetDlgItemTextA(d, id_year + 5, "30");
        SetDlgItemTextA(d, id_speed, "100");
        SetDlgItemTextA(d, id_omega + 4, "0.5");    // e
        press(d, id_ok);
    });
    EXPECT_EQ(sim_tm.tm_year, 101);  // 2001-12-31: day 0 of January 2002
    EXPECT_EQ(sim_tm.tm_mon, 11);
    EXPECT_EQ(sim_tm.tm_mday, 31);
    EXPECT_EQ(sim_tm.tm_hour, 12);
    EXPECT_EQ(sim_tm.tm_min, 0);
    EXPECT_EQ(sim_tm.tm_sec, 30);
    EXPECT_EQ(sim_tm.tm_wday, 1);    // a Monday, filled in by the normalisation
    EXPECT_EQ(sim_time, days_from_civil(2001, 12, 31) * 86400 + 12 * 3600 + 30);
    EXPECT_EQ(speed, 100);

    // The typed element replaced its value, the untouched one came back exactly, and the body
    // was re-placed.
    const Body& body = body_table[1];
    EXPECT_EQ(body.e, 0.5);
    EXPECT_EQ(body.omega, omega_before);
    Body expected = body;
    propagate_kepler(expected, static_cast<double>(sim_time) / 86400.0);
    EXPECT_NE(body.position.x, 0.0);
    EXPECT_NEAR(body.position.x, expected.position.x, 1e-3);
    EXPECT_NEAR(body.position.y, expected.position.y, 1e-3);
}

TEST_F(DialogTest, OkWithUnchangedFieldsKeepsTheClockInEveryZone)
{
    for (const char* zone : {"UTC0", "JST-9", "EST5EDT,M3.2.0,M11.1.0"}) {
        setenv("TZ", zone, 1);
        tzset();
        sim_time = 1797768000;
        sim_tm = utc_calendar(sim_time);
        run_dialog([](HWND d) { press(d, id_ok); });
        EXPECT_EQ(sim_time, 1797768000) << zone;
    }
    unsetenv("TZ");
    tzset();
}

TEST_F(DialogTest, OkWithoutEditsLeavesEveryElementBitForBit)
{
    // A station's epoch and mean motion to full precision, and values at the edges of what a
    // field can show: each must survive the text round trip unchanged.
    struct Case {
        ElementSet set;
    };
    const Case cases[] = {
        {{Keplerian, 262.6267, 295.8524, 51.6414, 204.2868, 0.0003435, 15.49813641487051, 26353.54791667}},
        {{Integrated, 0.1 + 0.2, 1e-300, 4.9406564584124654e-324, -0.0, 0.99999999999999989, 1e22, 99365.99999999999}},
        {{Keplerian, 1.0 / 3.0, 359.99999999999994, 2.2250738585072014e-308, 1e-7, 0.1, 17.000000000000004, 57001.0}},
    };
    selected_body = 1;
    for (const Case& c : cases) {
        write_elements(body_table[1], c.set);
        read_elements(body_table[1], edit_elements);
        run_dialog([](HWND d) { press(d, id_ok); });
        ElementSet after;
        read_elements(body_table[1], after);
        EXPECT_EQ(std::memcmp(&after.motion, &c.set.motion, sizeof after.motion), 0);
        const double before_values[] = {c.set.omega, c.set.ohm, c.set.iota, c.set.M, c.set.e, c.set.n, c.set.epoch};
        const double after_values[] = {after.omega, after.ohm, after.iota, after.M, after.e, after.n, after.epoch};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(std::memcmp(&after_values[i], &before_values[i], sizeof(double)), 0)
                << "element " << i << ": " << before_values[i] << " became " << after_values[i];
    }
}

TEST_F(DialogTest, AFileLoadedUnderTheDialogIsWhatItShowsAndWhatOkWrites)
{
    // The dialog starts on body 2 of the start-up file; the new file has two bodies only.
    const std::string two = dir.write("two.txt",
        "0 90000 5\n"
        "Earth\n3 0 5.974e24 6378.1 0.2 0.4 1\n"
        "NEW\n1 7U 26007A 26300.25\n2 7 98.7 12.5 0010000 45 90 14.25\n3 1 500 300 0 0 1\n");
    selected_body = 2;
    read_elements(body_table[2], edit_elements);
    std::vector<std::string> shown;
    run_dialog([&](HWND d) {
        // What the user sees: the dialog as drawn before the load, then redrawn with the new fields.
        const auto pump = [] { testkit::pump_messages(); };
        const testkit::XWindow shown_dialog = testkit::find_window("OrbitElements", 30, pump);
        testkit::Image before, image;
        testkit::wait_until([&] { return testkit::read_window(shown_dialog, before) && dark_pixels(before) > 200; }, pump);
        load_chosen_orbit_file(window, two.c_str());
        for (int id : {id_omega, id_omega + 2, id_omega + 5, id_omega + 6, id_body_index}) shown.push_back(field(d, id));
        EXPECT_TRUE(testkit::wait_until([&] { return testkit::read_window(shown_dialog, image) && image.rgb != before.rgb; },
                                        pump));
        testkit::write_png(image, std::string(VARNOLT_BINARY_DIR) + "/test-screens/dialog-after-file.png");
        press(d, id_ok);
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"45", "98.7", "14.25", "26300.25", "1"}));
    EXPECT_EQ(selected_body, 1);
    const Body& body = body_table[1];
    EXPECT_EQ(body.motion, Integrated);  // the new file's motion kind, not the earlier body's
    EXPECT_EQ(body.iota, 98.7);
    EXPECT_EQ(body.n, 14.25);
    EXPECT_EQ(body.epoch, 26300.25);

    // An empty scene (at start; File refuses a file without bodies) holds the selection at 0.
    body_count = 0;
    select_body_of_new_scene();
    EXPECT_EQ(selected_body, 0);
}

TEST_F(DialogTest, OkOnBodyZeroLeavesTheCentreWhereItIs)
{
    selected_body = 0;
    read_elements(body_table[0], edit_elements);
    const Vector3 before = body_table[0].position;
    run_dialog([](HWND d) {
        SetDlgItemTextA(d, id_omega, "12.5");
        press(d, id_ok);
    });
    EXPECT_EQ(body_table[0].omega, 12.5);  // the elements are written ...
    EXPECT_EQ(body_table[0].position.x, before.x);  // ... but the centre is not placed
    EXPECT_EQ(body_table[0].position.y, before.y);
    EXPECT_EQ(body_table[0].position.z, before.z);
}

TEST_F(DialogTest, OkPlacesAnSgp4BodyByTheModelAtTheNewTime)
{
    Body& body = body_table[1];
    std::strcpy(body.element_lines[0], "1 25544U 98067A   18184.80969102  .00001614  00000-0  31745-4 0  9993");
    std::strcpy(body.element_lines[1], "2 25544  51.6414 295.8524 0003435 262.6267 204.2868 15.54005638121106");
    body.motion = Sgp4;
    selected_body = 1;
    read_elements(body, edit_elements);
    run_dialog([](HWND d) {
        for (const auto& [id, text] : {std::pair{id_year, "2018"}, {id_year + 1, "7"}, {id_year + 2, "3"},
                                       {id_year + 3, "19"}, {id_year + 4, "30"}, {id_year + 5, "57"}})
            SetDlgItemTextA(d, id, text);
        press(d, id_ok);
    });
    EXPECT_EQ(body.motion, Sgp4);
    Sgp4Model model;
    TleProblem why;
    ASSERT_TRUE(sgp4_model_from_lines(body, model, why));
    Body expected = body;
    ASSERT_EQ(place_by_sgp4(model, expected, 1530646257.0), Sgp4Result::Ok);
    EXPECT_EQ(body.position.x, expected.position.x);
    EXPECT_EQ(body.position.y, expected.position.y);
    EXPECT_EQ(body.position.z, expected.position.z);
}

TEST_F(DialogTest, UpAndDownStopAtTheEndsAndReload)
{
    selected_body = 2;  // the last body in use
    body_table[2].omega = 33.0;
    body_table[0].omega = 11.0;
    std::vector<std::string> omegas;
    std::vector<std::string> indices;
    std::vector<std::string> names;
    run_dialog([&](HWND d) {
        names.push_back(field(d, id_body_name));
        SetDlgItemTextA(d, id_omega, "999");  // typed, never applied
        press(d, id_up);
        omegas.push_back(field(d, id_omega));
        indices.push_back(field(d, id_body_index));
        press(d, id_down);
        press(d, id_down);
        press(d, id_down);
        omegas.push_back(field(d, id_omega));
        indices.push_back(field(d, id_body_index));
        names.push_back(field(d, id_body_name));
        SetDlgItemTextA(d, id_body_index, "2");  // typing an index changes nothing
        press(d, id_up);
        indices.push_back(field(d, id_body_index));
        names.push_back(field(d, id_body_name));
    });
    EXPECT_EQ(omegas, (std::vector<std::string>{"33", "11"}));
    EXPECT_EQ(indices, (std::vector<std::string>{"2", "0", "1"}));
    EXPECT_EQ(names, (std::vector<std::string>{"HIGH", "Earth", "LOW"})) << "the selected body's name";
    EXPECT_EQ(selected_body, 1);
    EXPECT_EQ(body_table[2].omega, 33.0);
}

TEST_F(DialogTest, ASelectionBeyondTheBodiesInUseEditsThatRecord)
{
    selected_body = 3;  // the start value, with three bodies in use
    body_table[3].omega = 44.0;
    std::vector<std::string> indices;
    run_dialog([&](HWND d) {
        press(d, id_up);
        indices.push_back(field(d, id_body_index));
        press(d, id_down);
        indices.push_back(field(d, id_body_index));
    });
    EXPECT_EQ(indices, (std::vector<std::string>{"3", "2"}));
}

TEST_F(DialogTest, AFieldIsReadThroughItsHundredByteBuffer)
{
    // 150 digits: only the first 99 are read.
    run_dialog([](HWND d) {
        SetDlgItemTextA(d, id_omega, std::string(150, '1').c_str());
        SetDlgItemTextA(d, id_speed, ("   -" + std::string(120, '9')).c_str());
        press(d, id_ok);
    });
    EXPECT_DOUBLE_EQ(body_table[selected_body].omega, 1.1111111111111111e98);
    EXPECT_EQ(speed, -2147483647 - 1);  // held at the 32-bit end
}

TEST_F(DialogTest, CancelKeepsWhatOkApplied)
{
    run_dialog([](HWND d) {
        SetDlgItemTextA(d, id_speed, "7");
        press(d, id_ok);
        SetDlgItemTextA(d, id_speed, "8");  // not applied
    });
    EXPECT_EQ(speed, 7);
}

TEST_F(DialogTest, TheMenuOpensASecondDialogOverTheFirst)
{
    // The nested dialog is the program's own; the observer closes it once it is up. The first
    // dialog to open is the test's.
    static int openings = 0;
    openings = 0;
    set_message_observer([](HWND w, UINT message, WPARAM, LPARAM) {
        if (message == WM_INITDIALOG && ++openings > 1) PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
    });
    bool outer_still_open = false;
    run_dialog([&](HWND d) {
        SendMessageA(window, WM_COMMAND, command_edit_elements, 0);  // returns when it closes
        outer_still_open = IsWindow(d) != FALSE;
    });
    set_message_observer(nullptr);
    EXPECT_EQ(openings, 2);
    EXPECT_TRUE(outer_still_open);
}

}  // namespace
