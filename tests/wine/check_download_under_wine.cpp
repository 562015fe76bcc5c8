// SPDX-License-Identifier: MIT
// The Windows download under Wine, as a user takes it: the zip's folder run where it was
// unpacked, with the Earth's pictures beside the program and without them; a start from the
// desktop, where the program has no standard streams and shows what it has to say itself; and
// the installer, run silently, the viewer started from its Start-menu entry, and the
// uninstaller, after which nothing of it is left.
//
// ./run.sh windows names the Windows build's folder in VARNOLT_WINDOWS_BUILD (the download lies
// there) and a Wine prefix made for these checks alone in VARNOLT_DOWNLOAD_PREFIX. Its Z: drive,
// which reaches the whole of this machine (the Debian pictures included), is taken away, so
// that the programs see what a Windows machine has: only what the download brought.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/kit/testkit.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/wine/wine_views.h"

namespace {

using namespace wine_check;

// the files of the download's folder
const std::set<std::string> download_files = {
    "varnolt.exe",     "varnolt-ephemeris.exe", "default.txt",          "README.txt",      "LICENSE.txt",
    "images/earth.jpg", "images/night.jpg",     "images/COPYRIGHT.txt", "images/GPL-2.txt",
};

// The Earth without its pictures is the plain sphere of its file's colour (0.2, 0.4, 1), lit:
// a bright blue all over the middle of its disc, where the map shows land, dark seas and the
// night's lights.
bool plain_sphere_drawn(const Image& view)
{
    constexpr int half = 40;  // pixels about the centre, inside the Earth's disc
    int plain = 0;
    for (int y = view.height / 2 - half; y < view.height / 2 + half; ++y)
        for (int x = view.width / 2 - half; x < view.width / 2 + half; ++x) {
            const testkit::Pixel p = view.at(x, y);
            plain += p.b > 150 && p.b > p.r + 40;
        }
    return plain * 2 > (2 * half) * (2 * half);
}

// the Earth drawn with its map, within the time-out
bool earth_map_shown(XWindow view)
{
    return testkit::wait_until([&] {
        const Image frame = shot(view);
        return shows_the_earth(frame) && !plain_sphere_drawn(frame);
    });
}

// The notes' light orange, at the bottom right of the client area.
int note_pixels(const Image& view)
{
    int count = 0;
    for (int y = view.height * 3 / 4; y < view.height; ++y)
        for (int x = view.width / 3; x < view.width; ++x) {
            const testkit::Pixel p = view.at(x, y);
            count += p.r > 200 && p.g > 170 && p.g < 235 && p.b > 70 && p.b < 160;
        }
    return count;
}

// every file under a folder, by its path from there
std::set<std::string> files_under(const fs::path& folder)
{
    std::set<std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        if (it->is_regular_file() || it->is_symlink()) files.insert(fs::relative(it->path(), folder).generic_string());
    return files;
}

class WindowsDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* named = std::getenv("VARNOLT_DOWNLOAD_PREFIX");
        if (windows_build().empty() || !named || !*named)
            GTEST_SKIP() << "VARNOLT_WINDOWS_BUILD or VARNOLT_DOWNLOAD_PREFIX names nothing";
        ASSERT_TRUE(testkit::display_available()) << "no X display";
        prefix = named;
        for (const auto& entry : fs::directory_iterator(windows_build())) {
            const std::string file = entry.path().filename().string();
            if (file.starts_with("varnolt-") && file.ends_with(".zip")) name = file.substr(0, file.size() - 4);
        }
        ASSERT_FALSE(name.empty()) << "no download in " << windows_build();
        zip = windows_build() / (name + ".zip");
        setup = windows_build() / (name + "-setup.exe");
        ASSERT_TRUE(fs::exists(setup)) << setup;
        arch = name.substr(name.rfind('-') + 1);

        // What a Windows machine has: no drive but C:, which lies in the prefix.
        std::error_code gone;
        fs::remove(prefix / "dosdevices" / "z:", gone);
        for (const auto& entry : fs::directory_iterator(prefix / "dosdevices")) {
            const std::string drive = entry.path().filename().string();
            if (drive.size() != 2 || drive[1] != ':') continue;  // devices: com1, lpt1
            const fs::path target = fs::weakly_canonical(entry.path());
            EXPECT_TRUE(target.string().starts_with(fs::weakly_canonical(prefix).string()))
                << drive << " leads out of the prefix, to " << target;
        }
        drive_c = prefix / "drive_c";
        // the checks' own folder on C:, gone at the end
        work = drive_c / "users" / "Public" / ("varnolt-check-" + arch);
        fs::remove_all(work, gone);
        fs::create_directories(work);
    }

    void TearDown() override
    {
        if (prefix.empty()) return;
        end_wine();
        std::error_code gone;
        fs::remove_all(work, gone);
    }

    // waits for every program of the prefix to end by itself
    void wait_for_wine()
    {
        ChildProcess("env", {"WINEPREFIX=" + prefix.string(), "wineserver", "-w"}, ".").wait_for_exit(120);
    }

    void end_wine()
    {
        ChildProcess("env", {"WINEPREFIX=" + prefix.string(), "wineserver", "-k"}, ".").wait_for_exit(30);
        ChildProcess("env", {"WINEPREFIX=" + prefix.string(), "wineserver", "-w"}, ".").wait_for_exit(30);
    }

    // a program of the prefix run by wine, in folder (a folder on C:, so that Wine knows it as
    // the current folder), its output kept under the run's name
    std::unique_ptr<ChildProcess> wine(std::vector<std::string> arguments, const fs::path& folder,
                                       const std::string& run)
    {
        arguments.insert(arguments.begin(), {"WINEPREFIX=" + prefix.string(), "wine"});
        auto child = std::make_unique<ChildProcess>("env", arguments, folder.string(), output_path(run, ".out"),
                                                    output_path(run, ".err"));
        EXPECT_TRUE(child->started());
        return child;
    }

    std::string output_path(const std::string& run, const char* stream) const
    {
        return (logs.path() / (run + stream)).string();
    }
    std::string output(const std::string& run, const char* stream = ".err") const
    {
        return without_carriage_returns(read_text_file(output_path(run, stream)));
    }

    // a path on C: as Windows writes it
    std::string windows_path_of(const fs::path& path) const
    {
        std::string text = "C:\\" + fs::relative(path, drive_c).string();
        std::replace(text.begin(), text.end(), '/', '\\');
        return text;
    }

    // the viewer's main window and its client area, once its clock is readable
    bool find_viewer(XWindow& top, XWindow& view)
    {
        return testkit::wait_until([&] {
            top = testkit::find_window("OpenGL Varnolt", 1);
            view = top ? client_view(top) : 0;
            return view && reads_as_a_clock(read_clock_label(shot(view)));
        });
    }

    // closes the viewer's window, and the exit value it then ends with
    int close_viewer(XWindow top, ChildProcess& child)
    {
        EXPECT_TRUE(testkit::request_close(top));
        return child.wait_for_exit(60);
    }

    fs::path prefix;
    fs::path drive_c;
    fs::path work;
    std::string name;  // varnolt-VERSION-windows-ARCH
    std::string arch;
    fs::path zip;
    fs::path setup;
    TempDir logs;
};

TEST_F(WindowsDownload, TheZipsFolderRunsWhereItWasUnpackedWithThePicturesBesideItAndWithoutThem)
{
    ASSERT_EQ(ChildProcess("cmake", {"-E", "tar", "xf", zip.string()}, work.string()).wait_for_exit(60), 0);
    const fs::path folder = work / name;
    EXPECT_EQ(files_under(folder), download_files);
    // stripped: no debugging sections are left in the programs
    for (const char* program : {"varnolt.exe", "varnolt-ephemeris.exe"})
        EXPECT_EQ(read_text_file((folder / program).string()).find(".debug_info"), std::string::npos) << program;

    const auto viewer = wine({windows_path_of(folder / "varnolt.exe")}, folder, "with-pictures");
    XWindow top = 0, view = 0;
    ASSERT_TRUE(find_viewer(top, view)) << output("with-pictures");
    EXPECT_TRUE(earth_map_shown(view)) << "the Earth is not drawn with its map";
    save(shot(top), "download-with-pictures");
    EXPECT_EQ(close_viewer(top, *viewer), 0);
    EXPECT_EQ(output("with-pictures"), "") << "the scene and the pictures beside the program say nothing";
    end_wine();

    fs::rename(folder / "images", folder / "images-away");
    const auto bare = wine({windows_path_of(folder / "varnolt.exe")}, folder, "without-pictures");
    ASSERT_TRUE(find_viewer(top, view)) << output("without-pictures");
    const Image frame = settled_frame(view);
    save(shot(top), "download-without-pictures");
    EXPECT_TRUE(shows_the_earth(frame));
    EXPECT_TRUE(plain_sphere_drawn(frame)) << "a map was found where none is";
    EXPECT_EQ(close_viewer(top, *bare), 0);
    EXPECT_EQ(output("without-pictures"), "varnolt: cannot read the Earth's picture " +
                                              windows_path_of(folder / "images" / "earth.jpg") +
                                              ": No such file or directory; the Earth is drawn as a plain sphere\n");
}

TEST_F(WindowsDownload, StartedFromTheDesktopItShowsWhatItHasToSayItself)
{
    // Started as the desktop starts it: no standard streams. A program alone in its folder has
    // no scene and no pictures: a message box at start, then the notes in the window.
    const fs::path lonely = work / "lonely";
    fs::create_directories(lonely);
    ASSERT_EQ(ChildProcess("cmake", {"-E", "tar", "xf", zip.string(), "--", name + "/varnolt.exe"}, lonely.string())
                  .wait_for_exit(60),
              0);
    const std::string program = windows_path_of(lonely / name / "varnolt.exe");
    const auto viewer = wine({"start", "/wait", program}, lonely, "desktop-start");

    const XWindow box = testkit::find_window("OpenGL Varnolt", 60);
    ASSERT_NE(box, 0u) << "no message box at the start without a scene";
    Image box_image;
    ASSERT_TRUE(wait_for_message_box(box, box_image)) << "the message box or its text is not drawn";
    save(box_image, "start-without-a-scene");
    Geometry place;
    ASSERT_TRUE(testkit::window_geometry(box, place));
    EXPECT_LT(place.width, 800) << "that is no message box";
    testkit::key_in(box, "Return");

    XWindow top = 0, view = 0;
    ASSERT_TRUE(find_viewer(top, view)) << "the viewer did not go on to its empty scene";
    Image frame;
    EXPECT_TRUE(testkit::wait_until([&] {
        frame = shot(view);
        return note_pixels(frame) > 100;
    })) << "no notes in the window";
    save(shot(top), "notes-in-the-window");
    testkit::click(view, frame.width / 2, frame.height / 2);
    EXPECT_TRUE(testkit::wait_until([&] { return note_pixels(shot(view)) == 0; })) << "a click left the notes";
    EXPECT_EQ(close_viewer(top, *viewer), 0);
    EXPECT_EQ(output("desktop-start"), "") << "start /wait gave the program a standard error";
    end_wine();

    // --help, with no console to print it on
    const auto help = wine({"start", "/wait", program, "--help"}, lonely, "desktop-help");
    const XWindow help_box = testkit::find_window("OpenGL Varnolt", 60);
    ASSERT_NE(help_box, 0u) << "--help showed no box";
    const bool help_drawn = wait_for_message_box(help_box, box_image);
    save(box_image, "help-without-a-console");
    ASSERT_TRUE(help_drawn) << "the box of --help or its text is not drawn";
    save(box_image, "help-without-a-console");
    testkit::key_in(help_box, "Return");
    EXPECT_EQ(help->wait_for_exit(60), 0);
}

TEST_F(WindowsDownload, TheInstallerPutsItInProgramFilesAndTheMenuAndTheUninstallerLeavesNothing)
{
    // A user's own settings, which neither may touch.
    fs::path user_folder;
    for (const auto& entry : fs::directory_iterator(drive_c / "users"))
        if (entry.is_directory() && entry.path().filename() != "Public") user_folder = entry.path();
    ASSERT_FALSE(user_folder.empty());
    const fs::path settings = user_folder / "AppData" / "Roaming" / "varnolt" / "settings.txt";
    fs::create_directories(settings.parent_path());
    std::ofstream(settings) << "kept\n";
    fs::copy_file(setup, work / setup.filename());
    const std::set<std::string> before = files_under(drive_c);

    const auto installer = wine({windows_path_of(work / setup.filename()), "/S"}, work, "install");
    ASSERT_EQ(installer->wait_for_exit(120), 0) << output("install");
    const fs::path installed = drive_c / (arch == "x86_64" ? "Program Files" : "Program Files (x86)") / "OpenGL Varnolt";
    std::set<std::string> expected = download_files;
    expected.insert("uninstall.exe");
    EXPECT_EQ(files_under(installed), expected);
    const fs::path shortcut = drive_c / "ProgramData/Microsoft/Windows/Start Menu/Programs/OpenGL Varnolt.lnk";
    EXPECT_TRUE(fs::exists(shortcut)) << "no entry in the Start menu";
    // in the registry's view of the installer's word size
    const std::string key = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\OpenGL Varnolt";
    const std::string view_of_the_registry = arch == "x86_64" ? "/reg:64" : "/reg:32";
    const auto listed = wine({"reg", "query", key, "/v", "DisplayVersion", view_of_the_registry}, work, "listed");
    EXPECT_EQ(listed->wait_for_exit(60), 0) << "not among the installed programs";
    EXPECT_NE(output("listed", ".out").find(name.substr(8, name.find("-windows") - 8)), std::string::npos)
        << output("listed", ".out");

    // from the Start menu's entry, with the pictures it brought and nothing of this machine's
    const auto viewer = wine({"start", "/wait", windows_path_of(shortcut)}, work, "from-the-menu");
    XWindow top = 0, view = 0;
    ASSERT_TRUE(find_viewer(top, view)) << "the Start menu's entry opened no viewer";
    EXPECT_TRUE(earth_map_shown(view)) << "the installed viewer does not draw the Earth with its map";
    save(settled_frame(top), "installed-viewer-from-the-menu");
    EXPECT_EQ(note_pixels(settled_frame(view)), 0) << "the installed viewer has notes about its own files";
    EXPECT_EQ(close_viewer(top, *viewer), 0);
    end_wine();

    const auto uninstaller = wine({windows_path_of(installed / "uninstall.exe"), "/S"}, work, "uninstall");
    EXPECT_EQ(uninstaller->wait_for_exit(120), 0) << output("uninstall");
    wait_for_wine();  // the uninstaller runs on as a copy of itself
    // Windows' next start removes that copy, as the uninstaller asked
    const auto restart = wine({"wineboot", "-r"}, work, "restart");
    EXPECT_EQ(restart->wait_for_exit(120), 0);
    wait_for_wine();

    const std::set<std::string> after = files_under(drive_c);
    std::vector<std::string> left, lost;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(left));
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(lost));
    EXPECT_TRUE(left.empty()) << "left behind: " << ::testing::PrintToString(left);
    EXPECT_TRUE(lost.empty()) << "taken away: " << ::testing::PrintToString(lost);
    EXPECT_FALSE(fs::exists(installed)) << installed;
    EXPECT_EQ(read_text_file(settings.string()), "kept\n");
    const auto unlisted = wine({"reg", "query", key, view_of_the_registry}, work, "unlisted");
    EXPECT_NE(unlisted->wait_for_exit(60), 0) << "still among the installed programs";
}

}  // namespace
