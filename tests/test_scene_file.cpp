// SPDX-License-Identifier: MIT
// What load_scene_file makes of the bytes it is given before either reader sees them: a UTF-8
// byte-order mark, and files that are not text at all.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "model/catalogue.h"
#include "model/orbit_file.h"
#include "model/scene.h"
#include "model/scene_file.h"
#include "model/start_state.h"
#include "tests/support/temp_dir.h"

namespace {

// These three bytes are how UTF-8 encodes U+FEFF. Tests put them in front of a text that is also
// loaded without them, so the unmarked load supplies the expected result.
const std::string bom = "\xEF\xBB\xBF";
const char* const iss_1 = "1 25544U 98067A   18184.80969102  .00001614  00000-0  31745-4 0  9993";
const char* const iss_2 = "2 25544  51.6414 295.8524 0003435 262.6267 204.2868 15.54005638121106";
const char* const hst_1 = "1 20580U 90037B   13107.72940891  .00001584  00000-0  10118-3 0  2193";
const char* const hst_2 = "2 20580  28.4702 309.1211 0003456  63.1635  29.3970 15.03482263 60582";
const char* const orbit_scene =
    "0 50000 2\n"
    "Earth\n3 0 5.974e24 6378.1 0.2 0.4 1\n"
    "LOW\n1 1U 26001A 26354.5\n2 1 51.6 300 0005000 30 180 15.5\n3 0 1000 800 1 1 0\n";

std::string name_of(const Body& body)
{
    // The length is bounded by name_length because a name that fills its array need have no
    // terminating NUL; a plain strlen could then run on past the array.
    return std::string(body.name, strnlen(body.name, name_length));
}

class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override { restore_start_state(); }
    void TearDown() override { restore_start_state(); }

    // the table and header after loading text, from a clean scene
    struct Loaded {
        SceneFileReport report;
        Body bodies[body_table_size];
        double view_distance;
    };
    // Results are returned as copies because the loader writes to globals, which the next call
    // resets and fills again. Two calls can therefore be compared side by side, as the byte-order
    // mark test does.
    Loaded load(const std::string& name, const std::string& text)
    {
        restore_start_state();
        Loaded out;
        out.report = load_scene_file(dir.write(name, text).c_str());
        std::copy(std::begin(body_table), std::end(body_table), out.bodies);
        out.view_distance = view_distance;
        return out;
    }

    TempDir dir;
};

TEST_F(SceneFileTest, AByteOrderMarkIsNoPartOfTheText)
{
    // Written by an editor that marks UTF-8, the first set used to be lost as "line 1: not part
    // of an element set".
    const std::string tle = std::string("ISS\n") + iss_1 + "\n" + iss_2 + "\n" + hst_1 + "\n" + hst_2 + "\n";
    for (const std::string& text : {tle, std::string(orbit_scene)}) {
        const Loaded plain = load("plain.txt", text);
        const Loaded marked = load("marked.txt", bom + text);
        EXPECT_EQ(marked.report.problem, 0);
        EXPECT_EQ(marked.report.tle, plain.report.tle);
        EXPECT_EQ(marked.report.notes, plain.report.notes);
        // This has to stop the test on a mismatch, since the count of the plain load is also the
        // bound for indexing both tables below.
        ASSERT_EQ(marked.report.count, plain.report.count);
        EXPECT_EQ(marked.view_distance, plain.view_distance);
        for (int i = 0; i < plain.report.count; ++i) {
            EXPECT_EQ(name_of(marked.bodies[i]), name_of(plain.bodies[i])) << i;
            EXPECT_EQ(marked.bodies[i].n, plain.bodies[i].n) << i;
        }
    }
    // Two element sets give three bodies, so the first set stands at index 1. Its name line comes
    // straight after the mark, which makes this name the place where leftover mark bytes would
    // show.
    const Loaded tle_marked = load("marked.tle", bom + tle);
    ASSERT_EQ(tle_marked.report.count, 3);
    EXPECT_EQ(name_of(tle_marked.bodies[1]), "ISS");
}

// the text with every line end, a line feed or a carriage return and line feed, written as `end`
std::string with_line_ends(const std::string& text, const std::string& end)
{
    std::string out;
    for (const char c : text)
        if (c != '\r') out += c == '\n' ? end : std::string(1, c);
    return out;
}

TEST_F(SceneFileTest, EveryKindOfLineEndReadsAsALineFeed)
{
    // Old Mac files end their lines with a carriage return alone: they used to read as one line,
    // and gave nothing. (The published sets are kept with Windows line ends.)
    std::ifstream forty(VARNOLT_SOURCE_DIR "/tests/fixtures/forty.tle");
    const std::string tle((std::istreambuf_iterator<char>(forty)), std::istreambuf_iterator<char>());
    ASSERT_GT(tle.size(), 5000u);
    std::ifstream shipped(VARNOLT_SOURCE_DIR "/scenes/default.txt");
    const std::string scene((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    for (const std::string& text : {tle, scene, std::string(orbit_scene)}) {
        const Loaded plain = load("plain.txt", with_line_ends(text, "\n"));
        ASSERT_GT(plain.report.count, 1);
        for (const std::string end : {"\r\n", "\r"}) {
            SCOPED_TRACE(end == "\r" ? "carriage returns" : "carriage returns and line feeds");
            const Loaded other = load("other.txt", with_line_ends(text, end));
            EXPECT_EQ(other.report.problem, 0);
            EXPECT_EQ(other.report.tle, plain.report.tle);
            EXPECT_EQ(other.report.satellites, plain.report.satellites);
            EXPECT_EQ(other.report.notes, plain.report.notes);
            ASSERT_EQ(other.report.count, plain.report.count);
            EXPECT_EQ(other.view_distance, plain.view_distance);
            for (int i = 0; i < plain.report.count; ++i) {
                const Body& a = other.bodies[i];
                const Body& b = plain.bodies[i];
                EXPECT_EQ(name_of(a), name_of(b)) << i;
                EXPECT_STREQ(a.element_lines[0], b.element_lines[0]) << i;
                EXPECT_STREQ(a.element_lines[1], b.element_lines[1]) << i;
                EXPECT_EQ(a.n, b.n) << i;
                EXPECT_EQ(a.epoch, b.epoch) << i;
                EXPECT_EQ(a.motion, b.motion) << i;
                EXPECT_EQ(a.radius, b.radius) << i;
            }
        }
    }
    // the last line's numbers count once it has its line end, of whatever kind
    EXPECT_EQ(load("last.txt", "0 90000 3\r").view_distance, 90000.0);
}

TEST_F(SceneFileTest, AFileThatIsNotTextIsRefusedBeforeAnythingIsWritten)
{
    // A program's first megabyte: this test's own.
    std::ifstream self("/proc/self/exe", std::ios::binary);
    std::string program(1 << 20, '\0');
    self.read(program.data(), static_cast<std::streamsize>(program.size()));
    program.resize(static_cast<std::size_t>(self.gcount()));
    ASSERT_GT(program.size(), 4096u);
    // Compressed data has few NUL bytes but control bytes all through it.
    std::mt19937 random(21);
    std::string noise(20000, '\0');
    for (char& c : noise) c = static_cast<char>(random() % 256);
    for (char& c : noise)
        if (c == '\0') c = 'x';
    std::string utf16;
    for (const char c : std::string(orbit_scene)) utf16 += std::string{c, '\0'};

    for (const std::string& bytes : {program, noise, utf16, std::string("\x7f" "ELF\x02\x01\x01\x00\x00\x00", 10)}) {
        restore_start_state();
        body_table[1].mass = 42.0;
        const double distance = view_distance;
        const SceneFileReport report = load_scene_file(dir.write("not-text", bytes).c_str());
        EXPECT_STREQ(input_file_problem(report.problem), "not a text file") << bytes.size() << " bytes";
        EXPECT_EQ(report.count, 0);
        EXPECT_EQ(name_of(body_table[0]), "");
        EXPECT_EQ(body_table[1].mass, 42.0);
        EXPECT_EQ(view_distance, distance);
    }
}

TEST_F(SceneFileTest, AStrayNulOrALatinOneNameStillReadsAsTheOrbitFileReaderReadsIt)
{
    const std::string scene = orbit_scene;
    const std::string nul = std::string("0 50000 2\nEar\0th\n", 17) + scene.substr(16);
    const std::string latin_1 = scene + "Caf\xE9\n3 0 1000 800 1 0 0\n";
    // a long file may hold a few more, one in 4 KiB
    std::string long_file = scene;
    while (long_file.size() < 3 * 4096) long_file += std::string("filler\0\n", 8) + std::string(4090, ' ') + "\n";
    for (const std::string& text : {nul, latin_1, long_file}) {
        const std::string path = dir.write("odd.txt", text);
        restore_start_state();
        const std::int32_t by_reader = load_orbit_file(path.c_str());
        ASSERT_GT(by_reader, 0);
        Body expected[body_table_size];
        std::copy(std::begin(body_table), std::end(body_table), expected);

        restore_start_state();
        const SceneFileReport report = load_scene_file(path.c_str());
        EXPECT_EQ(report.problem, 0) << input_file_problem(report.problem);
        ASSERT_EQ(report.count, by_reader);
        for (int i = 0; i < by_reader; ++i) EXPECT_EQ(name_of(body_table[i]), name_of(expected[i])) << i;
    }
    EXPECT_TRUE(looks_like_text(std::string("a\0b", 3)));
    EXPECT_FALSE(looks_like_text(std::string("a\0b\0", 4)));
}

TEST_F(SceneFileTest, ReadingTouchesNothingOfTheSceneAndItsInstallIsTheLoad)
{
    // The start reads its file on a thread of its own while the window is made: nothing of the
    // scene may change until the file is installed, and then it must be as a load leaves it.
    const std::string tle = std::string("ISS\n") + iss_1 + "\n" + iss_2 + "\n" + hst_1 + "\n" + hst_2 + "\n" +
                            hst_1 + "\n" + hst_2;  // two sets without names, the last line without its line end
    struct Case {
        std::string path;
        std::int64_t sets;
    };
    const Case cases[] = {
        {dir.write("three.tle", tle), 3},
        {VARNOLT_SOURCE_DIR "/tests/fixtures/omm/sets.json", -1},
        {dir.write("orbit.txt", orbit_scene), 0},
        {dir.write("not-text", std::string("\x7f" "ELF\x02\x01\x01\x00\x00\x00", 10)), 0},
        {(dir.path() / "missing.tle").string(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        restore_start_state();
        const SceneFileReport loaded = load_scene_file(c.path.c_str());
        Body expected[body_table_size];
        std::copy(std::begin(body_table), std::end(body_table), expected);
        const double expected_distance = view_distance;
        const std::size_t expected_catalogue = catalogue.size();

        restore_start_state();
        body_table[1].mass = 42.0;
        const double distance = view_distance;
        const std::uint64_t revision = catalogue_revision();
        SceneFileRead read = read_scene_file(c.path.c_str());
        EXPECT_EQ(body_table[1].mass, 42.0);
        EXPECT_EQ(name_of(body_table[0]), "");
        EXPECT_EQ(view_distance, distance);
        EXPECT_EQ(catalogue_revision(), revision);
        EXPECT_TRUE(catalogue.empty());
        // every set of a file of element sets, the last one too, counted before the install
        EXPECT_EQ(read.sets_read(), c.sets >= 0 ? c.sets : loaded.satellites);

        const SceneFileReport installed = install_scene_file(read);
        EXPECT_EQ(installed.problem, loaded.problem);
        EXPECT_EQ(installed.tle, loaded.tle);
        EXPECT_EQ(installed.satellites, loaded.satellites);
        EXPECT_EQ(installed.notes, loaded.notes);
        ASSERT_EQ(installed.count, loaded.count);
        EXPECT_EQ(view_distance, expected_distance);
        EXPECT_EQ(catalogue.size(), expected_catalogue);
        for (int i = 0; i < loaded.count; ++i) {
            EXPECT_EQ(name_of(body_table[i]), name_of(expected[i])) << i;
            EXPECT_EQ(body_table[i].n, expected[i].n) << i;
        }
    }
}

// Whether a downloaded file is worth keeping is asked before it replaces a good copy, maybe on
// another thread: the answer must be the loader's, and the scene untouched by the asking.
TEST_F(SceneFileTest, WhetherAFileReadsIsToldWithoutWritingTheScene)
{
    const std::string one_set = std::string(iss_1) + "\n" + iss_2 + "\n";
    const std::string omm_header =
        "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,"
        "MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,"
        "MEAN_MOTION_DOT,MEAN_MOTION_DDOT\n";
    const std::string omm_csv = omm_header +
                                "ISS (ZARYA),1998-067A,2018-07-03T19:25:57.304128,15.54005638,.0003435,51.6414,"
                                "295.8524,262.6267,204.2868,0,U,25544,999,12110,.31745E-4,.00001614,0\n";
    std::string broken = one_set;
    broken[68] = broken[68] == '0' ? '1' : '0';  // its checksum
    const struct {
        std::string text;
        bool reads;
        const char* why;
    } cases[] = {
        {one_set, true, ""},
        {"ISS (ZARYA)\n" + one_set + "HST\n" + hst_1 + "\n" + hst_2, true, ""},
        {orbit_scene, true, ""},
        {"No GP data found\n", false, "no element sets in it"},
        {"<html><body>Service unavailable</body></html>", false, "no element sets in it"},
        {broken, false, "none of its element sets reads"},
        {std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16) + one_set, false, "not a text file"},
        {omm_csv, true, ""},
        {omm_header, false, "no element sets in it"},
        {omm_header + "ISS (ZARYA),1998-067A,not a time,15.5,.0003,51.6,295.8,262.6,204.2,0,U,25544,999,12110,"
                      ".31745E-4,.00001614,0\n",
         false, "none of its element sets reads"},
    };
    const Body before = body_table[1];
    for (const auto& c : cases) {
        const std::string path = dir.write("downloaded", c.text);
        std::string why;
        EXPECT_EQ(scene_file_reads(path.c_str(), why), c.reads) << c.text.substr(0, 80);
        EXPECT_EQ(why, c.why) << c.text.substr(0, 80);
    }
    EXPECT_EQ(std::memcmp(&body_table[1], &before, sizeof before), 0) << "asking wrote the table";
    EXPECT_EQ(body_count, 0);
}

}  // namespace
