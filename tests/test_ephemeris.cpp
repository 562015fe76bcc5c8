// varnolt-ephemeris, run as a program on files written for each case: its CSV, its times, its
// help, and its one-line errors with their exit codes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/orbit_file.h"
#include "model/scene.h"
#include "orbit/kepler.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

struct Outcome {
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

std::string read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// CSV fields of one line, with quoted fields unquoted
std::vector<std::string> fields_of(const std::string& line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') fields.back() += line[++i];
            else if (c == '"') quoted = false;
            else fields.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

const char* const scene =
    "0 60000 1\n"
    "Earth\n"
    "3 0 5.974e24 6378.1 0.2 0.4 1\n"
    "LOW\n"
    "1 90001U 26001A   26354.50000000\n"
    "2 90001  97.6000  40.0000 0010000  90.0000   0.0000 14.80000000\n"
    "3 0 1000 420 1 0.35 0.25\n"
    "FAR\n"
    "1 90002U 99001A   99127.52951171\n"
    "2 90002  30.0000  90.0000 1000000  45.0000 120.0000  8.00000000\n"
    "3 1 500 300 1 0.65 0.1\n";

class EphemerisTest : public ::testing::Test {
protected:
    void SetUp() override { restore_start_state(); }
    void TearDown() override { restore_start_state(); }

    Outcome run(const std::vector<std::string>& args)
    {
        const std::string out = (dir.path() / "stdout").string();
        const std::string err = (dir.path() / "stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char*> argv;
        std::string program = EPHEMERIS_PROGRAM;
        argv.push_back(program.data());
        std::vector<std::string> copies = args;
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);

        Outcome result;
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0) << std::strerror(spawned);
        if (spawned != 0) return result;
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = read_all(out);
        result.err = read_all(err);
        return result;
    }

    TempDir dir;
};

const char* const header =
    "time,index,name,scene_x_km,scene_y_km,scene_z_km,element_x_km,element_y_km,element_z_km";

TEST_F(EphemerisTest, OneTimePrintsEveryPlacedBodyAsTheViewerPlacesIt)
{
    const std::string file = dir.write("scene.txt", scene);
    const Outcome r = run({file, "--at", "2026-12-20T12:00:00Z"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], header);

    // the same placement in this process, at 2026-12-20 12:00 UTC in days since 1970
    ASSERT_EQ(load_orbit_file(file.c_str()), 3);
    const double t = (20807.0 * 86400 + 43200) * (1.0 / 60) * (1.0 / 60) * (1.0 / 24);
    const char* const names[] = {"LOW", "FAR"};
    for (int i = 1; i <= 2; ++i) {
        const std::vector<std::string> f = fields_of(lines[i]);
        ASSERT_EQ(f.size(), 9u) << lines[i];
        EXPECT_EQ(f[0], "2026-12-20T12:00:00Z");
        EXPECT_EQ(f[1], std::to_string(i));
        EXPECT_EQ(f[2], names[i - 1]);
        Body b = body_table[i];
        propagate_kepler(b, t);
        Vector3 e;
        ASSERT_TRUE(kepler_element_frame_position(b, t, e));
        const double want[] = {b.position.x, b.position.y, b.position.z, e.x, e.y, e.z};
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(std::strtod(f[3 + k].c_str(), nullptr), want[k], 5e-7) << lines[i];
    }
    // The epoch of LOW (26354.5) is this very time and its M is 0: it stands at its perigee,
    // a (1 - e) from the centre, with a from Kepler's third law for 14.8 revolutions a day.
    const std::vector<std::string> low = fields_of(lines[1]);
    const double r_low = std::hypot(std::strtod(low[6].c_str(), nullptr),
                                    std::strtod(low[7].c_str(), nullptr),
                                    std::strtod(low[8].c_str(), nullptr));
    const double period = 86400.0 / 14.8;
    const double a = std::cbrt(gravitational_constant * earth_mass * 1e-9 * period * period /
                               (4 * 3.141592653589793 * 3.141592653589793));
    EXPECT_NEAR(r_low, a * (1 - 0.001), 1e-5);
}

TEST_F(EphemerisTest, SeriesStepsThroughTimesAndBodies)
{
    const std::string file = dir.write("scene.txt", scene);
    struct {
        std::vector<std::string> args;
        std::vector<std::string> times;
    } cases[] = {
        {{file, "--from", "2026-12-31T23:59:00Z", "--step", "30", "--count", "3"},
         {"2026-12-31T23:59:00Z", "2026-12-31T23:59:30Z", "2027-01-01T00:00:00Z"}},
        {{"--count=2", "--step=-86400", "--from=2024-03-01T00:00:00Z", file},
         {"2024-03-01T00:00:00Z", "2024-02-29T00:00:00Z"}},
    };
    for (const auto& c : cases) {
        const Outcome r = run(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = lines_of(r.out);
        ASSERT_EQ(lines.size(), 1 + 2 * c.times.size());
        for (std::size_t k = 0; k < c.times.size(); ++k) {
            for (int body = 1; body <= 2; ++body) {
                const std::vector<std::string> f = fields_of(lines[1 + 2 * k + (body - 1)]);
                EXPECT_EQ(f[0], c.times[k]);
                EXPECT_EQ(f[1], std::to_string(body));
            }
        }
        // every row of a body is a different place
        EXPECT_NE(fields_of(lines[1])[3], fields_of(lines[3])[3]);
    }
}

TEST_F(EphemerisTest, NamesAreQuotedAndUnplaceableBodiesHaveEmptyCoordinates)
{
    const std::string thirty_two = "ABCDEFGHIJKLMNOPQRSTUVWXYZ,\"4567";
    ASSERT_EQ(thirty_two.size(), 32u);
    const std::string file = dir.write(
        "scene.txt",
        std::string("Earth\n3 0 5.974e24 6378.1 1 1 1\n") +
            "Comma,\"Quote\"\n2 1 10 20 0001000 30 40 15.0\n3 0 1 1 1 1 1\n" +
            "NO-MOTION\n2 1 10 20 0001000 30 40 0\n3 0 1 1 1 1 1\n" +
            thirty_two + "\n3 0 1 1 1 1 1\n");
    const Outcome r = run({file, "--at", "2000-01-01T00:00:00Z"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].rfind("2000-01-01T00:00:00Z,1,\"Comma,\"\"Quote\"\"\",", 0), 0u) << lines[1];
    EXPECT_EQ(fields_of(lines[1])[2], "Comma,\"Quote\"");
    EXPECT_EQ(lines[2], "2000-01-01T00:00:00Z,2,NO-MOTION,,,,,,");
    EXPECT_EQ(fields_of(lines[3])[2], thirty_two);
    EXPECT_EQ(fields_of(lines[3]).size(), 9u);
}

TEST_F(EphemerisTest, HelpExplainsUsageWithAnExample)
{
    for (const char* flag : {"--help", "-h"}) {
        const Outcome r = run({"scene.txt", flag, "--bogus"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find("Usage: varnolt-ephemeris FILE --at TIME"), std::string::npos);
        EXPECT_NE(r.out.find("--from TIME --step SECONDS --count N"), std::string::npos);
        EXPECT_NE(r.out.find("Example:"), std::string::npos);
        EXPECT_NE(r.out.find("empty coordinates"), std::string::npos);
    }
}

TEST_F(EphemerisTest, BadUsageGivesOneErrorLineAndStatus2)
{
    const std::string file = dir.write("scene.txt", scene);
    const std::string at = "2026-12-20T12:00:00Z";
    struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{}, "no orbit file given"},
        {{file}, "no time given"},
        {{file, "other.txt", "--at", at}, "more than one orbit file"},
        {{file, "--at"}, "--at needs a value"},
        {{file, "--at", "2026-12-20 12:00:00"}, "expected a UTC time like 2026-12-20T12:00:00Z"},
        {{file, "--at", "2026-12-20T12:00:00+01:00"}, "expected a UTC time"},
        {{file, "--at", "2025-02-29T00:00:00Z"}, "no such date"},
        {{file, "--at", "2026-12-20T24:00:00Z"}, "no such time of day"},
        {{file, "--at", at, "--at", at}, "--at given more than once"},
        {{file, "--at", at, "--count", "2"}, "cannot be combined"},
        {{file, "--from", at, "--count", "2"}, "needs all of --from, --step and --count"},
        {{file, "--from", at, "--step", "0", "--count", "2"}, "--step must not be 0"},
        {{file, "--from", at, "--step", "1.5", "--count", "2"}, "whole number of seconds"},
        {{file, "--from", at, "--step", "60", "--count", "0"}, "from 1 to 1000000"},
        {{file, "--from", at, "--step", "60", "--count", "1000001"}, "from 1 to 1000000"},
        {{file, "--from", "9999-12-31T23:00:00Z", "--step", "3600", "--count", "2"},
         "outside the years 0000 to 9999"},
        {{file, "--speed", "2"}, "unknown option '--speed'"},
        {{file, "--at", "2026\n12-20"}, "'2026?12-20'"},  // quoted back on the one line
    };
    for (const auto& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_EQ(r.out, "") << c.says;
        const std::vector<std::string> lines = lines_of(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_EQ(lines[0].rfind("varnolt-ephemeris: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    }
}

TEST_F(EphemerisTest, UnreadableFilesGiveTheSystemsReasonAndStatus1)
{
    struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {(dir.path() / "missing.txt").string(), "No such file or directory"},
        {dir.path().string(), "Is a directory"},
    };
    for (const auto& c : cases) {
        const Outcome r = run({c.path, "--at", "2026-12-20T12:00:00Z"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "varnolt-ephemeris: cannot read '" + c.path + "': " + c.reason + "\n");
    }
}

TEST_F(EphemerisTest, AFileWithoutPlacedBodiesPrintsOnlyTheHeader)
{
    const Outcome r = run({dir.write("centre.txt", "Earth\n3 0 5.974e24 6378.1 1 1 1\n"), "--at",
                       "2026-12-20T12:00:00Z"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(header) + "\n");
    EXPECT_NE(r.err.find("no body beside the centre"), std::string::npos);
}

}  // namespace
