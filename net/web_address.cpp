// SPDX-License-Identifier: MIT
// What the layer checks of a URL itself, before any library sees it, and how it shows one.
#include "net/web_address.h"

#include <cstdio>

#include "net/fetch.h"

namespace {

// Only text is folded, so prefix must already be lower case. The folding covers A to Z alone and
// does not depend on the locale.
bool starts_with_folded(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != prefix[i]) return false;
    }
    return true;
}

// where the authority (user, host, port) of a URL with a scheme ends
std::size_t authority_end(std::string_view url, std::size_t start)
{
    const std::size_t end = url.find_first_of("/?#", start);
    return end == std::string_view::npos ? url.size() : end;
}

}  // namespace

bool is_web_address(const std::string& text)
{
    return starts_with_folded(text, "http://") || starts_with_folded(text, "https://");
}

bool is_secure_address(std::string_view url)
{
    return starts_with_folded(url, "https://");
}

std::string address_problem(std::string_view url)
{
    // Goes first because a match guarantees the "://" that start is counted from below.
    if (!is_web_address(std::string(url))) return "not an http:// or https:// address";
    // Longer than any server takes, and far longer than a group's address.
    if (url.size() > 8192) return "an address of more than 8192 characters";
    for (const char c : url) {
        // Where char is signed, a byte of 0x80 or more would be negative and fail the test as a
        // control character; unsigned, it passes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return "an address with a space or a control character in it";
    }
    const std::size_t start = url.find("://") + 3;
    const std::size_t end = authority_end(url, start);
    const std::size_t at = url.substr(start, end - start).rfind('@');
    const std::size_t host = at == std::string_view::npos ? start : start + at + 1;
    if (host == end || url[host] == ':') return "an address with no host";
    return "";
}

std::string url_for_display(const std::string& url)
{
    std::string_view rest = url;
    std::string shown;
    const std::size_t scheme = rest.find("://");
    if (scheme != std::string_view::npos) {
        const std::size_t start = scheme + 3;
        const std::size_t end = authority_end(rest, start);
        const std::size_t at = rest.substr(start, end - start).rfind('@');
        shown.append(rest.substr(0, start));
        rest.remove_prefix(at == std::string_view::npos ? start : start + at + 1);
    }
    for (const char c : rest) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte < 0x7f) {
            shown += c;
        } else {
            // Room for '%', two hex digits and the terminating null.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            shown += escaped;
        }
    }
    return shown;
}
