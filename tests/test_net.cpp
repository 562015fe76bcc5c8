// SPDX-License-Identifier: MIT
// Fetching into the cache against a real HTTP server on 127.0.0.1 (tests/support/http_server.py):
// when the server is asked, what a good answer leaves in the cache, and that every failure
// leaves the last good copy as it was and says so in one line.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "net/fetch.h"
#include "tests/support/element_lines.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Two element sets, and another version of them: what the server holds.
const std::string sets =
    "ISS (ZARYA)\n"
    "1 25544U 98067A   26362.50000000  .00016717  00000-0  30000-3 0  9990\n"
    "2 25544  51.6400 100.0000 0005000  90.0000 270.0000 15.50000000400000\n";
const std::string newer_sets =
    "ISS (ZARYA)\n"
    "1 25544U 98067A   26363.50000000  .00016717  00000-0  30000-3 0  9991\n"
    "2 25544  51.6400  95.0000 0005000  90.0000 270.0000 15.50000000400015\n";

// the names of the files in a folder
std::vector<std::string> files_in(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (fs::directory_iterator it(folder, ignored), end; !ignored && it != end; it.increment(ignored))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Fetch : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root_ = new TempDir;
        server_ = new TestHttpServer(root_->path());
    }
    static void TearDownTestSuite()
    {
        delete server_;
        delete root_;
    }
    void SetUp() override { ASSERT_TRUE(server().started()) << server().complaint(); }

    static TestHttpServer& server() { return *server_; }

    FetchRequest request(const std::string& url) const
    {
        FetchRequest r;
        r.url = url;
        r.cache_folder = cache_folder().string();
        r.body_reads = holds_element_lines;
        // Short enough that the slow answers run past it in a test's time.
        r.limits.transfer_seconds = 2;
        return r;
    }
    fs::path cache_folder() const { return cache_.path() / "varnolt"; }

    // a name no other test serves, so that each test's requests are its own in the log
    static std::string fresh_name()
    {
        static int count = 0;
        return "sets-" + std::to_string(++count) + ".tle";
    }

    TempDir cache_;

private:
    static TempDir* root_;
    static TestHttpServer* server_;
};
TempDir* Fetch::root_ = nullptr;
TestHttpServer* Fetch::server_ = nullptr;

TEST_F(Fetch, AYoungCopyIsUsedWithoutAskingAndRefreshAsksWhetherItIsCurrent)
{
    const std::string name = fresh_name();
    server().put(name, sets);
    const std::string url = server().url("/file/" + name);

    const FetchResult first = fetch_url(request(url));
    EXPECT_EQ(first.state, CopyState::Fresh) << first.line;
    EXPECT_TRUE(first.asked && first.downloaded);
    EXPECT_EQ(read_text_file(first.path), sets);
    EXPECT_EQ(fs::path(first.path).parent_path(), cache_folder());
    EXPECT_EQ(first.line, url + ": downloaded");

    // Within two hours: the copy, and no request.
    const FetchResult again = fetch_url(request(url));
    EXPECT_EQ(again.state, CopyState::Fresh);
    EXPECT_FALSE(again.asked);
    EXPECT_EQ(again.path, first.path);
    EXPECT_LT(again.age_seconds, 60);
    EXPECT_EQ(server().requests(name).size(), 1u);

    // --refresh asks with what the server said of the copy; 304 keeps it.
    FetchRequest refresh = request(url);
    refresh.refresh = true;
    const FetchResult confirmed = fetch_url(refresh);
    EXPECT_EQ(confirmed.state, CopyState::Fresh) << confirmed.line;
    EXPECT_TRUE(confirmed.asked);
    EXPECT_FALSE(confirmed.downloaded);
    EXPECT_EQ(read_text_file(confirmed.path), sets);
    const std::vector<std::string> asked = server().requests(name);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[1].find("inm=\""), std::string::npos) << asked[1];
    EXPECT_NE(asked[1].find(" GMT"), std::string::npos) << "no If-Modified-Since: " << asked[1];

    // A copy older than the fresh time is asked about without --refresh; a changed file comes.
    server().put(name, newer_sets);
    FetchRequest old = request(url);
    old.fresh_seconds = 0;
    const FetchResult changed = fetch_url(old);
    EXPECT_EQ(changed.state, CopyState::Fresh) << changed.line;
    EXPECT_TRUE(changed.downloaded);
    EXPECT_EQ(read_text_file(changed.path), newer_sets);
    EXPECT_EQ(files_in(cache_folder()).size(), 2u) << "the copy and its note, nothing else";
}

// Every way an answer can fail: with a good copy in the cache it stands, unchanged, and the line
// says what went wrong and how old the copy is; without one there is nothing, and the line names
// the URL. Nothing of a failed body is left in the cache.
TEST_F(Fetch, AFailedAnswerLeavesTheLastGoodCopyAndSaysWhy)
{
    const struct {
        const char* behaviour;
        const char* said;  // in the line
    } cases[] = {
        {"half", "the connection closed after"},
        {"half-chunked", "the connection closed"},
        {"close", "the connection closed"},
        {"slow", "timed out after 2 s"},
        {"silent", "timed out after 2 s with 0 bytes received"},
        {"status 404", "HTTP 404 Not Found"},
        {"status 503", "HTTP 503"},
        {"nodata", "the answer does not read: no element sets in it (the server said \"No GP data found\")"},
        {"big 5000", "the answer is larger than 4096 bytes"},
        {"big-chunked 5000", "the answer is larger than 4096 bytes"},
        {"loop", "more than 5 redirects"},
        {"redirect ftp://127.0.0.1/sets.tle", "redirected to ftp://127.0.0.1/sets.tle, not an http:// or https:// address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        const std::string name = fresh_name();
        const std::string url = server().url("/file/" + name);
        FetchRequest ask = request(url);
        ask.limits.body_bytes = 4096;
        ask.refresh = true;

        server().put(name, sets);
        ASSERT_EQ(fetch_url(ask).state, CopyState::Fresh);
        server().put(name, newer_sets, c.behaviour);
        const FetchResult stale = fetch_url(ask);
        EXPECT_EQ(stale.state, CopyState::Stale) << stale.line;
        EXPECT_EQ(read_text_file(stale.path), sets);
        EXPECT_TRUE(stale.line.starts_with(url + ": " + c.said)) << stale.line;
        EXPECT_TRUE(stale.line.ends_with("; using the copy of 0 s ago") ||
                    stale.line.ends_with("; using the copy of 1 s ago") ||
                    stale.line.ends_with("; using the copy of 2 s ago")) << stale.line;
        EXPECT_EQ(stale.line.find('\n'), std::string::npos);

        const TempDir empty;
        ask.cache_folder = (empty.path() / "varnolt").string();
        const FetchResult missing = fetch_url(ask);
        EXPECT_EQ(missing.state, CopyState::Missing) << missing.line;
        EXPECT_EQ(missing.path, "");
        EXPECT_EQ(missing.line.substr(0, url.size()), url) << missing.line;
        EXPECT_TRUE(missing.line.ends_with("; there is no copy to use")) << missing.line;
        EXPECT_EQ(files_in(ask.cache_folder), std::vector<std::string>{}) << "a failed body was left";
    }
}

TEST_F(Fetch, RedirectsAreFollowedFiveTimesAtMost)
{
    const std::string name = fresh_name();
    server().put(name, sets);
    const FetchResult five = fetch_url(request(server().url("/redirect/5/" + name)));
    EXPECT_EQ(five.state, CopyState::Fresh) << five.line;
    EXPECT_EQ(read_text_file(five.path), sets);
    const FetchResult six = fetch_url(request(server().url("/redirect/6/" + name)));
    EXPECT_EQ(six.state, CopyState::Missing);
    EXPECT_NE(six.line.find("more than 5 redirects"), std::string::npos) << six.line;
}

TEST_F(Fetch, WithNoServerTheCopyStands)
{
    TempDir root;
    auto gone = std::make_unique<TestHttpServer>(root.path());
    ASSERT_TRUE(gone->started());
    gone->put("sets.tle", sets);
    const std::string url = gone->url("/file/sets.tle");
    ASSERT_EQ(fetch_url(request(url)).state, CopyState::Fresh);
    gone->stop();
    FetchRequest ask = request(url);
    ask.refresh = true;
    const FetchResult stale = fetch_url(ask);
    EXPECT_EQ(stale.state, CopyState::Stale);
    EXPECT_EQ(read_text_file(stale.path), sets);
    EXPECT_EQ(stale.line, url + ": could not reach the server (no network?); using the copy of 0 s ago");
}

// A listening socket whose queue of connections is full lets no more in: a connection to it is
// neither made nor refused, and the connect time-out ends the wait.
TEST_F(Fetch, AServerThatTakesNoConnectionEndsInTheConnectTimeOut)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
    std::vector<int> waiting;
    for (int i = 0; i < 3; ++i) {
        waiting.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
        connect(waiting.back(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    FetchRequest ask = request("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/sets.tle");
    ask.limits.connect_seconds = 0.5;
    ask.limits.transfer_seconds = 30;
    const auto start = std::chrono::steady_clock::now();
    const FetchResult result = fetch_url(ask);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(result.state, CopyState::Missing);
    EXPECT_NE(result.line.find(": no connection within 0.5 s; there is no copy to use"), std::string::npos) << result.line;
    EXPECT_LT(waited, 25) << "the transfer's time-out ended it, not the connect time-out";
    for (const int s : waiting) close(s);
    close(listener);
}

TEST_F(Fetch, AddressesThatAreNoWebAddressesAreRefusedUnasked)
{
    const std::string port = std::to_string(server().port());
    const struct {
        std::string url;
        const char* said;
    } cases[] = {
        {"ftp://127.0.0.1:" + port + "/sets.tle", "not an http:// or https:// address"},
        {"file:///etc/passwd", "not an http:// or https:// address"},
        {"http://127.0.0.1:" + port + "/file/a b", "a space or a control character"},
        {"http://127.0.0.1:" + port + "/file/a\r\nX-Injected: 1", "a space or a control character"},
        {"http:///file/a", "no host"},
    };
    for (const auto& c : cases) {
        const FetchResult result = fetch_url(request(c.url));
        EXPECT_EQ(result.state, CopyState::Missing) << c.url;
        EXPECT_FALSE(result.asked);
        EXPECT_NE(result.line.find(c.said), std::string::npos) << result.line;
        EXPECT_EQ(result.line.find_first_of("\r\n"), std::string::npos) << result.line;
    }
    EXPECT_TRUE(server().requests("Injected").empty());
    EXPECT_TRUE(is_web_address("HTTPS://Example.org/x"));
    EXPECT_FALSE(is_web_address("stations.tle"));
}

// The cache's names come from the URL but cannot leave the cache folder, and a password in the
// URL is neither shown nor stored.
TEST_F(Fetch, TheCacheNamesStayInTheFolderAndKeepNoPassword)
{
    const std::string name = fresh_name();
    server().put(name, sets);
    const std::string url = "http://someone:secret@127.0.0.1:" + std::to_string(server().port()) + "/file/" + name +
                            "?group=../../../etc/passwd&x=%2e%2e%2f..\\..";
    const FetchResult result = fetch_url(request(url));
    ASSERT_EQ(result.state, CopyState::Fresh) << result.line;
    EXPECT_EQ(fs::path(result.path).parent_path(), cache_folder());
    EXPECT_EQ(result.line.find("secret"), std::string::npos) << result.line;
    const std::vector<std::string> files = files_in(cache_folder());
    ASSERT_EQ(files.size(), 2u);
    for (const std::string& file : files) {
        EXPECT_EQ(file.find_first_of("/\\?&%@:"), std::string::npos) << file;
        EXPECT_EQ(file.find("secret"), std::string::npos) << file;
        EXPECT_EQ(read_text_file((cache_folder() / file).string()).find("secret"), std::string::npos) << file;
    }
}

TEST_F(Fetch, ProgressIsToldAndCanStopTheTransfer)
{
    const std::string name = fresh_name();
    server().put(name, sets + std::string(100000, '\n'));
    FetchRequest ask = request(server().url("/file/" + name));
    std::int64_t last = 0, total = 0;
    ask.progress = [&](std::int64_t received, std::int64_t whole) {
        EXPECT_GE(received, last);
        last = received;
        total = whole;
        return true;
    };
    ASSERT_EQ(fetch_url(ask).state, CopyState::Fresh);
    EXPECT_EQ(last, static_cast<std::int64_t>(sets.size() + 100000));
    EXPECT_EQ(total, last);

    ask.refresh = true;
    server().put(name, newer_sets + std::string(100000, '\n'), "slow");
    ask.progress = [](std::int64_t received, std::int64_t) { return received == 0; };
    const FetchResult stopped = fetch_url(ask);
    EXPECT_EQ(stopped.state, CopyState::Stale);
    EXPECT_NE(stopped.line.find(": cancelled; using the copy"), std::string::npos) << stopped.line;
    EXPECT_EQ(read_text_file(stopped.path).substr(0, sets.size()), sets);
}

// A program without a window says every second how far a long download has come.
TEST_F(Fetch, ALongDownloadSaysOnStandardErrorHowFarItHasCome)
{
    const std::string name = fresh_name();
    server().put(name, sets, "slow");
    const std::string url = server().url("/file/" + name);
    FetchRequest ask = request(url);
    ask.limits.transfer_seconds = 2.6;
    ask.progress = progress_on_stderr("some-tool", url);
    const std::string said_path = (cache_.path() / "stderr").string();
    std::fflush(stderr);
    const int kept = dup(2);
    const int said = open(said_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(said, 2);
    const FetchResult result = fetch_url(ask);
    std::fflush(stderr);
    dup2(kept, 2);
    close(said);
    close(kept);
    EXPECT_EQ(result.state, CopyState::Missing);
    const std::string text = read_text_file(said_path);
    const std::string line = "some-tool: fetching " + url + ": 0 KB of 0 KB (";
    EXPECT_TRUE(text.starts_with(line)) << text;
    // a line a second at most, not one for every word of progress (some every quarter second)
    const auto lines = std::count(text.begin(), text.end(), '\n');
    EXPECT_GE(lines, 1) << text;
    EXPECT_LE(lines, 2) << text;

    EXPECT_EQ(fetch_progress_text(13107200, 27262976), "12.5 MB of 26.0 MB (48 %)");
    EXPECT_EQ(fetch_progress_text(348160, -1), "340 KB so far");
}

TEST_F(Fetch, PartialFilesLeftByAnEndedProcessAreRemoved)
{
    const std::string name = fresh_name();
    server().put(name, sets);
    FetchRequest ask = request(server().url("/file/" + name));
    const FetchResult first = fetch_url(ask);
    ASSERT_EQ(first.state, CopyState::Fresh);
    const fs::path left = first.path + ".part-0000000000000000-0";
    const fs::path recent = first.path + ".part-0000000000000001-0";
    std::ofstream(left) << "half a body";
    std::ofstream(recent) << "a body arriving now";
    fs::last_write_time(left, fs::file_time_type::clock::now() - std::chrono::hours(2));
    ask.refresh = true;
    ASSERT_EQ(fetch_url(ask).state, CopyState::Fresh);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(recent)) << "another process's transfer under way";
}

// A server whose certificate no authority signed is refused; one whose certificate is trusted
// serves, but may not send the client on to plain http.
TEST(FetchSecure, CertificatesAreVerifiedAndHttpsNeverLeadsToHttp)
{
    TempDir files;
    std::string certificate, key;
    ASSERT_TRUE(make_test_certificate(files.path(), certificate, key)) << read_text_file((files.path() / "openssl.err").string());
    TempDir root;
    TestHttpServer secure(root.path(), certificate, key);
    ASSERT_TRUE(secure.started()) << secure.complaint();
    TestHttpServer plain(root.path());
    ASSERT_TRUE(plain.started());
    secure.put("sets.tle", sets);
    secure.put("down.tle", sets, "redirect " + plain.url("/file/sets.tle"));

    FetchRequest ask;
    ask.cache_folder = (files.path() / "cache").string();
    ask.body_reads = holds_element_lines;
    ask.url = secure.url("/file/sets.tle");
    const FetchResult untrusted = fetch_url(ask);
    EXPECT_EQ(untrusted.state, CopyState::Missing);
    EXPECT_NE(untrusted.line.find("the server's certificate is not trusted"), std::string::npos) << untrusted.line;
    EXPECT_TRUE(secure.requests("sets.tle").empty()) << "a request went to a server that was not trusted";

    ask.trusted_certificates = certificate;
    const FetchResult trusted = fetch_url(ask);
    EXPECT_EQ(trusted.state, CopyState::Fresh) << trusted.line;
    EXPECT_EQ(read_text_file(trusted.path), sets);

    ask.url = secure.url("/file/down.tle");
    const FetchResult down = fetch_url(ask);
    EXPECT_EQ(down.state, CopyState::Missing);
    EXPECT_NE(down.line.find("redirected from https to plain http"), std::string::npos) << down.line;
    EXPECT_TRUE(plain.requests("sets.tle").empty()) << "the plain server was asked";
}

TEST(FetchText, AgesReadAsPeopleSayThem)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "0 s"}, {59.9, "59 s"}, {60, "1 min"}, {7199, "1 h 59 min"}, {7200, "2 h"},
                 {3 * 86400 + 10, "3 days"}, {-5, "0 s"}};
    for (const auto& c : cases) EXPECT_EQ(age_text(c.seconds), c.text) << c.seconds;
}

TEST(FetchText, TheCacheFolderFollowsTheUsersSettings)
{
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const std::string kept_xdg = xdg ? xdg : "";
    const std::string kept_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/home/someone", 1);
    setenv("XDG_CACHE_HOME", "/var/cache/someone", 1);
    EXPECT_EQ(default_cache_folder(), "/var/cache/someone/varnolt");
    setenv("XDG_CACHE_HOME", "relative/cache", 1);
    EXPECT_EQ(default_cache_folder(), "/home/someone/.cache/varnolt");
    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(default_cache_folder(), "/home/someone/.cache/varnolt");
    if (xdg) setenv("XDG_CACHE_HOME", kept_xdg.c_str(), 1);
    setenv("HOME", kept_home.c_str(), 1);
}

}  // namespace
