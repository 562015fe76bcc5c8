// SPDX-License-Identifier: MIT
// What every output of the ephemeris tool shares: its name in messages, CSV fields and numbers,
// notes on the standard error, and the end of the output.
#pragma once

#include <string>
#include <string_view>

#include "model/types.h"

namespace ephemeris {

extern const char* const program;

constexpr int position_decimals = 6;  // kilometres to the millimetre
constexpr int velocity_decimals = 9;  // kilometres per second to the micrometre per second

// a field as CSV carries it: quoted, with inner quotes doubled, when it holds a comma, a quote
// or a line break
std::string csv_field(std::string_view text);
// value with that many decimals
std::string number_text(double value, int decimals);
// the three components with the given decimals, or three empty fields when one is not finite
std::string components(const Vector3& v, int decimals);
// "varnolt-ephemeris: FILE: NOTE" on the standard error, both texts made printable
void print_note(const std::string& path, const std::string& note);
// flushes the output; the exit status: 0, or 1 (with a line saying why) when writing failed
int finish_output();

}  // namespace ephemeris
