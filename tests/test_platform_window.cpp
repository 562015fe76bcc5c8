// Frames and the message queue against a real X server: the order of messages at creation
// and close, posted against sent messages, one message per PeekMessageA, the quit flag,
// painting, handles, resizing, the menu strip and real mouse input over the client area.
#include "platform/platform.h"
#include "tests/kit/testkit.h"

#include <gtest/gtest.h>

#include <algorithm>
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

    // A key typed over the window makes no message, yet it is an event: the wait ends (a
    // minute stands for waiting without end, which a lost event would turn into a hung test).
    testkit::UserThread user([shown](testkit::UserThread&) { testkit::key_in(shown, "a"); }, {});
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 60000, QS_ALLINPUT), WAIT_OBJECT_0);
    EXPECT_TRUE(user.failures().empty());
    EXPECT_FALSE(PeekMessageA(&message, window, WM_KEYDOWN, WM_CHAR, PM_NOREMOVE)) << "keys make no messages";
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
