// SPDX-License-Identifier: MIT
// Fetching a URL into the cache: when to ask the server, following redirects by our own rules,
// keeping a new body only when whole and readable, and the one line that tells the user.
#include "net/fetch.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <system_error>

#include "net/cache.h"
#include "net/http_get.h"
#include "net/web_address.h"

namespace fs = std::filesystem;

namespace {

std::string size_text(std::int64_t bytes)
{
    if (bytes >= 10LL << 20) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 10LL << 10) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string seconds_text(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

// The first line of a short body that does not read, where it is plain text: what a server
// says instead of data ("No GP data found") tells the user more than any words of ours.
std::string short_answer(const fs::path& path)
{
    std::FILE* file = open_cache_file(path, false);
    if (!file) return "";
    char bytes[128];
    const std::size_t count = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    std::string line;
    for (std::size_t i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\n' || byte == '\r') break;
        if (byte < 0x20 || byte >= 0x7f) return "";
        line += bytes[i];
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line.size() <= 80 ? line : "";
}

std::string failure_text(const HttpAnswer& answer, const FetchLimits& limits)
{
    switch (answer.failure) {
    case HttpFailure::None: break;
    case HttpFailure::BadAddress: return "not an address that can be fetched (" + answer.detail + ")";
    case HttpFailure::HostNotFound: return "the server's name is not known (no network?)";
    case HttpFailure::CannotConnect: return "could not reach the server (no network?)";
    case HttpFailure::ConnectTimeout: return "no connection within " + seconds_text(limits.connect_seconds);
    case HttpFailure::TransferTimeout:
        return "timed out after " + seconds_text(limits.transfer_seconds) + " with " + size_text(answer.received) +
               " received";
    case HttpFailure::Truncated:
        if (answer.content_length > 0)
            return "the connection closed after " + size_text(answer.received) + " of " +
                   size_text(answer.content_length);
        return "the connection closed before the whole answer came";
    case HttpFailure::TooLarge: return "the answer is larger than " + size_text(limits.body_bytes);
    case HttpFailure::Certificate: return "the server's certificate is not trusted (" + answer.detail + ")";
    case HttpFailure::Secure: return "the secure connection failed (" + answer.detail + ")";
    case HttpFailure::Cancelled: return "cancelled";
    case HttpFailure::WriteFailed: return "could not write the answer into the cache";
    case HttpFailure::Other: return answer.detail.empty() ? "the download failed" : answer.detail;
    }
    return "";
}

bool is_redirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

struct Attempt {
    const FetchRequest& request;
    CacheEntry entry{};
    bool have_copy = false;
    CacheNote note{};
    std::string problem{};
    bool confirmed = false;   // a 304 for the copy
    bool downloaded = false;
};

// Asks for the URL, following redirects by our rules, with the body of the final answer going
// into file; a redirect refused ends in attempt.problem.
HttpAnswer exchange(Attempt& attempt, std::FILE* file, int& write_error)
{
    const FetchRequest& request = attempt.request;
    const FetchLimits& limits = request.limits;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limits.transfer_seconds);
    std::string url = request.url;
    HttpAnswer answer;
    for (int redirects = 0;; ++redirects) {
        HttpGet get;
        get.url = url;
        if (attempt.have_copy) {
            get.if_none_match = attempt.note.etag;
            get.if_modified_since = attempt.note.last_modified;
        }
        get.connect_seconds = limits.connect_seconds;
        get.transfer_seconds = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        get.body_bytes = limits.body_bytes;
        get.trusted_certificates = request.trusted_certificates;
        get.body = [&](const char* bytes, std::size_t count) {
            if (std::fwrite(bytes, 1, count, file) == count) return true;
            write_error = errno;
            return false;
        };
        get.progress = request.progress;
        if (get.transfer_seconds <= 0) {
            answer = HttpAnswer{};
            answer.failure = HttpFailure::TransferTimeout;
        } else {
            http_get(get, answer);
        }
        if (answer.failure != HttpFailure::None || !is_redirect(answer.status) || answer.location.empty()) return answer;
        if (redirects == limits.redirects) {
            attempt.problem = "more than " + std::to_string(limits.redirects) + " redirects";
            return answer;
        }
        if (const std::string why = address_problem(answer.location); !why.empty()) {
            attempt.problem = "redirected to " + url_for_display(answer.location) + ", " + why;
            return answer;
        }
        if (is_secure_address(url) && !is_secure_address(answer.location)) {
            attempt.problem = "redirected from https to plain http (" + url_for_display(answer.location) + "), which is refused";
            return answer;
        }
        url = answer.location;
    }
}

std::string cannot_write(int error)
{
    return "could not write in the cache folder: " + std::string(std::strerror(error));
}

// What the final answer comes to: the copy confirmed, the body in partial kept as the new copy
// when it reads, or the problem. write_error is 0 when the body was written and closed whole.
void take_answer(Attempt& attempt, const HttpAnswer& answer, const fs::path& partial, int write_error)
{
    const FetchRequest& request = attempt.request;
    if (answer.failure == HttpFailure::WriteFailed && write_error != 0) {
        attempt.problem = cannot_write(write_error);
    } else if (answer.failure != HttpFailure::None) {
        attempt.problem = failure_text(answer, request.limits);
    } else if (answer.status == 304 && attempt.have_copy) {
        attempt.confirmed = true;
        if (!answer.etag.empty()) attempt.note.etag = answer.etag;
        if (!answer.last_modified.empty()) attempt.note.last_modified = answer.last_modified;
    } else if (answer.status < 200 || answer.status > 299) {
        attempt.problem = "HTTP " + std::to_string(answer.status) + (answer.reason.empty() ? "" : " " + answer.reason);
    } else if (write_error != 0) {
        attempt.problem = cannot_write(write_error);
    } else {
        std::string why = "it is empty";
        const bool reads = answer.received > 0 && (!request.body_reads || request.body_reads(utf8_from_path(partial), why));
        if (!reads) {
            const std::string said = short_answer(partial);
            attempt.problem = "the answer does not read: " + why + (said.empty() ? "" : " (the server said \"" + said + "\")");
        } else if (replace_copy(partial, attempt.entry, attempt.problem)) {
            attempt.downloaded = true;
            attempt.note = CacheNote{};
            attempt.note.etag = answer.etag;
            attempt.note.last_modified = answer.last_modified;
        }
    }
}

// Asks the server, a new body arriving in a partial file beside the copy that is removed
// whatever comes of it; every failure ends in attempt.problem.
void ask_server(Attempt& attempt)
{
    fs::path partial;
    std::FILE* file = open_partial_file(attempt.entry, partial, attempt.problem);
    if (!file) return;
    int write_error = 0;
    const HttpAnswer answer = exchange(attempt, file, write_error);
    if (std::fclose(file) != 0 && write_error == 0) write_error = errno;
    if (attempt.problem.empty()) take_answer(attempt, answer, partial, write_error);
    std::error_code ignored;
    fs::remove(partial, ignored);
}

FetchResult fetch(const FetchRequest& request)
{
    FetchResult result;
    const std::string shown = url_for_display(request.url);
    if (const std::string why = address_problem(request.url); !why.empty()) {
        result.problem = why;
        result.line = shown + ": " + why;
        return result;
    }
    const std::string folder = request.cache_folder.empty() ? default_cache_folder() : request.cache_folder;
    if (folder.empty()) {
#ifdef _WIN32
        result.problem = "there is no cache folder to keep it in (LOCALAPPDATA is not set)";
#else
        result.problem = "there is no cache folder to keep it in (neither XDG_CACHE_HOME nor HOME is set)";
#endif
        result.line = shown + ": " + result.problem;
        return result;
    }
    Attempt attempt{request};
    attempt.entry = cache_entry(path_from_utf8(folder), request.url);
    attempt.have_copy = read_cache_note(attempt.entry, request.url, attempt.note);
    const std::int64_t now = seconds_now();
    // A copy from the future (the clock was set back) is of no known age: ask.
    const bool young = attempt.have_copy && now >= attempt.note.fetched &&
                       static_cast<double>(now - attempt.note.fetched) < request.fresh_seconds;
    if (young && !request.refresh) {
        result.state = CopyState::Fresh;
        result.path = utf8_from_path(attempt.entry.copy);
        result.age_seconds = static_cast<double>(now - attempt.note.fetched);
        result.line = shown + ": the copy of " + age_text(result.age_seconds) + " ago is current (younger than " +
                      age_text(request.fresh_seconds) + ", so the server was not asked)";
        return result;
    }

    result.asked = true;
    ask_server(attempt);
    if (attempt.confirmed || attempt.downloaded) {
        attempt.note.url = shown;
        attempt.note.fetched = seconds_now();
        std::string why;
        // The copy is good either way; without its note it is only asked about again next time.
        write_cache_note(attempt.entry, attempt.note, why);
        result.state = CopyState::Fresh;
        result.path = utf8_from_path(attempt.entry.copy);
        result.downloaded = attempt.downloaded;
        result.line = shown + (attempt.downloaded ? ": downloaded" : ": the copy is current (the server said so)");
        return result;
    }
    result.problem = attempt.problem;
    if (attempt.have_copy) {
        result.state = CopyState::Stale;
        result.path = utf8_from_path(attempt.entry.copy);
        result.age_seconds = static_cast<double>(std::max<std::int64_t>(0, now - attempt.note.fetched));
        result.line = shown + ": " + result.problem + "; using the copy of " + age_text(result.age_seconds) + " ago";
    } else {
        result.line = shown + ": " + result.problem + "; there is no copy to use";
    }
    return result;
}

}  // namespace

FetchResult fetch_url(const FetchRequest& request)
{
    // Nothing of this layer throws on purpose; memory running out does, and must not end the
    // program from a worker thread.
    try {
        return fetch(request);
    } catch (const std::exception& error) {
        FetchResult result;
        result.problem = error.what();
        result.line = url_for_display(request.url) + ": " + result.problem;
        return result;
    }
}

std::string age_text(double seconds)
{
    const auto whole = static_cast<long long>(std::floor(std::max(0.0, seconds)));
    if (whole < 60) return std::to_string(whole) + " s";
    if (whole < 3600) return std::to_string(whole / 60) + " min";
    if (whole < 48 * 3600) {
        const long long minutes = whole % 3600 / 60;
        return std::to_string(whole / 3600) + " h" + (minutes ? " " + std::to_string(minutes) + " min" : "");
    }
    return std::to_string(whole / 86400) + " days";
}
