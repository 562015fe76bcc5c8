// Reading the desktop's file chooser from outside, for tests that drive the real program.
#pragma once

#include <string>

#include "platform/testkit.h"

// true once the chooser's list of files shows a name: dark text in the list pane, below its
// header row and right of the places pane. The top bar and the header keep their height in
// pixels whatever the window's size, so the list starts about 88 pixels down.
inline bool chooser_lists_files(testkit::XWindow chooser)
{
    constexpr int list_top = 88;
    testkit::Image image;
    if (!testkit::read_window(chooser, image)) return false;
    int dark = 0;
    for (int y = list_top; y < image.height * 3 / 4; ++y)
        for (int x = image.width / 4; x < image.width * 3 / 4; ++x) {
            const testkit::Pixel p = image.at(x, y);
            if (p.r + p.g + p.b < 200) ++dark;
        }
    return dark > 20;
}

// types a whole path into the chooser's location field, which Ctrl+L opens with whatever it
// held selected, and takes it with Return
inline void type_chooser_path(testkit::XWindow chooser, const std::string& path)
{
    testkit::move_pointer_in(chooser, 40, 40);
    testkit::key_down("Control_L");
    testkit::tap_key("l");
    testkit::key_up("Control_L");
    testkit::type_text(path);
    testkit::tap_key("Return");
}
