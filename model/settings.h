// SPDX-License-Identifier: MIT
// The viewer's settings as the text of settings.ini, read and written by rules that users and
// scripts can follow:
//
//   # a comment: a line whose first character, after blanks, is '#'
//   [observer]
//   name = Amsterdam
//   latitude_deg = 52.37        # a number may be followed by a comment
//   longitude_deg = 4.9
//   height_m = -2
//   [passes]
//   min_elevation_deg = 10
//   [radio]
//   frequency_mhz = 145.8
//   [view]
//   mode = globe                # globe, map or sky
//   [window]
//   x = 40
//   y = 30
//   width = 1024
//   height = 700
//   [clock]
//   real_time = true            # true or false
//   [files]
//   last = /home/me/stations.tle
//
// Section and key names are matched without regard to case; blanks around names and values
// do not count. A text value (the name, the last file) is the whole rest of its line, '#'
// included, so that names and paths may hold one; a control character in it reads as a blank. Sections and keys the viewer does not know
// are kept as they are when it rewrites the file, and so are comments and blank lines. A known
// key given twice takes its last value. Pure text in and out: nothing here touches a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/frequency_text.h"
#include "model/observer_text.h"
#include "model/scene.h"

// The highest elevation a pass may be asked to reach, degrees (the search needs under 90).
constexpr double max_min_elevation_deg = 89.0;
// Window places and sizes beyond any screen, pixels.
constexpr int max_window_coordinate = 100000;

struct Settings {
    // [observer]: a place on the ground when latitude_deg and longitude_deg are both given
    std::optional<ObserverPlace> observer;
    std::string observer_name;  // may be empty; it goes with the observer
    // [passes]
    double min_elevation_deg = 0.0;  // 0 - max_min_elevation_deg
    // [radio]: the frequency a satellite sends on, MHz; 0 for none
    double frequency_mhz = 0.0;
    // [view]
    std::optional<ViewMode> view_mode;
    // [window]: pixels, as the desktop places the window
    std::optional<int> window_x;
    std::optional<int> window_y;
    std::optional<int> window_width;   // 1 - max_window_coordinate
    std::optional<int> window_height;
    // [clock]
    std::optional<bool> real_time;
    // [files]: the file or URL last opened; empty for none
    std::string last_file;
};

bool operator==(const Settings& a, const Settings& b);

// Why a settings text cannot be read: the 1-based line and what is wrong with it.
struct SettingsProblem {
    int line = 0;
    std::string why;
};

// Reads the settings from text. On success, true with out filled (what the text leaves out
// keeps the defaults of a new Settings); otherwise false with the first line that cannot be
// read and why, and out left as it was. A leading UTF-8 byte order mark and CR LF line ends
// are read as a desktop editor writes them.
bool parse_settings(std::string_view text, Settings& out, SettingsProblem& problem);

// The text of a settings file that holds settings: previous (a text parse_settings accepts, or
// empty for a new file) with the lines of the known keys rewritten to the values, a line kept
// as it was where its value is already the one wanted, the keys it lacks added to their
// sections, and the keys of values left unset taken out. Numbers are written as plain
// decimals that read back to the same double.
std::string settings_text(std::string_view previous, const Settings& settings);

// "globe", "map", "sky"
const char* view_mode_name(ViewMode mode);
// reads "globe", "map" or "sky" without regard to case; false for any other text
bool read_view_mode(std::string_view text, ViewMode& out);
