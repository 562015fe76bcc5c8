// SPDX-License-Identifier: MIT
// Modal dialogs from templates against a real X server. While DialogBoxParamA runs its loop
// on this thread, a second thread plays the user with real input (XTest) on its own
// connection to the server, and finds the windows by their titles.
#include "platform/platform.h"
#include "tests/kit/testkit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace {

HINSTANCE const test_instance = GetModuleHandleA(nullptr);

constexpr DWORD dialog_style = 0x90C800C0;  // popup, visible, caption, system menu, modal frame, font
constexpr DWORD button_style = 0x50010001;
constexpr DWORD edit_style = 0x50810000;
constexpr DWORD label_style = 0x50020000;
constexpr int field_id = 301;
constexpr int read_id = 302;
constexpr short dialog_width = 150;  // dialog units
constexpr short dialog_height = 40;

const DialogControl outer_controls[] = {
    {"edit", field_id, edit_style, 10, 4, 80, 12, ""},
    {"button", read_id, button_style, 100, 4, 40, 12, "Read"},
    {"static", -1, label_style, 10, 22, 80, 10, "mail@host & more"},
};
const DialogTemplate outer_template{"TESTDIALOG", dialog_style, 0, 0, dialog_width, dialog_height, "Platform Dialog",
                                    "system", 10, outer_controls, 3};
const DialogControl inner_controls[] = {
    {"button", IDOK, button_style, 10, 4, 40, 12, "OK"},
};
const DialogTemplate inner_template{"INNERDIALOG", dialog_style, 40, 40, 100, 30, "Inner Dialog", "system", 10,
                                    inner_controls, 1};
// a button first, as the program's OK is: the first control that could take the keyboard
constexpr int press_id = 303;
const DialogControl focus_controls[] = {
    {"button", press_id, button_style, 100, 22, 40, 12, "Press"},
    {"edit", field_id, edit_style, 10, 4, 80, 12, ""},
    {"button", read_id, button_style, 100, 4, 40, 12, "Read"},
};
const DialogTemplate focus_template{"FOCUSDIALOG", dialog_style, 0, 0, dialog_width, dialog_height, "Focus Dialog",
                                    "system", 10, focus_controls, 3};
const DialogControl unknown_controls[] = {
    {"combobox", 5, 0x50010000, 0, 0, 20, 20, ""},
};
const DialogTemplate unknown_template{"UNKNOWNCLASS", dialog_style, 0, 0, 50, 30, "Unknown", "system", 10,
                                      unknown_controls, 1};

void register_templates()
{
    register_dialog_template(test_instance, &outer_template);
    register_dialog_template(test_instance, &inner_template);
    register_dialog_template(test_instance, &unknown_template);
    register_dialog_template(test_instance, &focus_template);
}

// ---- what the dialog procedures saw ----

struct Seen {
    std::vector<UINT> messages;
    LPARAM init_param = 0;
    std::string read_text;
    bool change_notified = false;
    std::atomic<int> reads{0};
    std::atomic<int> presses{0};
    std::atomic<int> frame_moves{0};
    std::atomic<int> frame_paints{0};
    INT_PTR inner_result = -100;
    int inner_opened = 0;
    int order = 0;
    int inner_ended_at = 0;
};
Seen* seen = nullptr;
INT_PTR cancel_result = 77;

INT_PTR test_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    seen->messages.push_back(message);
    switch (message) {
    case WM_INITDIALOG:
        seen->init_param = lParam;
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) != 0) {
            if (LOWORD(wParam) == field_id) seen->change_notified = true;
            return 0;
        }
        if (wParam == read_id) {
            char text[100];
            GetDlgItemTextA(dialog, field_id, text, sizeof text);
            seen->read_text = text;
            ++seen->reads;
            return 1;
        }
        if (wParam == press_id) {
            ++seen->presses;
            return 1;
        }
        if (wParam == IDCANCEL || wParam == IDOK) {
            EndDialog(dialog, wParam == IDCANCEL ? cancel_result : IDOK);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

// opens the inner dialog from the main window's menu, as "Edit..." does while one is open
LRESULT frame_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (wParam == 101) {
            ++seen->inner_opened;
            seen->inner_result = DialogBoxParamA(test_instance, "innerdialog", nullptr, test_dialog_proc, 0);
            seen->inner_ended_at = ++seen->order;
        }
        return 0;
    case WM_MOUSEMOVE:
        ++seen->frame_moves;
        return 1;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        ++seen->frame_paints;
        return 1;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

class PlatformDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testkit::display_available()) << "these tests need an X server (DISPLAY)";
        register_templates();
        seen = &seen_;
        cancel_result = 77;
    }
    void TearDown() override
    {
        seen = nullptr;
        testkit::pump_messages();
    }
    Seen seen_;
};

// ---- without the user ----

struct TextCase {
    const char* stored;
    int size;
    const char* expected;
    UINT count;
};

INT_PTR text_checking_proc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG) return 0;
    const TextCase cases[] = {
        {"12.5", 100, "12.5", 4},
        {"abcdef", 4, "abc", 3},       // size - 1 characters and a zero
        {"abcdef", 1, "", 0},
        {"a\xC3\xA9z", 3, "a", 1},     // a UTF-8 character is not cut in two
        {"a\xC3\xA9z", 4, "a\xC3\xA9", 3},
        {"", 10, "", 0},
    };
    for (const int id : {field_id, read_id, -1}) {
        for (const TextCase& c : cases) {
            SCOPED_TRACE(std::to_string(id) + " '" + c.stored + "' in " + std::to_string(c.size));
            EXPECT_TRUE(SetDlgItemTextA(dialog, id, c.stored));
            char text[100];
            std::memset(text, '#', sizeof text);
            EXPECT_EQ(GetDlgItemTextA(dialog, id, text, c.size), c.count);
            EXPECT_STREQ(text, c.expected);
        }
    }
    char untouched[4] = "xyz";
    EXPECT_EQ(GetDlgItemTextA(dialog, field_id, untouched, 0), 0u);
    EXPECT_STREQ(untouched, "xyz");
    EXPECT_FALSE(SetDlgItemTextA(dialog, 999, "nobody"));
    EXPECT_EQ(GetDlgItem(dialog, 999), nullptr);
    EXPECT_NE(GetDlgItem(dialog, field_id), nullptr);
    EXPECT_EQ(GetDlgItem(dialog, -1), GetDlgItem(dialog, 0xFFFF));
    EndDialog(dialog, 5);
    return 0;
}

TEST_F(PlatformDialog, TextRoundTripsThroughEveryKindOfControlWithTruncation)
{
    EXPECT_EQ(DialogBoxParamA(test_instance, "TESTDIALOG", nullptr, text_checking_proc, 0), 5)
        << "ended during WM_INITDIALOG, before it was ever shown";
}

TEST_F(PlatformDialog, TemplatesThatCannotBeBuiltGiveMinusOne)
{
    EXPECT_EQ(DialogBoxParamA(test_instance, "NOSUCHDIALOG", nullptr, test_dialog_proc, 0), -1);
    EXPECT_EQ(DialogBoxParamA(test_instance, "UNKNOWNCLASS", nullptr, test_dialog_proc, 0), -1);
    EXPECT_EQ(DialogBoxParamA(test_instance, MAKEINTRESOURCEA(100), nullptr, test_dialog_proc, 0), -1);
    EXPECT_EQ(DialogBoxParamA(test_instance, nullptr, nullptr, test_dialog_proc, 0), -1);
    EXPECT_TRUE(seen_.messages.empty());
}

// ---- with the user ----

TEST_F(PlatformDialog, TypingIntoAFieldAndClickingAButtonReachTheProcedureAndEscCancels)
{
    testkit::UserThread user([](testkit::UserThread& me) {
        const testkit::XWindow dialog = me.window("Platform Dialog");
        if (!dialog) return;
        testkit::Image image;
        if (testkit::read_window(dialog, image)) testkit::write_png(image, VARNOLT_BINARY_DIR "/test_platform_dialog.png");
        testkit::click_control(dialog, outer_controls[0], dialog_width, dialog_height);
        testkit::type_text("42.5e3");
        testkit::click_control(dialog, outer_controls[1], dialog_width, dialog_height);
        if (!me.await([] { return seen->reads.load() > 0; }, "the Read button")) return;
        testkit::key_in(dialog, "Escape");
        me.gone("Platform Dialog");
    }, {"Platform Dialog"});

    const INT_PTR result = DialogBoxParamA(test_instance, "TESTDIALOG", nullptr, test_dialog_proc, 1234);
    for (const std::string& failure : user.failures()) ADD_FAILURE() << failure;
    EXPECT_EQ(result, 77) << "Esc sent IDCANCEL, whose handler ended the dialog";
    ASSERT_FALSE(seen_.messages.empty());
    EXPECT_EQ(seen_.messages.front(), WM_INITDIALOG);
    EXPECT_EQ(seen_.init_param, 1234);
    EXPECT_EQ(seen_.read_text, "42.5e3");
    EXPECT_TRUE(seen_.change_notified) << "typing notifies with a nonzero high word";
}

TEST_F(PlatformDialog, TheCloseBoxCancels)
{
    cancel_result = 78;
    testkit::UserThread user([](testkit::UserThread& me) {
        if (const testkit::XWindow dialog = me.window("Platform Dialog")) testkit::request_close(dialog);
        me.gone("Platform Dialog");
    }, {"Platform Dialog"});
    EXPECT_EQ(DialogBoxParamA(test_instance, "TESTDIALOG", nullptr, test_dialog_proc, 0), 78);
    for (const std::string& failure : user.failures()) ADD_FAILURE() << failure;
}

TEST_F(PlatformDialog, AfterAnInitDialogOfZeroTheKeyboardReachesNoControlUntilTheUserChoosesOne)
{
    // Space, Return and typing go nowhere; a click gives a field the keyboard, and Tab then
    // moves it on to the next control, which Space presses.
    testkit::UserThread user([](testkit::UserThread& me) {
        const testkit::XWindow dialog = me.window("Focus Dialog");
        if (!dialog) return;
        testkit::focus_window(dialog);  // as a window manager does with a new window
        testkit::key_in(dialog, "space");
        testkit::tap_key("Return");
        testkit::type_text("7");
        testkit::click_control(dialog, focus_controls[1], dialog_width, dialog_height);
        testkit::type_text("5");
        testkit::tap_key("Tab");
        testkit::tap_key("space");
        if (!me.await([] { return seen->reads.load() > 0; }, "Space on the Read button")) return;
        testkit::key_in(dialog, "Escape");
        me.gone("Focus Dialog");
    }, {"Focus Dialog"});
    EXPECT_EQ(DialogBoxParamA(test_instance, "FOCUSDIALOG", nullptr, test_dialog_proc, 0), 77);
    for (const std::string& failure : user.failures()) ADD_FAILURE() << failure;
    EXPECT_EQ(seen_.presses.load(), 0) << "Space or Return pressed the first button";
    EXPECT_EQ(seen_.reads.load(), 1);
    EXPECT_EQ(seen_.read_text, "5") << "text typed before the click went into the field";
}

TEST_F(PlatformDialog, TabFromNoControlGoesToTheFirstStopAndShiftTabToTheLast)
{
    struct Case {
        bool backwards;
        bool focused;  // given the keyboard as a window manager would; else it follows the pointer
        int presses;   // of the first button
        int reads;     // of the last
    };
    for (const Case c : {Case{false, true, 1, 0}, Case{true, true, 0, 1}, Case{false, false, 1, 0}}) {
        SCOPED_TRACE(std::string(c.backwards ? "Shift+Tab" : "Tab") + (c.focused ? ", focused" : ""));
        seen_.presses = 0;
        seen_.reads = 0;
        testkit::UserThread user([c](testkit::UserThread& me) {
            const bool backwards = c.backwards;
            const testkit::XWindow dialog = me.window("Focus Dialog");
            if (!dialog) return;
            if (c.focused) testkit::focus_window(dialog);
            testkit::move_pointer_in(dialog, 5, 5);
            if (backwards) testkit::key_down("Shift_L");
            testkit::tap_key("Tab");
            if (backwards) testkit::key_up("Shift_L");
            testkit::tap_key("space");
            if (!me.await([] { return seen->presses.load() + seen->reads.load() > 0; }, "Space on a button")) return;
            testkit::key_in(dialog, "Escape");
            me.gone("Focus Dialog");
        }, {"Focus Dialog"});
        EXPECT_EQ(DialogBoxParamA(test_instance, "FOCUSDIALOG", nullptr, test_dialog_proc, 0), 77);
        for (const std::string& failure : user.failures()) ADD_FAILURE() << failure;
        EXPECT_EQ(seen_.presses.load(), c.presses);
        EXPECT_EQ(seen_.reads.load(), c.reads);
    }
}

// a shown main window with the menu item "Open" (101), which opens the inner dialog
HWND make_main_window()
{
    static const bool registered = [] {
        WNDCLASSA window_class{};
        window_class.lpfnWndProc = frame_proc;
        window_class.hInstance = test_instance;
        window_class.lpszClassName = "DialogTestFrame";
        return RegisterClassA(&window_class) != 0;
    }();
    if (!registered) return nullptr;
    HWND frame = CreateWindowExA(0, "DialogTestFrame", "Dialog Owner", WS_OVERLAPPEDWINDOW, 600, 300, 400, 300,
                                 nullptr, nullptr, test_instance, nullptr);
    if (!frame) return nullptr;
    HMENU menu = CreateMenu();
    AppendMenuA(menu, MF_STRING, 101, "Open");
    SetMenu(frame, menu);
    ShowWindow(frame, SW_SHOW);
    testkit::find_window("Dialog Owner", testkit::default_timeout, [] { testkit::pump_messages(); });
    testkit::pump_messages();
    return frame;
}

TEST_F(PlatformDialog, TheMainWindowStaysAliveAndItsMenuOpensASecondDialogOnTop)
{
    HWND frame = make_main_window();
    ASSERT_TRUE(frame);

    testkit::UserThread user([](testkit::UserThread& me) {
        const testkit::XWindow owner = me.window("Dialog Owner");
        if (!me.window("Platform Dialog")) return;
        // the main window repaints and takes the mouse while the dialog runs
        const int paints = seen->frame_paints.load();
        testkit::resize_window(owner, 420, 320);
        me.await([paints] { return seen->frame_paints.load() > paints; }, "a paint of the main window");
        // its menu still works: "Open" sits at the left of the strip
        testkit::click(owner, 20, 12);
        const testkit::XWindow inner = me.window("Inner Dialog");
        if (!inner) return;
        const int moves = seen->frame_moves.load();
        testkit::move_pointer_in(owner, 200, 150);
        testkit::move_pointer_in(owner, 210, 160);
        me.await([moves] { return seen->frame_moves.load() > moves; }, "mouse moves over the main window");
        testkit::key_in(inner, "Escape");
        if (!me.gone("Inner Dialog")) return;
        if (const testkit::XWindow outer = me.window("Platform Dialog")) testkit::key_in(outer, "Escape");
        me.gone("Platform Dialog");
    }, {"Inner Dialog", "Platform Dialog"});

    const INT_PTR outer_result = DialogBoxParamA(test_instance, "TESTDIALOG", nullptr, test_dialog_proc, 0);
    const int outer_ended_at = ++seen_.order;
    for (const std::string& failure : user.failures()) ADD_FAILURE() << failure;
    EXPECT_EQ(outer_result, 77);
    EXPECT_EQ(seen_.inner_opened, 1);
    EXPECT_EQ(seen_.inner_result, 77);
    EXPECT_LT(seen_.inner_ended_at, outer_ended_at) << "the inner dialog ended first";
    DestroyWindow(frame);
}

// Esc pressed over the main window while a dialog runs is the main window's, which takes no
// key: the dialog stays open and the layer modal, the main window's menu still opens a dialog
// on top of it, and once the dialog has been closed the menu opens the next one at its first
// click, every time.
TEST_F(PlatformDialog, EscOverTheMainWindowLeavesTheDialogAndEveryLaterDialogOpensAtOnce)
{
    HWND frame = make_main_window();
    ASSERT_TRUE(frame);
    testkit::UserThread user([](testkit::UserThread& me) {
        const testkit::XWindow owner = me.window("Dialog Owner");
        const testkit::XWindow outer = me.window("Platform Dialog");
        if (!owner || !outer) return;
        testkit::click_control(outer, outer_controls[0], dialog_width, dialog_height);  // the field has the keyboard
        testkit::key_in(owner, "Escape");           // over the menu strip
        testkit::move_pointer_in(owner, 200, 150);  // over the client area
        testkit::tap_key("Escape");
        // what comes after the keys is handled after them: once the menu's dialog is up, they were
        testkit::click(owner, 20, 12);
        const testkit::XWindow inner = me.window("Inner Dialog");
        if (!inner) return;
        if (!testkit::window_shown(outer)) me.fail("Esc over the main window closed the dialog");
        testkit::key_in(inner, "Escape");
        if (!me.gone("Inner Dialog")) return;
        testkit::key_in(outer, "Escape");
        me.gone("Platform Dialog");
    }, {"Inner Dialog", "Platform Dialog"});
    EXPECT_EQ(DialogBoxParamA(test_instance, "TESTDIALOG", nullptr, test_dialog_proc, 0), 77);
    for (const std::string& failure : user.failures()) ADD_FAILURE() << failure;
    EXPECT_EQ(seen_.inner_opened, 1);

    // from the message loop now, as after a dialog the program's own loop runs: twice, a click
    // on the menu opens the dialog, which Esc closes
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("after the dialog, click " + std::to_string(round));
        testkit::UserThread again([](testkit::UserThread& me) {
            const testkit::XWindow owner = me.window("Dialog Owner");
            if (!owner) return;
            testkit::click(owner, 20, 12);
            if (const testkit::XWindow inner = me.window("Inner Dialog")) testkit::key_in(inner, "Escape");
            me.gone("Inner Dialog");
        }, {"Inner Dialog"});
        EXPECT_TRUE(testkit::wait_until([&] { return seen_.inner_opened == 1 + round && seen_.inner_result == 77; },
                                        [] { testkit::pump_messages(); }))
            << "the menu's click opened no dialog";
        for (const std::string& failure : again.failures()) ADD_FAILURE() << failure;
    }
    DestroyWindow(frame);
}

TEST_F(PlatformDialog, ClosingTheMainWindowEndsTheDialogAndLeavesTheQuitForTheLoop)
{
    HWND frame = make_main_window();
    ASSERT_TRUE(frame);
    testkit::UserThread user([](testkit::UserThread& me) {
        const testkit::XWindow owner = me.window("Dialog Owner");
        if (!owner || !me.window("Platform Dialog")) return;
        testkit::request_close(owner);
        me.gone("Platform Dialog");
    }, {"Platform Dialog"});
    EXPECT_EQ(DialogBoxParamA(test_instance, "TESTDIALOG", nullptr, test_dialog_proc, 0), 0);
    for (const std::string& failure : user.failures()) ADD_FAILURE() << failure;
    EXPECT_FALSE(DestroyWindow(frame)) << "already destroyed";
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
}

}  // namespace
