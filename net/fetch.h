// SPDX-License-Identifier: MIT
// Fetching a file from the web into the user's cache.
//
// One call takes a URL and gives the name of a local copy to read, and says what happened: the
// copy is current (new, confirmed by the server, or young enough not to ask), or an older copy
// stands in because the server could not give a current one, or there is no copy at all. A new
// body is written to a file of its own beside the copy and replaces it only once it has arrived
// whole and the caller's check says that it reads; nothing good is ever lost to a failed
// transfer. The layer knows nothing of what it fetches beyond that check.
//
// fetch_url blocks until the exchange ends (the limits bound it) and touches nothing but its own
// buffers and the cache's files, so that a worker thread may call it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// A copy this young (seconds since it was fetched or confirmed) is used without asking the
// server: the largest public source of element sets asks its users to fetch a group no more
// often than that.
constexpr double fetch_fresh_seconds = 2 * 3600.0;

struct FetchLimits {
    double connect_seconds = 15;    // to reach the server, for each request
    double transfer_seconds = 120;  // the whole exchange, every redirect included
    std::int64_t body_bytes = std::int64_t{256} << 20;
    int redirects = 5;
};

struct FetchRequest {
    std::string url;           // http:// or https:// only
    std::string cache_folder;  // "" for default_cache_folder()
    bool refresh = false;      // ask the server even about a young copy (conditionally)
    double fresh_seconds = fetch_fresh_seconds;
    FetchLimits limits;
    // Whether a complete new body (the file at path) is worth keeping; why not in a few words
    // otherwise ("no element sets in it"). Nothing replaces the copy without its yes.
    std::function<bool(const std::string& path, std::string& why)> body_reads;
    // Called as the body arrives with the bytes received and the whole size (-1 when the server
    // does not say); returning false abandons the transfer. Runs on the fetching thread.
    std::function<bool(std::int64_t received, std::int64_t total)> progress;
    // A file of certificates to trust instead of the system's ("" for the system's). The
    // server's certificate is always verified; this only names whom to trust, for a test's
    // own server. Honoured by the libcurl build alone.
    std::string trusted_certificates;
};

enum class CopyState {
    Fresh,    // the copy is current: new, confirmed by the server (304), or young enough
    Stale,    // the server could not give a current copy; the last good one stands in
    Missing,  // there is no copy to read
};

struct FetchResult {
    CopyState state = CopyState::Missing;
    std::string path;          // the copy to read (UTF-8); "" when Missing
    double age_seconds = 0;    // since the copy was fetched or last confirmed by the server
    bool asked = false;        // the server was asked this time
    bool downloaded = false;   // a new body replaced the copy this time
    std::string problem;       // why Stale or Missing, in a few words; "" when Fresh
    std::string line;          // one line for the user, naming the URL (also when Fresh)
};

// whether text is an http:// or https:// URL (the scheme in any case), as opposed to a file name
bool is_web_address(const std::string& text);

// $XDG_CACHE_HOME/varnolt (~/.cache/varnolt where that is unset or relative), or
// %LOCALAPPDATA%\varnolt on Windows; "" when neither the variable nor a home folder is known
std::string default_cache_folder();

FetchResult fetch_url(const FetchRequest& request);

// how far a download has come: "12.5 MB of 27.0 MB (46 %)", or "340 KB so far" where the
// server did not say the size
std::string fetch_progress_text(std::int64_t received, std::int64_t total);
// A progress callback for a program without a window: once a download has taken a second, a
// line on standard error every second, "PROGRAM: fetching URL: 12.5 MB of 27.0 MB (46 %)".
std::function<bool(std::int64_t received, std::int64_t total)> progress_on_stderr(const std::string& program,
                                                                                  const std::string& url);

// an age for people: "40 s", "12 min", "3 h 20 min", "5 days"
std::string age_text(double seconds);

// the URL as it may be shown or stored: without a user name or password, and with every byte
// that is no printable ASCII written as %XX
std::string url_for_display(const std::string& url);
