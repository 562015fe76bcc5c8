// SPDX-License-Identifier: MIT
// Our own additions to the platform for telling the user why the program cannot start, and
// whether its standard streams lead anywhere. Both builds see these; the Linux forms are in
// platform/reporting.cpp, the Windows forms in platform/win32/reporting.cpp.
#pragma once

#include <string>

// why the last CreateWindowExA made no window, in a few words for the user ("cannot open the
// display :99" on Linux, the system's own reason on Windows); empty when none failed
std::string window_failure_reason();

// Whether what the program writes on its standard output (stream 1) or standard error (2)
// goes anywhere. Always on Linux. On Windows a program of the graphical kind has a stream only
// where it was given one (a console's redirection, a program that reads it); started from the
// Start menu or the Explorer it has none, and its user sees nothing written there.
bool standard_stream_attached(int stream);
