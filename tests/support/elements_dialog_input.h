// SPDX-License-Identifier: MIT
// Driving the viewer's menu strip and its OrbitElements dialog from outside, for tests that
// drive the real program (the Linux build's windows).
#pragma once

#include <string>

#include "tests/kit/testkit.h"
#include "shell/shell.h"

inline void click_elements_dialog_control(testkit::XWindow dialog, int id)
{
    const DialogTemplate& t = elements_dialog_template;
    for (int i = 0; i < t.control_count; ++i)
        if (t.controls[i].id == id) testkit::click_control(dialog, t.controls[i], t.width, t.height);
}

// replaces the text of a field of the dialog, as a user selecting it all and typing would
inline void retype_elements_dialog_field(testkit::XWindow dialog, int id, const std::string& text)
{
    click_elements_dialog_control(dialog, id);
    testkit::key_down("Control_L");
    testkit::tap_key("a");
    testkit::key_up("Control_L");
    testkit::tap_key("BackSpace");
    testkit::type_text(text);
}

// Clicks a command of the main window's menu strip. FLTK's menu bar puts the labels side by
// side from the left edge of the strip, in its 14-pixel default font: "File", "Edit..." and
// "Find" come first, where these points fall inside them, then "Real time" with its check box
// in front (a click on the box chooses it), then "Update", and "Passes..." and "Settings..."
// last.
inline void click_main_menu(testkit::XWindow window, int command)
{
    if (command == command_open_file || command == command_edit_elements || command == command_find) {
        testkit::click(window, command == command_open_file ? 18 : command == command_edit_elements ? 62 : 118, 12);
        return;
    }
    const auto labels = testkit::menu_labels(window);
    if (labels.size() < 4) return;
    std::size_t at = labels.size() - (command == command_passes ? 2 : command == command_update ? 3 : 1);
    if (command == command_real_time) {
        // the check box: the one run narrower than any label
        at = 0;
        while (at < labels.size() && labels[at].second - labels[at].first > 14) ++at;
        if (at == labels.size()) return;
    }
    testkit::click(window, (labels[at].first + labels[at].second) / 2, 12);
}
