// SPDX-License-Identifier: MIT
#include "model/printable_text.h"

namespace {

bool is_continuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at text[at] of a character from U+00A0 on, or
// 0 when there is none. The second byte's range rules out overlong forms, surrogates and codes
// past U+10FFFF, as the standard's table of well-formed sequences gives them.
std::size_t printable_sequence(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        if (lead == 0xC2) low = 0xA0;  // U+0080 - U+009F are the C1 controls
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size() || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (!is_continuation(byte(k))) return 0;
    return length;
}

}  // namespace

std::string printable_text(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[at]);
        if (b >= 0x20 && b < 0x7F) {
            out += text[at++];
            continue;
        }
        const std::size_t length = b >= 0x80 ? printable_sequence(text, at) : 0;
        if (length > 0) {
            out.append(text, at, length);
            at += length;
            continue;
        }
        // A C1 control written in UTF-8 is one character, and becomes one '?'.
        const bool c1_in_utf8 = b == 0xC2 && at + 1 < text.size() && is_continuation(text[at + 1]);
        out += '?';
        at += c1_in_utf8 ? 2 : 1;
    }
    return out;
}

std::string quoted_argument(std::string_view text)
{
    constexpr std::size_t longest_quoted = 60;  // bytes; a path can be far longer than a line
    std::string out = "'" + printable_text(text.substr(0, longest_quoted));
    if (text.size() > longest_quoted) out += "...";
    return out + "'";
}

std::string usage_error_text(std::string_view program, std::string_view why)
{
    return std::string(why) + " (try " + std::string(program) + " --help)";
}
