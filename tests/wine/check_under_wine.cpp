// SPDX-License-Identifier: MIT
// The Windows build under Wine, driven from outside as a user would: real pointer and keyboard
// input through XTest, screens read back as pixels. ./run.sh windows runs it on an X server of
// its own and in a Wine prefix made for the run, and names the Windows build's folder in
// VARNOLT_WINDOWS_BUILD; the screens are saved in wine-screens/ there.
//
// Where the Linux build draws the same scene with the clock stopped at the same time and the
// same size, its frame is compared with the Windows build's pixel for pixel: Wine's OpenGL is
// the same Mesa.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/kit/testkit.h"
#include "render/resources.h"
#include "shell/shell.h"
#include "tests/support/child_process.h"
#include "tests/support/chooser_input.h"
#include "tests/support/elements_dialog_input.h"
#include "tests/support/http_server.h"
#include "tests/support/window_message_pixels.h"
#include "tests/support/private_settings.h"
#include "tests/support/temp_dir.h"
#include "tests/wine/wine_views.h"

namespace {

using namespace wine_check;

// Published element sets near one date, 26 June 2006, and one of them again with a checksum
// that fails, which the viewer names in a message box when the file is loaded.
//
// Body 3, which the viewer keeps selected and whose facts it shows, is the geostationary XM-3:
// its facts read the same a second apart. Until the first tick after a load the bodies stand
// where the reset left them, a second ahead of the clock, so a frame drawn then differs from
// the later ones only below the pixel.
const char* const stations_tle =
    "MOLNIYA 2-14\n"
    "1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813\n"
    "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656\n"
    "SL-6 R/B(2)\n"
    "1 22674U 93035D   06176.55909107  .00002121  00000-0  29868-3 0  6569\n"
    "2 22674  63.5035 354.4452 7541712 253.3264  18.7754  1.96679808 93877\n"
    "XM-3\n"
    "1 28626U 05008A   06176.46683397 -.00000205  00000-0  10000-3 0  2190\n"
    "2 28626   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  4891\n"
    "CBERS 2\n"
    "1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1836\n"
    "2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550\n"
    "BROKEN\n"
    "1 28057U 03049A   06177.78615833  .00000060  00000-0  35940-4 0  1837\n"
    "2 28057  98.4283 247.6961 0000884  88.1964 271.9322 14.35478080140550\n";

// The clock as the dialog sets it, and the label that time reads as.
struct TypedField {
    int id;
    const char* text;
};
const TypedField stopped_clock_fields[] = {
    {id_year, "2006"}, {id_year + 1, "6"}, {id_year + 2, "26"}, {id_year + 3, "12"},
    {id_year + 4, "0"}, {id_year + 5, "0"}, {id_speed, "0"},
};
const std::string stopped_clock_label = "UTC Mon Jun 26 12:00:00 2006";

// The viewer runs in a folder whose name is not ASCII: the chooser opens in it and hands back
// the chosen file's path in it, which the viewer can open only with UTF-8 as its code page.
const char* const viewer_folder = "軌道 orbits";

// whether the part of an image (at root place `image_place`) that a window at root place
// `place` covered shows it no more: at most a tenth of its pixels are as the window's own image
// had them (its face and text gone, what lies beneath drawn again)
bool gone_from(const Image& image, const Geometry& image_place, const Image& window_image, const Geometry& place)
{
    int same = 0;
    int covered = 0;
    for (int y = 0; y < place.height && y < window_image.height; ++y)
        for (int x = 0; x < place.width && x < window_image.width; ++x) {
            const int ix = place.x - image_place.x + x;
            const int iy = place.y - image_place.y + y;
            if (ix < 0 || iy < 0 || ix >= image.width || iy >= image.height) continue;
            ++covered;
            const testkit::Pixel p = image.at(ix, iy);
            const testkit::Pixel q = window_image.at(x, y);
            same += p.r == q.r && p.g == q.g && p.b == q.b;
        }
    return covered > 0 && same * 10 < covered;
}

// ---- Wine's windows ----

// Wine's menu bar lies just above the client area: its items are the runs of dark text there,
// left to right. The centre of the item (counted from the end when negative, -1 the last), or false when there are fewer.
bool wine_menu_item(XWindow top, XWindow view, int item, int& x, int& y)
{
    Geometry frame;
    Geometry client;
    if (!testkit::window_geometry(top, frame) || !testkit::window_geometry(view, client)) return false;
    const int left = client.x - frame.x;
    const int bottom = client.y - frame.y;
    const Image image = shot(top);
    std::vector<std::pair<int, int>> runs;  // first and last column of each run
    for (int column = left; column < std::min(image.width, left + 500); ++column) {
        bool dark = false;
        for (int row = std::max(0, bottom - 17); row < bottom - 1 && !dark; ++row) {
            const testkit::Pixel p = image.at(column, row);
            dark = p.r + p.g + p.b < 300;
        }
        if (!dark) continue;
        // letters of one item stand closer together than two items do
        if (!runs.empty() && column - runs.back().second <= 6) runs.back().second = column;
        else runs.emplace_back(column, column);
    }
    // counted from the end where negative, -1 being the last: the space in "Real time" is as
    // wide as the gap between two items in some of Wine's fonts
    if (item < 0) item = static_cast<int>(runs.size()) + item;
    if (item < 0 || static_cast<int>(runs.size()) <= item) return false;
    x = (runs[item].first + runs[item].second) / 2;
    y = bottom - 9;
    return true;
}

// Where a dialog of Wine's shows its template's controls: pixel = origin + scale * dialog unit,
// measured from its edit boxes, the white areas in the window. Their order by column and row
// is the template's; the line that fits them best must place each within a pixel or two.
struct DialogUnits {
    double origin_x = 0, origin_y = 0, scale_x = 0, scale_y = 0;
    int x(double units) const { return static_cast<int>(origin_x + scale_x * units + 0.5); }
    int y(double units) const { return static_cast<int>(origin_y + scale_y * units + 0.5); }
};

std::vector<Geometry> white_boxes(const Image& image)
{
    std::vector<Geometry> boxes;
    std::vector<char> seen(static_cast<std::size_t>(image.width * image.height), 0);
    const auto white = [&](int x, int y) {
        const testkit::Pixel p = image.at(x, y);
        return p.r == 255 && p.g == 255 && p.b == 255;
    };
    for (int y0 = 0; y0 < image.height; ++y0)
        for (int x0 = 0; x0 < image.width; ++x0) {
            if (seen[y0 * image.width + x0] || !white(x0, y0)) continue;
            int x_min = x0, x_max = x0, y_min = y0, y_max = y0;
            int area = 0;
            std::vector<std::pair<int, int>> stack{{x0, y0}};
            seen[y0 * image.width + x0] = 1;
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                ++area;
                x_min = std::min(x_min, x), x_max = std::max(x_max, x);
                y_min = std::min(y_min, y), y_max = std::max(y_max, y);
                const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
                for (const auto& n : next) {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= image.width || n[1] >= image.height) continue;
                    char& mark = seen[n[1] * image.width + n[0]];
                    if (!mark && white(n[0], n[1])) {
                        mark = 1;
                        stack.emplace_back(n[0], n[1]);
                    }
                }
            }
            // The letters of the caption are white too, but far smaller than a field; the light
            // edges of the frame, the buttons and the fields' sunken borders are only lines.
            const int width = x_max - x_min + 1;
            const int height = y_max - y_min + 1;
            if (width > 20 && height > 8 && area * 2 > width * height) boxes.push_back({x_min, y_min, width, height});
        }
    return boxes;
}

// the template's white controls: its edit boxes and list boxes
bool white_control(const DialogControl& c)
{
    return std::string(c.class_name) == "edit" || std::string(c.class_name) == "listbox";
}

bool measure_dialog_units(const Image& dialog, DialogUnits& units, const DialogTemplate& t = elements_dialog_template)
{
    std::vector<const DialogControl*> edits;
    for (int i = 0; i < t.control_count; ++i)
        if (white_control(t.controls[i])) edits.push_back(&t.controls[i]);
    std::vector<Geometry> boxes = white_boxes(dialog);
    if (boxes.size() != edits.size() || edits.size() < 2) return false;
    std::sort(edits.begin(), edits.end(), [](auto* a, auto* b) { return std::pair(a->x, a->y) < std::pair(b->x, b->y); });
    std::sort(boxes.begin(), boxes.end(), [](auto& a, auto& b) { return std::pair(a.x, a.y) < std::pair(b.x, b.y); });
    // least squares, x and y apart
    const auto fit = [&](auto units_of, auto pixels_of, double& origin, double& scale) {
        double mean_u = 0, mean_p = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) mean_u += units_of(*edits[i]), mean_p += pixels_of(boxes[i]);
        mean_u /= static_cast<double>(boxes.size());
        mean_p /= static_cast<double>(boxes.size());
        double covariance = 0, variance = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            covariance += (units_of(*edits[i]) - mean_u) * (pixels_of(boxes[i]) - mean_p);
            variance += (units_of(*edits[i]) - mean_u) * (units_of(*edits[i]) - mean_u);
        }
        scale = covariance / variance;
        origin = mean_p - scale * mean_u;
    };
    fit([](const DialogControl& c) { return c.x; }, [](const Geometry& g) { return g.x; }, units.origin_x, units.scale_x);
    fit([](const DialogControl& c) { return c.y; }, [](const Geometry& g) { return g.y; }, units.origin_y, units.scale_y);
    // Fields in one column all start at one x: their widths give the scale across instead.
    if (!std::isfinite(units.scale_x)) {
        double width_origin = 0;
        fit([](const DialogControl& c) { return c.width; }, [](const Geometry& g) { return g.width; }, width_origin,
            units.scale_x);
        double sum = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) sum += boxes[i].x - units.scale_x * edits[i]->x;
        units.origin_x = sum / static_cast<double>(boxes.size());
    }
    if (!std::isfinite(units.scale_x) || !std::isfinite(units.scale_y)) return false;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (std::abs(units.x(edits[i]->x) - boxes[i].x) > 2 || std::abs(units.y(edits[i]->y) - boxes[i].y) > 2) return false;
    return true;
}

// Every label of the template shows its text: dark pixels in its place. Wine puts what a dialog
// draws on the screen some moments later, and not all at once.
// A label that stays empty until something is said (a dialog's status line) is left out.
bool labels_drawn(const Image& dialog, const DialogUnits& units, const DialogTemplate& t = elements_dialog_template,
                  int empty_id = 0)
{
    for (int i = 0; i < t.control_count; ++i) {
        const DialogControl& c = t.controls[i];
        if (std::string(c.class_name) != "static" || (empty_id != 0 && c.id == empty_id)) continue;
        int dark = 0;
        for (int y = units.y(c.y); y < units.y(c.y + c.height); ++y)
            for (int x = units.x(c.x); x < units.x(c.x + c.width); ++x) {
                const testkit::Pixel p = dialog.at(x, y);
                dark += p.r + p.g + p.b < 300;
            }
        if (dark < 5) return false;
    }
    return true;
}

void click_wine_dialog_control(XWindow dialog, const DialogUnits& units, int id,
                               const DialogTemplate& t = elements_dialog_template)
{
    for (int i = 0; i < t.control_count; ++i) {
        const DialogControl& c = t.controls[i];
        if (c.id == id) testkit::click(dialog, units.x(c.x + c.width / 2.0), units.y(c.y + c.height / 2.0));
    }
}

// Wine's edit boxes take no Ctrl+A: the text goes with End and enough BackSpaces.
void retype_wine_field(XWindow dialog, const DialogUnits& units, int id, const std::string& text,
                       const DialogTemplate& t = elements_dialog_template)
{
    click_wine_dialog_control(dialog, units, id, t);
    testkit::tap_key("End");
    for (int i = 0; i < 24; ++i) testkit::tap_key("BackSpace");
    testkit::type_text(text);
}

// Wine's chooser has drawn its list of files: dark names on the list's white.
bool wine_chooser_lists_files(XWindow chooser)
{
    const Image image = shot(chooser);
    // A chooser not yet painted is black all over, which is no list of names: the window must
    // be mostly the light of its face and list first.
    long light = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const testkit::Pixel p = image.at(x, y);
            if (p.r + p.g + p.b > 600) ++light;
        }
    if (light * 2 < static_cast<long>(image.width) * image.height) return false;
    int dark = 0;
    for (int y = image.height / 5; y < image.height * 3 / 4; ++y)
        for (int x = 10; x < image.width / 2; ++x) {
            const testkit::Pixel p = image.at(x, y);
            if (p.r + p.g + p.b < 200) ++dark;
        }
    return dark > 20;
}

// a file of the Wine prefix's drive C: as the Linux side reaches it
fs::path host_path(const std::string& windows)
{
    const char* prefix = std::getenv("WINEPREFIX");
    if (!prefix || !windows.starts_with("C:\\")) return {};
    std::string rest = windows.substr(3);
    std::replace(rest.begin(), rest.end(), '\\', '/');
    return fs::path(prefix) / "drive_c" / rest;
}

// ---- The checks ----

class WindowsBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (windows_build().empty()) GTEST_SKIP() << "VARNOLT_WINDOWS_BUILD names no Windows build";
        ASSERT_TRUE(testkit::display_available()) << "no X display";
        folder = dir.path() / viewer_folder;
        fs::create_directories(folder);
        write(folder / "default.txt", read_text_file(std::string(VARNOLT_SOURCE_DIR) + "/scenes/default.txt"));
        write(folder / "stations.tle", stations_tle);
        // Each check starts without settings: the Linux viewer's in the check's folder, the
        // Windows one's where Windows keeps them, %APPDATA%\varnolt\ in the prefix.
        use_private_settings(dir.path());
        for (const fs::path& settings : wine_settings_folders()) fs::remove_all(settings);
    }

    // the settings folders of the prefix's users, %APPDATA%\varnolt\ under Wine
    static std::vector<fs::path> wine_settings_folders()
    {
        std::vector<fs::path> folders;
        const char* prefix = std::getenv("WINEPREFIX");
        std::error_code error;
        if (!prefix) return folders;
        for (const auto& user : fs::directory_iterator(fs::path(prefix) / "drive_c" / "users", error))
            folders.push_back(user.path() / "AppData" / "Roaming" / "varnolt");
        return folders;
    }

    static void write(const fs::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    // starts a program in the viewer's folder, under Wine when it is one of the Windows build
    std::unique_ptr<ChildProcess> start(const std::string& program, std::vector<std::string> arguments,
                                        const std::string& name)
    {
        if (program.ends_with(".exe")) arguments.insert(arguments.begin(), program);
        const std::string out = (dir.path() / (name + ".out")).string();
        const std::string err = (dir.path() / (name + ".err")).string();
        auto child = std::make_unique<ChildProcess>(program.ends_with(".exe") ? "wine" : program, arguments,
                                                    folder.string(), out, err);
        EXPECT_TRUE(child->started()) << program;
        return child;
    }

    // Nothing of Wine is left running after a check: its programs end with the prefix's server.
    void TearDown() override { end_wine(); }

    static void end_wine()
    {
        ChildProcess("wineserver", {"-k"}, ".").wait_for_exit(30);
        ChildProcess("wineserver", {"-w"}, ".").wait_for_exit(30);
    }

    std::string output(const std::string& name, const char* stream = ".out") const
    {
        return without_carriage_returns(read_text_file((dir.path() / (name + stream)).string()));
    }

    // the viewer's main window and its client area, once the clock is readable
    bool find_viewer(XWindow& top, XWindow& view)
    {
        top = testkit::find_window("OpenGL Varnolt", 60);
        if (!top) return false;
        return testkit::wait_until([&] {
            view = client_view(top);
            return view && reads_as_a_clock(read_clock_label(shot(view)));
        });
    }

    TempDir dir;
    fs::path folder;
    const std::string viewer = (windows_build() / "shell" / "varnolt.exe").string();
    const std::string ephemeris = (windows_build() / "tools" / "varnolt-ephemeris.exe").string();
};

TEST_F(WindowsBuild, TheViewerRunsUnderWineAndDrawsAsTheLinuxBuildDoes)
{
    // ---- the Windows build, under Wine ----
    const auto wine = start(viewer, {}, "wine-viewer");
    XWindow top = 0, view = 0;
    ASSERT_TRUE(find_viewer(top, view)) << "no window \"OpenGL Varnolt\" with a readable clock; stderr: "
                                        << output("wine-viewer", ".err");
    const Image first = shot(view);
    save(shot(top), "wine-default-scene");
    EXPECT_TRUE(shows_the_earth(first)) << "no Earth";
    // the scene runs at the time of day: a body behind the Earth in one frame comes out soon
    EXPECT_TRUE(testkit::wait_until([&] {
        const Image now = shot(view);
        return std::max(count_pixels(now, body_green), count_pixels(now, body_magenta)) > 20;
    })) << "no body";
    const std::string started_at = read_clock_label(first);
    EXPECT_TRUE(testkit::wait_until([&] {
        const std::string now = read_clock_label(shot(view));
        return reads_as_a_clock(now) && now != started_at;
    })) << "the clock stands at " << started_at;

    // The OrbitElements dialog from the menu: the clock set to a time, speed 0, Esc.
    int x = 0, y = 0;
    ASSERT_TRUE(wine_menu_item(top, view, 1, x, y)) << "no \"Edit...\" in the menu bar";
    testkit::click(top, x, y);
    const XWindow dialog = testkit::find_window("OrbitElements");
    ASSERT_NE(dialog, 0u) << "Edit... opened no dialog";
    DialogUnits units;
    Image dialog_image;
    const bool measured = testkit::wait_until([&] {
        dialog_image = settled_frame(dialog);
        return measure_dialog_units(dialog_image, units) && labels_drawn(dialog_image, units);
    });
    save(dialog_image, "wine-elements-dialog");
    ASSERT_TRUE(measured) << "the dialog does not show the template's fields and labels where it places them";
    for (const TypedField& field : stopped_clock_fields) retype_wine_field(dialog, units, field.id, field.text);
    click_wine_dialog_control(dialog, units, id_ok);
    testkit::key_in(dialog, "Escape");
    ASSERT_TRUE(testkit::wait_until([] { return !testkit::window_shown("OrbitElements"); })) << "Esc left the dialog open";
    EXPECT_TRUE(testkit::wait_until([&] { return read_clock_label(shot(view)) == stopped_clock_label; }))
        << "the clock reads " << read_clock_label(shot(view));

    // View: Wine's own popup of Globe, Map and Sky under its title, the globe's item marked.
    // Sky (without an observer) says how to name one, and the popup marks Sky then; Globe
    // brings the Earth back for the steps after.
    ASSERT_TRUE(wine_menu_item(top, view, 3, x, y)) << "no \"View\" in the menu bar";
    Geometry top_place;
    ASSERT_TRUE(testkit::window_geometry(top, top_place));
    const Geometry under_view{top_place.x + x - 30, top_place.y + y + 8, 160, 110};
    const auto view_popup = [&](int choose, const std::string& name) {
        Image closed, open, again;
        testkit::DroppedMenu dropped;
        testkit::read_screen(under_view, closed);
        testkit::click(top, x, y);
        const bool dropped_down = testkit::wait_until([&] {
            if (!testkit::read_screen(under_view, open) || open.rgb == closed.rgb ||
                !testkit::read_screen(under_view, again) || again.rgb != open.rgb)
                return false;
            dropped = testkit::dropped_menu(open, closed);
            return dropped.rows.size() == 3;
        });
        save(open, name);
        save(closed, name + "-closed");
        EXPECT_TRUE(dropped_down) << "View shows no popup of three items (" << name << ".png): "
                                  << testkit::dropped_menu(open, closed).rows.size() << " rows";
        if (dropped_down) {
            const auto& row = dropped.rows[static_cast<std::size_t>(choose)];
            testkit::click(top, x + 10, y + 8 + (row.first + row.second) / 2);
        } else {
            testkit::tap_key("Escape");
        }
        return dropped;
    };
    // the text of the sky without an observer: grey words about the middle of the view
    const auto says_how_to_name_an_observer = [](const Image& image) {
        int grey = 0;
        for (int y = image.height / 2 - 24; y < image.height / 2 + 12; ++y)
            for (int x = 0; x < image.width; ++x) {
                const testkit::Pixel p = image.at(x, y);
                grey += p.r > 150 && p.r == p.g && p.g == p.b;
            }
        return grey > 200;
    };
    EXPECT_EQ(view_popup(2, "wine-view-menu-globe").marked, 0) << "the globe's item is not the one marked";
    Image sky;
    EXPECT_TRUE(testkit::wait_until([&] {
        sky = settled_frame(view);
        return says_how_to_name_an_observer(sky) && !shows_the_earth(sky);
    })) << "Sky does not show the sky's words (wine-sky.png)";
    save(sky, "wine-sky");
    EXPECT_EQ(view_popup(0, "wine-view-menu-sky").marked, 2) << "the sky's item is not the one marked";
    EXPECT_TRUE(testkit::wait_until([&] { return shows_the_earth(settled_frame(view)); })) << "Globe brings no Earth back";

    // File: a TLE file typed into Wine's chooser, and the message box naming the bad set.
    ASSERT_TRUE(wine_menu_item(top, view, 0, x, y)) << "no \"File\" in the menu bar";
    testkit::click(top, x, y);
    const XWindow chooser = testkit::find_window("Open");
    ASSERT_NE(chooser, 0u) << "File opened no chooser";
    ASSERT_TRUE(testkit::wait_until([&] { return wine_chooser_lists_files(chooser); })) << "the chooser lists no files";
    save(shot(chooser), "wine-chooser");
    testkit::move_pointer_in(chooser, 40, 40);
    testkit::type_text("stations.tle");
    testkit::tap_key("Return");
    const XWindow box = testkit::find_window(orbit_file_error_caption);
    ASSERT_NE(box, 0u) << "no message box about the bad set";
    Image box_image;
    ASSERT_TRUE(wait_for_message_box(box, box_image)) << "the message box or its text is not drawn";
    Geometry box_place, view_place;
    ASSERT_TRUE(testkit::window_geometry(box, box_place) && testkit::window_geometry(view, view_place));
    save(box_image, "wine-message-box");
    testkit::key_in(box, "Return");
    ASSERT_TRUE(testkit::wait_until([] { return !testkit::window_shown(orbit_file_error_caption); }));
    // Many frames have been drawn since the dialog closed: at speed 0 the clock has not moved.
    // Every frame is the same now; one drawn after the box went shows the scene where the box
    // was (the TLE file opens on the Earth and the low orbits, which the box lay over), where the
    // screen first shows the box, or a blank.
    Image windows_frame;
    const bool stopped = testkit::wait_until([&] {
        windows_frame = settled_frame(view);
        return gone_from(windows_frame, view_place, box_image, box_place) &&
               read_clock_label(windows_frame) == stopped_clock_label;
    });
    save(windows_frame, "windows-frame");
    save(shot(top), "wine-tle-file");
    EXPECT_TRUE(stopped) << "the clock reads " << read_clock_label(windows_frame) << " (windows-frame.png)";
    EXPECT_NE(windows_frame.rgb, first.rgb) << "the file did not replace the scene";

    Geometry client;
    ASSERT_TRUE(testkit::window_geometry(view, client));
    ASSERT_TRUE(testkit::request_close(top));
    EXPECT_EQ(wine->wait_for_exit(30), 0) << "closing the window did not end the viewer with 0";
    // Wine keeps the keyboard's focus on windows of its own even after the program has ended.
    end_wine();
    testkit::focus_follows_pointer();

    // ---- the Linux build: the same steps, then the same client size ----
    const auto linux_viewer = start(VARNOLT_PROGRAM, {}, "linux-viewer");
    XWindow linux_top = 0, linux_view = 0;
    ASSERT_TRUE(find_viewer(linux_top, linux_view));
    click_main_menu(linux_top, command_edit_elements);
    const XWindow linux_dialog = testkit::find_window("OrbitElements");
    ASSERT_NE(linux_dialog, 0u);
    for (const TypedField& field : stopped_clock_fields) retype_elements_dialog_field(linux_dialog, field.id, field.text);
    click_elements_dialog_control(linux_dialog, id_ok);
    testkit::key_in(linux_dialog, "Escape");
    ASSERT_TRUE(testkit::wait_until([] { return !testkit::window_shown("OrbitElements"); }));
    click_main_menu(linux_top, command_open_file);
    const XWindow linux_chooser = testkit::find_window("Open");
    ASSERT_NE(linux_chooser, 0u);
    const bool typed = type_name_into_chooser(linux_chooser, "stations.tle");
    if (!typed) save(shot(linux_chooser), "linux-chooser");
    ASSERT_TRUE(typed) << "the desktop's chooser took no name (linux-chooser.png)";
    const XWindow linux_box = testkit::find_window(orbit_file_error_caption);
    ASSERT_NE(linux_box, 0u);
    testkit::key_in(linux_box, "Return");
    ASSERT_TRUE(testkit::wait_until([] { return !testkit::window_shown(orbit_file_error_caption); }));

    Geometry frame, linux_client;
    ASSERT_TRUE(testkit::window_geometry(linux_top, frame) && testkit::window_geometry(linux_view, linux_client));
    testkit::resize_window(linux_top, client.width, client.height + frame.height - linux_client.height);
    ASSERT_TRUE(testkit::wait_until([&] {
        return testkit::window_geometry(linux_view, linux_client) && linux_client.width == client.width &&
               linux_client.height == client.height;
    })) << "the Linux window did not take the size of the Windows one's client area";

    // Both frames are Mesa's llvmpipe drawing the same calls: every body, name, trail and glyph
    // lands on the same pixels. Their shades differ, and why is known: the Linux platform layer
    // sends the first WM_SIZE while the window is created, Windows when it is first shown, so
    // when init_gl_state sets the lights the look-at view of set_projection is in force on
    // Linux and the identity on Windows. Light 0 then comes from the top of the screen on Linux
    // and from the viewer on Windows.
    const auto drawn_at = [](const Image& image, std::size_t i) {
        return image.rgb[i] != 0 || image.rgb[i + 1] != 0 || image.rgb[i + 2] != 0;
    };
    Image linux_frame;
    Image apart_image;  // white where only one of the frames has drawn
    int drawn = 0, shaded = 0, apart = 0;
    testkit::wait_until([&] {
        linux_frame = settled_frame(linux_view);
        if (linux_frame.rgb.size() != windows_frame.rgb.size()) return false;
        apart_image = linux_frame;
        drawn = shaded = apart = 0;
        for (std::size_t i = 0; i < linux_frame.rgb.size(); i += 3) {
            const bool here = drawn_at(linux_frame, i);
            const bool there = drawn_at(windows_frame, i);
            drawn += here;
            apart += here != there;
            shaded += here && there && !std::equal(&linux_frame.rgb[i], &linux_frame.rgb[i + 3], &windows_frame.rgb[i]);
            apart_image.rgb[i] = apart_image.rgb[i + 1] = apart_image.rgb[i + 2] = here != there ? 255 : 0;
        }
        return apart == 0;
    });
    save(linux_frame, "linux-frame");
    if (apart != 0) save(apart_image, "frames-apart");
    EXPECT_EQ(apart, 0) << "pixels drawn in one build's frame and not in the other's (frames-apart.png)";
    EXPECT_GT(drawn, 5000) << "the frames show next to nothing";
    std::printf("Both builds' frames (%d x %d): the same %d pixels drawn, %d of them in another shade "
                "(the lights' frame)\n", linux_frame.width, linux_frame.height, drawn, shaded);
    testkit::request_close(linux_top);
    EXPECT_EQ(linux_viewer->wait_for_exit(30), 0);
}

TEST_F(WindowsBuild, TheNotesOfAFileNameTheFileNotItsFolder)
{
    // A Windows path separates its folders with backslashes.
    const auto wine = start(viewer, {windows_path(folder / "stations.tle")}, "notes");
    XWindow top = 0, view = 0;
    ASSERT_TRUE(find_viewer(top, view)) << output("notes", ".err");
    const std::string said = output("notes", ".err");
    EXPECT_NE(said.find("varnolt: stations.tle: BROKEN: bad checksum on line 1; skipped\n"), std::string::npos) << said;
    for (std::size_t at = 0; at < said.size(); at = said.find('\n', at) + 1)
        EXPECT_EQ(said.compare(at, 23, "varnolt: stations.tle: "), 0) << said;
    save(shot(top), "wine-tle-file-from-the-command-line");
    testkit::request_close(top);
    EXPECT_EQ(wine->wait_for_exit(30), 0);
}

// rows of a window's image from top to bottom, within a rectangle, that hold dark text, taken
// together where they touch: the lines a list box shows
int text_lines(const Image& image, int left, int top, int right, int bottom)
{
    int lines = 0;
    int run = 0;
    for (int y = std::max(0, top); y < std::min(image.height, bottom); ++y) {
        bool dark = false;
        for (int x = std::max(0, left); x < std::min(image.width, right) && !dark; ++x) {
            const testkit::Pixel p = image.at(x, y);
            dark = p.r + p.g + p.b < 200;
        }
        run = dark ? run + 1 : 0;
        if (run == 3) ++lines;  // a line of text is more than a rule or two
    }
    return lines;
}

TEST_F(WindowsBuild, PIsThePassesListBoxAndSettingsAreKeptInTheApplicationDataFolder)
{
    // the element sets' day, over Amsterdam: the selected XM-3 never rises there; All lists
    // the others'
    const auto wine = start(viewer, {"--observer", "52.37,4.9", "--start", "2006-06-26T00:00:00Z", "stations.tle"},
                            "passes");
    XWindow top = 0, view = 0;
    ASSERT_TRUE(find_viewer(top, view)) << output("passes", ".err");

    // P opens the Passes window, its list box filled from the workers' search
    testkit::key_in(view, "p");
    const XWindow passes = testkit::find_window("Passes");
    ASSERT_NE(passes, 0u) << "P opened no Passes window";
    DialogUnits units;
    Image image;
    const DialogTemplate& list_template = pass_list_template;
    const DialogControl* list = nullptr;
    for (int i = 0; i < list_template.control_count; ++i)
        if (list_template.controls[i].id == id_passes_list) list = &list_template.controls[i];
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(testkit::wait_until([&] {
        image = settled_frame(passes);
        return measure_dialog_units(image, units, list_template) && labels_drawn(image, units, list_template);
    })) << "the window does not show the template's fields and labels where it places them";
    click_wine_dialog_control(passes, units, id_passes_all, list_template);
    const bool listed = testkit::wait_until([&] {
        image = settled_frame(passes);
        return text_lines(image, units.x(list->x) + 2, units.y(list->y) + 2, units.x(list->x + list->width) - 20,
                          units.y(list->y + list->height) - 2) >= 4;
    });
    save(image, "wine-passes");
    ASSERT_TRUE(listed) << "the list box shows no passes where the template places it (wine-passes.png)";
    testkit::key_in(passes, "Escape");
    ASSERT_TRUE(testkit::wait_until([] { return !testkit::window_shown("Passes"); }));

    // Settings...: the menu's last item; a frequency saved there
    int x = 0, y = 0;
    save(shot(top), "wine-menu-bar");
    ASSERT_TRUE(wine_menu_item(top, view, -1, x, y)) << "no \"Settings...\" in the menu bar";
    testkit::click(top, x, y);
    const XWindow settings = testkit::find_window("Settings");
    ASSERT_NE(settings, 0u) << "Settings... opened no dialog";
    const bool drawn = testkit::wait_until([&] {
        image = settled_frame(settings);
        return measure_dialog_units(image, units, settings_template) &&
               labels_drawn(image, units, settings_template, id_settings_status);
    });
    save(image, "wine-settings");
    ASSERT_TRUE(drawn) << "the dialog does not show the template's fields and labels where it places them";
    retype_wine_field(settings, units, id_settings_frequency, "437.8", settings_template);
    click_wine_dialog_control(settings, units, IDOK, settings_template);
    ASSERT_TRUE(testkit::wait_until([] { return !testkit::window_shown("Settings"); })) << "OK left the dialog open";
    const std::vector<fs::path> folders = wine_settings_folders();
    const auto saved = [&folders] {
        for (const fs::path& folder : folders)
            if (read_text_file((folder / "settings.ini").string()).find("frequency_mhz = 437.8") != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(testkit::wait_until(saved)) << "no settings.ini with the frequency in %APPDATA%\\varnolt\\";
    testkit::request_close(top);
    EXPECT_EQ(wine->wait_for_exit(30), 0);
}

TEST_F(WindowsBuild, TheEphemerisToolPrintsWhatTheLinuxOnePrints)
{
    // The same file under a name that is not ASCII: the tool opens it only with UTF-8 as its
    // code page. A folder is refused as it is on Linux, for the reason Linux gives.
    write(folder / "軌道.txt", read_text_file(std::string(VARNOLT_SOURCE_DIR) + "/scenes/default.txt"));
    fs::create_directory(folder / "a folder");
    const struct {
        std::vector<std::string> arguments;
        int status;  // the tool's exit value
    } requests[] = {
        {{"default.txt", "--from", "2026-12-20T12:00:00Z", "--step", "600", "--count", "50"}, 0},
        {{"軌道.txt", "--at", "2026-12-20T12:00:00.25Z"}, 0},
        {{"stations.tle", "--since-epoch", "0", "--step", "3600", "--count", "48"}, 0},
        {{"a folder", "--at", "2026-12-20T12:00:00Z"}, 1},
    };
    for (const auto& request : requests) {
        const std::string& file = request.arguments[0];
        auto linux_tool = start(EPHEMERIS_PROGRAM, request.arguments, "linux-ephemeris");
        ASSERT_EQ(linux_tool->wait_for_exit(60), request.status) << file;
        auto windows = start(ephemeris, request.arguments, "windows-ephemeris");
        EXPECT_EQ(windows->wait_for_exit(60), request.status) << file;
        EXPECT_EQ(output("windows-ephemeris"), output("linux-ephemeris")) << file;
        EXPECT_EQ(output("windows-ephemeris", ".err"), output("linux-ephemeris", ".err")) << file;
        // rows of positions, or the reason for the refusal
        EXPECT_GT(output("linux-ephemeris").size() + output("linux-ephemeris", ".err").size(), 50u) << file;
    }
}

// The Windows build's downloads, through WinHTTP, against a server of the Linux side's on
// 127.0.0.1: a good fetch into %LOCALAPPDATA%\\varnolt, the young copy used unasked, a 304 that
// keeps it, a changed file that replaces it, and a body cut off halfway or an answer that never
// comes, which leave the last good copy.
TEST_F(WindowsBuild, TheWindowsBuildFetchesIntoItsCache)
{
    const TempDir root;
    TestHttpServer server(root.path());
    ASSERT_TRUE(server.started()) << server.complaint();
    const std::string sets = read_text_file(std::string(VARNOLT_SOURCE_DIR) + "/tests/fixtures/forty.tle");
    ASSERT_FALSE(sets.empty());
    const std::string newer = std::string(stations_tle);
    server.put("forty.tle", sets);
    const std::string url = server.url("/file/forty.tle");
    const std::string fetch_once = (windows_build() / "tests" / "wine" / "fetch_once.exe").string();

    // what one run of the program said, "key value" a line, and its exit value
    struct Run {
        int status = -1;
        std::map<std::string, std::string> said;
    };
    const auto fetch = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), url);
        Run run;
        run.status = start(fetch_once, arguments, "fetch")->wait_for_exit(120);
        std::istringstream lines(output("fetch"));
        for (std::string line; std::getline(lines, line);) {
            const std::size_t space = line.find(' ');
            if (space != std::string::npos) run.said[line.substr(0, space)] = line.substr(space + 1);
        }
        return run;
    };

    const Run first = fetch({});
    ASSERT_EQ(first.status, 0) << output("fetch") << output("fetch", ".err");
    EXPECT_EQ(first.said.at("downloaded"), "yes");
    EXPECT_NE(first.said.at("path").find("\\AppData\\Local\\varnolt\\"), std::string::npos) << first.said.at("path");
    const fs::path copy = host_path(first.said.at("path"));
    EXPECT_EQ(read_text_file(copy.string()), sets) << copy;

    // The tool itself reads a URL as it reads the file (its copy is young: no new request).
    write(folder / "forty.tle", sets);
    auto linux_tool = start(EPHEMERIS_PROGRAM, {"forty.tle", "--at", "2026-12-20T12:00:00Z"}, "linux-ephemeris");
    ASSERT_EQ(linux_tool->wait_for_exit(60), 0);
    auto windows_tool = start(ephemeris, {url, "--at", "2026-12-20T12:00:00Z"}, "windows-ephemeris");
    EXPECT_EQ(windows_tool->wait_for_exit(60), 0) << output("windows-ephemeris", ".err");
    EXPECT_EQ(output("windows-ephemeris"), output("linux-ephemeris"));
    EXPECT_GT(output("linux-ephemeris").size(), 1000u);

    const Run young = fetch({});
    EXPECT_EQ(young.status, 0);
    EXPECT_EQ(young.said.at("asked"), "no");
    EXPECT_EQ(server.requests("forty.tle").size(), 1u);

    const Run confirmed = fetch({"--refresh"});
    EXPECT_EQ(confirmed.status, 0) << output("fetch");
    EXPECT_EQ(confirmed.said.at("downloaded"), "no");
    const std::vector<std::string> asked = server.requests("forty.tle");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[1].find("inm=\""), std::string::npos) << "not asked conditionally: " << asked[1];

    server.put("forty.tle", newer);
    const Run changed = fetch({"--refresh"});
    EXPECT_EQ(changed.status, 0) << output("fetch");
    EXPECT_EQ(changed.said.at("downloaded"), "yes");
    EXPECT_EQ(read_text_file(copy.string()), newer) << "the new body did not replace the copy";

    const struct {
        const char* behaviour;
        const char* said;
    } failures[] = {
        {"half", "the connection closed after"},
        {"silent", "timed out after 2 s"},
    };
    for (const auto& failure : failures) {
        server.put("forty.tle", sets, failure.behaviour);
        Run stale = fetch({"--refresh", "--seconds", "2"});
        EXPECT_EQ(stale.status, 1) << failure.behaviour << ": " << output("fetch");
        EXPECT_TRUE(stale.said["line"].starts_with(url + ": " + failure.said)) << stale.said["line"];
        EXPECT_NE(stale.said["line"].find("; using the copy of "), std::string::npos) << stale.said["line"];
        EXPECT_EQ(read_text_file(copy.string()), newer) << failure.behaviour << " changed the copy";
    }
    // the files of this URL in the cache (another run's in the same prefix had another port)
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(copy.parent_path()))
        if (entry.path().filename().string().starts_with(copy.stem().string())) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left.size(), 2u) << "files beyond the copy and its note";
}

// The Windows viewer on a URL: the scene from the web, and an Update that the server answers
// with an error, which leaves the scene and says why in orange at the foot of the window.
TEST_F(WindowsBuild, TheWindowsViewerUpdatesItsSceneFromTheWeb)
{
    const TempDir root;
    TestHttpServer server(root.path());
    ASSERT_TRUE(server.started()) << server.complaint();
    server.put("stations.tle", stations_tle);
    const auto wine = start(viewer, {server.url("/file/stations.tle")}, "web-viewer");
    XWindow top = 0, view = 0;
    ASSERT_TRUE(find_viewer(top, view)) << output("web-viewer", ".err");
    const Image before = settled_frame(view);

    server.behave("stations.tle", "status 503");
    int x = 0, y = 0;
    // before "Passes..." and "Settings..."
    ASSERT_TRUE(wine_menu_item(top, view, -3, x, y)) << "no \"Update\" in the menu bar";
    testkit::click(top, x, y);
    const auto orange_line = [](const Image& image) { return problem_line_pixels(image) > 200; };
    Image after;
    const bool said = testkit::wait_until([&] { return orange_line(after = shot(view)); });
    save(shot(top), "wine-failed-update");
    EXPECT_TRUE(said) << "no line at the foot of the window (wine-failed-update.png)";
    EXPECT_FALSE(orange_line(before));
    ASSERT_EQ(server.requests("stations.tle").size(), 2u) << "Update did not ask the server";
    EXPECT_NE(server.requests("stations.tle")[1].find("inm=\""), std::string::npos);
    testkit::request_close(top);
    EXPECT_EQ(wine->wait_for_exit(30), 0);
    EXPECT_NE(output("web-viewer", ".err").find(": HTTP 503 Service Unavailable; using the copy of "), std::string::npos)
        << output("web-viewer", ".err");
}

TEST_F(WindowsBuild, TheEphemerisToolReadsEveryEncodingOfTheMessageAsTheLinuxOneDoes)
{
    // The XML goes through XmlLite here and through expat on Linux, the JSON through the same
    // library on both: the rows must not tell them apart.
    const std::string fixtures = std::string(VARNOLT_SOURCE_DIR) + "/tests/fixtures/omm/";
    for (const char* name : {"sets.xml", "sets.json", "sets-strings.json", "sets.csv", "sets.kvn"})
        write(folder / name, read_text_file(fixtures + name));
    // cut short inside the third set, and one with a document type declaration, which is refused
    const std::string xml = read_text_file(fixtures + "sets.xml");
    write(folder / "cut.xml", xml.substr(0, xml.find("INTELSAT")));
    write(folder / "doctype.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE ndm [<!ENTITY e \"x\">]>\n<ndm>&e;</ndm>\n");
    const struct {
        const char* file;
        std::size_t rows;       // beside the header
        const char* said;       // on standard error, where the two systems' readers word it alike
    } requests[] = {
        {"sets.xml", 4 * 3, ""},       {"sets.json", 4 * 3, ""}, {"sets-strings.json", 4 * 3, ""},
        {"sets.csv", 4 * 3, ""},       {"sets.kvn", 4 * 3, ""},
        {"cut.xml", 2 * 3, "the document ends inside an element; the rest of the file is not read"},
        {"doctype.xml", 0, "a document type declaration, which element sets need not and which is not read"},
    };
    std::string first_rows;
    for (const auto& request : requests) {
        const std::vector<std::string> arguments = {request.file, "--since-epoch", "0", "--step", "3600", "--count", "3"};
        auto linux_tool = start(EPHEMERIS_PROGRAM, arguments, "linux-ephemeris");
        ASSERT_EQ(linux_tool->wait_for_exit(60), 0) << request.file;
        auto windows = start(ephemeris, arguments, "windows-ephemeris");
        EXPECT_EQ(windows->wait_for_exit(60), 0) << request.file;
        const std::string rows = output("windows-ephemeris");
        EXPECT_EQ(rows, output("linux-ephemeris")) << request.file;
        EXPECT_EQ(static_cast<std::size_t>(std::count(rows.begin(), rows.end(), '\n')), request.rows + 1) << request.file;
        const std::string said = output("windows-ephemeris", ".err");
        if (*request.said == '\0') {
            EXPECT_EQ(said, output("linux-ephemeris", ".err")) << request.file;
        } else {
            EXPECT_NE(said.find(request.said), std::string::npos) << request.file << ": " << said;
            EXPECT_NE(output("linux-ephemeris", ".err").find(request.said), std::string::npos) << request.file;
        }
        // every encoding gives the same rows
        if (request.rows == 4 * 3 && first_rows.empty()) first_rows = rows;
        if (request.rows == 4 * 3) EXPECT_EQ(rows, first_rows) << request.file;
    }
}

}  // namespace
