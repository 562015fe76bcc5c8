// SPDX-License-Identifier: MIT
// Reading a radio frequency as the command lines take it: a plain decimal number of MHz, like
// 145.8 or 437.8. Independent of the process locale, as every number of the command lines is.
#pragma once

#include <string_view>

// The highest frequency taken, MHz: beyond the bands that amateur satellites use.
constexpr double max_frequency_mhz = 300000.0;

// Reads text into mhz. Returns nullptr on success, otherwise why the text is not a frequency
// (and mhz is left as it was).
const char* parse_frequency_mhz(std::string_view text, double& mhz);
