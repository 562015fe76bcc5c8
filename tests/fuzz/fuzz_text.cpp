// SPDX-License-Identifier: MIT
// Fuzzes the program's text conversions: the dialog's fields read through 100-byte buffers as
// doubles and integers, doubles shown in their shortest form and read back to the very same
// double, and outside text made printable for a terminal or a message box.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "model/number_text.h"
#include "model/printable_text.h"
#include "shell/field_text.h"
#include "tests/fuzz/require.h"

namespace {

// A finite value shown in a field and read back is the very same double, sign of zero included.
void round_trip(double value)
{
    char shown[32];
    format_element(value, shown);
    require(std::strlen(shown) < sizeof shown, "the display fits its buffer");
    if (!std::isfinite(value)) return;
    const double again = read_decimal(shown);
    require(std::memcmp(&again, &value, sizeof value) == 0, "the shown text reads back bit for bit");
}

// true when text is well-formed UTF-8 of characters that show: none below U+0020, no DEL and
// no C1 control (U+0080 - U+009F). Decoded by code point, as a terminal would.
bool shows_on_a_terminal(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const std::size_t length =
            lead < 0x80 ? 1 : lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > text.size()) return false;
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            code = code << 6 | (c & 0x3F);
        }
        const std::uint32_t shortest = length == 1 ? 0 : length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < shortest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return false;
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string shown = printable_text(bytes);
    require(shows_on_a_terminal(shown), "printable text holds no control and no broken UTF-8");
    require(shown.size() <= size, "printable text is never longer");
    require(printable_text(shown) == shown, "printable text stays as it is");
    if (shows_on_a_terminal(bytes)) require(shown == bytes, "text that shows already is kept whole");

    // A field as GetDlgItemTextA leaves it: at most 99 characters and a terminating zero.
    char field[100];
    const std::size_t kept = size < sizeof field - 1 ? size : sizeof field - 1;
    std::memcpy(field, data, kept);
    field[kept] = '\0';

    const double value = read_decimal(field);
    require(!std::isnan(value), "a field never reads as NaN");
    (void)read_integer(field);

    round_trip(value);

    // Any 8 bytes as a double: every bit pattern, subnormals and the extremes included.
    if (size >= sizeof(double)) {
        double any;
        std::memcpy(&any, data, sizeof any);
        round_trip(any);
    }
    return 0;
}
