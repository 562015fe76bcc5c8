// SPDX-License-Identifier: MIT
// List boxes in dialogs against a real X server: what the LB_ messages answer, and what the
// dialog hears of the user's clicks, double clicks and arrow keys (real input through XTest
// from a second thread while DialogBoxParamA runs its loop on this one).
#include "platform/platform.h"
#include "tests/kit/testkit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

HINSTANCE const test_instance = GetModuleHandleA(nullptr);

constexpr DWORD dialog_style = 0x90C800C0;  // popup, visible, caption, system menu, modal frame, font
constexpr DWORD button_style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD list_style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT;
constexpr int notifying_id = 401;  // LBS_NOTIFY and tab stops
constexpr int quiet_id = 402;      // neither
constexpr int sorted_id = 403;
constexpr int button_id = 404;
constexpr short dialog_width = 220;  // dialog units
constexpr short dialog_height = 110;

const DialogControl list_controls[] = {
    {"listbox", notifying_id, list_style | LBS_NOTIFY | LBS_USETABSTOPS, 6, 6, 130, 96, ""},
    {"LISTBOX", quiet_id, list_style, 142, 6, 72, 60, ""},
    {"listbox", sorted_id, list_style | LBS_SORT, 142, 70, 72, 20, ""},
    {"button", button_id, button_style, 142, 94, 40, 12, "Button"},
};
const DialogTemplate list_template{"LISTDIALOG", dialog_style, 0, 0, dialog_width, dialog_height, "List Dialog",
                                   "system", 10, list_controls, 4};

constexpr int column_stops[] = {40, 80};  // dialog units from the list's left edge
// the last with an empty column, which shows as nothing
const char* const notifying_lines[] = {"Alpha\tone\t1", "Bravo\ttwo\t2", "Charlie\tthree\t3", "Delta\tfour\t4",
                                       "Echo\t\tfifty"};
constexpr int notifying_line_count = 5;

struct Note {
    int id;
    WORD code;
    LRESULT selected;  // LB_GETCURSEL when the procedure heard it
};

struct Seen {
    std::mutex mutex;
    std::vector<Note> notes;
    std::atomic<int> note_count{0};
    LRESULT quiet_selected = -100;
};
Seen* seen = nullptr;

// ---- the messages, without the user ----

// what a list answers, given as the table's calls in order
struct Call {
    UINT message;
    WPARAM wParam;
    const char* text;  // lParam, for the calls that take a text
    LRESULT answer;
};

std::string texts_of(HWND dialog, int id)
{
    std::string all;
    const LRESULT count = SendDlgItemMessageA(dialog, id, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[64] = {};
        EXPECT_LT(SendDlgItemMessageA(dialog, id, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0), 63);
        SendDlgItemMessageA(dialog, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        all += all.empty() ? "" : ",";
        all += text;
    }
    return all;
}

constexpr WPARAM none = static_cast<WPARAM>(-1);

INT_PTR message_checking_proc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG) return 0;
    const Call sorted_calls[] = {
        {LB_ADDSTRING, 0, "delta", 0},
        {LB_ADDSTRING, 0, "Alpha", 0},
        {LB_ADDSTRING, 0, "charlie", 1},
        {LB_ADDSTRING, 0, "bravo", 1},
        {LB_ADDSTRING, 0, "bravo", 2},  // after its equal
    };
    for (const Call& c : sorted_calls)
        EXPECT_EQ(SendDlgItemMessageA(dialog, sorted_id, c.message, c.wParam, reinterpret_cast<LPARAM>(c.text)),
                  c.answer)
            << c.text;
    EXPECT_EQ(texts_of(dialog, sorted_id), "Alpha,bravo,bravo,charlie,delta") << "sorted without regard to case";

    const Call calls[] = {
        {LB_GETCURSEL, 0, nullptr, LB_ERR},  // nothing selected at first
        {LB_ADDSTRING, 0, "a", 0},
        {LB_ADDSTRING, 0, "mail@host", 1},
        {LB_INSERTSTRING, 1, "x", 1},
        {LB_INSERTSTRING, none, "end", 3},
        {LB_INSERTSTRING, 9, "far", LB_ERR},
        {LB_DELETESTRING, 0, nullptr, 3},  // the lines left
        {LB_DELETESTRING, 7, nullptr, LB_ERR},
        {LB_GETTEXTLEN, 1, nullptr, 9},
        {LB_GETTEXTLEN, 3, nullptr, LB_ERR},
        {LB_SETCURSEL, 1, nullptr, 1},
        {LB_GETCURSEL, 0, nullptr, 1},
        {LB_SETCURSEL, 5, nullptr, LB_ERR},
        {LB_GETCURSEL, 0, nullptr, 1},       // a bad index changes nothing
        {LB_SETCURSEL, none, nullptr, LB_ERR},  // clears the selection, and says LB_ERR as there
        {LB_GETCURSEL, 0, nullptr, LB_ERR},
        {LB_SETITEMDATA, 2, nullptr, TRUE},
        {LB_SETITEMDATA, 3, nullptr, LB_ERR},
        {LB_GETITEMDATA, 3, nullptr, LB_ERR},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(std::to_string(c.message) + " " + std::to_string(static_cast<std::intptr_t>(c.wParam)));
        EXPECT_EQ(SendDlgItemMessageA(dialog, quiet_id, c.message, c.wParam, reinterpret_cast<LPARAM>(c.text)),
                  c.answer);
    }
    EXPECT_EQ(texts_of(dialog, quiet_id), "x,mail@host,end") << "'@' is the program's text, not a format";
    SendDlgItemMessageA(dialog, quiet_id, LB_SETITEMDATA, 1, -12345);
    EXPECT_EQ(SendDlgItemMessageA(dialog, quiet_id, LB_GETITEMDATA, 1, 0), -12345);
    char text[16] = "untouched";
    EXPECT_EQ(SendDlgItemMessageA(dialog, quiet_id, LB_GETTEXT, 5, reinterpret_cast<LPARAM>(text)), LB_ERR);
    EXPECT_STREQ(text, "untouched");

    // tab stops only where the style asks for them, and never backwards
    const int stops[] = {40, 30};
    EXPECT_EQ(SendDlgItemMessageA(dialog, quiet_id, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops)), FALSE);
    EXPECT_EQ(SendDlgItemMessageA(dialog, notifying_id, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops)), FALSE);
    EXPECT_EQ(SendDlgItemMessageA(dialog, notifying_id, LB_SETTABSTOPS, 0, 0), TRUE);

    // a line of empty columns reads back as it was given
    SendDlgItemMessageA(dialog, notifying_id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("\ta\t\tb\t"));
    EXPECT_EQ(texts_of(dialog, notifying_id), "\ta\t\tb\t");

    // the window text of a list box is kept and never drawn
    EXPECT_TRUE(SetDlgItemTextA(dialog, quiet_id, "caption"));
    EXPECT_EQ(SendDlgItemMessageA(dialog, quiet_id, LB_GETCOUNT, 0, 0), 3);

    SendDlgItemMessageA(dialog, quiet_id, LB_SETCURSEL, 0, 0);
    EXPECT_EQ(SendDlgItemMessageA(dialog, quiet_id, LB_RESETCONTENT, 0, 0), 0);
    EXPECT_EQ(SendDlgItemMessageA(dialog, quiet_id, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendDlgItemMessageA(dialog, quiet_id, LB_GETCURSEL, 0, 0), LB_ERR);

    // a long list, as a pass table of a big catalogue makes
    for (int i = 0; i < 20000; ++i) SendDlgItemMessageA(dialog, quiet_id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("row"));
    EXPECT_EQ(SendDlgItemMessageA(dialog, quiet_id, LB_SETCURSEL, 19999, 0), 19999);
    EXPECT_EQ(SendDlgItemMessageA(dialog, quiet_id, LB_GETCOUNT, 0, 0), 20000);

    // other controls and other ids answer nothing
    EXPECT_EQ(SendDlgItemMessageA(dialog, button_id, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 999, LB_GETCOUNT, 0, 0), 0);
    EndDialog(dialog, 6);
    return 0;
}

class PlatformListBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testkit::display_available()) << "these tests need an X server (DISPLAY)";
        register_dialog_template(test_instance, &list_template);
        seen = &seen_;
    }
    void TearDown() override
    {
        seen = nullptr;
        testkit::pump_messages();
    }
    Seen seen_;
};

TEST_F(PlatformListBox, MessagesAddInsertSortSelectAndReadLinesAsThePlatformDefinesThem)
{
    EXPECT_EQ(DialogBoxParamA(test_instance, "LISTDIALOG", nullptr, message_checking_proc, 0), 6);
}

// ---- with the user ----

INT_PTR notes_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageA(dialog, notifying_id, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(column_stops));
        for (const char* line : notifying_lines)
            SendDlgItemMessageA(dialog, notifying_id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
        for (const char* line : {"one", "two", "three"})
            SendDlgItemMessageA(dialog, quiet_id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
        // the program's own choice is no user's: no LBN_SELCHANGE for it
        SendDlgItemMessageA(dialog, notifying_id, LB_SETCURSEL, 4, 0);
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) != 0) {
            EXPECT_EQ(reinterpret_cast<HWND>(lParam), GetDlgItem(dialog, LOWORD(wParam)));
            const std::lock_guard<std::mutex> lock(seen->mutex);
            seen->notes.push_back(Note{LOWORD(wParam), HIWORD(wParam),
                                       SendDlgItemMessageA(dialog, LOWORD(wParam), LB_GETCURSEL, 0, 0)});
            ++seen->note_count;
            return 1;
        }
        if (wParam == IDCANCEL) {
            seen->quiet_selected = SendDlgItemMessageA(dialog, quiet_id, LB_GETCURSEL, 0, 0);
            EndDialog(dialog, 0);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

// the line's middle, in the dialog window; the test fails when the list does not show it
bool line_centre(testkit::UserThread& me, testkit::XWindow dialog, const DialogControl& control, int line,
                 int expected_lines, int& x, int& y)
{
    testkit::Image image;
    std::vector<testkit::TextLine> lines;
    me.await([&] {
        lines.clear();
        if (testkit::read_window(dialog, image))
            lines = testkit::list_lines(image, control, dialog_width, dialog_height);
        return static_cast<int>(lines.size()) == expected_lines;
    }, "the list's lines drawn");
    if (static_cast<int>(lines.size()) != expected_lines) {
        testkit::write_png(image, VARNOLT_BINARY_DIR "/test_platform_list_box_failed.png");
        std::string ys;
        for (const testkit::TextLine& l : lines) ys += " " + std::to_string(l.y) + "/" + std::to_string(l.runs.size());
        me.fail(std::to_string(lines.size()) + " lines at" + ys);
    }
    if (line >= static_cast<int>(lines.size()) || lines[static_cast<std::size_t>(line)].runs.empty()) return false;
    x = lines[static_cast<std::size_t>(line)].runs.front().first + 3;
    y = lines[static_cast<std::size_t>(line)].y;
    return true;
}

TEST_F(PlatformListBox, ClicksDoubleClicksAndArrowKeysNotifyTheDialogAndTabsLineUpInColumns)
{
    testkit::UserThread user([](testkit::UserThread& me) {
        const testkit::XWindow dialog = me.window("List Dialog");
        if (!dialog) return;
        testkit::Image image;
        std::vector<testkit::TextLine> lines;
        me.await([&] {
            lines.clear();
            if (testkit::read_window(dialog, image))
                lines = testkit::list_lines(image, list_controls[0], dialog_width, dialog_height);
            return static_cast<int>(lines.size()) == notifying_line_count;
        }, "five lines in the list");
        testkit::write_png(image, VARNOLT_BINARY_DIR "/test_platform_list_box.png");
        // Each line's three texts start at the list's left and at its two tab stops.
        const double scale_x = static_cast<double>(image.width) / dialog_width;
        const int list_left = static_cast<int>(list_controls[0].x * scale_x);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const testkit::TextLine& line = lines[i];
            const bool last = i + 1 == lines.size();
            if (line.runs.size() != (last ? 2u : 3u)) {
                me.fail("line " + std::to_string(i) + " shows " + std::to_string(line.runs.size()) + " runs of text");
                continue;
            }
            for (int column = last ? 2 : 1; column < 3; ++column) {
                const int stop = list_left + static_cast<int>(column_stops[column - 1] * scale_x);
                const int start = line.runs[static_cast<std::size_t>(last ? 1 : column)].first;
                if (start < stop || start > stop + 8)
                    me.fail("column " + std::to_string(column) + " starts at x " + std::to_string(start) +
                            ", its stop is at " + std::to_string(stop));
            }
        }

        int x = 0, y = 0;
        if (!line_centre(me, dialog, list_controls[0], 2, notifying_line_count, x, y)) return me.fail("no line 3");
        testkit::click(dialog, x, y);
        if (!me.await([] { return seen->note_count.load() >= 1; }, "the click's LBN_SELCHANGE")) return;
        testkit::tap_key("Down");
        if (!me.await([] { return seen->note_count.load() >= 2; }, "the arrow key's LBN_SELCHANGE")) return;
        if (!line_centre(me, dialog, list_controls[0], 1, notifying_line_count, x, y)) return me.fail("no line 2");
        testkit::click(dialog, x, y);
        testkit::click(dialog, x, y);
        if (!me.await([] { return seen->note_count.load() >= 4; }, "the double click's notes")) return;
        // a list without LBS_NOTIFY takes the click and says nothing
        if (!line_centre(me, dialog, list_controls[1], 1, 3, x, y)) return me.fail("no line 2 in the quiet list");
        testkit::click(dialog, x, y);
        me.await([&] {
            return testkit::read_window(dialog, image) &&
                   testkit::list_lines(image, list_controls[1], dialog_width, dialog_height).size() == 3 &&
                   image.at(x, y).b > image.at(x, y).r + 60;  // the selection's blue under the pointer
        }, "the quiet list's line selected");
        testkit::key_in(dialog, "Escape");
        me.gone("List Dialog");
    }, {"List Dialog"});

    EXPECT_EQ(DialogBoxParamA(test_instance, "LISTDIALOG", nullptr, notes_proc, 0), 0);
    for (const std::string& failure : user.failures()) ADD_FAILURE() << failure;
    const std::lock_guard<std::mutex> lock(seen_.mutex);
    ASSERT_EQ(seen_.notes.size(), 4u);
    const Note expected[] = {
        {notifying_id, LBN_SELCHANGE, 2},  // the click on the third line
        {notifying_id, LBN_SELCHANGE, 3},  // Down
        {notifying_id, LBN_SELCHANGE, 1},  // the double click's first press selects
        {notifying_id, LBN_DBLCLK, 1},     // and its second says so
    };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen_.notes[i].id, expected[i].id);
        EXPECT_EQ(seen_.notes[i].code, expected[i].code);
        EXPECT_EQ(seen_.notes[i].selected, expected[i].selected);
    }
    EXPECT_EQ(seen_.quiet_selected, 1) << "the quiet list took the click";
}

}  // namespace
