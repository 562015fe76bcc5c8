// SPDX-License-Identifier: MIT
// The orbit file reader, over small files written for each case.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "model/orbit_file.h"
#include "model/scene_file.h"
#include "model/scene.h"
#include "model/start_state.h"
#include "tests/support/temp_dir.h"

namespace {

std::string name_of(const Body& body)
{
    return std::string(body.name, strnlen(body.name, name_length));
}

// A complete body in a compact form: name, both element lines and the physical line.
std::string body_lines(int index)
{
    const std::string id = std::to_string(index);
    return "BODY-" + id + "\n" +
           "1 " + id + "U 99001A 99" + std::to_string(100 + index) + ".5\n" +
           "2 " + id + " " + id + ".5 10 0001000 20 30 14.5\n" +
           "3 1 " + id + "000 " + id + " 0.5 0.25 1\n";
}

class OrbitFileTest : public ::testing::Test {
protected:
    void SetUp() override { restore_start_state(); }
    void TearDown() override { restore_start_state(); }

    std::int32_t load(const std::string& bytes)
    {
        return load_orbit_file(dir.write("scene.txt", bytes).c_str());
    }

    TempDir dir;
};

TEST_F(OrbitFileTest, WorkedExample)
{
    ASSERT_EQ(load_orbit_file(VARNOLT_SOURCE_DIR "/tests/fixtures/worked_example.txt"), 2);
    EXPECT_EQ(view_distance, 60000.0);
    EXPECT_DOUBLE_EQ(scene_scale, 0.375);
    EXPECT_EQ(time_step, 1);

    const Body& earth = body_table[0];
    EXPECT_EQ(name_of(earth), "Earth");
    EXPECT_EQ(earth.motion, Keplerian);
    EXPECT_EQ(earth.mass, 5.974e24);
    EXPECT_EQ(earth.radius, 6378.1);
    EXPECT_EQ(earth.colour.x, 0.2);
    EXPECT_EQ(earth.colour.y, 0.4);
    EXPECT_EQ(earth.colour.z, 1.0);
    EXPECT_EQ(earth.omega, 79.4731);  // no element lines: construction values stay
    EXPECT_EQ(earth.epoch, 99127.52951171);

    const Body& sample = body_table[1];
    EXPECT_EQ(name_of(sample), "SAMPLE-1");
    EXPECT_EQ(sample.epoch, 99127.52951171);
    EXPECT_EQ(sample.iota, 51.6619);
    EXPECT_EQ(sample.ohm, 191.9634);
    EXPECT_DOUBLE_EQ(sample.e, 0.0007053);
    EXPECT_EQ(sample.omega, 79.4731);
    EXPECT_EQ(sample.M, 280.7144);
    EXPECT_EQ(sample.n, 15.70692146755016);
    EXPECT_EQ(sample.motion, Keplerian);
    EXPECT_EQ(sample.mass, 1000.0);
    EXPECT_EQ(sample.radius, 100.0);
    EXPECT_EQ(sample.colour.x, 1.0);
    EXPECT_EQ(sample.colour.y, 1.0);
    EXPECT_EQ(sample.colour.z, 0.0);

    EXPECT_EQ(name_of(body_table[2]), "");

    // The element lines are also kept as written, for the column reader of the SGP4 motion.
    EXPECT_STREQ(sample.element_lines[0], "1 90001U 99001A   99127.52951171");
    EXPECT_STREQ(sample.element_lines[1],
                 "2 90001  51.6619 191.9634 0007053  79.4731 280.7144 15.70692146755016");
    EXPECT_STREQ(earth.element_lines[0], "");
}

// One line-level behaviour per row: the file, the count it gives and what it must leave.
struct ReaderCase {
    const char* what;
    std::string bytes;
    std::int32_t count;
    std::function<void()> before;  // prepares the table; may be empty
    std::function<void()> check;
};

void PrintTo(const ReaderCase& c, std::ostream* out)
{
    *out << c.what;
}

class ReaderCases : public OrbitFileTest, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(ReaderCases, GivesTheStatedFields)
{
    const ReaderCase& c = GetParam();
    if (c.before) c.before();
    EXPECT_EQ(load(c.bytes), c.count) << c.what;
    c.check();
}

const Body fresh{};

INSTANTIATE_TEST_SUITE_P(
    Lines, ReaderCases,
    ::testing::Values(
        ReaderCase{"header only", "0 80000 4\n", 0, {}, [] {
            EXPECT_EQ(view_distance, 80000.0);
            EXPECT_DOUBLE_EQ(scene_scale, 0.5);
            EXPECT_EQ(time_step, 4);
        }},
        ReaderCase{"no header keeps the start values", "Earth\n3 0 1 2 0 0 0\n", 1, {}, [] {
            EXPECT_EQ(view_distance, 60000.0);
            EXPECT_EQ(scene_scale, 0.0);
            EXPECT_EQ(time_step, 0);
        }},
        ReaderCase{"time step 2.9", "0 1 2.9\n", 0, {}, [] { EXPECT_EQ(time_step, 2); }},
        ReaderCase{"time step -3.7", "0 1 -3.7\n", 0, {}, [] { EXPECT_EQ(time_step, -3); }},
        ReaderCase{"time step 0.5", "0 1 0.5\n", 0, {}, [] { EXPECT_EQ(time_step, 0); }},
        ReaderCase{"time step keeps its first 10 characters", "0 1 12345678901234\n", 0, {},
                   [] { EXPECT_EQ(time_step, 1234567890); }},
        ReaderCase{"time step beyond 32 bits is held at the limit", "0 1 9e99\n", 0, {},
                   [] { EXPECT_EQ(time_step, 2147483647); }},
        ReaderCase{"element lines are kept as written: 71 columns at most, tabs and CRs dropped",
                   "1 5U\t 26001A   26354.5" + std::string(60, '7') + "\r\n2 5  51.6  \n", 0, {}, [] {
            const std::string line1 = body_table[0].element_lines[0];
            EXPECT_EQ(line1.size(), 71u);
            EXPECT_EQ(line1.substr(0, 26), "1 5U 26001A   26354.577777");
            EXPECT_STREQ(body_table[0].element_lines[1], "2 5  51.6  ");
        }},
        ReaderCase{"an element line without a line feed keeps the earlier text", "1 1U 2\n1 2U", 0, {},
                   [] { EXPECT_STREQ(body_table[0].element_lines[0], "1 1U 2"); }},
        ReaderCase{"eccentricity digits with implied point", "2 1 0 0 0007053\n", 0, {},
                   [] { EXPECT_DOUBLE_EQ(body_table[0].e, 0.0007053); }},
        ReaderCase{"eccentricity with a written point", "2 1 0 0 .0007053\n", 0, {},
                   [] { EXPECT_DOUBLE_EQ(body_table[0].e, 0.0007053e-7); }},
        ReaderCase{"lines without a first token change nothing",
                   " 0 5 5\n\n     \n 3 1 2 3 4 5 6\n", 0, {}, [] {
            EXPECT_EQ(view_distance, 60000.0);
            EXPECT_EQ(std::memcmp(&body_table[0], &fresh, sizeof(Body)), 0);
        }},
        ReaderCase{"a name line keeps its first token", "Big Bird\n", 0, {},
                   [] { EXPECT_EQ(name_of(body_table[0]), "Big"); }},
        ReaderCase{"a 40-character name keeps 32", std::string(40, 'N') + "\n", 0, {},
                   [] { EXPECT_EQ(name_of(body_table[0]), std::string(32, 'N')); }},
        ReaderCase{"a tab does not separate", "a\tb\n", 0, {},
                   [] { EXPECT_EQ(name_of(body_table[0]), "ab"); }},
        ReaderCase{"a later name line replaces the whole name", "LONGNAME\nAB\n", 0, {},
                   [] { EXPECT_EQ(name_of(body_table[0]), "AB"); }},
        ReaderCase{"an ignored byte between spaces makes the second count",
                   "0 \t 5 7\n", 0, {}, [] {
            EXPECT_EQ(view_distance, 0.0);  // token 1 is missing
            EXPECT_EQ(time_step, 5);        // 5 is token 2
        }},
        ReaderCase{"carriage returns are ignored", "0 90000 3\r\nCR\r\n", 0, {}, [] {
            EXPECT_EQ(view_distance, 90000.0);
            EXPECT_EQ(time_step, 3);
            EXPECT_EQ(name_of(body_table[0]), "CR");
        }},
        ReaderCase{"2001X is an element line 2 that writes all six fields",
                   "2001X 5 6\n", 0, {}, [] {
            const Body& b = body_table[0];
            EXPECT_EQ(b.iota, 6.0);
            EXPECT_EQ(b.ohm, 0.0);
            EXPECT_EQ(b.e, 0.0);
            EXPECT_EQ(b.omega, 0.0);
            EXPECT_EQ(b.M, 0.0);
            EXPECT_EQ(b.n, 0.0);
            EXPECT_EQ(b.epoch, fresh.epoch);
        }},
        ReaderCase{"element line 2 with three tokens", "2 90001 51.6\n", 0, {}, [] {
            const Body& b = body_table[0];
            EXPECT_EQ(b.iota, 51.6);
            EXPECT_EQ(b.ohm, 0.0);
            EXPECT_EQ(b.e, 0.0);
            EXPECT_EQ(b.omega, 0.0);
            EXPECT_EQ(b.M, 0.0);
            EXPECT_EQ(b.n, 0.0);
        }},
        ReaderCase{"mean motion followed by the revolution number",
                   "2 90001 51.6619 191.9634 0007053 79.4731 280.7144 15.70692146755016\n", 0, {},
                   [] { EXPECT_EQ(body_table[0].n, 15.70692146755016); }},
        ReaderCase{"text that is not a number reads as 0", "2 1 abc 12abc\n", 0, {}, [] {
            EXPECT_EQ(body_table[0].iota, 0.0);
            EXPECT_EQ(body_table[0].ohm, 12.0);
        }},
        ReaderCase{"inf, nan and hexadecimal are not decimal numbers", "2 1 inf nan 0x10\n", 0, {}, [] {
            EXPECT_EQ(body_table[0].iota, 0.0);
            EXPECT_EQ(body_table[0].ohm, 0.0);
            EXPECT_EQ(body_table[0].e, 0.0);
        }},
        ReaderCase{"a motion token without 0 or 1 leaves the kind", "3 X 1 2\n", 1,
                   [] { body_table[0].motion = Integrated; }, [] {
            const Body& b = body_table[0];
            EXPECT_EQ(b.motion, Integrated);
            EXPECT_EQ(b.mass, 1.0);
            EXPECT_EQ(b.radius, 2.0);
            EXPECT_EQ(b.colour.x, 0.0);
            EXPECT_EQ(b.colour.y, 0.0);
            EXPECT_EQ(b.colour.z, 0.0);
        }},
        ReaderCase{"the last digit of the motion token decides", "3 10\nX\n3 01\nY\n3 2\nZ\n3 120\n", 4, {}, [] {
            EXPECT_EQ(body_table[0].motion, Keplerian);
            EXPECT_EQ(body_table[1].motion, Integrated);
            EXPECT_EQ(body_table[2].motion, Sgp4);
            EXPECT_EQ(body_table[3].motion, Keplerian);
        }},
        ReaderCase{"the motion kind is set as read, even on an unterminated line",
                   "3 1 5 5", 0, {}, [] {
            EXPECT_EQ(body_table[0].motion, Integrated);
            EXPECT_EQ(body_table[0].mass, fresh.mass);  // its numbers are lost
        }},
        ReaderCase{"an unterminated last physical line counts one body less",
                   "A\n3 0 1 1 1 1 1\nB\n3 0 2 2 2 2 2", 1, {}, [] {
            EXPECT_EQ(name_of(body_table[1]), "B");  // name characters are stored as read
            EXPECT_EQ(body_table[1].mass, fresh.mass);
        }},
        ReaderCase{"a body without element lines keeps its elements", "X\n3 0 1 1 1 1 1\n", 1,
                   [] { body_table[0].omega = 12.5; }, [] {
            EXPECT_EQ(body_table[0].omega, 12.5);
            EXPECT_EQ(body_table[0].n, fresh.n);
        }},
        ReaderCase{"the epoch comes from the epoch field itself",
                   "1 25544U 98067A   26354.50000000\n", 0, {},
                   [] { EXPECT_EQ(body_table[0].epoch, 26354.5); }},
        ReaderCase{"a one-character designator does not shorten the epoch",
                   "1 90001U 9 99127.5\n", 0, {}, [] { EXPECT_EQ(body_table[0].epoch, 99127.5); }},
        ReaderCase{"element line 1 without an epoch field sets 0", "1 90001U 99001A\n", 0, {},
                   [] { EXPECT_EQ(body_table[0].epoch, 0.0); }},
        ReaderCase{"the epoch keeps 18 characters", "1 90001U 99001A 99127.5295117100000009\n", 0, {},
                   [] { EXPECT_EQ(body_table[0].epoch, 99127.52951171); }},
        ReaderCase{"a second element line 2 replaces the first",
                   "2 1 10 20 0000001 30 40 50\n2 1 11 21\n", 0, {}, [] {
            EXPECT_EQ(body_table[0].iota, 11.0);
            EXPECT_EQ(body_table[0].ohm, 21.0);
            EXPECT_EQ(body_table[0].n, 0.0);
        }},
        ReaderCase{"a header anywhere, the later one winning",
                   "A\n0 1000 1\n3 0 1 1 1 1 1\n0 2000 2\n", 1, {}, [] {
            EXPECT_EQ(view_distance, 2000.0);
            EXPECT_EQ(time_step, 2);
        }},
        ReaderCase{"lines after the last body go into the next record, uncounted",
                   "A\n3 0 1 1 1 1 1\nTAIL\n2 1 7\n", 1, {}, [] {
            EXPECT_EQ(name_of(body_table[1]), "TAIL");
            EXPECT_EQ(body_table[1].iota, 7.0);
        }}),
    [](const ::testing::TestParamInfo<ReaderCase>& param) {
        std::string name;
        for (const char* p = param.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST_F(OrbitFileTest, ASecondSmallerFileLeavesTheExtraRecords)
{
    std::string three;
    for (int i = 0; i < 3; ++i) three += body_lines(i);
    ASSERT_EQ(load(three), 3);
    ASSERT_EQ(load(body_lines(7)), 1);
    EXPECT_EQ(name_of(body_table[0]), "BODY-7");
    EXPECT_EQ(name_of(body_table[1]), "");  // the record after the last counted body is cleared
    EXPECT_EQ(name_of(body_table[2]), "BODY-2");
    EXPECT_EQ(body_table[2].mass, 2000.0);
}

TEST_F(OrbitFileTest, ThirtyTwoBodiesGiveThirtyOneAndStopAfterTheLast)
{
    std::string file;
    for (int i = 0; i < 32; ++i) file += body_lines(i);
    file += "0 12345 9\nAFTER\n";
    ASSERT_EQ(load(file), 31);
    EXPECT_EQ(name_of(body_table[30]), "BODY-30");
    EXPECT_EQ(name_of(body_table[31]), "BODY-31");
    EXPECT_EQ(body_table[31].mass, 31000.0);
    EXPECT_EQ(body_table[31].iota, 31.5);
    EXPECT_EQ(body_table[31].motion, Integrated);
    EXPECT_EQ(view_distance, 60000.0);  // nothing after the 32nd physical line is read
}

TEST_F(OrbitFileTest, AfterThirtyOneBodiesFurtherLinesFillRecordThirtyOne)
{
    std::string file;
    for (int i = 0; i < 31; ++i) file += body_lines(i);
    file += "EXTRA\n2 1 1.25\n0 5000 3\n3 0 9 9 9 9 9\n0 7000 7\n";
    ASSERT_EQ(load(file), 31);
    EXPECT_EQ(name_of(body_table[31]), "EXTRA");
    EXPECT_EQ(body_table[31].iota, 1.25);
    EXPECT_EQ(body_table[31].mass, 9.0);
    EXPECT_EQ(view_distance, 5000.0);  // the header before the 32nd physical line applies
    EXPECT_EQ(time_step, 3);
}

TEST_F(OrbitFileTest, AFileThatCannotBeOpenedGivesZeroAndTheReason)
{
    std::strcpy(body_table[0].name, "KEPT?");
    body_table[1].mass = 42.0;
    int error = -1;
    const std::string missing = (dir.path() / "no-such-file.txt").string();
    EXPECT_EQ(load_orbit_file(missing.c_str(), &error), 0);
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(name_of(body_table[0]), "");
    EXPECT_EQ(body_table[1].mass, 42.0);

    error = -1;
    EXPECT_EQ(load_orbit_file(dir.write("ok.txt", "A\n").c_str(), &error), 0);
    EXPECT_EQ(error, 0);
}

TEST_F(OrbitFileTest, PathsThatAreNotFilesAreRefusedWithTheReason)
{
    // A FIFO with no writer would block a plain open, /dev/zero would never end, and a folder
    // opens but reads nothing: each must come back at once with its reason.
    const std::string fifo = (dir.path() / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = (dir.path() / "huge.txt").string();
    dir.write("huge.txt", "0 99 7\n");
    std::filesystem::resize_file(huge, scene_file_byte_limit + 1);  // sparse: zero bytes after the header

    struct Case {
        std::string path;
        int error;
    };
    for (const Case& c : {Case{dir.path().string(), EISDIR}, Case{fifo, input_file_not_regular},
                          Case{"/dev/zero", input_file_not_regular},
                          Case{"/proc/self/mem", EIO},  // a regular file whose first read fails
                          Case{huge, input_file_too_large}}) {
        restore_start_state();
        int error = 0;
        EXPECT_EQ(load_orbit_file(c.path.c_str(), &error), 0) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
        EXPECT_NE(std::string(input_file_problem(error)), "") << c.path;
    }
    EXPECT_EQ(std::string(input_file_problem(EISDIR)), std::strerror(EISDIR));
}

TEST_F(OrbitFileTest, TheShippedDefaultSceneReads)
{
    const std::string path = std::string(VARNOLT_SOURCE_DIR) + "/scenes/default.txt";
    int error = -1;
    const std::int32_t count = load_orbit_file(path.c_str(), &error);
    ASSERT_EQ(error, 0);
    EXPECT_GE(count, 5);
    EXPECT_EQ(name_of(body_table[0]), "Earth");
    bool has_integrated = false;
    for (int i = 1; i < count; ++i) {
        EXPECT_FALSE(name_of(body_table[i]).empty()) << i;
        EXPECT_GT(body_table[i].n, 0.0) << i;
        if (body_table[i].motion == Integrated) has_integrated = true;
    }
    EXPECT_TRUE(has_integrated);
    EXPECT_GT(time_step, 0);
}

// Fills every byte of the table and the scene state with a pattern, so that any write shows.
void scribble(std::mt19937& random)
{
    auto* bytes = reinterpret_cast<unsigned char*>(body_table);
    for (std::size_t i = 0; i < sizeof body_table; ++i) bytes[i] = static_cast<unsigned char>(random());
    speed = 77;
    sim_time = 123456789;
    body_count = 9;
}

std::string random_line(std::mt19937& random)
{
    static const char* const pieces[] = {
        "0", "1", "2", "3", "Earth", "99127.52951171", "0007053", "15.70692146755016", "-3.7",
        "1e308", "1e-400", ".", "-", "+5", "10", "X", "2001X", "\t", "\r", " ", "  ", "\xff", "nan",
    };
    std::string line;
    const int tokens = static_cast<int>(random() % 10);
    for (int t = 0; t < tokens; ++t) {
        line += pieces[random() % std::size(pieces)];
        if (random() % 4 != 0) line += ' ';
    }
    return line + (random() % 8 != 0 ? "\n" : "");
}

// Random bytes and random mixes of valid lines: the count stays in range, nothing beyond the
// records the reader may reach changes, and no field the reader never writes changes.
TEST_F(OrbitFileTest, RandomInputKeepsTheInvariants)
{
    std::mt19937 random(20261220);
    static Body before[body_table_size];
    for (int round = 0; round < 400; ++round) {
        std::string bytes;
        if (round % 2 == 0) {
            const int size = static_cast<int>(random() % 3000);
            for (int i = 0; i < size; ++i) bytes += static_cast<char>(random() % 4 == 0 ? '\n' : random());
        } else {
            const int lines = static_cast<int>(random() % 200);
            for (int i = 0; i < lines; ++i) bytes += random_line(random);
        }

        scribble(random);
        std::memcpy(before, body_table, sizeof body_table);
        const std::int32_t count = load(bytes);
        ASSERT_GE(count, 0);
        ASSERT_LE(count, max_bodies);
        for (int i = 0; i < body_table_size; ++i) {
            const Body& now = body_table[i];
            const Body& was = before[i];
            if (i > count) {
                ASSERT_EQ(std::memcmp(&now, &was, sizeof(Body)), 0) << "record " << i << " round " << round;
                continue;
            }
            ASSERT_EQ(std::memcmp(&now.position, &was.position,
                                  offsetof(Body, name) - offsetof(Body, position)), 0)
                << "motion state of record " << i;
            ASSERT_EQ(std::memcmp(&now.epoch_calendar, &was.epoch_calendar, sizeof(CalendarRecord)), 0);
            ASSERT_TRUE(now.motion == Keplerian || now.motion == Integrated || now.motion == Sgp4 || now.motion == was.motion);
        }
        ASSERT_EQ(speed, 77);
        ASSERT_EQ(sim_time, 123456789);
        ASSERT_EQ(body_count, 9);
    }
}

}  // namespace
