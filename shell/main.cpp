// varnolt: hands control to WinMain, after the few command-line words users expect.
#include <cstdio>
#include <cstring>

#include "shell/shell.h"

namespace {

constexpr const char* usage =
    "Usage: varnolt [--real-time] [FILE]\n"
    "Animates the bodies of an orbit file, or the satellites of a plain TLE file, about the\n"
    "Earth in 3-D.\n"
    "\n"
    "Without FILE it reads default.txt in the current directory, or where there is none the\n"
    "scene that comes with it (named below).\n"
    "\n"
    "  Left drag     turn the scene        Arrow keys   turn about two fixed axes\n"
    "  Right drag    roll (sideways) or zoom (up: in, down: out)\n"
    "  File          load another orbit or TLE file\n"
    "  Edit...       a body's elements, the date, time and speed\n"
    "  Real time     switch the clock to the wall clock and back\n"
    "\n"
    "  --real-time   run the clock with the wall clock: speed 1 is real time (the dialog's\n"
    "                speed is the factor; 0 stops, negative runs backward)\n"
    "  --help        show this text\n"
    "  --version     show the version\n"
    "\n"
    "Exit status: 1 after the window was closed, 0 when no window could be made, 2 for a bad\n"
    "command line (0 after --help and --version).\n";

}  // namespace

int main(int argc, char** argv)
{
    start_run_stats();
    const char* orbit_file = nullptr;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (!options_done && word[0] == '-' && word[1] != '\0') {
            if (std::strcmp(word, "--") == 0) {
                options_done = true;
            } else if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
                std::fputs(usage, stdout);
                std::printf("\nThe scene that comes with it: %s\n", installed_scene_path().c_str());
                return 0;
            } else if (std::strcmp(word, "--real-time") == 0) {
                use_real_time_clock();
            } else if (std::strcmp(word, "--version") == 0) {
                std::puts("varnolt " VARNOLT_VERSION);
                return 0;
            } else {
                std::fprintf(stderr, "varnolt: unknown option %s (try --help)\n", word);
                return 2;
            }
            continue;
        }
        if (orbit_file) {
            std::fprintf(stderr, "varnolt: give at most one orbit file (try --help)\n");
            return 2;
        }
        orbit_file = word;
    }
    if (orbit_file) set_startup_orbit_file(orbit_file);
    return WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWDEFAULT);
}
