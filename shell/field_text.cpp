// SPDX-License-Identifier: MIT
#include "shell/field_text.h"

#include <charconv>

void format_element(double value, char* out)
{
    // Shortest round-trip form: a value the user did not touch is written back bit for bit
    // when OK reads the field again. The longest such text, -2.2250738585072014e-308, has 24
    // characters.
    const std::to_chars_result result = std::to_chars(out, out + 31, value);
    *result.ptr = '\0';
}
