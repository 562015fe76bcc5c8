// SPDX-License-Identifier: MIT
// One HTTP GET through libcurl, for the Linux build.
//
// Redirects are left to fetch.cpp, which holds every rule about them (how many, never from https
// to http); libcurl only resolves a redirect's address. Certificates are verified as libcurl
// does by default, against the system's authorities; nothing here turns that off.
#include <curl/curl.h>

#include <cstring>
#include <mutex>
#include <string_view>

#include "net/http_get.h"

namespace {

// curl_global_init must run once before any handle, and not while another thread uses libcurl.
void initialise_curl_once()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    const HttpGet* get;
    HttpAnswer* answer;
    CURL* handle;
    bool too_large = false;
    bool write_failed = false;
    bool cancelled = false;
};

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

bool same_name(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
    return true;
}

// Every header line of every answer, the status line first: a later answer (after a
// "100 Continue") starts afresh.
std::size_t on_header(char* bytes, std::size_t size, std::size_t count, void* data)
{
    auto& transfer = *static_cast<Transfer*>(data);
    HttpAnswer& answer = *transfer.answer;
    const std::string_view line(bytes, size * count);
    if (line.starts_with("HTTP/")) {
        answer.last_modified.clear();
        answer.etag.clear();
        answer.reason.clear();
        // "HTTP/1.1 404 Not Found": the phrase after the code, where there is one
        const std::size_t code = line.find(' ');
        const std::size_t phrase = code == std::string_view::npos ? code : line.find(' ', code + 1);
        if (phrase != std::string_view::npos) answer.reason = std::string(trimmed(line.substr(phrase + 1)));
        return size * count;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return size * count;
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = trimmed(line.substr(colon + 1));
    if (same_name(name, "Last-Modified")) answer.last_modified = std::string(value);
    else if (same_name(name, "ETag")) answer.etag = std::string(value);
    return size * count;
}

std::size_t on_body(char* bytes, std::size_t size, std::size_t count, void* data)
{
    auto& transfer = *static_cast<Transfer*>(data);
    const std::size_t length = size * count;
    long status = 0;
    curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) return length;  // an error page or a redirect's note
    if (transfer.answer->received + static_cast<std::int64_t>(length) > transfer.get->body_bytes) {
        transfer.too_large = true;
        return 0;
    }
    if (transfer.get->body && !transfer.get->body(bytes, length)) {
        transfer.write_failed = true;
        return 0;
    }
    transfer.answer->received += static_cast<std::int64_t>(length);
    return length;
}

// The bytes counted are those on_body kept, as decoded; the total is the server's word.
int on_progress(void* data, curl_off_t total, curl_off_t, curl_off_t, curl_off_t)
{
    auto& transfer = *static_cast<Transfer*>(data);
    if (!transfer.get->progress) return 0;
    if (transfer.get->progress(transfer.answer->received, total > 0 ? total : -1)) return 0;
    transfer.cancelled = true;
    return 1;
}

long milliseconds(double seconds)
{
    return seconds <= 0 ? 1 : static_cast<long>(seconds * 1000.0 + 0.5);
}

}  // namespace

void http_get(const HttpGet& get, HttpAnswer& answer)
{
    initialise_curl_once();
    answer = HttpAnswer{};
    CURL* handle = curl_easy_init();
    if (!handle) {
        answer.failure = HttpFailure::Other;
        answer.detail = "the download library could not start";
        return;
    }
    Transfer transfer{&get, &answer, handle};
    char error[CURL_ERROR_SIZE] = "";
    curl_slist* headers = nullptr;
    if (!get.if_none_match.empty()) headers = curl_slist_append(headers, ("If-None-Match: " + get.if_none_match).c_str());
    if (!get.if_modified_since.empty())
        headers = curl_slist_append(headers, ("If-Modified-Since: " + get.if_modified_since).c_str());

    curl_easy_setopt(handle, CURLOPT_URL, get.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // Signals would reach the whole process, not the thread that fetches.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(get.connect_seconds));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, milliseconds(get.transfer_seconds));
    // A server that says the body is too large is refused before it sends it.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(get.body_bytes));
    // Element sets are text and compress well; the limit counts the bytes as decoded.
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "varnolt");
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    if (!get.trusted_certificates.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, get.trusted_certificates.c_str());

    const CURLcode code = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    answer.status = static_cast<int>(status);
    curl_off_t length = -1;
    if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) answer.content_length = length;
    char* location = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) answer.location = location;
    curl_off_t connected = 0;
    curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connected);

    answer.detail = error[0] ? error : curl_easy_strerror(code);
    switch (code) {
    case CURLE_OK:
        answer.failure = HttpFailure::None;
        answer.detail.clear();
        break;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        answer.failure = HttpFailure::BadAddress;
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        answer.failure = HttpFailure::HostNotFound;
        break;
    case CURLE_COULDNT_CONNECT:
        answer.failure = HttpFailure::CannotConnect;
        break;
    case CURLE_OPERATION_TIMEDOUT:
        answer.failure = connected == 0 ? HttpFailure::ConnectTimeout : HttpFailure::TransferTimeout;
        break;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2_STREAM:
        answer.failure = HttpFailure::Truncated;
        break;
    case CURLE_FILESIZE_EXCEEDED:
        answer.failure = HttpFailure::TooLarge;
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        answer.failure = HttpFailure::Certificate;
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        answer.failure = HttpFailure::Secure;
        break;
    case CURLE_WRITE_ERROR:
        answer.failure = transfer.too_large ? HttpFailure::TooLarge : HttpFailure::WriteFailed;
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        answer.failure = HttpFailure::Cancelled;
        break;
    default:
        answer.failure = HttpFailure::Other;
        break;
    }
    if (transfer.cancelled) answer.failure = HttpFailure::Cancelled;
    curl_slist_free_all(headers);
    curl_easy_cleanup(handle);
}
