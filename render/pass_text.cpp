#include "render/pass_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "model/calendar.h"

namespace {

constexpr double pi = 3.141592653589793;
const char* const month_names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

CalendarRecord calendar_of(double seconds)
{
    return utc_calendar(static_cast<std::int64_t>(std::llround(seconds)));
}

bool same_day(const CalendarRecord& a, const CalendarRecord& b)
{
    return a.tm_year == b.tm_year && a.tm_yday == b.tm_yday;
}

// "18:42:10", or "Jun 26 18:42:10" with its day
std::string time_of_day(const CalendarRecord& c, bool with_day)
{
    char text[24];
    if (with_day && c.tm_mon >= 0 && c.tm_mon < 12)
        std::snprintf(text, sizeof text, "%s %02d %02d:%02d:%02d", month_names[c.tm_mon], c.tm_mday, c.tm_hour,
                      c.tm_min, c.tm_sec);
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", c.tm_hour, c.tm_min, c.tm_sec);
    return text;
}

}  // namespace

std::string pass_visibility_text(const Pass& pass)
{
    if (!pass.visible) {
        if (!pass.any_sunlit && !pass.any_dark) return "not visible, because it is in shadow and the sky not dark";
        if (!pass.any_sunlit) return "not visible, because it is in the Earth's shadow";
        if (!pass.any_dark) return "not visible, because the sky is not dark";
        return "not visible, because it is in shadow while the sky is dark";
    }
    const CalendarRecord from = calendar_of(pass.visible_from);
    const CalendarRecord until = calendar_of(pass.visible_until);
    const CalendarRecord rises = calendar_of(pass.rise);
    const bool with_day = !same_day(from, rises) || !same_day(until, rises);
    char text[80];
    std::snprintf(text, sizeof text, "visible %s to %s, up to %.0f deg", time_of_day(from, with_day).c_str(),
                  time_of_day(until, with_day).c_str(), std::max(0.0, pass.visible_max_elevation * (180.0 / pi)));
    return text;
}
