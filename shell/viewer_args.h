// SPDX-License-Identifier: MIT
// The viewer's command line, read apart from main() so that it can be exercised on its own:
// no input or output, no exit, nothing but the arguments is read.
//
// Each option is one row of the table in viewer_args.cpp (its spelling, its value, its help)
// and one field here; the usage text is made from the table.
#pragma once

#include <cstdint>
#include <string>

#include "model/frequency_text.h"
#include "model/observer_text.h"
#include "model/scene.h"

enum class ViewerAction {
    Run,      // start the viewer with these options
    Help,     // print the usage text
    Version,  // print the version
    Error,    // bad usage: error holds one line that says why
};

struct ViewerOptions {
    ViewerAction action = ViewerAction::Run;
    std::string orbit_file;        // the file (or http:// or https:// URL) named, or empty for the start-up search
    bool refresh = false;          // --refresh
    // the clock asked for, by the last of --real-time and --no-real-time; neither: the file's
    // (real time for element sets named here)
    bool real_time = false;        // --real-time
    bool no_real_time = false;     // --no-real-time
    bool plain_earth = false;      // --plain-earth
    bool has_start = false;        // --start TIME
    std::int64_t start = 0;        // microseconds since 1970-01-01 00:00 UTC
    bool has_observer = false;     // --observer LAT,LON[,HEIGHT_M]
    ObserverPlace observer;
    bool has_view = false;         // --view globe|map|sky
    ViewMode view = ViewMode::Globe;
    bool has_frequency = false;    // --frequency MHZ
    double frequency_mhz = 0.0;
    std::string error;             // for Error: one line of printable text, no program name
};

// Reads argv[1] to argv[argc - 1] in order: options and at most one orbit file. The first
// --help (or -h) or --version, or the first bad word, decides the outcome then and there.
// Options take their value as the next argument or after "=" (--start=TIME); "--" ends the
// options, and a lone "-" is a file's name.
ViewerOptions parse_viewer_args(int argc, const char* const* argv);

// the usage text, as --help prints it before naming the scene that comes with the program
std::string viewer_usage_text();
// the usage line and one line for each option, for a message box: the whole text is taller
// than a screen
std::string viewer_usage_summary();
