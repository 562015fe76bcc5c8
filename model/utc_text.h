// SPDX-License-Identifier: MIT
// UTC times as text, written 2026-12-20T12:00:00Z, with up to six digits of a second's
// fraction: the form the command lines of the viewer and the ephemeris tool take and print
// (they also take a local time with its offset from UTC, and a date alone). Times are counted
// in whole microseconds since 1970-01-01 00:00 UTC.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr std::int64_t microseconds_per_second = 1000000;
constexpr int max_fraction_digits = 6;  // digits after a seconds' point: microseconds

// Reads a time written YYYY-MM-DDTHH:MM:SSZ or YYYY-MM-DDTHH:MM:SS.ffffffZ (one to six digits
// of a second's fraction; T and Z in either case), with an offset from UTC in place of the Z
// (YYYY-MM-DDTHH:MM:SS+01:00 is an hour before that time in UTC), or a date alone (YYYY-MM-DD,
// its midnight in UTC), into microseconds since 1970-01-01 00:00 UTC. Returns nullptr on
// success, otherwise why the text is not a time.
const char* parse_utc_time(std::string_view text, std::int64_t& microseconds);

// microseconds since 1970-01-01 00:00 UTC written as YYYY-MM-DDTHH:MM:SSZ, with the fraction of
// the second after the seconds where there is one, as few digits as it needs (".25", not
// ".250000")
std::string format_utc_time(std::int64_t microseconds);

// the same with exactly 0, 3 or 6 digits after the seconds (whole seconds, milliseconds or
// microseconds), so that a column of times keeps one width; a fraction finer than the digits
// is cut off
std::string format_utc_time(std::int64_t microseconds, int fraction_digits);

// the fewest of 0, 3 and 6 digits that write the time exactly
int fraction_digits_needed(std::int64_t microseconds);
