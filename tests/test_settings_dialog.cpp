// SPDX-License-Identifier: MIT
// The Settings dialog in-process on a real X server: a value out of range is refused with its
// reason and nothing changes; OK applies the fields to the run and saves them, and a field the
// user left as the command line set it keeps the file's own value.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "model/maths.h"
#include "model/settings_file.h"
#include "render/observer_marker.h"
#include "shell/shell.h"
#include "tests/kit/testkit.h"
#include "tests/support/private_settings.h"
#include "view/view.h"
#include "tests/support/shell_test.h"

namespace {

// Drives the modal Settings dialog with simulated keys and clicks, then checks what reached the
// settings file, the run's settings and the viewer's observer. A user thread does the typing while
// the test's own thread sits inside the dialog call. A message observer copies the status line out
// as the dialog is cancelled, because its controls can't be read once it has closed. The fixture
// points the settings at a private directory and clears the viewer's observer afterwards, since
// both outlive a single dialog.
constexpr double degree = radians_per_degree;

std::string status_at_cancel;  // the status line as the dialog was closed

void note_status(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    // A cancel sent to a window without the status control is ignored, so it can't overwrite the
    // captured text.
    if (message != WM_COMMAND || wParam != IDCANCEL || !GetDlgItem(dialog, id_settings_status)) return;
    char text[300] = {};
    GetDlgItemTextA(dialog, id_settings_status, text, sizeof text);
    status_at_cancel = text;
}

DialogControl control(int id)
{
    for (int i = 0; i < settings_template.control_count; ++i)
        if (settings_template.controls[i].id == id) return settings_template.controls[i];
    return DialogControl{};
}

// the user's typing: each field given replaced by its text, then OK, and, with cancel, Esc
struct Typing {
    int id;
    // Not owned: copying the vector into the user thread copies only this pointer, so the text
    // must outlive the run, as string literals do.
    const char* text;
};

// DialogBoxParamA returns only when the dialog ends, so the user thread must exist before the
// call. Pass then_cancel when OK is expected to be refused: the dialog then stays open and needs
// Esc to end. Failures are returned so that the caller reports them under its own trace.
std::vector<std::string> run_dialog(HINSTANCE instance, std::vector<Typing> typing, bool then_cancel)
{
    testkit::UserThread user([typing, then_cancel](testkit::UserThread& me) {
        const testkit::XWindow dialog = me.window("Settings");
        if (!dialog) return;
        for (const Typing& t : typing) {
            testkit::click_control(dialog, control(t.id), settings_template.width, settings_template.height);
            testkit::tap_key("End");
            // Clears at most 24 characters; "145.8" needs five and the remaining presses do
            // nothing. An empty text therefore leaves the field empty.
            for (int i = 0; i < 24; ++i) testkit::tap_key("BackSpace");
            testkit::type_text(t.text);
        }
        testkit::click_control(dialog, control(IDOK), settings_template.width, settings_template.height);
        if (then_cancel) testkit::key_in(dialog, "Escape");
        me.gone("Settings");
    }, {"Settings"});
    // Without this, a reason left by the previous case could satisfy the next one.
    status_at_cancel.clear();
    set_message_observer(note_status);
    DialogBoxParamA(instance, "SETTINGS", nullptr, settings_dialog_proc, 0);
    set_message_observer(nullptr);
    return user.failures();
}

class SettingsDialogTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        use_private_settings(dir.path());
        // Asked for only after the private directory is set, so that the path lies there.
        file = settings_path();
    }
    void TearDown() override
    {
        set_viewer_observer(nullptr);
        ShellTest::TearDown();
    }
    std::string file;
};

TEST_F(SettingsDialogTest, AValueOutOfRangeIsRefusedWithItsReasonAndNothingChanges)
{
    const std::string before = "[radio]\nfrequency_mhz = 145.8\n";
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // settings are read.
    std::ofstream(file) << before;
    read_settings_at_start();
    apply_run_settings();
    struct Case {
        std::vector<Typing> typing;
        const char* reason;  // how the status line starts
    };
    // Companion fields hold valid values so that the intended check is the one that refuses:
    // "east" is reached only past a good latitude. "1e3" would be 1000, within range, so its
    // refusal concerns the notation.
    const Case cases[] = {
        {{{id_settings_latitude, "95"}, {id_settings_longitude, "4.9"}}, "Latitude: a number of degrees from -90 to 90"},
        {{{id_settings_latitude, "52.37"}, {id_settings_longitude, "east"}}, "Longitude: a number of degrees"},
        {{{id_settings_latitude, "52.37"}, {id_settings_longitude, "4.9"}, {id_settings_height, "-2000"}},
         "Height: a number of metres from -1000"},
        {{{id_settings_latitude, "52.37"}}, "Latitude and longitude: give both"},
        {{{id_settings_min_elevation, "90"}}, "Least elevation: a number of degrees from 0 to 89"},
        {{{id_settings_frequency, "-5"}}, "Frequency: a number of MHz from 0 to 300000"},
        {{{id_settings_frequency, "1e3"}}, "Frequency: a number of MHz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        for (const std::string& failure : run_dialog(instance, c.typing, true)) ADD_FAILURE() << failure;
        // Searching back from position 0 can match only at the start; an empty status gives npos
        // and fails.
        EXPECT_EQ(status_at_cancel.rfind(c.reason, 0), 0u) << status_at_cancel;
        EXPECT_EQ(read_text_file(file), before) << "nothing saved";
        EXPECT_EQ(viewer_observer(), nullptr) << "nothing applied";
        EXPECT_EQ(run_settings().frequency_mhz, 145.8);
    }
}

TEST_F(SettingsDialogTest, OkAppliesAndSavesWhatTheUserChangedAndNotTheCommandLines)
{
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    // The comment line and the unknown [mine] section are there to show that saving preserves
    // them.
    std::ofstream(file) << "# mine\n[observer]\nname = Home\nlatitude_deg = 52.37\nlongitude_deg = 4.9\n[mine]\nk = v\n";
    read_settings_at_start();
    // --observer for this run
    use_start_settings(StartOptions{true, false, false});
    // Set before the settings are applied, so the later check for -33.87 also shows that the
    // file's 52.37 did not replace it.
    set_observer(ObserverPlace{-33.87, 151.21, 58.0});
    apply_run_settings();

    // the frequency alone: the run's observer stays the command line's, the file's its own
    for (const std::string& failure :
         run_dialog(instance, {{id_settings_frequency, "437.8"}, {id_settings_min_elevation, "10"}}, false))
        ADD_FAILURE() << failure;
    SettingsLoad saved = read_settings_file(file);
    ASSERT_EQ(saved.state, SettingsState::Read);
    ASSERT_TRUE(saved.settings.observer.has_value());
    EXPECT_EQ(saved.settings.observer->latitude_deg, 52.37);
    EXPECT_EQ(saved.settings.observer_name, "Home");
    EXPECT_EQ(saved.settings.frequency_mhz, 437.8);
    EXPECT_EQ(saved.settings.min_elevation_deg, 10.0);
    EXPECT_NE(saved.text.find("# mine"), std::string::npos);
    EXPECT_NE(saved.text.find("k = v"), std::string::npos);
    ASSERT_NE(viewer_observer(), nullptr);
    // The place is held in radians, about -0.591 here, so dividing by degree needs a tolerance
    // where the file's values compare exactly.
    EXPECT_NEAR(viewer_observer()->place.latitude / degree, -33.87, 1e-9);
    EXPECT_EQ(run_settings().frequency_mhz, 437.8);
    EXPECT_EQ(run_settings().min_elevation_deg, 10.0);

    // a place typed in the dialog is the user's: saved, and the run's
    for (const std::string& failure :
         run_dialog(instance, {{id_settings_name, "Tokyo"}, {id_settings_latitude, "35.68"}, {id_settings_longitude, "139.69"}},
                    false))
        ADD_FAILURE() << failure;
    saved = read_settings_file(file);
    ASSERT_TRUE(saved.settings.observer.has_value());
    EXPECT_EQ(saved.settings.observer->latitude_deg, 35.68);
    // The file gave no height; 58 came from the command line's observer and is saved once the user
    // changes the place.
    EXPECT_EQ(saved.settings.observer->height_m, 58.0) << "the height shown, kept";
    EXPECT_EQ(saved.settings.observer_name, "Tokyo");
    EXPECT_NEAR(viewer_observer()->place.longitude / degree, 139.69, 1e-9);

    // emptied, the place is none
    for (const std::string& failure :
         run_dialog(instance, {{id_settings_latitude, ""}, {id_settings_longitude, ""}, {id_settings_name, ""}}, false))
        ADD_FAILURE() << failure;
    // Emptying both coordinates is accepted, unlike giving only one, and the untouched height does
    // not keep a place alive.
    EXPECT_FALSE(read_settings_file(file).settings.observer.has_value());
    EXPECT_EQ(viewer_observer(), nullptr);
}

}  // namespace
