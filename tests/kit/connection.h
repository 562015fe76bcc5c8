// SPDX-License-Identifier: MIT
// Private to the test kit: each thread's own connection to the X server, and the few steps its
// files share.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace testkit {

// this thread's connection, made on first use; null when no server answers
Display* connection();

// Windows can vanish between listing and asking about them: errors from the server are
// answers here, not reasons to end the test.
class QuietErrors {
public:
    explicit QuietErrors(Display* display);
    ~QuietErrors();
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*);
};

// a viewable window whose title is exactly title, the topmost first; 0 for none
Window find_now(const std::string& title);

}  // namespace testkit
