// Frames and the message queue against a real X server: the order of messages at creation
// and close, posted against sent messages, one message per PeekMessageA, painting, resizing,
// the menu strip and real mouse input over the client area.
#include "platform/platform.h"
#include "platform/testkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Heard {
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
    heard.push_back({message, wParam, lParam});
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

TEST_F(PlatformWindow, ShowingPaintsAndOnlyOnePaintWaitsAtATime)
{
    ASSERT_TRUE(make_window("painting", false));
    show("painting");
    EXPECT_TRUE(testkit::wait_until([] { return count_heard(WM_PAINT) > 0; }, pump));

    drain();
    InvalidateRect(window, nullptr, TRUE);
    InvalidateRect(window, nullptr, TRUE);
    int paints = 0;
    MSG message;
    while (PeekMessageA(&message, window, WM_PAINT, WM_PAINT, PM_REMOVE)) ++paints;
    EXPECT_EQ(paints, 1);

    // UpdateWindow paints at once while the window is invalid, and not once it is valid
    heard.clear();
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(count_heard(WM_PAINT), 1);
    UpdateWindow(window);
    EXPECT_EQ(count_heard(WM_PAINT), 1) << "DefWindowProcA validated the window";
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

// the x ranges of the dark text runs in the menu strip, left to right
std::vector<std::pair<int, int>> menu_labels(testkit::XWindow shown)
{
    testkit::Image image;
    std::vector<std::pair<int, int>> runs;
    if (!testkit::read_window(shown, image)) return runs;
    int start = -1;
    int last_dark = -100;
    // the strip's own edges are dark too
    for (int x = 4; x < image.width - 4; ++x) {
        bool dark = false;
        for (int y = 4; y < menu_strip - 4 && !dark; ++y) {
            const testkit::Pixel p = image.at(x, y);
            dark = p.r + p.g + p.b < 200;
        }
        if (!dark) continue;
        // letters of one label are a few pixels apart at most
        if (x - last_dark > 8) {
            if (start >= 0) runs.push_back({start, last_dark});
            start = x;
        }
        last_dark = x;
    }
    if (start >= 0) runs.push_back({start, last_dark});
    return runs;
}

TEST_F(PlatformWindow, ChoosingAMenuItemPostsItsCommand)
{
    ASSERT_TRUE(make_window("menus", true));
    const testkit::XWindow shown = show("menus");
    std::vector<std::pair<int, int>> labels;
    ASSERT_TRUE(testkit::wait_until([&] { return (labels = menu_labels(shown)).size() >= 2; }, pump));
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

struct Button {
    int x_button;
    UINT down;
    UINT up;
    WPARAM held;
};

TEST_F(PlatformWindow, DraggingGivesButtonAndMoveMessagesInClientCoordinates)
{
    ASSERT_TRUE(make_window("dragging", true));
    show("dragging");
    const testkit::XWindow client = testkit::client_window_id(window);
    ASSERT_NE(client, 0u);
    testkit::Geometry view;
    ASSERT_TRUE(testkit::window_geometry(client, view));

    auto last = [](UINT message) -> const Heard* {
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (it->message == message) return &*it;
        return nullptr;
    };
    auto heard_at = [&](UINT message, int x, int y) {
        return [&last, message, x, y] {
            const Heard* h = last(message);
            return h && h->lParam == MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
        };
    };

    for (const Button& button : {Button{1, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
                                 Button{3, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON}}) {
        SCOPED_TRACE(button.x_button);
        testkit::move_pointer(view.x + 100, view.y + 100);
        ASSERT_TRUE(testkit::wait_until(heard_at(WM_MOUSEMOVE, 100, 100), pump));
        EXPECT_EQ(last(WM_MOUSEMOVE)->wParam, 0u) << "a move without buttons";

        testkit::press_button(button.x_button);
        ASSERT_TRUE(testkit::wait_until(heard_at(button.down, 100, 100), pump));
        EXPECT_EQ(last(button.down)->wParam, button.held);

        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{130, 100}, {130, 140}}) {
            testkit::move_pointer(view.x + x, view.y + y);
            ASSERT_TRUE(testkit::wait_until(heard_at(WM_MOUSEMOVE, x, y), pump)) << x << ", " << y;
            EXPECT_EQ(last(WM_MOUSEMOVE)->wParam, button.held);
        }
        // X keeps sending a drag that leaves the view; left of it, x wraps as a 16-bit value
        testkit::move_pointer(view.x - 10, view.y + 140);
        ASSERT_TRUE(testkit::wait_until(heard_at(WM_MOUSEMOVE, -10, 140), pump));
        EXPECT_EQ(LOWORD(last(WM_MOUSEMOVE)->lParam), 65526);

        testkit::move_pointer(view.x + 130, view.y + 140);
        ASSERT_TRUE(testkit::wait_until(heard_at(WM_MOUSEMOVE, 130, 140), pump));
        testkit::release_button(button.x_button);
        ASSERT_TRUE(testkit::wait_until(heard_at(button.up, 130, 140), pump));
        EXPECT_EQ(last(button.up)->wParam, 0u) << "no button is held after the release";
    }
}

}  // namespace
