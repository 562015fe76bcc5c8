// SPDX-License-Identifier: MIT
// The OrbitElements dialog, through the real template, widgets and modal loop.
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
#include "render/clock_label.h"
#include "shell/shell.h"
#include "sim/satellites.h"
#include "tests/kit/testkit.h"
#include "tests/support/chooser_input.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tle_generator.h"
#include "view/view.h"
#include "tests/support/shell_test.h"

namespace {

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
