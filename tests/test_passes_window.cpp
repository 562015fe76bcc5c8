// SPDX-License-Identifier: MIT
// The Passes window in-process on a real X server: its rows, read back from the list box itself,
// are the ephemeris tool's pass table for the same file, observer, time and least elevation,
// in the computer's zone; the days field starts a new search; a row chosen with a click
// selects its satellite and shows its pass in the sky.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "model/utc_text.h"
#include "render/observer_marker.h"
#include "shell/shell.h"
#include "sim/pass_table.h"
#include "tests/kit/testkit.h"
#include "tests/support/ephemeris_run.h"
#include "tests/support/tle_generator.h"
#include "view/view.h"
#include "tests/support/shell_test.h"

namespace {

// Two threads work the Passes window: the test's thread sits in DialogBoxParamA until the dialog
// closes, while a UserThread clicks and types in it. A message observer, called as the dialog
// handles its timer, copies the list's text and the program's state into Captured, and the user's
// thread waits on the atomics there before its next step. Once the dialog has closed, the test
// parses the copied rows and holds them against the ephemeris tool's table. The observer is set
// before the dialog opens and removed after it closes.
constexpr double epoch_seconds = 1797768000.0;  // 2026-12-20 12:00 UTC, day 354.5 of 2026
constexpr const char* observer_text = "52.37,4.9,-2";
// One constant is enough because no change to or from summer time falls within the days searched:
// 12:00:00 UTC is shown as 13:00:00 throughout.
constexpr double cet = 3600.0;  // Amsterdam in December, seconds ahead of UTC

// What the message observer takes from the open Passes window on the program's thread, for
// the user's thread and the test to read.
struct Captured {
    // Guards lists, status and pass_rise. The atomics are read without it, which lets the user's
    // thread poll them cheaply.
    std::mutex mutex;
    std::vector<std::vector<std::string>> lists;  // each list as it stood once its search was done
    std::string status;
    std::atomic<int> list_count{0};
    // Starts at -2 to stand apart from both an index and -1, no choice, until the first timer
    // message has been seen.
    std::atomic<int> chosen{-2};        // the catalogue's choice after a row was chosen
    std::atomic<bool> sky{false};
    double pass_rise = 0.0;
};
// Points into the running test's fixture, and null means nobody is collecting, in which case
// capture returns at once.
Captured* captured = nullptr;
// The end time of the search last copied, which tells one search from the next: a day's search
// ends at epoch_seconds + 86400, two days' at + 172800. -1 matches neither.
double last_search_end = -1.0;

// Polls on WM_TIMER, and the check for the list control passes over other windows whose timers
// also come through here.
void capture(HWND window, UINT message, WPARAM, LPARAM)
{
    if (!captured || message != WM_TIMER || !GetDlgItem(window, id_passes_list)) return;
    // Refreshed before the returns below: choosing a row starts no new search, so after that click
    // nothing further down would run to report it.
    captured->chosen = selected_catalogue_index();
    captured->sky = view_mode == ViewMode::Sky;
    if (!pass_table_done() || pass_table_request().end == last_search_end) return;
    const LRESULT count = SendDlgItemMessageA(window, id_passes_list, LB_GETCOUNT, 0, 0);
    // The search can be done before its rows are in the list box, so a mismatch is left for a
    // later tick. A count of zero or the box's error value, which is negative, is passed over too.
    if (count <= 0 || static_cast<std::size_t>(count) != pass_list_lines().size()) return;
    std::vector<std::string> lines;
    for (LRESULT i = 0; i < count; ++i) {
        // LB_GETTEXTLEN leaves out the terminating zero that LB_GETTEXT also writes; it lands on
        // the string's own terminator, so the size needs no extra character.
        std::string text(static_cast<std::size_t>(SendDlgItemMessageA(window, id_passes_list, LB_GETTEXTLEN,
                                                                      static_cast<WPARAM>(i), 0)), '\0');
        SendDlgItemMessageA(window, id_passes_list, LB_GETTEXT, static_cast<WPARAM>(i),
                            reinterpret_cast<LPARAM>(text.data()));
        lines.push_back(text);
    }
    char status[300] = {};
    GetDlgItemTextA(window, id_passes_status, status, sizeof status);
    last_search_end = pass_table_request().end;
    const std::lock_guard<std::mutex> lock(captured->mutex);
    captured->lists.push_back(std::move(lines));
    captured->status = status;
    captured->pass_rise = sky_pass_rise;
    // Raised last, so a thread that sees the new count knows the list has been stored.
    ++captured->list_count;
}

// Empty parts are kept, so "a\t\tb" gives three and an empty line gives one. The rows rely on it:
// a pass under way has an empty azimuth, yet its later columns must stay in place.
std::vector<std::string> split(const std::string& line, char by)
{
    std::vector<std::string> parts(1);
    for (const char c : line) {
        if (c == by) parts.emplace_back();
        else parts.back() += c;
    }
    return parts;
}

// A null return from parse_utc_time means the text was read. The result comes in microseconds, so
// 1500000 becomes 1.5.
double utc_seconds_of(const std::string& text)
{
    std::int64_t us = 0;
    EXPECT_EQ(parse_utc_time(text, us), nullptr) << text;
    return static_cast<double>(us) * 1e-6;
}

// seconds of a clock text "HH:MM:SS" or a duration "M:SS" or "H:MM:SS"
double clock_seconds_of(const std::string& text)
{
    double seconds = 0.0;
    // Each part moves the earlier ones up by a factor of sixty, whatever their number: "1:02:03"
    // goes 1, 62, 3723, and "4:05" gives 245.
    for (const std::string& part : split(text, ':')) seconds = seconds * 60.0 + std::stod(part);
    return seconds;
}

// The list's rows against the tool's table: the same passes in the same order, the times in
// the zone (CET), to the second; angles to the tenth of a degree.
void expect_rows_of_the_tool(const std::vector<std::string>& list, const Outcome& tool, double start)
{
    ASSERT_EQ(tool.status, 0) << tool.err;
    const std::vector<std::string> table = lines_of(tool.out);
    ASSERT_GT(table.size(), 100u) << "a table worth the comparison";
    // The tool's first line is a heading, so row i of the list belongs to line i + 1 of the table.
    ASSERT_EQ(list.size(), table.size() - 1) << "one row per pass";
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(list[i] + "  |  " + table[i + 1]);
        const std::vector<std::string> row = split(list[i], '\t');
        const std::vector<std::string> f = fields_of(table[i + 1]);
        // The columns do not pair off by number: the list's 3 goes with the tool's 5, its 5 with
        // 6, and its single column 8 with 10 to 12.
        ASSERT_EQ(row.size(), 9u);
        ASSERT_EQ(f.size(), 13u);
        EXPECT_EQ(row[0], f[1]);
        // An empty rise means the pass was under way when the search began; the start then stands
        // in for it in the duration below.
        const double rise = f[2].empty() ? start : utc_seconds_of(f[2]);
        if (f[2].empty()) {
            EXPECT_EQ(row[1], "under way");
            EXPECT_EQ(row[2], "");
        } else {
            std::string local = row[1];
            // Position 10 is the blank between date and time. With the T and a Z the local text
            // reads as UTC, and taking off cet gives the true instant. Whole seconds are off by up
            // to half a second, with a little over for the tool's own rounding.
            local[10] = 'T';
            EXPECT_LE(std::fabs(utc_seconds_of(local + "Z") - cet - rise), 0.5005);
            // The remainder compares round the circle: 0.0 in the list against 359.98 from the
            // tool differs by 0.02, not by 359.98.
            EXPECT_LE(std::fabs(std::remainder(std::stod(row[2]) - std::stod(f[3]), 360.0)), 0.0505);
        }
        EXPECT_NEAR(std::stod(row[3]), std::stod(f[5]), 0.0505);
        const double culmination_azimuth = std::stod(row[4]);
        // 360 itself is let through because 359.97 rounded to a tenth reads 360.0.
        EXPECT_TRUE(culmination_azimuth >= 0.0 && culmination_azimuth <= 360.0);
        double set = start + 86400.0 * 30;
        if (f[6].empty()) {
            EXPECT_EQ(row[5], "still up");
            EXPECT_EQ(row[6], "");
        } else {
            set = utc_seconds_of(f[6]);
            // The set is shown without a date, so only the second of the local day can be
            // compared: 12:00 UTC gives 46800, or 13:00:00. The remainder below joins the two
            // sides of midnight, where 00:00:00 stands for 23:59:59.6.
            const double of_day = std::fmod(set + cet, 86400.0);
            EXPECT_LE(std::fabs(std::remainder(clock_seconds_of(row[5]) - of_day, 86400.0)), 0.5005);
            EXPECT_LE(std::fabs(std::remainder(std::stod(row[6]) - std::stod(f[7]), 360.0)), 0.0505);
            EXPECT_LE(std::fabs(clock_seconds_of(row[7]) - (set - rise)), 1.001);
        }
        // the part the eye can see, at the tool's times in the list's zone
        if (f[10].empty()) {
            // Searching backwards from position 0 can only match at the beginning, so this tests a
            // prefix; the reason that follows is left open.
            EXPECT_EQ(row[8].rfind("not visible, because ", 0), 0u);
        } else {
            char from[16] = {}, until[16] = {};
            int highest = -1;
            // Reads text like "visible 17:02:10 to 17:05:00, up to 43 deg". The second time runs
            // to the comma, and the width of 15 leaves room for the terminator in each array.
            ASSERT_EQ(std::sscanf(row[8].c_str(), "visible %15s to %15[^,], up to %d deg", from, until, &highest), 3);
            for (const auto& [shown, told] : {std::pair{from, f[10]}, std::pair{until, f[11]}})
                EXPECT_LE(std::fabs(std::remainder(clock_seconds_of(shown) - std::fmod(utc_seconds_of(told) + cet, 86400.0),
                                                   86400.0)),
                          0.5005);
            // The list gives whole degrees, 43 for 42.6, hence a tolerance of half a degree.
            EXPECT_NEAR(highest, std::stod(f[12]), 0.5001);
        }
    }
}

class PassesWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        // Set before the shell starts, so that everything it does falls in this zone; tzset makes
        // the C library read the variable again.
        setenv("TZ", "Europe/Amsterdam", 1);
        tzset();
        ShellTest::SetUp();
    }
    void TearDown() override
    {
        // Cleared first, since it points at seen_, which goes with the fixture.
        captured = nullptr;
        ShellTest::TearDown();
        unsetenv("TZ");
        tzset();
    }
    Captured seen_;
};

TEST_F(PassesWindowTest, ItsRowsAreTheToolsPassesAndARowChosenShowsItsPassInTheSky)
{
    open_window();
    const std::string path = dir.write("sets.tle", tle_generator::file_of(200, 26, 354.5));
    start_clock_at(ClockMode::PerTick, epoch_seconds);
    {
        // the sets are young at the clock's time: the load has nothing to say
        testkit::UserThread watch([](testkit::UserThread& me) {
            // Here finding the window is the failure: the load below must bring up no message box.
            if (testkit::find_window(orbit_file_error_caption, 2.0)) me.fail("a message box came");
        }, {orbit_file_error_caption});
        ASSERT_TRUE(load_chosen_orbit_file(window, path.c_str()));
        for (const std::string& failure : watch.failures()) ADD_FAILURE() << failure;
    }
    ObserverPlace place;
    // The same text is later handed to the tool, so both work from one place. Null again means it
    // was read.
    ASSERT_EQ(parse_observer_place(observer_text, place), nullptr);
    set_observer(place);
    // nothing selected: the window lists every satellite at once
    selected_body = 0;
    choose_catalogue_index(-1);
    captured = &seen_;
    // A value left from an earlier run could equal this run's first end, and capture would then
    // skip that list.
    last_search_end = -1.0;
    set_message_observer(capture);

    const DialogTemplate& t = pass_list_template;
    // Looks a control up by its id in the dialog's template; an unknown id gives an empty control.
    // The clicks pass the template's width and height along, as its rectangles are in dialog units
    // rather than pixels.
    auto control = [&t](int id) {
        for (int i = 0; i < t.control_count; ++i)
            if (t.controls[i].id == id) return t.controls[i];
        return DialogControl{};
    };
    // Started before the dialog exists, because the call that opens it does not return until it is
    // closed; me.window waits for it to appear.
    testkit::UserThread user([&](testkit::UserThread& me) {
        const testkit::XWindow dialog = me.window("Passes");
        if (!dialog || !me.await([] { return captured->list_count.load() >= 1; }, "the first list")) return;
        testkit::Image image;
        if (testkit::read_window(dialog, image))
            testkit::write_png(image, VARNOLT_BINARY_DIR "/test-screens/passes-window-all.png");
        // two days, and the list again
        testkit::click_control(dialog, control(id_passes_days), t.width, t.height);
        // End and BackSpace remove one character, which clears the field because it holds the
        // single digit of the first, one-day search.
        testkit::tap_key("End");
        testkit::tap_key("BackSpace");
        testkit::type_text("2");
        testkit::click_control(dialog, control(id_passes_all), t.width, t.height);
        if (!me.await([] { return captured->list_count.load() >= 2; }, "the two days' list")) return;
        // the third row, chosen with a click
        std::vector<testkit::TextLine> lines;
        // The rows are in the list box before they are necessarily on the screen, so the window is
        // read again until more than five lines show. The lines kept are those of the last
        // picture, which the click then aims by.
        me.await([&] {
            return testkit::read_window(dialog, image) &&
                   (lines = testkit::list_lines(image, control(id_passes_list), t.width, t.height)).size() > 5;
        }, "the list drawn");
        // The wait may have run out, and lines[2] needs three.
        if (lines.size() < 3) return;
        testkit::click(dialog, lines[2].runs.front().first + 3, lines[2].y);
        // Both are needed: before the click no satellite is chosen, and the view must have turned
        // to the sky as well.
        me.await([] { return captured->sky.load() && captured->chosen.load() >= 0; }, "the row's satellite in the sky");
        testkit::key_in(dialog, "Escape");
        me.gone("Passes");
    }, {"Passes"});
    // The tool is run with the same 10 degrees; set before the dialog opens, so that the first
    // search already uses it.
    run_settings().min_elevation_deg = 10.0;
    DialogBoxParamA(instance, "PASSES", nullptr, pass_list_proc, reinterpret_cast<LPARAM>(window));
    set_message_observer(nullptr);
    for (const std::string& failure : user.failures()) ADD_FAILURE() << failure;

    const std::lock_guard<std::mutex> lock(seen_.mutex);
    // One list for each search; the many ticks after a list was copied must not have added it
    // again.
    ASSERT_EQ(seen_.lists.size(), 2u);
    EXPECT_NE(seen_.status.find("times in CET"), std::string::npos) << seen_.status;
    const std::string from = format_utc_time(static_cast<std::int64_t>(epoch_seconds) * 1000000);
    expect_rows_of_the_tool(seen_.lists[0],
                            run_ephemeris(dir, {path, "--passes", "--observer", observer_text, "--from", from,
                                                "--days", "1", "--min-elevation", "10"}),
                            epoch_seconds);
    const Outcome two_days = run_ephemeris(dir, {path, "--passes", "--observer", observer_text, "--from", from,
                                                 "--days", "2", "--min-elevation", "10"});
    expect_rows_of_the_tool(seen_.lists[1], two_days, epoch_seconds);

    // the third row's satellite is chosen, and its pass is the sky's
    const std::vector<std::string> third = fields_of(lines_of(two_days.out)[3]);
    ASSERT_GE(selected_catalogue_index(), 0);
    EXPECT_EQ(catalogue[static_cast<std::size_t>(selected_catalogue_index())].name, third[1]);
    EXPECT_EQ(view_mode, ViewMode::Sky);
    EXPECT_NEAR(sky_pass_rise, third[2].empty() ? epoch_seconds : utc_seconds_of(third[2]), 0.0005);
    EXPECT_FALSE(pass_table_started()) << "the search went with the window";
    run_settings() = RunSettings{};
}

TEST_F(PassesWindowTest, DaysOutsideOneToTenAreRefusedWithTheReason)
{
    open_window();
    set_observer(ObserverPlace{52.37, 4.9, 0.0});
    // An observer given as a lambda without captures can reach only static or global data. Being
    // static, the flag keeps its value if the test is repeated, hence the reset.
    static std::atomic<bool> refused{false};
    refused = false;
    const DialogTemplate& t = pass_list_template;
    testkit::UserThread user([&t](testkit::UserThread& me) {
        const testkit::XWindow dialog = me.window("Passes");
        if (!dialog) return;
        for (int i = 0; i < t.control_count; ++i)
            if (t.controls[i].id == id_passes_days) testkit::click_control(dialog, t.controls[i], t.width, t.height);
        testkit::tap_key("End");
        testkit::tap_key("BackSpace");
        // Takes the place of the field's one digit and lies just above the upper limit of 10.
        testkit::type_text("11");
        for (int i = 0; i < t.control_count; ++i)
            if (t.controls[i].id == id_passes_all) testkit::click_control(dialog, t.controls[i], t.width, t.height);
        me.await([] { return refused.load(); }, "the reason in the status line");
        testkit::key_in(dialog, "Escape");
        me.gone("Passes");
    }, {"Passes"});
    set_message_observer([](HWND dialog, UINT message, WPARAM, LPARAM) {
        char status[200] = {};
        if (message == WM_TIMER && GetDlgItem(dialog, id_passes_status)) {
            GetDlgItemTextA(dialog, id_passes_status, status, sizeof status);
            // the reason, and no search: the earlier list is gone, none has started
            if (std::string(status) == "Days: a number from 1 to 10, like 1 or 2.5" && !pass_table_started() &&
                SendDlgItemMessageA(dialog, id_passes_list, LB_GETCOUNT, 0, 0) == 0)
                refused = true;
        }
    });
    DialogBoxParamA(instance, "PASSES", nullptr, pass_list_proc, reinterpret_cast<LPARAM>(window));
    set_message_observer(nullptr);
    for (const std::string& failure : user.failures()) ADD_FAILURE() << failure;
    EXPECT_TRUE(refused.load());
}

TEST_F(PassesWindowTest, WithoutAnObserverItSaysHowToNameOne)
{
    open_window();
    set_viewer_observer(nullptr);
    std::atomic<bool> said{false};
    testkit::UserThread user([&](testkit::UserThread& me) {
        const testkit::XWindow dialog = me.window("Passes");
        if (!dialog) return;
        me.await([&] { return said.load(); }, "the status line");
        testkit::key_in(dialog, "Escape");
        me.gone("Passes");
    }, {"Passes"});
    // The flag is local, so the lambda without captures reaches it through this static pointer,
    // set anew on each run before the observer is in place. The observer is removed before the
    // flag goes out of scope.
    static std::atomic<bool>* told = nullptr;
    told = &said;
    set_message_observer([](HWND dialog, UINT message, WPARAM, LPARAM) {
        char status[200] = {};
        if (message == WM_TIMER && GetDlgItem(dialog, id_passes_status)) {
            GetDlgItemTextA(dialog, id_passes_status, status, sizeof status);
            // Only the beginning is compared, so the status line may say more after it.
            if (std::string(status).find("No observer: name one in Settings...") == 0) *told = true;
        }
    });
    DialogBoxParamA(instance, "PASSES", nullptr, pass_list_proc, reinterpret_cast<LPARAM>(window));
    set_message_observer(nullptr);
    for (const std::string& failure : user.failures()) ADD_FAILURE() << failure;
    EXPECT_TRUE(said.load());
    EXPECT_FALSE(pass_table_started());
}

}  // namespace
