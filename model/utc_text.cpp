// SPDX-License-Identifier: MIT
// Reading and writing UTC times as text. The text is untrusted: every field is read digit by
// digit at a fixed place, and dates and times of day are checked before they are counted.
#include "model/utc_text.h"

#include <algorithm>
#include <cstdio>

#include "model/calendar.h"

namespace {

constexpr std::int64_t seconds_per_day = 86400;

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// exactly `width` decimal digits at text[at]
bool fixed_digits(std::string_view text, std::size_t at, std::size_t width, int& value)
{
    if (at + width > text.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (!is_digit(text[i])) return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

bool leap_year(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap_year(year) ? 29 : days[month - 1];
}

}  // namespace

const char* parse_utc_time(std::string_view text, std::int64_t& microseconds)
{
    static const char* const form =
        "expected a UTC time like 2026-12-20T12:00:00Z, a time with its offset from UTC like "
        "2026-12-20T13:00:00+01:00, or a date like 2026-12-20";
    //                 0123456789012345678 9
    // the layout:     YYYY-MM-DD[THH:MM:SS[.ffffff](Z|+HH:MM|-HH:MM)]
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (text.size() < 10 || !fixed_digits(text, 0, 4, year) || text[4] != '-' || !fixed_digits(text, 5, 2, month) ||
        text[7] != '-' || !fixed_digits(text, 8, 2, day))
        return form;
    int fraction = 0;
    int offset_minutes = 0;  // local time minus UTC
    if (text.size() > 10) {
        if (text.size() < 20 || (text[10] != 'T' && text[10] != 't') || !fixed_digits(text, 11, 2, hour) ||
            text[13] != ':' || !fixed_digits(text, 14, 2, minute) || text[16] != ':' ||
            !fixed_digits(text, 17, 2, second))
            return form;
        // the zone: Z, or the offset's six characters at the end
        std::size_t zone = text.size() - 1;
        if (text.back() != 'Z' && text.back() != 'z') {
            int offset_hours = 0, offset_rest = 0;
            zone = text.size() - 6;
            if (text.size() < 25 || (text[zone] != '+' && text[zone] != '-') ||
                !fixed_digits(text, zone + 1, 2, offset_hours) || text[zone + 3] != ':' ||
                !fixed_digits(text, zone + 4, 2, offset_rest))
                return form;
            if (offset_hours > 23 || offset_rest > 59) return "no such offset from UTC";
            offset_minutes = (text[zone] == '-' ? -1 : 1) * (offset_hours * 60 + offset_rest);
        }
        if (zone > 19) {
            if (text[19] != '.' || zone < 21) return form;
            const std::size_t digits = zone - 20;
            for (std::size_t i = 20; i < zone; ++i)
                if (!is_digit(text[i])) return form;
            // counted before they are read, so that a long fraction cannot overflow the sum
            if (digits > static_cast<std::size_t>(max_fraction_digits))
                return "at most 6 digits after the seconds' point (microseconds)";
            fixed_digits(text, 20, digits, fraction);
            for (std::size_t k = digits; k < static_cast<std::size_t>(max_fraction_digits); ++k) fraction *= 10;
        } else if (zone != 19) {
            return form;
        }
    }
    if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month))
        return "no such date";
    // no leap seconds: the clock counts 86400 seconds to every day
    if (hour > 23 || minute > 59 || second > 59) return "no such time of day";

    const std::int64_t seconds = days_from_civil(year, month, day) * seconds_per_day + hour * 3600 +
                                 minute * 60 + second - std::int64_t{offset_minutes} * 60;
    microseconds = seconds * microseconds_per_second + fraction;
    return nullptr;
}

namespace {

// the calendar text of the whole seconds, and the fraction from 0 to 999999 microseconds
std::string whole_seconds_text(std::int64_t microseconds, std::int64_t& fraction)
{
    // floor division: a time before 1970 with a fraction lies in the second before its count
    std::int64_t seconds = microseconds / microseconds_per_second;
    fraction = microseconds % microseconds_per_second;
    if (fraction < 0) {
        fraction += microseconds_per_second;
        --seconds;
    }
    const CalendarRecord c = utc_calendar(seconds);
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", c.tm_year + 1900,
                                     c.tm_mon + 1, c.tm_mday, c.tm_hour, c.tm_min, c.tm_sec);
    return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace

std::string format_utc_time(std::int64_t microseconds)
{
    std::int64_t fraction = 0;
    std::string out = whole_seconds_text(microseconds, fraction);
    if (fraction != 0) {
        char text[16];
        int length = std::snprintf(text, sizeof text, ".%06lld", static_cast<long long>(fraction));
        while (text[length - 1] == '0') --length;
        out.append(text, static_cast<std::size_t>(length));
    }
    return out + "Z";
}

std::string format_utc_time(std::int64_t microseconds, int fraction_digits)
{
    std::int64_t fraction = 0;
    std::string out = whole_seconds_text(microseconds, fraction);
    if (fraction_digits > 0) {
        char text[16];
        const int length = std::snprintf(text, sizeof text, ".%06lld", static_cast<long long>(fraction));
        out.append(text, static_cast<std::size_t>(std::min(length, 1 + std::min(fraction_digits, max_fraction_digits))));
    }
    return out + "Z";
}

int fraction_digits_needed(std::int64_t microseconds)
{
    if (microseconds % microseconds_per_second == 0) return 0;
    return microseconds % 1000 == 0 ? 3 : 6;
}
