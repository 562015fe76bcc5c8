// SPDX-License-Identifier: MIT
// The viewer's options as a table: what each one is called, whether it takes a value, what it
// sets, and the help the usage text shows for it.
#include "shell/viewer_args.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "model/printable_text.h"
#include "model/utc_text.h"

namespace {

// Sets what the option asks for in the record. value is null for an option without one;
// returns why the value is not what the option takes, or null.
using ApplyOption = const char* (*)(ViewerOptions& options, const char* value);

// One row serves parsing and both help texts: find_option matches the names, parse_viewer_args
// uses value_needed, apply and outcome, and the usage functions print syntax, help and summary.
// The rows are filled by position, so a new field belongs at the end with a default, as summary
// has; one put in the middle would shift the values of every row.
struct ViewerOption {
    const char* name;          // "--start"
    const char* short_name;    // "-h", or null
    // Also the flag for whether the option takes a value at all: null means the word stands alone.
    // The text is put straight after the name and " needs ", so "a time" gives "--start needs a
    // time".
    const char* value_needed;  // for an option with a value: what the error says it needs
    ViewerAction outcome;      // Help and Version end the reading; Run goes on
    bool in_synopsis;          // listed on the usage line
    const char* syntax;        // as the help lists it: "--start TIME"
    const char* help;          // its lines, each but the first indented under the first
    // Called for every option matched, before outcome is looked at, so it must never be null.
    ApplyOption apply;
    // one short line for the summary a message box shows (Windows without a console), where the
    // whole help would not fit on the screen; null: the help's first line
    const char* summary = nullptr;
};

// For the rows whose whole effect is their outcome: parse_viewer_args calls apply without testing
// it, so these rows still need a function.
const char* nothing_to_set(ViewerOptions&, const char*)
{
    return nullptr;
}

// The order of the rows is the order in which the usage line and the option lists show them. The
// lambdas capture nothing, which is what lets them convert to the plain function pointer in apply.
constexpr ViewerOption options_table[] = {
    {"--real-time", nullptr, nullptr, ViewerAction::Run, true, "--real-time",
     "run the clock with the wall clock: speed 1 is real time (the dialog's\n"
     "speed is the factor; 0 stops, negative runs backward); a TLE file\n"
     "named on the command line starts so by itself",
     [](ViewerOptions& o, const char*) -> const char* {
         o.real_time = true;
         // Clearing the other flag makes the last of the two win and keeps both from being true at
         // once: --real-time --no-real-time ends with only no_real_time set.
         o.no_real_time = false;
         return nullptr;
     },
     "run the clock with the wall clock (a TLE file named here does so by itself)"},
    {"--no-real-time", nullptr, nullptr, ViewerAction::Run, true, "--no-real-time",
     "run the clock that advances every frame (at speed 16, by 16 times the\n"
     "file's time step), for a TLE file named on the command line too",
     [](ViewerOptions& o, const char*) -> const char* {
         o.no_real_time = true;
         o.real_time = false;
         return nullptr;
     },
     "run the clock that advances every frame, for a TLE file too"},
    {"--start", nullptr, "a time", ViewerAction::Run, true, "--start TIME",
     "start the clock at TIME instead of now, in UTC, written like\n"
     "2027-03-20T10:40:00Z, or with its offset from UTC like\n"
     "2027-03-20T11:40:00+01:00, or a date alone (its midnight in UTC);\n"
     "with or without --real-time",
     [](ViewerOptions& o, const char* text) -> const char* {
         const char* why = parse_utc_time(text, o.start);
         // The flag follows the result of the parse, so start counts only where the text was
         // accepted. The reason returned otherwise becomes the end of the error line.
         o.has_start = why == nullptr;
         return why;
     },
     "start the clock at TIME instead of now, like 2027-03-20T10:40:00Z"},
    {"--observer", nullptr, "a place, LAT,LON[,HEIGHT_M]", ViewerAction::Run, true, "--observer LAT,LON[,HEIGHT_M]",
     "a place on the ground: geodetic latitude and longitude in degrees\n"
     "(north and east positive) and height in metres on the WGS-84\n"
     "ellipsoid (0 when left out), like 45.5,-73.57 or -33.87,151.21,58.\n"
     "A small white disc in a black ring marks it on the Earth, and the\n"
     "selected satellite's facts add where to look for it from there\n"
     "(azimuth from north through east, and elevation, in degrees;\n"
     "geometric: no refraction) and its next pass above the horizon: when\n"
     "it rises (or, under way, sets), how high it climbs, and the part of\n"
     "it the eye can see: a satellite is visible while it is in sunlight\n"
     "(outside the Earth's umbra) and the Sun is more than 6 degrees below\n"
     "the horizon",
     [](ViewerOptions& o, const char* text) -> const char* {
         const char* why = parse_observer_place(text, o.observer);
         o.has_observer = why == nullptr;
         return why;
     },
     "a place on the ground: where to look from there, and the next pass"},
    {"--frequency", nullptr, "a frequency in MHz", ViewerAction::Run, true, "--frequency MHZ",
     "the frequency the satellites send on, MHz, like 145.8 or 437.8: with an\n"
     "observer, the selected satellite's facts add the frequency heard there,\n"
     "Doppler-shifted by its range rate, and the shift in kHz (for this run;\n"
     "Settings... keeps one for every run)",
     [](ViewerOptions& o, const char* text) -> const char* {
         const char* why = parse_frequency_mhz(text, o.frequency_mhz);
         o.has_frequency = why == nullptr;
         return why;
     },
     "with an observer, the frequency heard there and its Doppler shift"},
    {"--view", nullptr, "a view, globe, map or sky", ViewerAction::Run, true, "--view VIEW",
     "start in that view: globe (the Earth in 3-D, the default), map (the\n"
     "world map) or sky (the observer's sky; it needs --observer), for this\n"
     "run (View in the menu keeps one for every run)",
     [](ViewerOptions& o, const char* text) -> const char* {
         const std::string_view name(text);
         if (name == "globe") o.view = ViewMode::Globe;
         else if (name == "map") o.view = ViewMode::Map;
         else if (name == "sky") o.view = ViewMode::Sky;
         else return "the view is globe, map or sky";
         // Reached only for one of the three names, spelled exactly so, in lower case; for
         // anything else the return above leaves view and has_view as they were.
         o.has_view = true;
         return nullptr;
     },
     "start in the globe, the world map or the observer's sky"},
    {"--plain-earth", nullptr, nullptr, ViewerAction::Run, true, "--plain-earth",
     "draw the Earth as a sphere of one colour, its file's, instead of\n"
     "its map with day and night (and the world map in that colour)",
     [](ViewerOptions& o, const char*) -> const char* {
         o.plain_earth = true;
         return nullptr;
     },
     "draw the Earth as a sphere of one colour"},
    {"--refresh", nullptr, nullptr, ViewerAction::Run, true, "--refresh",
     "with a URL: ask the server about its copy however young",
     [](ViewerOptions& o, const char*) -> const char* {
         o.refresh = true;
         return nullptr;
     }},
    {"--help", "-h", nullptr, ViewerAction::Help, false, "--help", "show this text", nothing_to_set},
    {"--version", nullptr, nullptr, ViewerAction::Version, false, "--version", "show the version", nothing_to_set},
};

constexpr const char* usage_head = "Usage: varnolt";
constexpr std::size_t synopsis_width = 80;  // characters a usage line holds at most
// Counted with the two spaces before the syntax and at least one after it, so a syntax of up to 13
// characters shares its line with the help: --plain-earth just fits, while --no-real-time, with
// 14, has its help start on the next line.
constexpr std::size_t help_column = 16;     // where each option's help starts

// The first blank line does more than space the text: viewer_usage_summary takes what stands
// before it as the description, so the opening paragraph must stay first and be followed by an
// empty line.
constexpr const char* usage_body =
    "Animates the bodies of an orbit file, or the satellites of a plain TLE file or of an\n"
    "Orbit Mean-Elements Message (CSV, XML, JSON or KVN, told by its content), about the\n"
    "Earth in 3-D.\n"
    "\n"
    "Without FILE it reads default.txt in the current directory, or where there is none the\n"
    "scene that comes with it (named below); - reads the standard input. An http:// or\n"
    "https:// URL is read from its copy in the cache, fetched anew when two hours old.\n"
    "\n"
    "  Left click    select a satellite: its facts, ground track and footprint\n"
    "  Left drag     turn the scene        Arrow keys   turn about two fixed axes\n"
    "  Right drag    roll (sideways) or zoom (up: in, down: out)\n"
    "  Wheel, + -    zoom in and out       Home         fit the Earth and the low orbits\n"
    "  F             turn the selected satellite to face you, and keep it there\n"
    "  File          load another orbit file or file of element sets\n"
    "  Edit...       a body's elements, the date, time and speed\n"
    "  Find          a satellite by its name or catalogue number; a click on a point chooses it\n"
    "  View, G M S   the globe, the world map or the observer's sky\n"
    "  Real time     switch the clock to the wall clock and back\n"
    "  Update        fetch the scene's URL again, in the background, and show what came\n"
    "  Passes...     the passes over the observer of the selected satellite, or of all\n"
    "  Settings...   the observer, the passes' least elevation and the frequency; with\n"
    "                the view, the window's place, the clock and the file opened last,\n"
    "                kept in the settings file (named below) for the next runs. An\n"
    "                option given here holds for this run and is not kept.\n"
    "\n";

constexpr const char* usage_tail =
    "\n"
    "Exit status: 0 after the window was closed, and after --help and --version; 1 when no\n"
    "window could be made (no display, no OpenGL) or the output could not be written; 2 for a\n"
    "bad command line.\n";

// the option a word names, and where its value starts when the word holds it after "="
const ViewerOption* find_option(const char* word, const char*& inline_value)
{
    // Cleared at the start so that the caller can tell "no value in this word" (null) from "an
    // empty value" (a pointer to the terminator, as --start= gives).
    inline_value = nullptr;
    const std::string_view w(word);
    for (const ViewerOption& option : options_table) {
        const std::string_view name(option.name);
        if (w == name || (option.short_name && w == option.short_name)) return &option;
        // The length is tested first so that the character after the name exists. In --start=TIME
        // the name has 7 characters, the "=" is at index 7 and the value starts at 8; --started
        // fails at that index. An option without a value never matches this form, so --refresh=1
        // ends as an unknown option.
        if (option.value_needed && w.size() > name.size() && w.substr(0, name.size()) == name &&
            w[name.size()] == '=') {
            // Points into the argument itself, not a copy, so it is valid as long as argv's text
            // is.
            inline_value = word + name.size() + 1;
            return &option;
        }
    }
    return nullptr;
}

// Takes the record as filled so far and returns it with the outcome replaced: fields set by
// earlier words stay in it, so a caller has to look at action before using them.
ViewerOptions error(ViewerOptions options, std::string why)
{
    options.action = ViewerAction::Error;
    options.error = std::move(why);
    return options;
}

}  // namespace

ViewerOptions parse_viewer_args(int argc, const char* const* argv)
{
    ViewerOptions options;
    bool options_done = false;
    // Kept apart from orbit_file being empty, because an empty argument counts as a file too: ""
    // followed by a second name is refused as two files.
    bool have_file = false;
    for (int i = 1; i < argc; ++i) {
        // A null entry is read as an empty word, so the tests below can look at its characters.
        const char* word = argv[i] ? argv[i] : "";
        // word[1] may be read because word[0] is then known not to be the terminator. A lone "-"
        // fails the second test and goes on to be taken as the file, as does every word after
        // "--", whatever it begins with.
        if (!options_done && word[0] == '-' && word[1] != '\0') {
            if (std::strcmp(word, "--") == 0) {
                options_done = true;
                continue;
            }
            const char* value = nullptr;
            const ViewerOption* option = find_option(word, value);
            if (!option) return error(options, "unknown option " + quoted_argument(word));
            // Only a null value sends the reading on to the next argument; the empty one from
            // --start= goes to apply as it is.
            if (option->value_needed && !value) {
                if (i + 1 >= argc || !argv[i + 1])
                    return error(options, std::string(option->name) + " needs " + option->value_needed);
                // Stepping i here keeps the loop from reading the value again as a word of its
                // own. It is taken even when it begins with "-", which is what lets --observer
                // -33.87,151.21 work; it also means --start --refresh hands "--refresh" to the
                // time's parser.
                value = argv[++i];
            }
            if (const char* why = option->apply(options, value))
                return error(options, std::string(option->name) + " " + quoted_argument(value ? value : "") + ": " + why);
            // Nothing after this word is read: --help --bogus gives Help, while --bogus --help has
            // already returned an error.
            if (option->outcome != ViewerAction::Run) {
                options.action = option->outcome;
                return options;
            }
            continue;
        }
        if (have_file)
            return error(options, "more than one orbit file given: " + quoted_argument(options.orbit_file) + " and " +
                                      quoted_argument(word));
        options.orbit_file = word;
        have_file = true;
    }
    return options;
}

// Builds the short text from the same table: the usage line, the description, then one line for
// each option. A row without a summary gives its help up to the first newline, or all of it when
// there is none.
std::string viewer_usage_summary()
{
    std::string text = std::string(usage_head) + " [OPTION...] [FILE]\n";
    // the description as one paragraph, which the box wraps to its width
    std::string description(usage_body, std::string_view(usage_body).find("\n\n"));
    // The line breaks are laid out for a terminal; as spaces they leave one paragraph that can
    // wrap at another width.
    std::replace(description.begin(), description.end(), '\n', ' ');
    text += description + "\n\n";
    for (const ViewerOption& option : options_table) {
        const std::string help = option.help;
        text += std::string("  ") + option.syntax + "   " +
                (option.summary ? std::string(option.summary) : help.substr(0, help.find('\n'))) + "\n";
    }
    return text + "\nWhat every option, key and menu command does: README.txt, beside the program.\n";
}

std::string viewer_usage_text()
{
    std::string text = usage_head;
    // Where the current line begins in text, so that text.size() - line_start is its width so far.
    std::size_t line_start = 0;
    for (const ViewerOption& option : options_table) {
        // Leaves --help and --version off the usage line; the list further down still shows them.
        if (!option.in_synopsis) continue;
        const std::string item = std::string(" [") + option.syntax + "]";
        // An item is moved whole to the next line, never split. The first line holds 14 + 14 + 17
        // + 15 = 60 characters up to --start; the 32 of --observer would make 92, so it opens a
        // new line.
        if (text.size() - line_start + item.size() > synopsis_width) {
            text += "\n";
            line_start = text.size();
            // Lines the brackets up under those of the first line. line_start was set before this,
            // so the indent counts towards the width.
            text.append(std::strlen(usage_head), ' ');
        }
        text += item;
    }
    // Added without the width test: the last line stands at 42 characters with the present rows
    // and ends at 49. Longer rows could need it checked.
    text += " [FILE]\n";
    text += usage_body;
    for (const ViewerOption& option : options_table) {
        const std::string syntax = std::string("  ") + option.syntax;
        text += syntax;
        // a long syntax has its help start on the line below
        if (syntax.size() + 1 > help_column) text += "\n" + std::string(help_column, ' ');
        else text.append(help_column - syntax.size(), ' ');
        // The indent is put in after each newline here, so the help strings in the table carry
        // none. They must not end in a newline either: the line break after each option is added
        // below, and another would leave a line of spaces.
        for (const char* p = option.help; *p; ++p) {
            text += *p;
            if (*p == '\n') text.append(help_column, ' ');
        }
        text += "\n";
    }
    return text + usage_tail;
}
