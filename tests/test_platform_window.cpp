// SPDX-License-Identifier: MIT
// Frames and the message queue against a real X server: the order of messages at creation
// and close, posted against sent messages, one message per PeekMessageA, the quit flag,
// painting, handles, resizing, the menu strip and real mouse input over the client area.
#include "platform/platform.h"
#include "tests/kit/testkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Heard {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Heard> heard;
bool menu_in_create = false;
LRESULT create_result = 0;
HINSTANCE instance_seen = nullptr;
HINSTANCE const test_instance = GetModuleHandleA(nullptr);
constexpr int quit_code = 7;
constexpr int menu_strip = 25;  // pixels the menu strip takes from the client area

LRESULT recording_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    heard.push_back({window, message, wParam, lParam});
    switch (message) {
    case WM_CREATE:
        instance_seen = reinterpret_cast<const CREATESTRUCTA*>(lParam)->hInstance;
        if (menu_in_create) {
            HMENU menu = CreateMenu();
            AppendMenuA(menu, MF_STRING, 101, "File");
            AppendMenuA(menu, MF_STRING, 201, "Edit...");
            SetMenu(window, menu);
        }
        return create_result;
    case WM_DESTROY:
        PostQuitMessage(quit_code);
        return 0;
    case WM_USER + 1:
        return 1234;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

void register_test_class()
{
    static const bool registered = [] {
        WNDCLASSA window_class{};
        window_class.lpfnWndProc = recording_proc;
        window_class.hInstance = test_instance;
        window_class.lpszClassName = "PlatformTest";
        return RegisterClassA(&window_class) != 0;
    }();
    ASSERT_TRUE(registered);
}

std::vector<UINT> messages_heard()
{
    std::vector<UINT> list;
    for (const Heard& h : heard) list.push_back(h.message);
    return list;
}

int count_heard(UINT message)
{
    return static_cast<int>(std::count_if(heard.begin(), heard.end(), [message](const Heard& h) { return h.message == message; }));
}

// takes and dispatches everything waiting; the messages taken, in order
std::vector<MSG> drain()
{
    std::vector<MSG> taken;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        taken.push_back(message);
        if (message.message != WM_QUIT) DispatchMessageA(&message);
    }
    return taken;
}

void pump()
{
    drain();
}

TEST(PlatformDisplay, AConnectionIsMadeWhileOtherClientsComeAndGoQuickly)
{
    // A server busy with clients that connect and leave at once now and then drops a new
    // connection; the layer tries again rather than start without a display.
    int failed = 0;
    for (int i = 0; i < 60; ++i) std::thread([&failed] { failed += testkit::display_available() ? 0 : 1; }).join();
    EXPECT_EQ(failed, 0);
}

class PlatformWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testkit::display_available()) << "these tests need an X server (DISPLAY)";
        register_test_class();
        heard.clear();
        menu_in_create = false;
        create_result = 0;
        instance_seen = nullptr;
    }
    void TearDown() override
    {
        if (window) DestroyWindow(window);
        drain();
    }

    HWND make_window(const char* title, bool with_menu)
    {
        menu_in_create = with_menu;
        window = CreateWindowExA(0, "PlatformTest", title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, test_instance, nullptr);
        return window;
    }

    // shows the window and waits until the screen has it
    testkit::XWindow show(const char* title)
    {
        ShowWindow(window, SW_SHOW);
        const testkit::XWindow found = testkit::find_window(title, testkit::default_timeout, pump);
        EXPECT_NE(found, 0u) << title;
        return found;
    }

    HWND window = nullptr;
};

TEST_F(PlatformWindow, AWindowsMenuGoesWithIt)
{
    ASSERT_TRUE(make_window("menu owner", false));
    HMENU shown = CreateMenu();
    HMENU spare = CreateMenu();
    ASSERT_TRUE(SetMenu(window, shown));
    ASSERT_TRUE(DestroyWindow(window));
    window = nullptr;
    EXPECT_FALSE(AppendMenuA(shown, MF_STRING, 1, "gone"));  // destroyed with the window
    EXPECT_TRUE(AppendMenuA(spare, MF_STRING, 1, "kept"));   // never shown: still alive

    // a popup goes with the bar that holds it, and one held by another menu as well stays
    ASSERT_TRUE(make_window("menu owner", false));
    HMENU bar = CreateMenu();
    HMENU only_here = CreatePopupMenu();
    HMENU also_spare = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(only_here), "View"));
    ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(also_spare), "More"));
    ASSERT_TRUE(AppendMenuA(spare, MF_POPUP, reinterpret_cast<UINT_PTR>(also_spare), "More"));
    ASSERT_TRUE(SetMenu(window, bar));
    ASSERT_TRUE(DestroyWindow(window));
    window = nullptr;
    EXPECT_FALSE(AppendMenuA(bar, MF_STRING, 1, "gone"));
    EXPECT_FALSE(AppendMenuA(only_here, MF_STRING, 1, "gone"));
    EXPECT_TRUE(AppendMenuA(also_spare, MF_STRING, 1, "kept"));
}

TEST_F(PlatformWindow, CreationSendsCreateThenTheFirstSizeOfTheClientArea)
{
    for (const bool with_menu : {false, true}) {
        heard.clear();
        ASSERT_TRUE(make_window("creation", with_menu));
        EXPECT_EQ(messages_heard(), (std::vector<UINT>{WM_CREATE, WM_SIZE})) << "menu " << with_menu;
        EXPECT_EQ(instance_seen, test_instance);
        RECT client{};
        ASSERT_TRUE(GetClientRect(window, &client));
        EXPECT_EQ(client.left, 0);
        EXPECT_EQ(client.top, 0);
        EXPECT_EQ(LOWORD(heard[1].lParam), client.right);
        EXPECT_EQ(HIWORD(heard[1].lParam), client.bottom);
        // CW_USEDEFAULT on the 1600 x 1000 test screen: two thirds, within 1280 x 900
        EXPECT_EQ(client.right, 1066);
        EXPECT_EQ(client.bottom, with_menu ? 666 - menu_strip : 666);
        DestroyWindow(window);
        window = nullptr;
    }
}

TEST_F(PlatformWindow, CreationFailsWhenCreateAnswersMinusOne)
{
    create_result = -1;
    EXPECT_EQ(make_window("refused", false), nullptr);
    EXPECT_EQ(count_heard(WM_CREATE), 1);
    EXPECT_EQ(count_heard(WM_SIZE), 0);
    EXPECT_EQ(count_heard(WM_DESTROY), 1);
    window = nullptr;
}

TEST_F(PlatformWindow, UnknownClassesAndTakenNamesAreRefused)
{
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "x", 0, 0, 0, 10, 10, nullptr, nullptr, test_instance, nullptr),
              nullptr);
    WNDCLASSA again{};
    again.lpfnWndProc = recording_proc;
    again.lpszClassName = "platformtest";  // class names ignore case
    EXPECT_EQ(RegisterClassA(&again), 0);
    WNDCLASSA without_procedure{};
    without_procedure.lpszClassName = "NoProcedure";
    EXPECT_EQ(RegisterClassA(&without_procedure), 0);
}

TEST_F(PlatformWindow, TheCloseBoxLeadsToCloseDestroyAndQuitAndTheHandleDies)
{
    ASSERT_TRUE(make_window("closing", false));
    const testkit::XWindow shown = show("closing");
    heard.clear();
    ASSERT_TRUE(testkit::request_close(shown));

    std::vector<UINT> sequence;  // what the procedure hears and what PeekMessageA returns, in order
    bool quit = false;
    ASSERT_TRUE(testkit::wait_until([&] { return quit; }, [&] {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            const std::size_t before = heard.size();
            if (message.message == WM_QUIT) {
                quit = true;
                EXPECT_EQ(message.wParam, static_cast<WPARAM>(quit_code));
                sequence.push_back(WM_QUIT);
                break;
            }
            DispatchMessageA(&message);
            for (std::size_t i = before; i < heard.size(); ++i)
                if (heard[i].message == WM_CLOSE || heard[i].message == WM_DESTROY) sequence.push_back(heard[i].message);
        }
    }));
    EXPECT_EQ(sequence, (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_QUIT}));

    // the handle is dead: calls refuse it, and later pumping touches nothing of it
    RECT client{};
    EXPECT_FALSE(GetClientRect(window, &client));
    EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
    EXPECT_EQ(SendMessageA(window, WM_USER + 1, 0, 0), 0);
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_EQ(GetDC(window), nullptr);
    window = nullptr;
    EXPECT_TRUE(testkit::wait_until([] { return !testkit::window_shown("closing"); }, pump));
    EXPECT_TRUE(drain().empty());
}

TEST_F(PlatformWindow, SentMessagesRunAtOncePostedOnesWaitForTheQueue)
{
    ASSERT_TRUE(make_window("queue", false));
    drain();
    heard.clear();
    EXPECT_EQ(SendMessageA(window, WM_USER + 1, 5, 6), 1234);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].wParam, 5u);
    EXPECT_EQ(heard[0].lParam, 6);

    heard.clear();
    ASSERT_TRUE(PostMessageA(window, WM_USER + 2, 1, 10));
    ASSERT_TRUE(PostMessageA(window, WM_USER + 3, 2, 20));
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 4, 3, 30));
    EXPECT_TRUE(heard.empty());

    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_USER + 2u);
    // one message per call, in the order posted; a message for no window is taken too
    const std::vector<std::pair<HWND, UINT>> expected{
        {window, WM_USER + 2}, {window, WM_USER + 3}, {nullptr, WM_USER + 4}};
    for (const auto& [target, id] : expected) {
        ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(message.hwnd, target);
        EXPECT_EQ(message.message, id);
        EXPECT_TRUE(heard.empty()) << "PeekMessageA dispatches nothing itself";
    }
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(PlatformWindow, FiltersTakeTheFirstMatchButTheQuitMessageAlwaysPasses)
{
    ASSERT_TRUE(make_window("filters", false));
    drain();
    PostMessageA(window, WM_USER + 1, 0, 0);
    PostMessageA(window, WM_USER + 5, 0, 0);
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_USER + 5, WM_USER + 9, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER + 5u);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_USER + 5, WM_USER + 9, PM_REMOVE));
    PostQuitMessage(3);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_USER + 5, WM_USER + 9, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER + 1u);

    // GetMessageA takes the same queue and says FALSE for the quit message
    PostMessageA(window, WM_USER + 2, 0, 0);
    PostQuitMessage(4);
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), TRUE);
    EXPECT_EQ(message.message, WM_USER + 2u);
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), FALSE);
    EXPECT_EQ(message.wParam, 4u);
}

TEST_F(PlatformWindow, APaintIsGeneratedWhileTheWindowIsInvalidAndNoneOutlivesValidation)
{
    ASSERT_TRUE(make_window("painting", false));
    show("painting");
    EXPECT_TRUE(testkit::wait_until([] { return count_heard(WM_PAINT) > 0; }, pump));
    // the show and the server's first expose are one invalidation, and that paint validated it
    testkit::sync_display();
    drain();
    MSG message{};
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) << "a stale message after the first paint";

    // two invalidations before a paint are one paint
    heard.clear();
    InvalidateRect(window, nullptr, TRUE);
    InvalidateRect(window, nullptr, TRUE);
    drain();
    EXPECT_EQ(count_heard(WM_PAINT), 1);

    // UpdateWindow paints at once while the window is invalid, and leaves no paint behind
    heard.clear();
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(count_heard(WM_PAINT), 1);
    UpdateWindow(window);
    EXPECT_EQ(count_heard(WM_PAINT), 1) << "DefWindowProcA validated the window";
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) << "a stale WM_PAINT after UpdateWindow";

    // Taking WM_PAINT does not validate: it comes as long as the window is invalid, after
    // every posted message, and only for a filter that lets it through.
    InvalidateRect(window, nullptr, FALSE);
    PostMessageA(window, WM_USER + 2, 0, 0);
    const std::vector<UINT> expected{WM_USER + 2, WM_PAINT, WM_PAINT};
    for (const UINT id : expected) {
        ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(message.message, id);
        EXPECT_EQ(message.hwnd, window);
    }
    const MSG paint = message;
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_USER, WM_USER + 9, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&message, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    heard.clear();
    DispatchMessageA(&paint);  // DefWindowProcA validates
    EXPECT_EQ(count_heard(WM_PAINT), 1);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));

    // a hidden window has nothing to paint
    ShowWindow(window, SW_HIDE);
    InvalidateRect(window, nullptr, FALSE);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(PlatformWindow, AWaitEndsWithAMessageAnEventFromTheDisplayOrItsTime)
{
    ASSERT_TRUE(make_window("waiting", false));
    const testkit::XWindow shown = show("waiting");
    testkit::sync_display();
    drain();

    // A message already waiting ends it at once and stays to be taken; a paint owed counts too.
    PostMessageA(window, WM_USER + 2, 0, 0);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER + 2u);
    InvalidateRect(window, nullptr, FALSE);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    drain();

    // With nothing coming, the time ends it. The pointer of an earlier test may still settle
    // over the window: a few tries give the screen's last events time to come and go.
    bool timed_out = false;
    for (int i = 0; i < 20 && !timed_out; ++i) {
        timed_out = MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT) == WAIT_TIMEOUT;
        drain();
    }
    EXPECT_TRUE(timed_out);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_FAILED) << "no handles to wait on";

    // Shift typed over the window makes no message, yet it is an event: the wait ends (a
    // minute stands for waiting without end, which a lost event would turn into a hung test).
    testkit::UserThread user([shown](testkit::UserThread&) { testkit::key_in(shown, "Shift_L"); }, {});
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 60000, QS_ALLINPUT), WAIT_OBJECT_0);
    EXPECT_TRUE(user.failures().empty());
    EXPECT_FALSE(PeekMessageA(&message, window, WM_KEYDOWN, WM_CHAR, PM_NOREMOVE)) << "a modifier alone makes none";
}

TEST_F(PlatformWindow, TheQuitFlagWaitsUntilNoPostedMessageIsLeft)
{
    ASSERT_TRUE(make_window("quitting", false));
    drain();
    PostQuitMessage(5);
    PostMessageA(window, WM_USER + 6, 0, 0);
    PostQuitMessage(6);  // the flag is set once; the later code counts
    struct Taken {
        UINT remove;
        UINT message;
        WPARAM wParam;
    };
    for (const Taken& t : {Taken{PM_NOREMOVE, WM_USER + 6, 0}, Taken{PM_REMOVE, WM_USER + 6, 0},
                           Taken{PM_NOREMOVE, WM_QUIT, 6}, Taken{PM_REMOVE, WM_QUIT, 6}}) {
        MSG message{};
        ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, t.remove));
        EXPECT_EQ(message.message, t.message);
        EXPECT_EQ(message.wParam, t.wParam);
    }
    MSG message{};
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << "one WM_QUIT for two calls";
}

TEST_F(PlatformWindow, ADestroyedWindowsHandleStaysDeadWhenNewWindowsAreMade)
{
    ASSERT_TRUE(make_window("first", false));
    const HWND first = window;
    ASSERT_TRUE(DestroyWindow(first));
    window = nullptr;
    std::vector<HWND> made;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(make_window("next", false));
        made.push_back(window);
        EXPECT_NE(window, first);
        EXPECT_FALSE(IsWindow(first));
        EXPECT_FALSE(PostMessageA(first, WM_USER, 0, 0));
        EXPECT_EQ(GetDC(first), nullptr);
        DestroyWindow(window);
        window = nullptr;
    }
    EXPECT_NE(made[0], made[1]);
    EXPECT_NE(made[1], made[2]);
    for (HWND gone : made) EXPECT_FALSE(IsWindow(gone));
}

TEST_F(PlatformWindow, ResizingByTheWindowManagerSendsTheNewClientSizeAndAPaint)
{
    ASSERT_TRUE(make_window("resizing", true));
    const testkit::XWindow shown = show("resizing");
    drain();
    heard.clear();
    testkit::resize_window(shown, 700, 400);
    ASSERT_TRUE(testkit::wait_until([] { return count_heard(WM_SIZE) > 0; }, pump));
    const Heard& size = *std::find_if(heard.begin(), heard.end(), [](const Heard& h) { return h.message == WM_SIZE; });
    EXPECT_EQ(LOWORD(size.lParam), 700);
    EXPECT_EQ(HIWORD(size.lParam), 400 - menu_strip);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 700);
    EXPECT_EQ(client.bottom, 400 - menu_strip);
    EXPECT_TRUE(testkit::wait_until([] { return count_heard(WM_PAINT) > 0; }, pump));
}

TEST_F(PlatformWindow, ChoosingAMenuItemPostsItsCommand)
{
    ASSERT_TRUE(make_window("menus", true));
    const testkit::XWindow shown = show("menus");
    std::vector<std::pair<int, int>> labels;
    ASSERT_TRUE(testkit::wait_until([&] { return (labels = testkit::menu_labels(shown)).size() >= 2; }, pump));
    ASSERT_EQ(labels.size(), 2u) << "File and Edit...";

    const std::vector<WPARAM> commands{101, 201};
    for (std::size_t i = 0; i < commands.size(); ++i) {
        heard.clear();
        testkit::click(shown, (labels[i].first + labels[i].second) / 2, menu_strip / 2);
        ASSERT_TRUE(testkit::wait_until([] { return count_heard(WM_COMMAND) > 0; }, pump));
        const Heard& command = *std::find_if(heard.begin(), heard.end(), [](const Heard& h) { return h.message == WM_COMMAND; });
        EXPECT_EQ(command.wParam, commands[i]) << "the high word is 0 for a menu";
        EXPECT_EQ(command.lParam, 0);
    }
}

TEST_F(PlatformWindow, ACheckMarkIsTheProgramsToSetAndChoosingTheItemLeavesIt)
{
    ASSERT_TRUE(make_window("marks", false));
    const testkit::XWindow shown = show("marks");
    HMENU menu = CreateMenu();
    AppendMenuA(menu, MF_STRING, 101, "File");
    AppendMenuA(menu, MF_STRING, 201, "Edit...");
    AppendMenuA(menu, MF_STRING, 401, "Real time");
    ASSERT_TRUE(SetMenu(window, menu));
    EXPECT_EQ(GetMenu(window), menu);
    EXPECT_EQ(GetMenu(nullptr), nullptr);
    std::vector<std::pair<int, int>> plain;
    ASSERT_TRUE(testkit::wait_until([&] { return (plain = testkit::menu_labels(shown)).size() == 3; }, pump))
        << "File, Edit..., Real time";

    constexpr DWORD no_item = 0xFFFFFFFF;
    struct Case {
        UINT item;
        UINT check;
        DWORD before;
    };
    for (const Case& c : {Case{401, MF_BYCOMMAND | MF_CHECKED, MF_UNCHECKED}, Case{401, MF_CHECKED, MF_CHECKED},
                          Case{2, MF_BYPOSITION | MF_UNCHECKED, MF_CHECKED}, Case{2, MF_BYPOSITION | MF_CHECKED, MF_UNCHECKED},
                          Case{999, MF_CHECKED, no_item}, Case{3, MF_BYPOSITION | MF_CHECKED, no_item}})
        EXPECT_EQ(CheckMenuItem(menu, c.item, c.check), c.before) << c.item << " " << c.check;
    EXPECT_EQ(CheckMenuItem(nullptr, 401, MF_CHECKED), no_item);

    // The marked item shows a box in front of its label, which moves right to make room.
    testkit::Image marked;
    std::vector<std::pair<int, int>> labels;
    ASSERT_TRUE(testkit::wait_until([&] {
        labels = testkit::menu_labels(shown);
        return labels.size() == 4 && labels.back().first > plain.back().first;
    }, pump));
    ASSERT_TRUE(testkit::read_window(shown, marked));
    testkit::write_png(marked, std::string(VARNOLT_BINARY_DIR) + "/test-screens/menu-mark.png");

    // Choosing it posts its command and leaves the mark as the program set it.
    heard.clear();
    testkit::click(shown, (labels.back().first + labels.back().second) / 2, menu_strip / 2);
    ASSERT_TRUE(testkit::wait_until([] { return count_heard(WM_COMMAND) > 0; }, pump));
    const auto strip = [](const testkit::Image& image) {
        std::vector<std::uint8_t> rows(image.rgb.begin(), image.rgb.begin() + 3 * image.width * menu_strip);
        return rows;
    };
    EXPECT_TRUE(testkit::wait_until([&] {
        testkit::Image now;
        return testkit::read_window(shown, now) && strip(now) == strip(marked);
    }, pump)) << "the strip does not show the mark as it was";
    EXPECT_EQ(CheckMenuItem(menu, 401, MF_CHECKED), MF_CHECKED);
}

TEST_F(PlatformWindow, APopupDropsDownUnderItsTitleItsItemsPostTheirCommandsAndItsRadioMarkIsTheProgramsToSet)
{
    ASSERT_TRUE(make_window("popups", false));
    const testkit::XWindow shown = show("popups");
    HMENU bar = CreateMenu();
    HMENU view = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(bar, MF_STRING, 101, "File"));
    for (const auto& [id, label] : {std::pair{501u, "Globe"}, std::pair{502u, "Map"}, std::pair{503u, "Sky"}})
        ASSERT_TRUE(AppendMenuA(view, MF_STRING, id, label));
    ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), "View"));
    EXPECT_FALSE(AppendMenuA(view, MF_POPUP, reinterpret_cast<UINT_PTR>(bar), "Loop")) << "a menu inside itself";
    EXPECT_FALSE(AppendMenuA(view, MF_POPUP, reinterpret_cast<UINT_PTR>(view), "Loop"));
    EXPECT_FALSE(AppendMenuA(bar, MF_POPUP, 12345, "Nothing"));
    ASSERT_TRUE(SetMenu(window, bar));

    // The group is found through the bar by command, or in the popup by place; a mark outside
    // the group, or a group of no items, changes nothing.
    struct Case {
        HMENU menu;
        UINT first, last, check, flags;
        BOOL marked;
    };
    for (const Case& c : {Case{bar, 501, 503, 503, MF_BYCOMMAND, TRUE}, Case{view, 0, 2, 0, MF_BYPOSITION, TRUE},
                          Case{bar, 501, 503, 504, MF_BYCOMMAND, FALSE}, Case{bar, 601, 603, 602, MF_BYCOMMAND, FALSE},
                          Case{view, 3, 5, 4, MF_BYPOSITION, FALSE}, Case{nullptr, 501, 503, 502, MF_BYCOMMAND, FALSE},
                          Case{bar, 501, 503, 502, MF_BYCOMMAND, TRUE}})
        EXPECT_EQ(CheckMenuRadioItem(c.menu, c.first, c.last, c.check, c.flags), c.marked)
            << c.first << " - " << c.last << ": " << c.check;
    EXPECT_EQ(CheckMenuItem(bar, 502, MF_CHECKED), MF_CHECKED) << "Map is marked, found in the popup";
    EXPECT_EQ(CheckMenuItem(bar, 501, MF_UNCHECKED), MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(bar, 1, MF_BYPOSITION | MF_CHECKED), 0xFFFFFFFFu) << "a popup's title has no mark";

    std::vector<std::pair<int, int>> labels;
    ASSERT_TRUE(testkit::wait_until([&] { return (labels = testkit::menu_labels(shown)).size() == 2; }, pump))
        << "File and View: the popup's items stay out of the strip";
    testkit::Geometry frame;
    ASSERT_TRUE(testkit::window_geometry(shown, frame));
    const testkit::Geometry under_title{frame.x + labels[1].first - 12, frame.y + menu_strip, 140, 120};
    const testkit::Geometry title{frame.x + labels[1].first - 4, frame.y + 2, labels[1].second - labels[1].first + 8,
                                  menu_strip - 4};
    testkit::Image closed, title_closed;
    ASSERT_TRUE(testkit::read_screen(under_title, closed));
    ASSERT_TRUE(testkit::read_screen(title, title_closed));

    // Opens the popup as a user does, reads it, then clicks an item (0 - 2) or, for -1, leaves it
    // with Escape; the window's thread meanwhile runs the menu's loop.
    auto drop_down = [&](int choose, const std::string& name) {
        testkit::DroppedMenu dropped;
        std::atomic<bool> done = false;
        testkit::UserThread user([&](testkit::UserThread& u) {
            // The client area keeps a closed popup's pixels until the program paints it, which
            // this window never does: the title, drawn by the strip, tells when a popup is open.
            testkit::Image open, title_now;
            u.await([&] { return testkit::read_screen(title, title_now) && title_now.rgb == title_closed.rgb; },
                    "the title as it is while no popup is open");
            testkit::click(shown, (labels[1].first + labels[1].second) / 2, menu_strip / 2);
            // the pointer on the title, over no item
            testkit::move_pointer_in(shown, (labels[1].first + labels[1].second) / 2, menu_strip / 2);
            u.await([&] { return testkit::popup_drawn(title, title_closed, under_title, closed, 3, open); },
                    "the popup with its three items");
            testkit::write_png(open, std::string(VARNOLT_BINARY_DIR) + "/test-screens/" + name + ".png");
            dropped = testkit::dropped_menu(open, closed);
            testkit::choose_popup_row(dropped, under_title, dropped.rows.size() == 3 ? choose : -1);
            // the window's thread leaves the menu's loop once it has the input
            done = true;
        }, {});
        EXPECT_TRUE(testkit::wait_until([&] { return done.load(); }, pump)) << name;
        EXPECT_TRUE(user.failures().empty()) << name;
        return dropped;
    };

    // Choosing Sky posts its command and leaves the mark on Map, where the program put it.
    heard.clear();
    EXPECT_EQ(drop_down(2, "popup-map-marked").marked, 1);
    ASSERT_TRUE(testkit::wait_until([] { return count_heard(WM_COMMAND) > 0; }, pump));
    const Heard& command = *std::find_if(heard.begin(), heard.end(), [](const Heard& h) { return h.message == WM_COMMAND; });
    EXPECT_EQ(command.wParam, 503u);
    EXPECT_EQ(drop_down(-1, "popup-still-map").marked, 1);
    ASSERT_TRUE(CheckMenuRadioItem(GetMenu(window), 501, 503, 503, MF_BYCOMMAND));
    EXPECT_EQ(drop_down(-1, "popup-sky-marked").marked, 2);
    EXPECT_EQ(count_heard(WM_COMMAND), 1) << "Escape chose nothing";
}

TEST_F(PlatformWindow, KeysTypedAtAFrameGiveKeyDownsAndTranslatingThemTheirCharacters)
{
    ASSERT_TRUE(make_window("keys", true));
    const testkit::XWindow shown = show("keys");
    // takes everything waiting as a program's loop does, translating the keys
    auto translate_and_dispatch = [] {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    };
    struct Case {
        const char* typed;  // text typed (Shift held where it needs it), or a key's name
        bool is_text;
        WPARAM virtual_key;
        int character;      // 0: none
    };
    for (const Case& c : {Case{"g", true, 'G', 'g'}, Case{"G", true, 'G', 'G'}, Case{"+", true, VK_OEM_PLUS, '+'},
                          Case{"=", true, VK_OEM_PLUS, '='}, Case{"-", true, VK_OEM_MINUS, '-'},
                          Case{"7", true, '7', '7'}, Case{"KP_Add", false, VK_ADD, '+'},
                          Case{"KP_Subtract", false, VK_SUBTRACT, '-'}, Case{"Home", false, VK_HOME, 0},
                          Case{"F5", false, VK_F1 + 4, 0}, Case{"Escape", false, VK_ESCAPE, 0x1B}}) {
        SCOPED_TRACE(c.typed);
        heard.clear();
        testkit::move_pointer_in(shown, 200, 200);
        if (c.is_text) testkit::type_text(c.typed);
        else testkit::tap_key(c.typed);
        ASSERT_TRUE(testkit::wait_until([] { return count_heard(WM_KEYDOWN) > 0; }, translate_and_dispatch));
        // a character comes straight after its key, before anything else
        translate_and_dispatch();
        std::vector<Heard> keys;
        for (const Heard& h : heard)
            if (h.message == WM_KEYDOWN || h.message == WM_CHAR) keys.push_back(h);
        ASSERT_EQ(keys.size(), c.character ? 2u : 1u) << "Shift made a message of its own";
        EXPECT_EQ(keys[0].message, WM_KEYDOWN);
        EXPECT_EQ(keys[0].wParam, c.virtual_key);
        EXPECT_EQ(LOWORD(static_cast<WPARAM>(keys[0].lParam)), 1) << "a repeat count of one";
        if (c.character) {
            EXPECT_EQ(keys[1].message, WM_CHAR);
            EXPECT_EQ(keys[1].wParam, static_cast<WPARAM>(c.character));
            EXPECT_EQ(keys[1].lParam, keys[0].lParam);
        }
    }
    // The same key typed again at once (or held, repeating) is heard each time: a release and
    // a press of one key at one moment are what the toolkit takes for a repeat.
    heard.clear();
    testkit::type_text("mmmm");
    ASSERT_TRUE(testkit::wait_until([] { return count_heard(WM_CHAR) >= 4; }, translate_and_dispatch))
        << count_heard(WM_KEYDOWN) << " presses heard of 4";
    translate_and_dispatch();
    EXPECT_EQ(count_heard(WM_KEYDOWN), 4);
    EXPECT_EQ(count_heard(WM_CHAR), 4);

    // only a key-down made from a key press has a character
    MSG made{window, WM_KEYDOWN, 'G', 1, 0, {0, 0}};
    EXPECT_FALSE(TranslateMessage(&made));
    made.message = WM_COMMAND;
    EXPECT_FALSE(TranslateMessage(&made));
    EXPECT_FALSE(TranslateMessage(nullptr));
}

TEST(PlatformModule, TheModulesFileNameIsTheRunningProgramsWholePath)
{
    char path[4096];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(length, std::strlen(path));
    EXPECT_EQ(std::filesystem::path(path).filename(), "test_platform_window");
    EXPECT_TRUE(std::filesystem::path(path).is_absolute());

    // too small a buffer gets what fits, terminated, and its size back
    char short_path[8];
    EXPECT_EQ(GetModuleFileNameA(nullptr, short_path, sizeof short_path), sizeof short_path);
    EXPECT_EQ(std::string(short_path), std::string(path, sizeof short_path - 1));
    EXPECT_EQ(GetModuleFileNameA(nullptr, short_path, 0), 0u);
}

struct Button {
    int x_button;
    UINT down;
    UINT up;
    WPARAM held;
};

const Button buttons[] = {{1, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON}, {3, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON}};

struct Point {
    int x;
    int y;
    bool operator==(const Point&) const = default;
};

void PrintTo(const Point& p, std::ostream* out)
{
    *out << "(" << p.x << ", " << p.y << ")";
}

Point point_of(LPARAM position)
{
    return {LOWORD(static_cast<WPARAM>(position)), HIWORD(static_cast<WPARAM>(position))};
}

// what one window heard of the mouse, in order
std::vector<Heard> mouse_heard(HWND window)
{
    std::vector<Heard> list;
    for (const Heard& h : heard)
        if (h.window == window && (h.message == WM_MOUSEMOVE || (h.message >= WM_LBUTTONDOWN && h.message <= WM_RBUTTONUP)))
            list.push_back(h);
    return list;
}

class PlatformMouse : public PlatformWindow {
protected:
    void SetUp() override
    {
        PlatformWindow::SetUp();
        ASSERT_TRUE(make_window("mouse", true));
        show("mouse");
        ASSERT_TRUE(testkit::window_geometry(testkit::client_window_id(window), view));
    }

    // moves the pointer to a point of the client area's coordinates
    void move_to(Point p) { testkit::move_pointer(view.x + p.x, view.y + p.y); }

    // true once the window has heard the message at that point
    bool hears(UINT message, Point p)
    {
        return testkit::wait_until([&] {
            for (const Heard& h : mouse_heard(window))
                if (h.message == message && point_of(h.lParam) == p) return true;
            return false;
        }, pump);
    }

    testkit::Geometry view;
};

TEST_F(PlatformMouse, DraggingGivesButtonAndMoveMessagesInClientCoordinates)
{
    auto last = [this](UINT message) {
        Heard found{};
        for (const Heard& h : mouse_heard(window))
            if (h.message == message) found = h;
        return found;
    };
    for (const Button& button : buttons) {
        SCOPED_TRACE(button.x_button);
        heard.clear();
        move_to({100, 100});
        ASSERT_TRUE(hears(WM_MOUSEMOVE, {100, 100}));
        EXPECT_EQ(last(WM_MOUSEMOVE).wParam, 0u) << "a move without buttons";

        testkit::press_button(button.x_button);
        ASSERT_TRUE(hears(button.down, {100, 100}));
        EXPECT_EQ(last(button.down).wParam, button.held);

        for (const Point p : {Point{130, 100}, Point{130, 140}}) {
            move_to(p);
            ASSERT_TRUE(hears(WM_MOUSEMOVE, p)) << p.x << ", " << p.y;
            EXPECT_EQ(last(WM_MOUSEMOVE).wParam, button.held);
        }
        testkit::release_button(button.x_button);
        ASSERT_TRUE(hears(button.up, {130, 140}));
        EXPECT_EQ(last(button.up).wParam, 0u) << "no button is held after the release";
    }
}

TEST_F(PlatformMouse, ADragThatLeavesTheClientAreaIsHeardOnlyInsideIt)
{
    // another window lying on part of the client area, where the pointer is not over it either
    HWND over = CreateWindowExA(0, "PlatformTest", "cover", WS_OVERLAPPEDWINDOW, view.x + 400, view.y + 50, 200, 150,
                                nullptr, nullptr, test_instance, nullptr);
    ASSERT_TRUE(over);
    ShowWindow(over, SW_SHOW);
    ASSERT_NE(testkit::find_window("cover", testkit::default_timeout, pump), 0u);
    // X goes on reporting a drag that began in the view wherever the pointer goes: left of the
    // view, over the menu strip above it, over the covering window
    const Point outside[] = {{-20, 140}, {130, -12}, {130, -60}, {480, 100}};
    for (const Button& button : buttons) {
        SCOPED_TRACE(button.x_button);
        heard.clear();
        move_to({100, 140});
        ASSERT_TRUE(hears(WM_MOUSEMOVE, {100, 140}));
        testkit::press_button(button.x_button);
        move_to({130, 140});
        ASSERT_TRUE(hears(WM_MOUSEMOVE, {130, 140}));
        for (const Point p : outside) move_to(p);
        move_to({300, 250});  // back inside
        ASSERT_TRUE(hears(WM_MOUSEMOVE, {300, 250}));
        // out again, released outside, and back without a button
        move_to({-20, 250});
        testkit::release_button(button.x_button);
        move_to({200, 250});
        ASSERT_TRUE(hears(WM_MOUSEMOVE, {200, 250}));

        std::vector<Point> moves;
        for (const Heard& h : mouse_heard(window)) {
            const Point p = point_of(h.lParam);
            EXPECT_TRUE(p.x < view.width && p.y < view.height) << "heard at " << p.x << ", " << p.y;
            EXPECT_NE(h.message, button.up) << "a release outside the client area";
            if (h.message == WM_MOUSEMOVE && (moves.empty() || !(moves.back() == p))) moves.push_back(p);
            if (h.message == WM_MOUSEMOVE && p == Point{200, 250}) {
                EXPECT_EQ(h.wParam, 0u) << "the button went up outside";
            }
        }
        // the move back inside is one step from the last point seen inside
        const std::vector<Point> expected{{100, 140}, {130, 140}, {300, 250}, {200, 250}};
        EXPECT_EQ(moves, expected);
    }
    DestroyWindow(over);
}

TEST_F(PlatformMouse, TheWheelOverTheClientAreaTurnsInNotchesAtTheScreenPoint)
{
    auto wheels = [this] {
        std::vector<Heard> list;
        for (const Heard& h : heard)
            if (h.window == window && h.message == WM_MOUSEWHEEL) list.push_back(h);
        return list;
    };
    auto turn = [](int button) {
        testkit::press_button(button);
        testkit::release_button(button);
    };
    move_to({120, 80});
    ASSERT_TRUE(hears(WM_MOUSEMOVE, {120, 80}));
    heard.clear();
    // away from the user (button 4), toward (5), toward again with the left button held
    turn(4);
    turn(5);
    testkit::press_button(1);
    turn(5);
    testkit::release_button(1);
    ASSERT_TRUE(testkit::wait_until([&] { return wheels().size() >= 3; }, pump));
    const std::vector<Heard> heard_wheels = wheels();
    ASSERT_EQ(heard_wheels.size(), 3u) << "one message a notch, none for the releases";
    const int deltas[] = {WHEEL_DELTA, -WHEEL_DELTA, -WHEEL_DELTA};
    const WPARAM keys[] = {0, 0, MK_LBUTTON};
    for (std::size_t i = 0; i < heard_wheels.size(); ++i) {
        EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(heard_wheels[i].wParam), deltas[i]) << i;
        EXPECT_EQ(GET_KEYSTATE_WPARAM(heard_wheels[i].wParam), keys[i]) << i;
        EXPECT_EQ(point_of(heard_wheels[i].lParam), (Point{view.x + 120, view.y + 80})) << "screen coordinates";
    }

    // over the menu strip the client area hears nothing of it
    heard.clear();
    move_to({120, -12});
    turn(4);
    move_to({150, 90});
    ASSERT_TRUE(hears(WM_MOUSEMOVE, {150, 90}));
    turn(5);
    ASSERT_TRUE(testkit::wait_until([&] { return !wheels().empty(); }, pump));
    ASSERT_EQ(wheels().size(), 1u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels()[0].wParam), -WHEEL_DELTA);
}

TEST_F(PlatformMouse, InputThatArrivesWhileTheProgramIsBusyKeepsItsOrder)
{
    // The whole drag reaches the display before the layer looks: the press, the moves and the
    // release come as one batch, which must still read as a press, a move and a release.
    move_to({100, 100});
    ASSERT_TRUE(hears(WM_MOUSEMOVE, {100, 100}));
    heard.clear();
    testkit::press_button(1);
    for (int step = 1; step <= 10; ++step) move_to({100 + 5 * step, 100});
    testkit::release_button(1);
    ASSERT_TRUE(hears(WM_LBUTTONUP, {150, 100}));
    std::vector<UINT> order;
    for (const Heard& h : mouse_heard(window)) order.push_back(h.message);
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order.front(), WM_LBUTTONDOWN);
    EXPECT_EQ(order.back(), WM_LBUTTONUP);
    const std::vector<Heard> all = mouse_heard(window);
    const Heard& before_release = all[all.size() - 2];
    EXPECT_EQ(before_release.message, WM_MOUSEMOVE);
    EXPECT_EQ(before_release.wParam, MK_LBUTTON) << "the drag's moves came with the button held";
    EXPECT_TRUE(point_of(before_release.lParam) == (Point{150, 100}));
}

}  // namespace
