// SPDX-License-Identifier: MIT
// The scene state, the UTC calendar helpers, the number readers, printable outside text and the
// observer's place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>

#include "model/calendar.h"
#include "model/number_text.h"
#include "model/observer_text.h"
#include "model/printable_text.h"
#include "model/scene.h"
#include "model/start_state.h"
#include "model/utc_text.h"

namespace {

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { restore_start_state(); }
    void TearDown() override { restore_start_state(); }
};

TEST_F(SceneTest, EveryRecordStartsWithTheSampleElementsAndTheEarth)
{
    for (const Body& b : body_table) {
        EXPECT_EQ(b.motion, Keplerian);
        EXPECT_EQ(b.omega, 79.4731);
        EXPECT_EQ(b.ohm, 191.9634);
        EXPECT_EQ(b.iota, 51.6619);
        EXPECT_EQ(b.M, 280.7144);
        EXPECT_EQ(b.e, 0.0007053);
        EXPECT_EQ(b.n, 15.70692146755016);
        EXPECT_EQ(b.epoch, 99127.52951171);
        EXPECT_EQ(b.mass, 5.974e24);
        EXPECT_EQ(b.radius, 6378.1);
        EXPECT_EQ(b.colour.x + b.colour.y + b.colour.z, 0.0);
        EXPECT_EQ(b.trail_head, 0);
        for (const Vector3& v : b.trail) EXPECT_EQ(v.x * v.x + v.y * v.y + v.z * v.z, 0.0);
        const CalendarRecord zero{};
        EXPECT_EQ(std::memcmp(&b.epoch_calendar, &zero, sizeof zero), 0);
        for (char c : b.name) EXPECT_EQ(c, 0);
    }
    EXPECT_EQ(selected_body, 3);
    EXPECT_EQ(view_distance, 60000.0);
    EXPECT_EQ(scene_scale, 0.0);
    EXPECT_EQ(time_step, 0);
    EXPECT_EQ(view_orientation.w, 1.0);
    EXPECT_EQ(edit_elements.omega, 0.0);
    EXPECT_EQ(edit_elements.motion, Keplerian);
}

TEST_F(SceneTest, ElementsTravelAsOneUnitWithTheMotionKind)
{
    Body& body = body_table[5];
    body.motion = Integrated;
    body.omega = 1.5;
    body.epoch = 26001.25;
    ElementSet copy;
    read_elements(body, copy);
    EXPECT_EQ(copy.motion, Integrated);
    EXPECT_EQ(copy.omega, 1.5);
    EXPECT_EQ(copy.n, 15.70692146755016);
    EXPECT_EQ(copy.epoch, 26001.25);

    const double mass = body.mass;
    copy.motion = Keplerian;
    copy.M = 3.0;
    write_elements(body_table[6], copy);
    EXPECT_EQ(body_table[6].motion, Keplerian);
    EXPECT_EQ(body_table[6].omega, 1.5);
    EXPECT_EQ(body_table[6].M, 3.0);
    EXPECT_EQ(body_table[6].mass, mass);  // nothing past the head changes
}

TEST_F(SceneTest, RestoringPutsBackTheStartValues)
{
    body_table[31].mass = 1.0;
    std::strcpy(body_table[2].name, "X");
    selected_body = 9;
    view_distance = 1.0;
    speed = 16;
    view_orientation = Quaternion{0, 1, 0, 0};
    restore_start_state();
    EXPECT_EQ(body_table[31].mass, 5.974e24);
    EXPECT_EQ(body_table[2].name[0], 0);
    EXPECT_EQ(selected_body, 3);
    EXPECT_EQ(view_distance, 60000.0);
    EXPECT_EQ(speed, 0);
    EXPECT_EQ(view_orientation.w, 1.0);
}

struct CalendarCase {
    std::int64_t seconds;
    int year, month, day, hour, minute, second, weekday, day_of_year;
};

void PrintTo(const CalendarCase& c, std::ostream* out)
{
    *out << c.seconds << " s";
}

class CalendarCases : public ::testing::TestWithParam<CalendarCase> {};

TEST_P(CalendarCases, RoundTrips)
{
    const CalendarCase& c = GetParam();
    CalendarRecord record = utc_calendar(c.seconds);
    EXPECT_EQ(record.tm_year + 1900, c.year);
    EXPECT_EQ(record.tm_mon + 1, c.month);
    EXPECT_EQ(record.tm_mday, c.day);
    EXPECT_EQ(record.tm_hour, c.hour);
    EXPECT_EQ(record.tm_min, c.minute);
    EXPECT_EQ(record.tm_sec, c.second);
    EXPECT_EQ(record.tm_wday, c.weekday);
    EXPECT_EQ(record.tm_yday, c.day_of_year);
    EXPECT_EQ(record.tm_isdst, 0);
    EXPECT_EQ(utc_seconds(record), c.seconds);

    // The system's own gmtime agrees wherever its time_t reaches.
    const std::time_t t = static_cast<std::time_t>(c.seconds);
    std::tm system{};
    ASSERT_NE(gmtime_r(&t, &system), nullptr);
    EXPECT_EQ(system.tm_year + 1900, c.year);
    EXPECT_EQ(system.tm_yday, c.day_of_year);
    EXPECT_EQ(system.tm_wday, c.weekday);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, CalendarCases,
    ::testing::Values(CalendarCase{0, 1970, 1, 1, 0, 0, 0, 4, 0},
                      CalendarCase{1007197507, 2001, 12, 1, 9, 5, 7, 6, 334},
                      CalendarCase{2147483647, 2038, 1, 19, 3, 14, 7, 2, 18},
                      CalendarCase{2147483648, 2038, 1, 19, 3, 14, 8, 2, 18},
                      CalendarCase{-1, 1969, 12, 31, 23, 59, 59, 3, 364},
                      CalendarCase{-2208988800, 1900, 1, 1, 0, 0, 0, 1, 0},
                      CalendarCase{951782400, 2000, 2, 29, 0, 0, 0, 2, 59},
                      CalendarCase{4107542400, 2100, 3, 1, 0, 0, 0, 1, 59},
                      CalendarCase{1797724800, 2026, 12, 20, 0, 0, 0, 0, 353}));

TEST(Calendar, NormalisesOutOfRangeFieldsInPlace)
{
    CalendarRecord record{};
    record.tm_year = 101;  // 2001
    record.tm_mon = 12;    // month 13
    record.tm_mday = 5;
    record.tm_isdst = 1;
    const std::int64_t january = utc_seconds(record);
    EXPECT_EQ(record.tm_year, 102);
    EXPECT_EQ(record.tm_mon, 0);
    EXPECT_EQ(record.tm_mday, 5);
    EXPECT_EQ(record.tm_isdst, 1);  // kept, not interpreted
    EXPECT_EQ(january, days_from_civil(2002, 1, 5) * 86400);

    record = CalendarRecord{};
    record.tm_year = 101;
    record.tm_mon = 2;
    record.tm_mday = 0;  // the day before 1 March
    record.tm_hour = 25;
    record.tm_min = -1;
    utc_seconds(record);
    EXPECT_EQ(record.tm_mon, 2);  // 28 February + 25 h - 1 min = 1 March 00:59
    EXPECT_EQ(record.tm_mday, 1);
    EXPECT_EQ(record.tm_hour, 0);
    EXPECT_EQ(record.tm_min, 59);
    EXPECT_EQ(record.tm_yday, 59);
}

TEST(Calendar, HoldsAbsurdDatesAtTheEndsOfItsRange)
{
    CalendarRecord record{};
    record.tm_year = std::numeric_limits<std::int32_t>::max();
    record.tm_mon = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(utc_seconds(record), latest_calendar_seconds);
    EXPECT_EQ(record.tm_year + 1900, 999999999);
    record = CalendarRecord{};
    record.tm_year = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(utc_seconds(record), earliest_calendar_seconds);
    EXPECT_EQ(utc_calendar(std::numeric_limits<std::int64_t>::min()).tm_year + 1900, -999999999);
}

struct DecimalCase {
    const char* text;
    double value;
};

void PrintTo(const DecimalCase& c, std::ostream* out)
{
    *out << '"' << c.text << '"';
}

class DecimalCases : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalCases, ReadLikeStrtodOfADecimal)
{
    const DecimalCase& c = GetParam();
    const double value = read_decimal(c.text);
    if (std::isinf(c.value)) {
        EXPECT_EQ(value, c.value) << c.text;
    } else {
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalCases,
    ::testing::Values(DecimalCase{"15.70692146755016", 15.70692146755016}, DecimalCase{"0007053", 7053},
                      DecimalCase{".5", 0.5}, DecimalCase{"5.", 5}, DecimalCase{"-3.7", -3.7},
                      DecimalCase{"+2", 2}, DecimalCase{"  \t12abc", 12}, DecimalCase{"1e3", 1000},
                      DecimalCase{"1e", 1}, DecimalCase{"1e+", 1}, DecimalCase{"2E-2x", 0.02},
                      DecimalCase{"", 0}, DecimalCase{".", 0}, DecimalCase{"-", 0}, DecimalCase{"abc", 0},
                      DecimalCase{"inf", 0}, DecimalCase{"nan", 0}, DecimalCase{"0x1p3", 0},
                      DecimalCase{"1e400", std::numeric_limits<double>::infinity()},
                      DecimalCase{"-1e400", -std::numeric_limits<double>::infinity()},
                      DecimalCase{"1e-400", 0}, DecimalCase{"0.0000001e-320", 0},
                      DecimalCase{"1e99999999999999999999", std::numeric_limits<double>::infinity()},
                      DecimalCase{"5.974e24", 5.974e24}));

TEST(NumberText, IntegersReadLikeAtolWithinThirtyTwoBits)
{
    EXPECT_EQ(read_integer("12abc"), 12);
    EXPECT_EQ(read_integer(""), 0);
    EXPECT_EQ(read_integer("  -42"), -42);
    EXPECT_EQ(read_integer("+7"), 7);
    EXPECT_EQ(read_integer("3.9"), 3);
    EXPECT_EQ(read_integer("x5"), 0);
    EXPECT_EQ(read_integer("99999999999999999999"), 2147483647);
    EXPECT_EQ(read_integer("-99999999999999999999"), -2147483647 - 1);
}

TEST(PrintableText, KeepsPrintableCharactersAndReplacesEveryControlAndBrokenByte)
{
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"scenes/default.txt", "scenes/default.txt"},
        {"Ann\xC3\xA9" "e \xE2\x82\xAC \xF0\x9F\x9B\xB0 \xC2\xA0", "Ann\xC3\xA9" "e \xE2\x82\xAC \xF0\x9F\x9B\xB0 \xC2\xA0"},
        {"\x1B[31mX\x1B[0m.txt", "?[31mX?[0m.txt"},          // colour
        {"\x1B]0;title\x07", "?]0;title?"},                   // the terminal's title
        {std::string("a\0b\tc\nd\re\x7F", 10), "a?b?c?d?e?"},
        {"\x9B" "31m", "?31m"},                               // C1 as a byte
        {"\xC2\x9B" "31m \xC2\x80\xC2\x9F", "?31m ??"},        // C1 in UTF-8: one '?' each
        {"caf\xE9", "caf?"},                                  // Latin-1: not UTF-8
        {"\x80\xBF", "??"},                                   // lone continuation bytes
        {"\xC0\xAF \xE0\x80\xAF", "?? ???"},                  // overlong slashes
        {"\xED\xA0\x80", "???"},                              // a surrogate
        {"\xF4\x90\x80\x80 \xF5", "???? ?"},                  // beyond U+10FFFF
        {"\xE2\x82", "??"},                                   // cut short
        {"\xE2\x82" "A", "??A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printable_text(c.in), c.out) << c.in;
        EXPECT_EQ(printable_text(c.out), c.out) << "twice changes nothing more: " << c.out;
    }
}

TEST(ObserverPlace, ReadsLatitudeLongitudeAndHeightOrSaysWhyNot)
{
    struct {
        const char* text;
        double latitude, longitude, height;
    } good[] = {
        {"52.37,4.9", 52.37, 4.9, 0.0},
        {"-33.87,+151.21,58", -33.87, 151.21, 58.0},
        {"90,-180,-1000", 90.0, -180.0, -1000.0},
        {"-90,180,100000.0", -90.0, 180.0, 100000.0},
    };
    for (const auto& c : good) {
        ObserverPlace place;
        EXPECT_EQ(parse_observer_place(c.text, place), nullptr) << c.text;
        EXPECT_EQ(place.latitude_deg, c.latitude) << c.text;
        EXPECT_EQ(place.longitude_deg, c.longitude) << c.text;
        EXPECT_EQ(place.height_m, c.height) << c.text;
    }
    struct {
        const char* text;
        const char* says;
    } bad[] = {
        {"", "expected LAT,LON"},         {"52.37", "expected LAT,LON"},
        {"52.37,4.9,1,2", "expected"},    {"52.37,,4.9", "expected"},
        {"52.37,4.9,", "expected"},       {" 52.37,4.9", "expected"},
        {"52.37,east", "expected"},       {"nan,0", "expected"},
        {"1e1,0", "expected"},            {"52.,4", "expected"},
        {"90.0001,0", "latitude"},        {"-91,0", "latitude"},
        {"0,180.5", "longitude"},         {"0,-181", "longitude"},
        {"0,0,-1000.5", "height"},        {"0,0,100001", "height"},
    };
    for (const auto& c : bad) {
        ObserverPlace place{1.0, 2.0, 3.0};
        const char* why = parse_observer_place(c.text, place);
        ASSERT_NE(why, nullptr) << c.text;
        EXPECT_NE(std::strstr(why, c.says), nullptr) << c.text << ": " << why;
        EXPECT_EQ(place.latitude_deg, 1.0) << c.text;
    }
}

}  // namespace

namespace {

TEST(UtcText, ReadsTheTimeFormAndWritesItBack)
{
    struct Case {
        const char* text;
        std::int64_t microseconds;  // 0 where the text is refused
        const char* written;        // how the time is written back; null where refused
    };
    const Case cases[] = {
        {"1970-01-01T00:00:00Z", 0, "1970-01-01T00:00:00Z"},
        {"2024-02-29t23:59:59.5z", (19782LL * 86400 + 86399) * 1000000 + 500000, "2024-02-29T23:59:59.5Z"},
        {"1969-12-31T23:59:59.000001Z", -999999, "1969-12-31T23:59:59.000001Z"},
        {"2023-02-29T00:00:00Z", 0, nullptr},      // no such date
        {"2026-12-20T24:00:00Z", 0, nullptr},      // no such time of day
        {"2026-12-20 12:00:00Z", 0, nullptr},
        {"2026-12-20T12:00:00.1234567Z", 0, nullptr},
        {"2026-12-20T12:00:00", 0, nullptr},
        // a local time with its offset, and a date alone at its midnight in UTC
        {"2027-03-20T11:40:00+01:00", (20897LL * 86400 + 10 * 3600 + 40 * 60) * 1000000, "2027-03-20T10:40:00Z"},
        {"2027-03-20T00:30:00.25-05:30", (20897LL * 86400 + 6 * 3600) * 1000000 + 250000, "2027-03-20T06:00:00.25Z"},
        {"1970-01-01T00:59:59+01:00", -1000000, "1969-12-31T23:59:59Z"},
        {"2026-12-31T23:30:00-00:45", (20819LL * 86400 + 15 * 60) * 1000000, "2027-01-01T00:15:00Z"},
        {"2027-03-20", 20897LL * 86400 * 1000000, "2027-03-20T00:00:00Z"},
        {"2024-02-30", 0, nullptr},                 // no such date
        {"2027-03-20T11:40:00+24:00", 0, nullptr},  // no such offset
        {"2027-03-20T11:40:00+01:60", 0, nullptr},
        {"2027-03-20T11:40:00+0100", 0, nullptr},
        {"2027-03-20T11:40:00+01", 0, nullptr},
        {"2027-03-20T11:40:00Z+01:00", 0, nullptr},
        {"2027-03-20T11:40:00.+01:00", 0, nullptr},
        {"2027-03-20T", 0, nullptr},
        {"2027-03", 0, nullptr},
        {"", 0, nullptr},
    };
    for (const Case& c : cases) {
        std::int64_t t = 0;
        const char* why = parse_utc_time(c.text, t);
        if (c.written == nullptr) {
            EXPECT_NE(why, nullptr) << c.text;
            continue;
        }
        ASSERT_EQ(why, nullptr) << c.text << ": " << why;
        EXPECT_EQ(t, c.microseconds) << c.text;
        EXPECT_EQ(format_utc_time(t), c.written);
    }
}

}  // namespace
