// SPDX-License-Identifier: MIT
// One HTTP GET, redirects not followed: the part of fetching that each system does its own way
// (http_curl.cpp on Linux, http_winhttp.cpp on Windows). What to do with the answer, redirects,
// the cache and what the user is told are fetch.cpp's, the same on both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct HttpGet {
    std::string url;
    std::string if_none_match;      // sent when not ""
    std::string if_modified_since;  // sent when not ""
    double connect_seconds = 15;
    double transfer_seconds = 120;  // what is left of the whole exchange's time
    std::int64_t body_bytes = 0;    // the transfer stops once more than this has arrived
    std::string trusted_certificates;
    // the body of a 2xx answer as it arrives (other answers' bodies are dropped); false when
    // the bytes could not be kept, which stops the transfer
    std::function<bool(const char* bytes, std::size_t count)> body;
    std::function<bool(std::int64_t received, std::int64_t total)> progress;
};

enum class HttpFailure {
    None,
    BadAddress,       // the library cannot make a request of the URL
    HostNotFound,
    CannotConnect,    // refused, unreachable: no network
    ConnectTimeout,
    TransferTimeout,
    Truncated,        // the connection ended before the body did
    TooLarge,
    Certificate,      // the server's certificate is not trusted or not its own
    Secure,           // the secure connection failed otherwise
    Cancelled,        // the progress callback said stop
    WriteFailed,      // the body callback said stop
    Other,
};

struct HttpAnswer {
    HttpFailure failure = HttpFailure::None;
    std::string detail;          // the library's own words, where it has them
    int status = 0;              // 0 when no answer came
    std::string reason;          // the status line's phrase, where it has one
    std::string location;        // of a redirect: absolute, resolved against the URL asked
    std::string last_modified;   // the headers the cache keeps, as sent
    std::string etag;
    std::int64_t content_length = -1;  // -1 when not said
    std::int64_t received = 0;   // body bytes handed to the callback
};

void http_get(const HttpGet& get, HttpAnswer& answer);
