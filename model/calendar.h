// SPDX-License-Identifier: MIT
// UTC calendar arithmetic on 64-bit second counts. The clock and every conversion between a
// calendar record and seconds go through these two functions, never through the local time
// zone, so the program behaves the same whatever TZ says.
#pragma once

#include <cstdint>

#include "model/types.h"

// The clock's range: years -999999999 to 999999999. Counts outside it are held at the ends,
// which keeps every calendar field inside its 32-bit integer.
extern const std::int64_t earliest_calendar_seconds;
extern const std::int64_t latest_calendar_seconds;

// the UTC calendar of a count of seconds since 1970-01-01 00:00 UTC, as gmtime gives it
// (daylight-saving flag 0); a count outside the clock's range is first held at its ends
CalendarRecord utc_calendar(std::int64_t seconds);

// the inverse of utc_calendar: reads record as UTC, normalises it in place (out-of-range
// fields carry over, weekday and day of year are filled in, tm_isdst is kept) and returns
// the seconds since 1970-01-01 00:00 UTC; dates outside the clock's range are held at its ends
std::int64_t utc_seconds(CalendarRecord& record);

// days since 1970-01-01 of the given proleptic Gregorian date; month 1 - 12, day 1 - 31
std::int64_t days_from_civil(std::int64_t year, std::int64_t month, std::int64_t day);
