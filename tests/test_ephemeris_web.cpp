// SPDX-License-Identifier: MIT
// The ephemeris tool with a URL for its file, against the tests' own HTTP server on 127.0.0.1:
// the same rows as from the file itself, the copy in the cache used while young, the last good
// copy with a line that says why when the server cannot give a current one, and an exit value
// of 1 where there is no copy at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/cache_home.h"
#include "tests/support/ephemeris_run.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string forty = read_text_file(std::string(VARNOLT_SOURCE_DIR) + "/tests/fixtures/forty.tle");
const std::vector<std::string> at_new_year = {"--at", "2027-01-01T00:00:00Z"};

class EphemerisWeb : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.started()) << server.complaint();
        ASSERT_FALSE(forty.empty());
        server.put("forty.tle", forty);
        local = dir.write("forty.tle", forty);
    }
    Outcome run(const std::string& file, std::vector<std::string> args)
    {
        args.insert(args.begin(), file);
        return run_ephemeris(dir, args);
    }

    TempDir root, cache, dir;
    ScopedCacheHome cache_home{cache.path().string()};
    TestHttpServer server{root.path()};
    std::string local;
};

TEST_F(EphemerisWeb, AUrlGivesTheRowsOfItsFileAndItsCopyWhileYoung)
{
    const Outcome from_file = run(local, at_new_year);
    ASSERT_EQ(from_file.status, 0) << from_file.err;
    const std::string url = server.url("/file/forty.tle");
    const Outcome from_web = run(url, at_new_year);
    ASSERT_EQ(from_web.status, 0) << from_web.err;
    EXPECT_EQ(from_web.out, from_file.out);
    EXPECT_GT(lines_of(from_web.out).size(), 30u);
    // The notes name the URL where the file's name stood.
    std::string notes = from_file.err;
    for (std::size_t at; (at = notes.find(local)) != std::string::npos;) notes.replace(at, local.size(), url);
    EXPECT_EQ(from_web.err, notes);

    EXPECT_EQ(run(url, at_new_year).out, from_file.out);
    EXPECT_EQ(server.requests("forty.tle").size(), 1u) << "a copy younger than two hours was asked about";
    EXPECT_EQ(run(url, {"--refresh", "--at", "2027-01-01T00:00:00Z"}).out, from_file.out);
    const std::vector<std::string> asked = server.requests("forty.tle");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[1].find("inm=\""), std::string::npos) << asked[1];
}

TEST_F(EphemerisWeb, WhatTheServerCannotGiveLeavesTheLastGoodCopyOrExitsWith1)
{
    const std::string url = server.url("/file/forty.tle");
    const Outcome first = run(url, at_new_year);
    ASSERT_EQ(first.status, 0) << first.err;

    server.behave("forty.tle", "nodata");
    const Outcome stale = run(url, {"--refresh", "--at", "2027-01-01T00:00:00Z"});
    EXPECT_EQ(stale.status, 0);
    EXPECT_EQ(stale.out, first.out);
    const std::string said = "varnolt-ephemeris: " + url +
                             ": the answer does not read: no element sets in it (the server said \"No GP data "
                             "found\"); using the copy of ";
    EXPECT_EQ(stale.err.substr(0, said.size()), said) << stale.err;

    server.put("none.tle", forty, "half");
    const std::string none = server.url("/file/none.tle");
    const Outcome missing = run(none, at_new_year);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    const std::vector<std::string> lines = lines_of(missing.err);
    ASSERT_EQ(lines.size(), 1u) << missing.err;
    EXPECT_TRUE(lines[0].starts_with("varnolt-ephemeris: " + none + ": the connection closed after ")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with("; there is no copy to use")) << lines[0];

    expect_usage_error(run(url, {"--refresh=yes", "--at", "2027-01-01T00:00:00Z"}), "--refresh takes no value");
}

// The largest public source publishes its groups as the element set message, CSV by default:
// what comes in each encoding is kept and read as the file is.
TEST_F(EphemerisWeb, EveryEncodingOfTheMessageIsKeptAndReadAsItsFile)
{
    const std::string fixtures = std::string(VARNOLT_SOURCE_DIR) + "/tests/fixtures/omm/";
    for (const char* name : {"sets.csv", "sets.xml", "sets.json", "sets.kvn"}) {
        const std::string text = read_text_file(fixtures + name);
        server.put(name, text);
        const Outcome from_file = run(dir.write(name, text), at_new_year);
        ASSERT_EQ(from_file.status, 0) << name << ": " << from_file.err;
        const Outcome from_web = run(server.url("/file/") + name, at_new_year);
        EXPECT_EQ(from_web.status, 0) << name << ": " << from_web.err;
        EXPECT_EQ(from_web.out, from_file.out) << name;
        EXPECT_GT(lines_of(from_web.out).size(), 2u) << name;
    }
}

}  // namespace
