// SPDX-License-Identifier: MIT
// Proleptic Gregorian calendar arithmetic in 64-bit integers, after the well-known
// era-based day count: a 400-year era has exactly 146097 days.
#include "model/calendar.h"

#include <algorithm>

namespace {

constexpr std::int64_t seconds_per_day = 86400;
constexpr std::int64_t calendar_year_limit = 999999999;

constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

constexpr std::int64_t civil_days(std::int64_t year, std::int64_t month, std::int64_t day)
{
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = floor_div(year, 400);
    const std::int64_t year_of_era = year - era * 400;                       // 0 - 399
    const std::int64_t shifted_month = month > 2 ? month - 3 : month + 9;    // March = 0
    const std::int64_t day_of_year = (153 * shifted_month + 2) / 5 + day - 1; // 0 - 365
    const std::int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

constexpr std::int64_t floor_mod(std::int64_t a, std::int64_t b)
{
    return a - floor_div(a, b) * b;
}

struct CivilDate {
    std::int64_t year;
    std::int64_t month;  // 1 - 12
    std::int64_t day;    // 1 - 31
};

constexpr CivilDate civil_from_days(std::int64_t days)
{
    days += 719468;
    const std::int64_t era = floor_div(days, 146097);
    const std::int64_t day_of_era = days - era * 146097;  // 0 - 146096
    const std::int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const std::int64_t day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t shifted_month = (5 * day_of_year + 2) / 153;
    const std::int64_t day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
    const std::int64_t month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
    return {year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

}  // namespace

const std::int64_t earliest_calendar_seconds =
    civil_days(-calendar_year_limit, 1, 1) * seconds_per_day;
const std::int64_t latest_calendar_seconds =
    civil_days(calendar_year_limit, 12, 31) * seconds_per_day + seconds_per_day - 1;

std::int64_t days_from_civil(std::int64_t year, std::int64_t month, std::int64_t day)
{
    return civil_days(year, month, day);
}

CalendarRecord utc_calendar(std::int64_t seconds)
{
    seconds = std::clamp(seconds, earliest_calendar_seconds, latest_calendar_seconds);
    const std::int64_t days = floor_div(seconds, seconds_per_day);
    const std::int64_t second_of_day = seconds - days * seconds_per_day;
    const CivilDate date = civil_from_days(days);

    CalendarRecord record;
    record.tm_sec = static_cast<std::int32_t>(second_of_day % 60);
    record.tm_min = static_cast<std::int32_t>(second_of_day / 60 % 60);
    record.tm_hour = static_cast<std::int32_t>(second_of_day / 3600);
    record.tm_mday = static_cast<std::int32_t>(date.day);
    record.tm_mon = static_cast<std::int32_t>(date.month - 1);
    record.tm_year = static_cast<std::int32_t>(date.year - 1900);
    record.tm_wday = static_cast<std::int32_t>(floor_mod(days + 4, 7));  // 1970-01-01 was a Thursday
    record.tm_yday = static_cast<std::int32_t>(days - civil_days(date.year, 1, 1));
    record.tm_isdst = 0;
    return record;
}

std::int64_t utc_seconds(CalendarRecord& record)
{
    // Every field is a 32-bit integer, so these sums cannot leave 64 bits.
    const std::int64_t month_carry = floor_div(record.tm_mon, 12);
    const std::int64_t year = std::int64_t{record.tm_year} + 1900 + month_carry;
    const std::int64_t month = record.tm_mon - month_carry * 12 + 1;
    const std::int64_t days = civil_days(year, month, 1) + record.tm_mday - 1;
    std::int64_t seconds = days * seconds_per_day + std::int64_t{record.tm_hour} * 3600 +
                           std::int64_t{record.tm_min} * 60 + record.tm_sec;
    seconds = std::clamp(seconds, earliest_calendar_seconds, latest_calendar_seconds);

    const std::int32_t daylight_saving = record.tm_isdst;
    record = utc_calendar(seconds);
    record.tm_isdst = daylight_saving;
    return seconds;
}
