// SPDX-License-Identifier: MIT
// One HTTP GET through WinHTTP, for the Windows build.
//
// WinHTTP is synchronous here: the calling thread waits in each call, bounded by the time-outs
// set on the session. They bound a single wait, not the whole exchange, so the body's loop
// watches the exchange's deadline itself. Redirects are switched off: fetch.cpp follows them by
// its own rules. Certificates are verified as WinHTTP does by default; nothing here changes its
// security flags.
#include <windows.h>
#include <shlwapi.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "net/http_get.h"

namespace {

std::wstring wide(const std::string& text)
{
    if (text.empty()) return L"";
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
    return out;
}

std::string narrow(const std::wstring& text)
{
    if (text.empty()) return "";
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length, nullptr, nullptr);
    return out;
}

// A handle closed however the exchange ends.
struct Handle {
    HINTERNET h = nullptr;
    ~Handle()
    {
        if (h) WinHttpCloseHandle(h);
    }
};

std::wstring header_text(HINTERNET request, DWORD which)
{
    DWORD size = 0;
    WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                        WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return L"";
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    if (!WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size, WINHTTP_NO_HEADER_INDEX))
        return L"";
    text.resize(size / sizeof(wchar_t));
    return text;
}

// a redirect's target as an absolute address: Location may be relative to the one asked
std::string resolved(const std::wstring& base, const std::wstring& location)
{
    // The combination is never longer than both together.
    std::vector<wchar_t> combined(base.size() + location.size() + 16);
    DWORD size = static_cast<DWORD>(combined.size());
    if (UrlCombineW(base.c_str(), location.c_str(), combined.data(), &size, 0) != S_OK) return narrow(location);
    return narrow(std::wstring(combined.data(), size));
}

void fail(HttpAnswer& answer, DWORD error, bool connecting)
{
    answer.detail = "WinHTTP error " + std::to_string(error);
    switch (error) {
    case ERROR_WINHTTP_INVALID_URL:
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
        answer.failure = HttpFailure::BadAddress;
        break;
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        answer.failure = HttpFailure::HostNotFound;
        break;
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case WSAECONNREFUSED:
    case WSAENETUNREACH:
    case WSAEHOSTUNREACH:
        answer.failure = HttpFailure::CannotConnect;
        break;
    case ERROR_WINHTTP_TIMEOUT:
    case WSAETIMEDOUT:  // Wine hands on the socket's own error
        answer.failure = connecting ? HttpFailure::ConnectTimeout : HttpFailure::TransferTimeout;
        break;
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
        answer.failure = HttpFailure::Certificate;
        break;
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
        answer.failure = HttpFailure::Secure;
        break;
    case ERROR_WINHTTP_CONNECTION_ERROR:
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
    case WSAECONNRESET:
        // Before an answer the server hung up on the request; during one, on its body.
        answer.failure = connecting ? HttpFailure::CannotConnect : HttpFailure::Truncated;
        break;
    default:
        answer.failure = HttpFailure::Other;
        break;
    }
}

int milliseconds(double seconds)
{
    return seconds <= 0 ? 1 : static_cast<int>(std::min(seconds * 1000.0 + 0.5, 2.0e9));
}

}  // namespace

void http_get(const HttpGet& get, HttpAnswer& answer)
{
    answer = HttpAnswer{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(get.transfer_seconds);
    const std::wstring url = wide(get.url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) {
        fail(answer, GetLastError(), true);
        answer.failure = HttpFailure::BadAddress;
        return;
    }
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) path = L"/";

    Handle session{WinHttpOpen(L"varnolt", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, 0)};
    if (!session.h) return fail(answer, GetLastError(), true);
    const int connect = milliseconds(get.connect_seconds);
    const int whole = milliseconds(get.transfer_seconds);
    // on the session and again on the request: not every WinHTTP hands the session's on
    WinHttpSetTimeouts(session.h, std::min(connect, whole), std::min(connect, whole), whole, whole);
    Handle connection{WinHttpConnect(session.h, host.c_str(), parts.nPort, 0)};
    if (!connection.h) return fail(answer, GetLastError(), true);
    Handle request{WinHttpOpenRequest(connection.h, L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                      WINHTTP_DEFAULT_ACCEPT_TYPES,
                                      parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0)};
    if (!request.h) return fail(answer, GetLastError(), true);
    WinHttpSetTimeouts(request.h, std::min(connect, whole), std::min(connect, whole), whole, whole);
    // The wait for the answer's headers has a time-out of its own, which not every WinHTTP
    // takes from the receive time-out.
    DWORD answer_wait = static_cast<DWORD>(whole);
    WinHttpSetOption(request.h, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &answer_wait, sizeof answer_wait);
    DWORD no_redirects = WINHTTP_DISABLE_REDIRECTS;
    WinHttpSetOption(request.h, WINHTTP_OPTION_DISABLE_FEATURE, &no_redirects, sizeof no_redirects);
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    WinHttpSetOption(request.h, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);

    std::wstring headers;
    if (!get.if_none_match.empty()) headers += L"If-None-Match: " + wide(get.if_none_match) + L"\r\n";
    if (!get.if_modified_since.empty()) headers += L"If-Modified-Since: " + wide(get.if_modified_since) + L"\r\n";
    if (!WinHttpSendRequest(request.h, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                            headers.empty() ? 0 : static_cast<DWORD>(-1), WINHTTP_NO_REQUEST_DATA, 0, 0, 0))
        return fail(answer, GetLastError(), true);
    if (!WinHttpReceiveResponse(request.h, nullptr)) return fail(answer, GetLastError(), false);

    DWORD status = 0;
    DWORD size = sizeof status;
    WinHttpQueryHeaders(request.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                        &status, &size, WINHTTP_NO_HEADER_INDEX);
    answer.status = static_cast<int>(status);
    answer.reason = narrow(header_text(request.h, WINHTTP_QUERY_STATUS_TEXT));
    answer.last_modified = narrow(header_text(request.h, WINHTTP_QUERY_LAST_MODIFIED));
    answer.etag = narrow(header_text(request.h, WINHTTP_QUERY_ETAG));
    const std::wstring length = header_text(request.h, WINHTTP_QUERY_CONTENT_LENGTH);
    if (!length.empty()) answer.content_length = std::wcstoll(length.c_str(), nullptr, 10);
    const std::wstring location = header_text(request.h, WINHTTP_QUERY_LOCATION);
    if (!location.empty()) answer.location = resolved(url, location);

    const bool keep = status >= 200 && status <= 299;
    if (keep && answer.content_length > get.body_bytes) {
        answer.failure = HttpFailure::TooLarge;
        return;
    }
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        if (get.progress && keep && !get.progress(answer.received, answer.content_length)) {
            answer.failure = HttpFailure::Cancelled;
            return;
        }
        DWORD read = 0;
        if (!WinHttpReadData(request.h, buffer.data(), static_cast<DWORD>(buffer.size()), &read))
            return fail(answer, GetLastError(), false);
        if (read == 0) break;
        if (!keep) continue;
        if (answer.received + read > get.body_bytes) {
            answer.failure = HttpFailure::TooLarge;
            return;
        }
        if (get.body && !get.body(buffer.data(), read)) {
            answer.failure = HttpFailure::WriteFailed;
            return;
        }
        answer.received += read;
        if (std::chrono::steady_clock::now() > deadline) {
            answer.failure = HttpFailure::TransferTimeout;
            return;
        }
    }
    // Without a decoding step, the body is as long as the server said: shorter, it was cut off.
    if (keep && answer.content_length >= 0 && answer.received < answer.content_length)
        answer.failure = HttpFailure::Truncated;
}
