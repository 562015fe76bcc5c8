// SPDX-License-Identifier: MIT
// Text from outside the program (paths, command-line words, names read from files) as it may
// be shown on a terminal or in a message box.
#pragma once

#include <string>
#include <string_view>

// text with every byte that could move a terminal's cursor, start a control sequence or show
// as a broken glyph replaced by '?': the C0 controls and DEL, the C1 controls (0x80 - 0x9F as
// bytes, and U+0080 - U+009F written in UTF-8, which some terminals obey as well), and every
// byte that is not part of well-formed UTF-8 (a lone continuation byte, an overlong or cut
// short sequence, a surrogate, a code beyond U+10FFFF). Printable ASCII and well-formed UTF-8
// from U+00A0 on pass as they are.
std::string printable_text(std::string_view text);

// A command-line argument as a usage error quotes it: 'text', printable, its first 60 bytes
// and "..." after them where it is longer.
std::string quoted_argument(std::string_view text);

// The one form both programs give a bad command line, after their name and ": ": why, and
// where to look, "WHY (try PROGRAM --help)".
std::string usage_error_text(std::string_view program, std::string_view why);
