// SPDX-License-Identifier: MIT
// The open-file chooser and message boxes against a real X server, driven by a second
// thread with real input while GetOpenFileNameA or MessageBoxA waits on this one.
#include "platform/platform.h"
#include "tests/kit/testkit.h"
#include "tests/support/chooser_input.h"
#include "tests/support/temp_dir.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr char chooser_title[] = "OPENFILENAME";
// the program's filter list: two pairs, then an empty string
constexpr char orbit_filters[] = "Orbit File (*.TXT)\0*.TXT\0All Files (*.*)\0*.*\0";

// The program's request: its filters, flags and title, the initial folder given.
struct OpenRequest {
    char file[256] = "";
    OPENFILENAMEA record{};
    explicit OpenRequest(const std::string& folder, DWORD file_size = sizeof file)
        : folder_(folder)
    {
        record.lStructSize = 76;
        record.lpstrFilter = orbit_filters;
        record.nFilterIndex = 1;
        record.lpstrFile = file;
        record.nMaxFile = file_size;
        record.lpstrInitialDir = folder_.c_str();
        record.lpstrTitle = chooser_title;
        record.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
        record.lpstrDefExt = "*";
    }

private:
    std::string folder_;
};

// the current directory, put back after each test
class PlatformCommonDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testkit::display_available()) << "these tests need an X server (DISPLAY)";
        start_ = fs::current_path();
        scene_ = folder_.write("default.txt", "0 60000 1\n");
        folder_.write("aaa.dat", "not an orbit file\n");  // listed first, were it listed
    }
    void TearDown() override
    {
        fs::current_path(start_);
        testkit::pump_messages();
    }

    fs::path start_;
    TempDir folder_;
    std::string scene_;
};

// Waits until the window shows more than its background, and saves it for a person to see
// when given a name. Input sent before a chooser has drawn itself may find it not ready.
bool capture(testkit::UserThread& user, testkit::XWindow window, const std::string& name = "")
{
    testkit::Image image;
    const bool drawn = user.await([&] {
        if (!testkit::read_window(window, image)) return false;
        for (int y = 0; y < image.height; y += 2)
            for (int x = 0; x < image.width; x += 2) {
                const testkit::Pixel p = image.at(x, y);
                if (p.r + p.g + p.b < 200) return true;  // some dark text or frame
            }
        return false;
    }, "a drawn window " + name);
    if (drawn && !name.empty()) testkit::write_png(image, std::string(VARNOLT_BINARY_DIR "/") + name + ".png");
    return drawn;
}

// The scripts below play GTK's chooser (its location field, its list of files). Where GTK is
// missing FLTK shows a chooser of its own, which they do not know how to use.
bool gtk_present()
{
    for (const char* library : {"libgtk-x11-2.0.so.0", "libgtk-3.so.0"}) {
        if (void* handle = dlopen(library, RTLD_LAZY)) {
            dlclose(handle);
            return true;
        }
    }
    return false;
}

class PlatformChooser : public PlatformCommonDialogs {
protected:
    void SetUp() override
    {
        PlatformCommonDialogs::SetUp();
        if (!gtk_present()) GTEST_SKIP() << "GTK's chooser is not installed (libgtk2.0-0)";
    }
};

// GTK keeps the chooser's settings and recent files under these folders: a run neither reads
// a person's nor leaves its own behind, and always starts from GTK's defaults
class ChooserHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            const fs::path folder = home_.path() / name;
            fs::create_directories(folder);
            setenv(name, folder.c_str(), 1);
        }
    }

private:
    TempDir home_;
};
::testing::Environment* const chooser_home = ::testing::AddGlobalTestEnvironment(new ChooserHome);

// A user who steps through the chooser's list with a key and takes the entry reached.
std::function<void(testkit::UserThread&)> take_from_list(const char* key, int steps, const std::string& screen)
{
    return [=](testkit::UserThread& me) {
        const testkit::XWindow chooser = me.window(chooser_title);
        if (!chooser) return;
        testkit::move_pointer_in(chooser, 40, 40);
        capture(me, chooser, screen);
        for (int i = 0; i < steps; ++i) testkit::tap_key(key);
        testkit::tap_key("Return");
        me.gone(chooser_title);
    };
}

TEST_F(PlatformChooser, ATypedPathIsReturnedWholeAndBecomesTheCurrentFolder)
{
    OpenRequest request(folder_.path().string());
    testkit::UserThread user([&](testkit::UserThread& me) {
        const testkit::XWindow chooser = me.window(chooser_title);
        if (!chooser) return;
        capture(me, chooser, "test_platform_chooser");
        type_chooser_path(chooser, scene_);
        me.gone(chooser_title);
    }, {chooser_title});
    const BOOL chosen = GetOpenFileNameA(&request.record);
    for (const std::string& failure : user.failures()) ADD_FAILURE() << failure;
    ASSERT_TRUE(chosen);
    EXPECT_EQ(std::string(request.file), scene_);
    EXPECT_EQ(fs::current_path(), fs::path(scene_).parent_path());
    EXPECT_STREQ(request.file + request.record.nFileOffset, "default.txt");
    EXPECT_STREQ(request.file + request.record.nFileExtension, "txt");
    // GTK may set the locale from the environment; printing must keep its decimal point
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 2.5);
    EXPECT_STREQ(printed, "2.5");
}

TEST_F(PlatformChooser, TheUpperCasePatternListsTheLowerCaseFile)
{
    // the folder holds aaa.dat and default.txt: only the second is listed under "*.TXT",
    // so taking the first entry of the list chooses it
    OpenRequest request(folder_.path().string());
    testkit::UserThread user(take_from_list("Down", 1, "test_platform_chooser_list"), {chooser_title});
    const BOOL chosen = GetOpenFileNameA(&request.record);
    for (const std::string& failure : user.failures()) ADD_FAILURE() << failure;
    ASSERT_TRUE(chosen);
    EXPECT_EQ(std::string(request.file), scene_);
}

TEST_F(PlatformChooser, TwoPatternsListBothKindsOfFileAndTheChosenFilterIsReported)
{
    // The folder holds aaa.dat, b.TLE, default.txt and zzz.dat; the filter lists the middle
    // two, so the top of the list is b.TLE and its bottom default.txt. Wherever the chooser
    // puts its cursor at first, enough steps up or down reach the end of the list.
    constexpr char both_filters[] = "Orbit and TLE Files (*.txt;*.tle)\0*.txt;*.tle\0All Files (*.*)\0*.*\0";
    const std::string tle = folder_.write("b.TLE", "ISS\n");
    folder_.write("zzz.dat", "not an orbit file\n");
    struct Case {
        const char* key;
        std::string chosen;
    };
    for (const Case& c : {Case{"Up", tle}, Case{"Down", scene_}}) {
        OpenRequest request(folder_.path().string());
        request.record.lpstrFilter = both_filters;
        request.record.nFilterIndex = 2;  // All Files: the chooser cannot open on its own one
        testkit::UserThread user(take_from_list(c.key, 5, "test_platform_chooser_both"), {chooser_title});
        const BOOL chosen = GetOpenFileNameA(&request.record);
        for (const std::string& failure : user.failures()) ADD_FAILURE() << failure;
        ASSERT_TRUE(chosen);
        EXPECT_EQ(std::string(request.file), c.chosen) << c.key;
        EXPECT_EQ(request.record.nFilterIndex, 1u) << "the filter the file was chosen under";
        fs::current_path(start_);
    }
}

TEST_F(PlatformChooser, AMissingFileIsRefusedAndCancellingChangesNothing)
{
    OpenRequest request(folder_.path().string());
    const fs::path before = fs::current_path();
    testkit::UserThread user([&](testkit::UserThread& me) {
        const testkit::XWindow chooser = me.window(chooser_title);
        if (!chooser || !capture(me, chooser)) return;
        type_chooser_path(chooser, (folder_.path() / "missing.txt").string());
        if (!me.await([&] { return !testkit::window_shown(chooser); }, "the chooser to step aside")) return;
        // the refusal comes under the chooser's title; Return closes it and the chooser returns
        const testkit::XWindow refusal = me.window(chooser_title);
        if (!refusal) return;
        capture(me, refusal, "test_platform_refusal");
        testkit::key_in(refusal, "Return");
        if (!me.await([&] { return !testkit::window_shown(refusal); }, "the refusal to close")) return;
        const testkit::XWindow again = me.window(chooser_title);
        if (!again || !capture(me, again)) return;
        testkit::key_in(again, "Escape");
        me.gone(chooser_title);
    }, {chooser_title});
    const BOOL chosen = GetOpenFileNameA(&request.record);
    for (const std::string& failure : user.failures()) ADD_FAILURE() << failure;
    EXPECT_FALSE(chosen);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(request.file, "");
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(PlatformChooser, APathLongerThanTheBufferFails)
{
    OpenRequest request(folder_.path().string(), static_cast<DWORD>(scene_.size()));  // no room for the zero
    testkit::UserThread user([&](testkit::UserThread& me) {
        const testkit::XWindow chooser = me.window(chooser_title);
        if (chooser && capture(me, chooser)) type_chooser_path(chooser, scene_);
        me.gone(chooser_title);
    }, {chooser_title});
    const fs::path before = fs::current_path();
    EXPECT_FALSE(GetOpenFileNameA(&request.record));
    for (const std::string& failure : user.failures()) ADD_FAILURE() << failure;
    // told apart from a cancel, with the room the path needs in the buffer's first two bytes
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    WORD needed = 0;
    std::memcpy(&needed, request.file, sizeof needed);
    EXPECT_EQ(needed, scene_.size() + 1);
    EXPECT_EQ(fs::current_path(), before);
}

std::atomic<int> owner_paints{0};

LRESULT owner_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        ++owner_paints;
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(PlatformChooser, TheOwnerStillPaintsWhileTheChooserIsOpen)
{
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = owner_proc;
    window_class.lpszClassName = "ChooserOwner";
    RegisterClassA(&window_class);
    HWND owner = CreateWindowExA(0, "ChooserOwner", "Chooser Owner", WS_OVERLAPPEDWINDOW, 800, 100, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner);
    ShowWindow(owner, SW_SHOW);
    ASSERT_NE(testkit::find_window("Chooser Owner", testkit::default_timeout, [] { testkit::pump_messages(); }), 0u);
    testkit::pump_messages();

    OpenRequest request(folder_.path().string());
    request.record.hwndOwner = owner;
    testkit::UserThread user([](testkit::UserThread& me) {
        const testkit::XWindow chooser = me.window(chooser_title);
        const testkit::XWindow window = me.window("Chooser Owner");
        if (!chooser || !window || !capture(me, chooser)) return;
        // the pointer, and with it the keyboard, away from the chooser: it has nothing to do
        testkit::move_pointer_in(window, 150, 100);
        const int before = owner_paints.load();
        testkit::resize_window(window, 320, 220);
        me.await([before] { return owner_paints.load() > before; }, "a paint of the owner");
        testkit::key_in(chooser, "Escape");
        me.gone(chooser_title);
    }, {chooser_title});
    EXPECT_FALSE(GetOpenFileNameA(&request.record));
    for (const std::string& failure : user.failures()) ADD_FAILURE() << failure;
    DestroyWindow(owner);
}

TEST_F(PlatformCommonDialogs, AMessageBoxShowsItsTextUntilClosed)
{
    // Return on the OK button, and the close box
    for (const bool by_close_box : {false, true}) {
        testkit::UserThread user([by_close_box](testkit::UserThread& me) {
            const testkit::XWindow box = me.window("Error");
            if (!box) return;
            if (!by_close_box) capture(me, box, "test_platform_message_box");
            if (by_close_box) testkit::request_close(box);
            else testkit::key_in(box, "Return");
            me.gone("Error");
        }, {"Error"});
        EXPECT_EQ(MessageBoxA(nullptr, "ChoosePixelFormat \xE5\xA4\xB1\xE6\x95\x97", "Error", MB_OK), IDOK);
        for (const std::string& failure : user.failures()) ADD_FAILURE() << failure;
    }
}

TEST_F(PlatformCommonDialogs, AMessageBoxOfADozenLongLinesHoldsThemAllAboveItsButton)
{
    // What File says of a TLE file with many bad sets: twelve notes, then a count.
    std::string text;
    for (int i = 1; i <= 12; ++i)
        text += "catalogue-of-many-sets.tle: OBJECT " + std::to_string(1000 + i) +
                " (DEBRIS): bad checksum on line 2; skipped\n";
    text += "... and 37 more";
    testkit::Image image;
    testkit::UserThread user([&](testkit::UserThread& me) {
        const testkit::XWindow box = me.window("Orbit file");
        if (!box || !capture(me, box, "test_platform_message_box_notes")) return;
        testkit::read_window(box, image);
        testkit::key_in(box, "Return");
        me.gone("Orbit file");
    }, {"Orbit file"});
    EXPECT_EQ(MessageBoxA(nullptr, text.c_str(), "Orbit file", MB_OK), IDOK);
    for (const std::string& failure : user.failures()) ADD_FAILURE() << failure;
    ASSERT_GT(image.width, 0);

    // The button: 90 x 28 pixels, centred, 45 pixels above the bottom. Text is dark on the
    // box's grey; beside and below the button, and right of the text, there must be none.
    const int button_left = (image.width - 90) / 2, button_top = image.height - 45;
    int text_rows = 0, lowest_text = 0, rightmost_text = 0;
    for (int y = 0; y < image.height; ++y) {
        bool row_has_text = false;
        for (int x = 0; x < image.width; ++x) {
            const testkit::Pixel p = image.at(x, y);
            const bool in_button = x >= button_left - 2 && x < button_left + 92 && y >= button_top - 2 &&
                                   y < button_top + 30;
            if (p.r + p.g + p.b >= 200 || in_button) continue;
            row_has_text = true;
            lowest_text = y;
            rightmost_text = std::max(rightmost_text, x);
        }
        text_rows += row_has_text;
    }
    EXPECT_LT(lowest_text, button_top - 4) << "the text runs down to the button";
    EXPECT_LT(rightmost_text, image.width - 10) << "the text runs to the box's right edge";
    // thirteen lines of 14-pixel text, none of them wrapped
    EXPECT_GT(text_rows, 13 * 8);
    EXPECT_LT(lowest_text - 10, 13 * 20) << "more lines than the text holds: some wrapped";
}

TEST(PlatformCurrentDirectory, ReportsTheFolderOrTheRoomItNeeds)
{
    const std::string folder = fs::current_path().string();
    char buffer[4096];
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), folder.size());
    EXPECT_EQ(std::string(buffer), folder);
    char small[2] = "x";
    EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), folder.size() + 1);
    EXPECT_STREQ(small, "x");
}

}  // namespace
