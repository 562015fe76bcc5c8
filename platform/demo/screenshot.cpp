// SPDX-License-Identifier: MIT
// varnolt-screenshot: saves a window of the X display as PNG, for the set-up script and for
// looking at the viewer where there is no screen to look at.
//
// usage: varnolt-screenshot TITLE OUT.png [--after SECONDS] [--close]
//   waits (up to a minute) for a window with exactly that title, waits SECONDS more so that
//   the window has been drawing for a while, saves it, and with --close asks it to close as
//   a window manager's close box would.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tests/kit/testkit.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: varnolt-screenshot TITLE OUT.png [--after SECONDS] [--close]\n");
        return 2;
    }
    double after = 0.0;
    bool close = false;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--close") == 0) close = true;
        else if (std::strcmp(argv[i], "--after") == 0 && i + 1 < argc) after = std::atof(argv[++i]);
        else {
            std::fprintf(stderr, "varnolt-screenshot: unknown word %s\n", argv[i]);
            return 2;
        }
    }
    if (!testkit::display_available()) {
        std::fprintf(stderr, "varnolt-screenshot: no X display (DISPLAY=%s)\n", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 1;
    }
    const testkit::XWindow window = testkit::find_window(argv[1], 60.0);
    if (!window) {
        std::fprintf(stderr, "varnolt-screenshot: no window titled \"%s\" appeared\n", argv[1]);
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(after));
    testkit::Image image;
    const bool saved = testkit::read_window(window, image) && testkit::write_png(image, argv[2]);
    if (close) testkit::request_close(window);
    if (!saved) {
        std::fprintf(stderr, "varnolt-screenshot: could not save %s\n", argv[2]);
        return 1;
    }
    return 0;
}
