// SPDX-License-Identifier: MIT
// Times in the computer's own time zone, for the user to read beside a clock on the wall: the
// date and time there, and the zone's name ("CET", "UTC"). Everything else of the program
// counts in UTC (model/calendar.h); only what it shows as local time comes through here.
#pragma once

#include <cstdint>
#include <string>

struct LocalTime {
    std::int64_t year = 1970;
    int month = 1;   // 1 - 12
    int day = 1;     // 1 - 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::int64_t offset_seconds = 0;  // ahead of UTC
    std::string zone;  // the zone's name then, as the system gives it; "UTC" for a zone that is
                       // UTC; "UTC+01:00" for one the system gives no name
};

// The local time of seconds since 1970, rounded to the nearest second. A time the system
// cannot turn into local time (beyond its years) is given as UTC.
LocalTime local_time_of(double seconds);

// "2026-12-20 13:05:12", and the time alone, "13:05:12"
std::string local_date_time_text(const LocalTime& time);
std::string local_clock_text(const LocalTime& time);
