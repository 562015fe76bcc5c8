// SPDX-License-Identifier: MIT
// The viewer's command line as a pure function: words in, options or one line of error out.
#include "shell/viewer_args.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "model/printable_text.h"

namespace {

// Runs the parser as main would: the program's name goes in front, since argument parsing starts
// after argv[0]. The words are taken by value so that the insertion leaves the caller's list
// alone.
ViewerOptions parse(std::vector<std::string> words)
{
    words.insert(words.begin(), "varnolt");
    std::vector<const char*> argv;
    // argv points into the strings of words, so the insertion has to come first; changing the
    // vector afterwards could leave these pointers dangling.
    for (const std::string& w : words) argv.push_back(w.c_str());
    // A null pointer ends argv as the language promises for main, but it is not part of the count,
    // which comes from words.size().
    argv.push_back(nullptr);
    return parse_viewer_args(static_cast<int>(words.size()), argv.data());
}

TEST(ViewerArgs, OptionsAndTheFileAreRead)
{
    const ViewerOptions none = parse({});
    EXPECT_EQ(none.action, ViewerAction::Run);
    EXPECT_TRUE(none.orbit_file.empty());
    EXPECT_FALSE(none.real_time || none.plain_earth || none.has_start || none.has_observer);

    // The file name stands between options on purpose, and values come both as the next word and
    // after "=", so one call covers the mixed forms.
    const ViewerOptions all = parse({"--real-time", "scene.tle", "--plain-earth", "--start", "2027-03-20T10:40:00Z",
                                     "--observer=45.5,-73.57,58", "--frequency", "437.8"});
    EXPECT_EQ(all.action, ViewerAction::Run);
    EXPECT_EQ(all.orbit_file, "scene.tle");
    EXPECT_TRUE(all.real_time);
    EXPECT_TRUE(all.plain_earth);
    EXPECT_TRUE(all.has_start);
    // Times are whole microseconds since 1970 UTC: 1805539200 seconds times 1000000. The quarter
    // second tested further down adds 250000.
    EXPECT_EQ(all.start, 1805539200LL * 1000000);
    EXPECT_TRUE(all.has_observer);
    EXPECT_DOUBLE_EQ(all.observer.latitude_deg, 45.5);
    EXPECT_DOUBLE_EQ(all.observer.longitude_deg, -73.57);
    EXPECT_DOUBLE_EQ(all.observer.height_m, 58.0);
    EXPECT_TRUE(all.has_frequency);
    EXPECT_EQ(all.frequency_mhz, 437.8);
    EXPECT_FALSE(none.has_frequency);

    // the start and the place given after "=" read as the next word's
    EXPECT_EQ(parse({"--start=2027-03-20T10:40:00.25Z"}).start, 1805539200LL * 1000000 + 250000);
    // The value begins with "-" and is still taken as the place, because the option before it
    // claims the next word whatever it looks like.
    EXPECT_DOUBLE_EQ(parse({"--observer", "-33.87,151.21"}).observer.longitude_deg, 151.21);
}

TEST(ViewerArgs, TheViewAndTheLastWordOnTheClockAreRead)
{
    // has_view tells an explicit "--view globe" from no view at all, since both leave view at
    // Globe. The two clock flags are likewise separate, so that neither being set can mean that no
    // word was given; a later clock word clears the earlier one's flag.
    struct Case {
        std::vector<std::string> words;
        bool real_time, no_real_time, has_view;
        ViewMode view;
    };
    // neither clock word: the file decides; of both, the last counts
    for (const Case& c : {Case{{}, false, false, false, ViewMode::Globe},
                          Case{{"--no-real-time"}, false, true, false, ViewMode::Globe},
                          Case{{"--real-time", "--no-real-time"}, false, true, false, ViewMode::Globe},
                          Case{{"--no-real-time", "--real-time"}, true, false, false, ViewMode::Globe},
                          Case{{"--view", "map"}, false, false, true, ViewMode::Map},
                          Case{{"--view=sky", "--view", "globe"}, false, false, true, ViewMode::Globe},
                          Case{{"--view=sky"}, false, false, true, ViewMode::Sky}}) {
        const ViewerOptions o = parse(c.words);
        // A failed parse stops the test here and prints the parser's own message, instead of
        // comparing options that mean nothing.
        ASSERT_EQ(o.action, ViewerAction::Run) << o.error;
        EXPECT_EQ(o.real_time, c.real_time) << c.words.size();
        EXPECT_EQ(o.no_real_time, c.no_real_time) << c.words.size();
        EXPECT_EQ(o.has_view, c.has_view) << c.words.size();
        EXPECT_EQ(o.view, c.view) << c.words.size();
    }
}

TEST(ViewerArgs, FileNamesThatLookLikeOptions)
{
    // a lone "-" is a name, and "--" makes every word after it one
    EXPECT_EQ(parse({"-"}).orbit_file, "-");
    // After "--" the word is stored as the file name and the flag of the same spelling stays
    // unset.
    const ViewerOptions after = parse({"--", "--real-time"});
    EXPECT_EQ(after.action, ViewerAction::Run);
    EXPECT_EQ(after.orbit_file, "--real-time");
    EXPECT_FALSE(after.real_time);
}

TEST(ViewerArgs, TheFirstDecidingWordWins)
{
    struct Case {
        std::vector<std::string> words;
        ViewerAction action;
    };
    // Words are judged from left to right and the first that settles the action ends it. "--help
    // --frobnicate" gives Help, and the reverse gives Error. A second file name is an error at
    // once, so a "--version" after it comes too late, while one before it wins.
    for (const Case& c : {Case{{"--help"}, ViewerAction::Help}, Case{{"-h"}, ViewerAction::Help},
                          Case{{"--version"}, ViewerAction::Version},
                          Case{{"--help", "--frobnicate"}, ViewerAction::Help},
                          Case{{"--frobnicate", "--help"}, ViewerAction::Error},
                          Case{{"a.txt", "b.txt", "--version"}, ViewerAction::Error},
                          Case{{"--version", "a.txt", "b.txt"}, ViewerAction::Version},
                          Case{{"--", "--help"}, ViewerAction::Run}}) {
        EXPECT_EQ(parse(c.words).action, c.action) << c.words[0] << " " << c.words.back();
    }
}

TEST(ViewerArgs, BadWordsSayWhyInOnePrintableLine)
{
    struct Case {
        std::vector<std::string> words;
        // Only the beginning is compared, so the rest of a message can be reworded without
        // touching this table.
        const char* error;  // how the line starts
    };
    // An option without a value and one with an empty value are told apart: "--start" reports that
    // a time is needed, while "--start=" quotes the empty value as a bad one. Views are
    // case-sensitive, and a frequency may not use an exponent.
    for (const Case& c : {Case{{"--frobnicate"}, "unknown option '--frobnicate'"},
                          Case{{"--real-time=yes"}, "unknown option '--real-time=yes'"},
                          Case{{"--start"}, "--start needs a time"},
                          Case{{"--start="}, "--start '': "},
                          Case{{"--start", "tomorrow"}, "--start 'tomorrow': expected a UTC time"},
                          Case{{"--observer"}, "--observer needs a place, LAT,LON[,HEIGHT_M]"},
                          Case{{"--observer", "91,0"}, "--observer '91,0': the latitude must lie from -90 to 90"},
                          Case{{"--frequency"}, "--frequency needs a frequency in MHz"},
                          Case{{"--frequency", "0"}, "--frequency '0': expected a frequency in MHz above 0"},
                          Case{{"--frequency=1e3"}, "--frequency '1e3': expected a frequency in MHz"},
                          Case{{"a.txt", "b.txt"}, "more than one orbit file given: 'a.txt' and 'b.txt'"},
                          Case{{"--view"}, "--view needs a view, globe, map or sky"},
                          Case{{"--view", "Map"}, "--view 'Map': the view is globe, map or sky"},
                          Case{{"--view="}, "--view '': the view is globe, map or sky"},
                          // a terminal would take the word for a new window title
                          Case{{"--\x1b]0;owned\x07"}, "unknown option '--?]0;owned?'"}}) {
        const ViewerOptions options = parse(c.words);
        EXPECT_EQ(options.action, ViewerAction::Error) << c.words[0];
        // rfind with position 0 can match only at the start, which makes it a prefix test; any
        // other outcome is npos.
        EXPECT_EQ(options.error.rfind(c.error, 0), 0u) << options.error;
        // printable_text must have nothing left to replace: the escape and bell characters in the
        // last case have already become "?".
        EXPECT_EQ(printable_text(options.error), options.error);
    }
}

// The summary a message box shows stands for the whole text: every option the usage text lists,
// one line each, on no more lines than a small screen holds.
TEST(ViewerArgs, TheSummaryNamesEveryOptionOnALineOfItsOwn)
{
    const std::string summary = viewer_usage_summary();
    std::vector<std::string> lines;
    std::istringstream in(summary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_LE(lines.size(), 30u) << summary;
    std::istringstream full(viewer_usage_text());
    int options = 0;
    for (std::string line; std::getline(full, line);) {
        // In the full text an option's line starts with two spaces and two dashes; headings and
        // continuation lines are passed over.
        if (line.rfind("  --", 0) != 0) continue;
        // The name runs from the dashes to the next space: for "  --view X" the space is at 8, so
        // 6 characters from position 2 give "--view". With no space after it, the rest of the line
        // is taken.
        const std::string name = line.substr(2, line.find(' ', 2) - 2);
        ++options;
        // The space after the name keeps an option from matching a longer one that begins the same
        // way. Exactly one match is required, so a missing entry and a repeated one both fail.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.rfind("  " + name + " ", 0) == 0; }),
                  1)
            << name << " in\n" << summary;
    }
    // Without this floor the test would pass without checking anything if the usage text changed
    // its indentation and no line matched.
    EXPECT_GE(options, 5);
}

}  // namespace
