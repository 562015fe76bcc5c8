// SPDX-License-Identifier: MIT
// Reading numbers from text the way the C library's strtod and atol do, but independent of
// the process locale (a desktop toolkit may switch LC_NUMERIC to a comma) and without the
// hexadecimal, "inf" and "nan" forms: only decimal numbers are numbers here.
#pragma once

#include <cstdint>
#include <string_view>

// the longest decimal prefix of text after leading white space (sign, digits, decimal point,
// exponent) as a double; 0 when there is none; +-HUGE_VAL on overflow, 0 on underflow
double read_decimal(const char* text);

// the longest integer prefix after leading white space (sign, digits); 0 when there is none;
// values beyond the 32-bit range are held at its ends
std::int32_t read_integer(const char* text);

// A plain decimal number as the whole text (an optional sign, digits, and optionally a point
// with digits after it; no white space, no exponent) into value, correctly rounded. false,
// with value untouched, for any other text and for a number beyond the range of a double.
bool read_plain_decimal(std::string_view text, double& value);

// The same with an optional exponent after the number (e or E, an optional sign, digits), as
// element set messages write their small values: "-0.11606E-4", "2.8098e-05".
bool read_decimal_text(std::string_view text, double& value);
