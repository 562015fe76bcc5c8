// varnolt: hands control to WinMain, after the few command-line words users expect.
#include <cstdio>
#include <cstring>

#include "model/observer_text.h"
#include "model/printable_text.h"
#include "model/utc_text.h"
#include "shell/shell.h"

namespace {

constexpr const char* usage =
    "Usage: varnolt [--real-time] [--start TIME] [--observer LAT,LON[,HEIGHT_M]]\n"
    "               [--plain-earth] [FILE]\n"
    "Animates the bodies of an orbit file, or the satellites of a plain TLE file, about the\n"
    "Earth in 3-D.\n"
    "\n"
    "Without FILE it reads default.txt in the current directory, or where there is none the\n"
    "scene that comes with it (named below).\n"
    "\n"
    "  Left click    select a satellite: its facts, ground track and footprint\n"
    "  Left drag     turn the scene        Arrow keys   turn about two fixed axes\n"
    "  Right drag    roll (sideways) or zoom (up: in, down: out)\n"
    "  File          load another orbit or TLE file\n"
    "  Edit...       a body's elements, the date, time and speed\n"
    "  Find          a satellite by its name or catalogue number; a click on a point chooses it\n"
    "  Real time     switch the clock to the wall clock and back\n"
    "\n"
    "  --real-time   run the clock with the wall clock: speed 1 is real time (the dialog's\n"
    "                speed is the factor; 0 stops, negative runs backward)\n"
    "  --start TIME  start the clock at TIME instead of now, in UTC, written like\n"
    "                2027-03-20T10:40:00Z (with or without --real-time)\n"
    "  --observer LAT,LON[,HEIGHT_M]\n"
    "                a place on the ground: geodetic latitude and longitude in degrees\n"
    "                (north and east positive) and height in metres on the WGS-84\n"
    "                ellipsoid (0 when left out), like 45.5,-73.57 or -33.87,151.21,58.\n"
    "                A small white disc in a black ring marks it on the Earth, and the\n"
    "                selected satellite's facts add where to look for it from there\n"
    "                (azimuth from north through east, and elevation, in degrees;\n"
    "                geometric: no refraction) and its next pass above the horizon: when\n"
    "                it rises (or, under way, sets), how high it climbs, and the part of\n"
    "                it the eye can see: a satellite is visible while it is in sunlight\n"
    "                (outside the Earth's umbra) and the Sun is more than 6 degrees below\n"
    "                the horizon\n"
    "  --plain-earth draw the Earth as a sphere of one colour, its file's, instead of\n"
    "                its map with day and night\n"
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
            } else if (std::strcmp(word, "--plain-earth") == 0) {
                use_plain_earth();
            } else if (std::strcmp(word, "--start") == 0 || std::strncmp(word, "--start=", 8) == 0) {
                const char* text = word[7] == '=' ? word + 8 : (i + 1 < argc ? argv[++i] : nullptr);
                if (!text) {
                    std::fprintf(stderr, "varnolt: --start needs a time (try --help)\n");
                    return 2;
                }
                std::int64_t microseconds = 0;
                if (const char* why = parse_utc_time(text, microseconds)) {
                    std::fprintf(stderr, "varnolt: --start: %s (try --help)\n", why);
                    return 2;
                }
                set_start_time(static_cast<double>(microseconds / microseconds_per_second) +
                               static_cast<double>(microseconds % microseconds_per_second) * 1e-6);
            } else if (std::strcmp(word, "--observer") == 0 || std::strncmp(word, "--observer=", 11) == 0) {
                const char* text = word[10] == '=' ? word + 11 : (i + 1 < argc ? argv[++i] : nullptr);
                if (!text) {
                    std::fprintf(stderr, "varnolt: --observer needs a place, LAT,LON[,HEIGHT_M] (try --help)\n");
                    return 2;
                }
                ObserverPlace place;
                if (const char* why = parse_observer_place(text, place)) {
                    std::fprintf(stderr, "varnolt: --observer: %s (try --help)\n", why);
                    return 2;
                }
                set_observer(place);
            } else if (std::strcmp(word, "--version") == 0) {
                std::puts("varnolt " VARNOLT_VERSION);
                return 0;
            } else {
                std::fprintf(stderr, "varnolt: unknown option %s (try --help)\n", printable_text(word).c_str());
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
