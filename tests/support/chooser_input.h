// SPDX-License-Identifier: MIT
// Reading the desktop's file chooser from outside, for tests that drive the real program.
#pragma once

#include <string>

#include "tests/kit/testkit.h"

// true once the chooser's list of files shows a name: dark text, or the selected row's
// highlight, on the white of the list pane, below its header row and right of the places pane.
// The top bar and the header keep their height in pixels whatever the window's size, so the
// list starts about 88 pixels down.
inline bool chooser_lists_files(testkit::XWindow chooser)
{
    constexpr int list_top = 88;
    testkit::Image image;
    if (!testkit::read_window(chooser, image)) return false;
    int marked = 0;
    for (int y = list_top; y < image.height * 3 / 4; ++y)
        for (int x = image.width / 4; x < image.width * 3 / 4; ++x) {
            const testkit::Pixel p = image.at(x, y);
            if (p.r + p.g + p.b < 600) ++marked;
        }
    return marked > 20;
}

// true while the chooser shows its location field: a white entry across the chooser just below
// its top bar, where the list's header is otherwise. Its completion's popup, drawn black over
// its left end, leaves the lower rows of the entry free.
constexpr int chooser_location_row = 76;
inline bool chooser_shows_location_field(testkit::XWindow chooser)
{
    testkit::Image image;
    if (!testkit::read_window(chooser, image) || image.width < 200) return false;
    int white = 0;
    for (int x = 100; x < image.width - 20; ++x) {
        const testkit::Pixel p = image.at(x, chooser_location_row);
        if (p.r == 255 && p.g == 255 && p.b == 255) ++white;
    }
    return white * 10 > (image.width - 120) * 8;
}

// Chooses the file of that name in the folder the desktop's chooser shows, as a user types it
// into the chooser's location field. Once the chooser has drawn its list of files, Ctrl+L
// opens the field, unless the chooser opened with it (it remembers how it was last left); a
// second Ctrl+L would close it again. The field may hold the name of the file the list has
// selected, so the name replaces all it holds. The field completes names as they are typed,
// leaving the completion selected: Delete takes away any that came late. False when a step did
// not come.
inline bool type_name_into_chooser(testkit::XWindow chooser, const std::string& name)
{
    if (!testkit::wait_until([&] { return chooser_lists_files(chooser); })) return false;
    if (!chooser_shows_location_field(chooser)) {
        testkit::move_pointer_in(chooser, 40, 40);
        testkit::key_down("Control_L");
        testkit::tap_key("l");
        testkit::key_up("Control_L");
        if (!testkit::wait_until([&] { return chooser_shows_location_field(chooser); })) return false;
    }
    testkit::Geometry place;
    if (!testkit::window_geometry(chooser, place)) return false;
    testkit::click(chooser, place.width / 2, chooser_location_row);
    testkit::key_down("Control_L");
    testkit::tap_key("a");
    testkit::key_up("Control_L");
    testkit::type_text(name);
    testkit::tap_key("Delete");
    testkit::tap_key("Return");
    return true;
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
