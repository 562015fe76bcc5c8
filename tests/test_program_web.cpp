// SPDX-License-Identifier: MIT
// The viewer started on a URL, against the tests' own HTTP server: with no copy it opens on an
// empty scene and says why, on standard error and in the window; with a copy that the server
// cannot replace, it shows the copy and says how old it is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/kit/testkit.h"
#include "tests/support/cache_home.h"
#include "tests/support/http_server.h"
#include "tests/support/program_test.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tle_generator.h"
#include "tests/support/window_message_pixels.h"

namespace {

class ProgramWeb : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(server.started()) << server.complaint();
    }

    // closes the window and waits for the program to end
    void close()
    {
        testkit::request_close(window);
        EXPECT_EQ(program->wait_for_exit(30), 0);
        window = 0;
    }

    TempDir root, cache;
    ScopedCacheHome cache_home{cache.path().string()};
    TestHttpServer server{root.path()};
};

TEST_F(ProgramWeb, AUrlWithoutACopyOpensEmptyAndOneWithAnOldCopyShowsIt)
{
    const std::string url = server.url("/file/stations.tle");
    start("", {url});
    const std::string missing = read_text_file(err_path);
    EXPECT_NE(missing.find("varnolt: " + url + ": HTTP 404 Not Found; there is no copy to use\n"), std::string::npos)
        << missing;
    EXPECT_TRUE(testkit::wait_until([&] { return problem_line_pixels(shot()) > 200; })) << "no line in the window";
    shot("web-start-without-copy");
    close();

    server.put("stations.tle", tle_generator::file_of_today(25));
    start("", {url});
    EXPECT_EQ(read_text_file(err_path).find(url), std::string::npos) << read_text_file(err_path);
    const Image fetched = shot("web-start-fetched");
    EXPECT_EQ(problem_line_pixels(fetched), 0);
    close();

    server.behave("stations.tle", "half");
    start("", {"--refresh", url});
    const std::string stale = read_text_file(err_path);
    EXPECT_NE(stale.find("varnolt: " + url + ": the connection closed after "), std::string::npos) << stale;
    EXPECT_NE(stale.find("; using the copy of "), std::string::npos) << stale;
    EXPECT_TRUE(testkit::wait_until([&] { return problem_line_pixels(shot()) > 200; })) << "no line in the window";
    shot("web-start-old-copy");
}

}  // namespace
