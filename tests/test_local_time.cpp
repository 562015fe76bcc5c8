// SPDX-License-Identifier: MIT
// Times in the computer's zone: the zone's rules (daylight saving included) from the system,
// the name it gives, UTC named so, and seconds rounded as the lists show them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "model/local_time.h"

namespace {

class LocalTimeTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        unsetenv("TZ");
        tzset();
    }
    static void zone(const char* tz)
    {
        setenv("TZ", tz, 1);
        tzset();
    }
};

TEST_F(LocalTimeTest, TheZonesRulesAndNamesComeFromTheSystem)
{
    struct Case {
        const char* tz;
        double seconds;
        const char* text;
        const char* zone;
        std::int64_t offset;
    };
    const Case cases[] = {
        {"Europe/Amsterdam", 1768478400.0, "2026-01-15 13:00:00", "CET", 3600},   // 2026-01-15T12:00:00Z
        {"Europe/Amsterdam", 1784116800.0, "2026-07-15 14:00:00", "CEST", 7200},  // 2026-07-15T12:00:00Z
        {"America/Montreal", 1768478400.0, "2026-01-15 07:00:00", "EST", -18000},
        {"UTC", 1768478400.6, "2026-01-15 12:00:01", "UTC", 0},                   // rounded, not cut
        {"Etc/UTC", 1768478399.4, "2026-01-15 11:59:59", "UTC", 0},
        {"Asia/Kolkata", 1768478400.0, "2026-01-15 17:30:00", "IST", 19800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tz);
        zone(c.tz);
        const LocalTime t = local_time_of(c.seconds);
        EXPECT_EQ(local_date_time_text(t), c.text);
        EXPECT_EQ(local_clock_text(t), std::string(c.text).substr(11));
        EXPECT_EQ(t.zone, c.zone);
        EXPECT_EQ(t.offset_seconds, c.offset);
    }
}

}  // namespace
