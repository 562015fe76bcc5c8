// SPDX-License-Identifier: MIT
#include "render/pass_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "model/calendar.h"
#include "model/maths.h"

namespace {

// Puts a pass's visibility into one line of text: a visible pass gets the two ends of its visible
// part and its elevation, any other the reason. Times are rounded to whole seconds before their
// days are compared, so the choice to show the day agrees with the digits printed.
const char* const month_names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

CalendarRecord calendar_of(double seconds)
{
    // Rounding comes before the split into fields, so it carries: 23:59:59.7 becomes 00:00:00 of
    // the next day, never a 60th second.
    return utc_calendar(static_cast<std::int64_t>(std::llround(seconds)));
}

bool same_day(const CalendarRecord& a, const CalendarRecord& b)
{
    // The day of the year repeats every year, so the year must match too.
    return a.tm_year == b.tm_year && a.tm_yday == b.tm_yday;
}

// "18:42:10", or "Jun 26 18:42:10" with its day, into out (at least 16 bytes)
void time_of_day(const CalendarRecord& c, bool with_day, char* out, std::size_t size)
{
    // The range check guards the index into month_names; outside it the time stands alone.
    if (with_day && c.tm_mon >= 0 && c.tm_mon < 12)
        std::snprintf(out, size, "%s %02d %02d:%02d:%02d", month_names[c.tm_mon], c.tm_mday, c.tm_hour, c.tm_min,
                      c.tm_sec);
    else
        std::snprintf(out, size, "%02d:%02d:%02d", c.tm_hour, c.tm_min, c.tm_sec);
}

}  // namespace

int pass_visibility_text(const Pass& pass, char* out, std::size_t size)
{
    if (!pass.visible) {
        // The last case is left when both conditions occur in the pass but never at once.
        const char* why = !pass.any_sunlit && !pass.any_dark ? "it is in shadow and the sky not dark"
                          : !pass.any_sunlit                 ? "it is in the Earth's shadow"
                          : !pass.any_dark                   ? "the sky is not dark"
                                                             : "it is in shadow while the sky is dark";
        return std::snprintf(out, size, "not visible, because %s", why);
    }
    const CalendarRecord from = calendar_of(pass.visible_from);
    const CalendarRecord until = calendar_of(pass.visible_until);
    const CalendarRecord rises = calendar_of(pass.rise);
    // One flag serves both ends: rising at 23:58 and visible 23:59 to 00:03, both carry their day.
    const bool with_day = !same_day(from, rises) || !same_day(until, rises);
    char begins[24], ends[24];
    time_of_day(from, with_day, begins, sizeof begins);
    time_of_day(until, with_day, ends, sizeof ends);
    // The floor at 0 keeps a slightly negative elevation, say -0.2, from printing as "-0".
    return std::snprintf(out, size, "visible %s to %s, up to %.0f deg", begins, ends,
                         std::max(0.0, degrees(pass.visible_max_elevation)));
}
