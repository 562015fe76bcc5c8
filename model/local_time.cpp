// SPDX-License-Identifier: MIT
#include "model/local_time.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "model/calendar.h"

namespace {

// the date and time of a calendar in the C library's layout (std::tm, or our CalendarRecord)
template <typename Calendar>
LocalTime time_of(const Calendar& calendar)
{
    LocalTime time;
    time.year = std::int64_t{calendar.tm_year} + 1900;
    time.month = calendar.tm_mon + 1;
    time.day = calendar.tm_mday;
    time.hour = calendar.tm_hour;
    time.minute = calendar.tm_min;
    time.second = calendar.tm_sec;
    return time;
}

LocalTime utc_time_of(std::int64_t seconds)
{
    LocalTime time = time_of(utc_calendar(seconds));
    time.zone = "UTC";
    return time;
}

}  // namespace

LocalTime local_time_of(double seconds)
{
    // whole seconds from here on; time_t holds the years any element set can mean
    const double rounded = std::floor(seconds + 0.5);
    if (!(rounded > -1e11 && rounded < 1e11)) return utc_time_of(rounded > 0 ? latest_calendar_seconds : earliest_calendar_seconds);
    const auto whole = static_cast<std::int64_t>(rounded);
    const auto t = static_cast<std::time_t>(whole);
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &t) != 0) return utc_time_of(whole);
#else
    if (!localtime_r(&t, &local)) return utc_time_of(whole);
#endif
    LocalTime time = time_of(local);
    // the offset from the fields themselves: the same in both builds
    time.offset_seconds = days_from_civil(time.year, time.month, time.day) * 86400 + time.hour * 3600 +
                          time.minute * 60 + time.second - whole;
    char name[64] = {};
    std::strftime(name, sizeof name, "%Z", &local);
    time.zone = name;
    // A zone at UTC is named so, whatever the system calls it ("Coordinated Universal Time",
    // "Etc/UTC", or Windows's "Greenwich Standard Time", which keeps UTC all year); one the
    // system gives no name is named by its offset.
    if (time.offset_seconds == 0 &&
        (time.zone.empty() || time.zone.find("Universal") != std::string::npos ||
         time.zone.find("UTC") != std::string::npos || time.zone == "Greenwich Standard Time"))
        time.zone = "UTC";
    if (time.zone.empty()) {
        const std::int64_t minutes = (time.offset_seconds < 0 ? -time.offset_seconds : time.offset_seconds) / 60;
        char offset[32];
        std::snprintf(offset, sizeof offset, "UTC%c%02lld:%02lld", time.offset_seconds < 0 ? '-' : '+',
                      static_cast<long long>(minutes / 60), static_cast<long long>(minutes % 60));
        time.zone = offset;
    }
    return time;
}

std::string local_date_time_text(const LocalTime& time)
{
    char text[48];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02d:%02d:%02d", static_cast<long long>(time.year), time.month,
                  time.day, time.hour, time.minute, time.second);
    return text;
}

std::string local_clock_text(const LocalTime& time)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
    return text;
}
