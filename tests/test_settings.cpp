// SPDX-License-Identifier: MIT
// settings.ini: the text's rules read and written, where the file lives, and saving it so that
// neither a broken file nor a crash in the middle of a save loses anything.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

#include "model/settings.h"
#include "model/settings_file.h"
#include "tests/support/temp_dir.h"

namespace {

// Gives each setting these tests touch a value of its own, so a key lost on the way out or back
// shows in a comparison. The name and the path both hold a '#', which opens a comment after a
// number but belongs to the text of a value like these.
Settings every_setting()
{
    Settings s;
    s.observer = ObserverPlace{52.37, 4.9, -2.0};
    s.observer_name = "Amsterdam #2";
    s.min_elevation_deg = 10.5;
    s.frequency_mhz = 437.8;
    s.view_mode = ViewMode::Sky;
    s.window_x = -40;
    s.window_y = 30;
    s.window_width = 1024;
    s.window_height = 700;
    s.real_time = false;
    s.last_file = "/home/me/element sets/stations #1.tle";
    return s;
}

// Reads text that should be good. It uses EXPECT rather than ASSERT because a function that
// returns a value cannot hold an ASSERT; after a failure the caller goes on with whatever s holds,
// and the message shows the line and the whole text.
Settings parsed(const std::string& text)
{
    Settings s;
    SettingsProblem problem;
    EXPECT_TRUE(parse_settings(text, s, problem)) << "line " << problem.line << ": " << problem.why << "\n" << text;
    return s;
}

TEST(SettingsText, EverySettingRoundTripsThroughANewFileAndAnOldOne)
{
    Settings awkward;  // values whose text is easy to get wrong
    // The sum 0.1 + 0.2 is the double 0.30000000000000004: a writer that rounded to 15 digits
    // would put 0.3 in the file and the comparison would fail.
    awkward.observer = ObserverPlace{-0.0, 180.0, 0.1 + 0.2};
    awkward.frequency_mhz = 145.80000000000001;
    awkward.min_elevation_deg = max_min_elevation_deg;
    awkward.view_mode = ViewMode::Globe;
    // 1 is the smallest width the reader takes. The window's x and y stay unset here, so a size
    // without a position has to round-trip too.
    awkward.window_width = 1;
    awkward.window_height = max_window_coordinate;
    awkward.real_time = true;
    // This old text does not parse by itself, since it has a latitude without a longitude. The
    // writer must therefore add the missing half when an observer is set, and take the latitude
    // line out when none is, as with Settings{}.
    const std::string old_file = "# mine\n[observer]\nlatitude_deg = 1\n[mine]\nkey = value\n";
    for (const Settings& s : {Settings{}, every_setting(), awkward}) {
        for (const std::string& previous : {std::string(), old_file}) {
            const std::string text = settings_text(previous, s);
            EXPECT_TRUE(parsed(text) == s) << text;
            // Here the text just written is the previous file. Any blank line, key or section
            // added again on each save would make the two differ.
            EXPECT_EQ(settings_text(text, s), text) << "a second save changes nothing";
        }
    }
    EXPECT_EQ(settings_text("", Settings{}).find('['), std::string::npos) << "defaults need no section";
}

TEST(SettingsText, AFileAsAUserWritesItIsRead)
{
    // What the reader must put up with: a byte-order mark, CRLF line ends, blanks inside the
    // brackets, any letter case in sections, keys and words, a plus sign, a section it does not
    // know, '=' inside a value, and a last line without its end.
    const std::string text =
        "\xEF\xBB\xBF# my settings\r\n"
        "\r\n"
        "  [ Observer ]   # where I am\r\n"
        "NAME =  Site #2 on the hill  \r\n"
        "latitude_deg=-33.87   # Sydney\r\n"
        "longitude_deg = 151.21\r\n"
        "[passes]\r\n"
        "min_elevation_deg = 5\r\n"
        "min_elevation_deg = 7.5\r\n"  // the last one holds
        "[someone else's]\r\n"
        "anything = at all = really\r\n"
        "[view]\r\n"
        "mode = MAP\r\n"
        "[window]\r\n"
        "width = +800\r\n"
        "height = 600\r\n"
        "[clock]\r\n"
        "real_time = False\r\n"
        "[files]\r\n"
        "last = C:\\Users\\me\\stations.tle";
    const Settings s = parsed(text);
    ASSERT_TRUE(s.observer.has_value());
    EXPECT_EQ(s.observer->latitude_deg, -33.87);
    EXPECT_EQ(s.observer->longitude_deg, 151.21);
    // The text gives no height_m: a latitude and longitude are enough for an observer, and the
    // height is then 0.
    EXPECT_EQ(s.observer->height_m, 0.0);
    EXPECT_EQ(s.observer_name, "Site #2 on the hill");
    EXPECT_EQ(s.min_elevation_deg, 7.5);
    EXPECT_EQ(s.frequency_mhz, 0.0);
    EXPECT_EQ(s.view_mode, ViewMode::Map);
    EXPECT_FALSE(s.window_x.has_value());
    EXPECT_EQ(s.window_width, 800);
    EXPECT_EQ(s.window_height, 600);
    EXPECT_EQ(s.real_time, false);
    EXPECT_EQ(s.last_file, "C:\\Users\\me\\stations.tle");
}

TEST(SettingsText, TheFirstLineThatCannotBeReadIsNamedAndNothingIsTaken)
{
    // The text is a string_view because the last row has a zero byte in it. The sv literal keeps
    // the full length, where a conversion from a plain char pointer would stop at "last = a".
    struct Case {
        std::string_view text;
        int line;
        const char* why;  // a part of the reason
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"[observer\nname = x\n", 1, "between [ and ]"},
        {"[]\n", 1, "between [ and ]"},
        {"[view] mode = map\n", 1, "between [ and ]"},
        {"[view]\nmode\n", 2, "key = value"},
        {"[view]\n= map\n", 2, "key = value"},
        {"# fine\nmode = map\n", 2, "before any [section]"},
        {"[observer]\nlatitude_deg = 90.5\nlongitude_deg = 0\n", 2, "from -90 to 90"},
        {"[observer]\nlatitude_deg = 1\nlongitude_deg = east\n", 3, "plain decimal number"},
        {"[observer]\nlatitude_deg = 1e1\nlongitude_deg = 1\n", 2, "plain decimal number"},
        {"[observer]\nheight_m = 1\nlongitude_deg = 4.9\n", 3, "both latitude_deg and longitude_deg"},
        {"[passes]\nmin_elevation_deg = 90\n", 2, "from 0 to 89"},
        {"[radio]\nfrequency_mhz = -1\n", 2, "from 0 (none)"},
        {"[view]\nmode = moon\n", 2, "globe, map or sky"},
        {"[window]\nwidth = 0\n", 2, "whole number from 1"},
        {"[window]\nx = 12.5\n", 2, "whole number"},
        {"[window]\ny = 99999999999999999999\n", 2, "whole number"},
        {"[clock]\nreal_time = yes\n", 2, "true or false"},
        {"[files]\nlast = a\0b\n"sv, 2, "zero byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        // Starting from a full set of values rather than the defaults shows both ways of going
        // wrong: a value taken from before the bad line, and a reset to the defaults.
        Settings s = every_setting();
        SettingsProblem problem;
        EXPECT_FALSE(parse_settings(c.text, s, problem));
        EXPECT_EQ(problem.line, c.line);
        EXPECT_NE(problem.why.find(c.why), std::string::npos) << problem.why;
        EXPECT_TRUE(s == every_setting()) << "a broken text changes nothing";
    }
}

TEST(SettingsText, ARewriteKeepsWhatTheUserWroteAndChangesOnlyWhatChanged)
{
    const std::string before =
        "# my settings\n"
        "[observer]\n"
        "name = Home\n"
        "latitude_deg = 52.370   # trailing zero and a comment\n"
        "longitude_deg = 4.9\n"
        "latitude_deg = 52.37\n"  // a second line of a key
        "mine = kept\n"
        "\n"
        "[view]\n"
        "mode = globe\n"
        "[mine]\n"
        "x = 1\n";
    Settings s = parsed(before);
    s.observer->longitude_deg = 5.0;
    s.view_mode = std::nullopt;
    s.frequency_mhz = 145.8;
    s.window_width = 640;
    s.window_height = 480;
    // 52.370 still equals the setting, so its line stays as typed, comment and all, while the
    // repeated latitude line goes. The longitude is rewritten in place as 5. height_m, new to the
    // section, goes after its last key and before the blank line. Clearing view_mode removes the
    // key but leaves the [view] header, and sections the file lacked are added at the end, each
    // after a blank line.
    EXPECT_EQ(settings_text(before, s),
              "# my settings\n"
              "[observer]\n"
              "name = Home\n"
              "latitude_deg = 52.370   # trailing zero and a comment\n"
              "longitude_deg = 5\n"
              "mine = kept\n"
              "height_m = 0\n"
              "\n"
              "[view]\n"
              "[mine]\n"
              "x = 1\n"
              "\n"
              "[radio]\n"
              "frequency_mhz = 145.8\n"
              "\n"
              "[window]\n"
              "width = 640\n"
              "height = 480\n");

    // without an observer its lines go, the name's too once it is cleared
    s.observer.reset();
    // The name is a setting apart from the observer: resetting the observer alone would leave its
    // line in the file.
    s.observer_name.clear();
    const std::string after = settings_text(before, s);
    EXPECT_EQ(after.find("latitude_deg"), std::string::npos) << after;
    EXPECT_EQ(after.find("name ="), std::string::npos) << after;
    EXPECT_NE(after.find("mine = kept"), std::string::npos) << after;
}

TEST(SettingsText, TextThatALineCannotHoldIsNeverWrittenWrong)
{
    // A name may be tidied, so its line break becomes a blank and the blanks at its end go. A path
    // may not, since a changed path names another file.
    Settings s;
    s.observer_name = "two\nlines\t ";
    s.last_file = "/tmp/a\nb.tle";
    const Settings back = parsed(settings_text("", s));
    EXPECT_EQ(back.observer_name, "two lines");
    EXPECT_EQ(back.last_file, "") << "a path with a line break in it is left out rather than cut";
    // The reader trims blanks around a value, so this path would come back without its first one.
    // It is left out for the same reason as the path above.
    s.last_file = " /starts/with/a/blank";
    EXPECT_EQ(parsed(settings_text("", s)).last_file, "");
}

// ---- the file ----

TEST(SettingsFile, ItLivesInTheConfigFolderTheEnvironmentNames)
{
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An XDG folder counts only if it is an absolute path; unset, empty and relative all fall back
    // to .config under the home folder. With no home either, the result is the empty string. The
    // third argument, a Windows folder, plays no part in the results expected here.
    const Case cases[] = {
        {"/x/config", "/home/me", "/x/config/varnolt/settings.ini"},
        {nullptr, "/home/me", "/home/me/.config/varnolt/settings.ini"},
        {"", "/home/me", "/home/me/.config/varnolt/settings.ini"},
        {"relative/config", "/home/me", "/home/me/.config/varnolt/settings.ini"},
        {nullptr, nullptr, ""},
        {"relative", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings_path_from(c.xdg, c.home, "C:\\Users\\me\\AppData\\Roaming"), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

TEST(SettingsFile, ASaveMakesTheFolderAndReadsBack)
{
    const TempDir dir;
    const std::string path = (dir.path() / "config" / "varnolt" / "settings.ini").string();
    // Neither config nor varnolt exists yet: that reads as Missing, not Broken, and the save has
    // to make both levels.
    EXPECT_EQ(read_settings_file(path).state, SettingsState::Missing);
    // An empty string means the save went through; anything else is the reason it did not.
    ASSERT_EQ(write_settings_file(path, settings_text("", every_setting()), false), "");
    const SettingsLoad load = read_settings_file(path);
    EXPECT_EQ(load.state, SettingsState::Read);
    EXPECT_TRUE(load.settings == every_setting());
    EXPECT_EQ(load.text, read_text_file(path));
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "config" / "varnolt")) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "settings.ini") << "no temporary file is left behind";
    }
    EXPECT_EQ(files, 1u);
}

TEST(SettingsFile, ABrokenFileGivesTheDefaultsAndOneLineAndIsKeptAsBadWhenTheUserSaves)
{
    const TempDir dir;
    // The bad line comes last, after a complete observer, so a reader that kept what it had read
    // so far would give itself away.
    const std::string broken = "[observer]\nlatitude_deg = 52.37\nlongitude_deg = 4.9\n[view]\nmode = moon\n";
    const std::string path = dir.write("settings.ini", broken);
    const SettingsLoad load = read_settings_file(path);
    EXPECT_EQ(load.state, SettingsState::Broken);
    EXPECT_TRUE(load.settings == Settings{}) << "the defaults, not half the file";
    EXPECT_TRUE(load.text.empty());
    EXPECT_NE(load.problem.find(path + " line 5: mode must be globe, map or sky"), std::string::npos) << load.problem;
    EXPECT_EQ(load.problem.find('\n'), std::string::npos);
    EXPECT_EQ(read_text_file(path), broken) << "reading leaves it alone";

    // The last argument, true, asks for the file now in place to be kept under the name with .bad
    // added before the new text takes over.
    ASSERT_EQ(write_settings_file(path, settings_text("", every_setting()), true), "");
    EXPECT_EQ(read_text_file(path + ".bad"), broken);
    EXPECT_TRUE(read_settings_file(path).settings == every_setting());

    // too long, or no file at all but a folder
    const std::string long_path = dir.write("long.ini", std::string(max_settings_bytes + 1, '#'));
    // One byte over the limit. The content is a single comment line, so it is the length alone
    // that makes it Broken.
    EXPECT_EQ(read_settings_file(long_path).state, SettingsState::Broken);
    std::filesystem::create_directory(dir.path() / "folder.ini");
    const SettingsLoad folder = read_settings_file((dir.path() / "folder.ini").string());
    EXPECT_EQ(folder.state, SettingsState::Broken);
    EXPECT_NE(folder.problem.find("cannot read"), std::string::npos) << folder.problem;
}

TEST(SettingsFile, ASaveThatCannotBeMadeSaysWhyAndKeepsTheOldFile)
{
    const TempDir dir;
    const std::string path = dir.write("settings.ini", "[view]\nmode = map\n");
    std::filesystem::create_directory(dir.path() / "settings.ini.99.tmp");
    // a folder where the file should be cannot be replaced by a file
    std::filesystem::create_directory(dir.path() / "blocked");
    // The system does not rename a file over a folder, so this save fails at its last step, the
    // replacing.
    std::filesystem::create_directory(dir.path() / "blocked" / "settings.ini");
    const std::string why = write_settings_file((dir.path() / "blocked" / "settings.ini").string(), "[view]\n", false);
    EXPECT_NE(why.find("cannot replace"), std::string::npos) << why;
    // An empty path, which settings_path_from gives when it finds no folder, must yield a reason
    // and not pass for a save.
    EXPECT_EQ(write_settings_file("", "x", false).empty(), false);
    EXPECT_EQ(read_text_file(path), "[view]\nmode = map\n");
}

// The child stops for good once the new text is written, before the rename; the parent kills
// it there, as a crash or a power cut would.
int stopped_signal_pipe = -1;
// Runs in the child as the hook of write_settings_file. It takes no arguments, so the pipe's end
// reaches it through the global. One byte tells the parent that the point is reached; pause sits
// in a loop because it returns after a handled signal.
void stop_before_rename()
{
    const char ready = 'r';
    if (write(stopped_signal_pipe, &ready, 1) != 1) _exit(3);
    for (;;) pause();
}

TEST(SettingsFile, AProgramKilledBetweenWriteAndRenameLeavesTheOldFileWhole)
{
    const TempDir dir;
    const std::string old_text = settings_text("", every_setting());
    const std::string path = dir.write("settings.ini", old_text);
    Settings changed = every_setting();
    changed.observer_name = "New place";
    const std::string new_text = settings_text(old_text, changed);

    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipe_ends[0]);
        stopped_signal_pipe = pipe_ends[1];
        // The hook never returns, so this call does not either, and the rename is never made.
        // Should it return after all, _exit ends the child without running the rest of the test a
        // second time.
        write_settings_file(path, new_text, false, stop_before_rename);
        _exit(2);  // never reached: the hook stops it
    }
    // The parent must close its own copy of the write end: if the child died early, the read below
    // would otherwise wait for ever instead of returning 0.
    close(pipe_ends[1]);
    char ready = 0;
    ASSERT_EQ(read(pipe_ends[0], &ready, 1), 1) << "the child reached the point between write and rename";
    close(pipe_ends[0]);
    // the new text is there in full, under its temporary name
    const std::string temporary = path + "." + std::to_string(child) + ".tmp";
    EXPECT_EQ(read_text_file(temporary), new_text);
    // SIGKILL cannot be caught, so no cleanup runs in the child. The status then tells a killed
    // child from one that left by _exit with 2 or 3.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(read_text_file(path), old_text);
    const SettingsLoad load = read_settings_file(path);
    EXPECT_EQ(load.state, SettingsState::Read);
    EXPECT_TRUE(load.settings == every_setting());
    // and the next save goes through
    ASSERT_EQ(write_settings_file(path, new_text, false), "");
    // The temporary file's name holds the process id, so the child's leftover does not stand in
    // the way of the parent's save.
    EXPECT_EQ(read_settings_file(path).settings.observer_name, "New place");
}

}  // namespace
