// SPDX-License-Identifier: MIT
#include "model/frequency_text.h"

#include "model/number_text.h"

// Parses into a local first, so mhz changes only once both the form and the range have passed.
const char* parse_frequency_mhz(std::string_view text, double& mhz)
{
    double value = 0.0;
    if (!read_plain_decimal(text, value) || !(value > 0.0 && value <= max_frequency_mhz))
        return "expected a frequency in MHz above 0, at most 300000, like 145.8";
    mhz = value;
    return nullptr;
}
