// SPDX-License-Identifier: MIT
// Rendering without a display: palette entries, the glyph table, the clock text, the radius
// truncation, where names go and in what colour, the facts text, the Earth's texture levels,
// mesh and shades, and the footprint.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>
#include <algorithm>

#include "orbit/geodetic.h"
#include "orbit/kepler.h"
#include "orbit/look_angles.h"
#include "orbit/sidereal.h"
#include "render/context.h"
#include "render/earth_image.h"
#include "render/facts_text.h"
#include "render/clock_label.h"
#include "render/ground_track.h"
#include "render/labels.h"
#include "render/observer_facts.h"
#include "render/pass_text.h"
#include "render/resources.h"
#include "tests/support/allocation_count.h"

namespace {

// ---- Palette ----------------------------------------------------------------------------

struct ComponentCase {
    int index;
    int bits;
    unsigned shift;
    unsigned char expected;
};

TEST(PaletteComponent, ExpandsEachFieldWidthAndIgnoresOthers)
{
    const ComponentCase cases[] = {
        {0, 3, 0, 0},
        {3, 3, 0, 109},      // red 3 of the 3-3-2 layout, before the fixed colours
        {255, 3, 0, 255},
        {0x2A, 3, 3, 182},   // green field 5
        {0x2A, 3, 0, 73},    // red field 2
        {0x80, 2, 6, 170},   // blue field 2
        {0xC0, 2, 6, 255},
        {1, 1, 0, 255},
        {2, 1, 0, 0},
        {2, 1, 1, 255},
        {0x1FF, 3, 6, 255},  // bits above the field do not leak in
        {255, 4, 0, 0},      // no table for wider fields
        {255, 8, 0, 0},
        {255, 0, 0, 0},
        {-1, 3, 4, 255},     // the shift is arithmetic: copies of the sign bit come in
        {5, 3, 40, 0},       // a shift past the int's width leaves nothing
        {-1, 2, 40, 255},
    };
    for (const ComponentCase& c : cases) {
        EXPECT_EQ(palette_component(c.index, c.bits, c.shift), c.expected)
            << "index " << c.index << " bits " << c.bits << " shift " << c.shift;
    }
}

PIXELFORMATDESCRIPTOR layout(int colour_bits, int red_bits, int red_shift, int green_bits,
                             int green_shift, int blue_bits, int blue_shift)
{
    PIXELFORMATDESCRIPTOR d{};
    d.nSize = sizeof d;
    d.nVersion = 1;
    d.dwFlags = PFD_NEED_PALETTE;
    d.cColorBits = static_cast<BYTE>(colour_bits);
    d.cRedBits = static_cast<BYTE>(red_bits);
    d.cRedShift = static_cast<BYTE>(red_shift);
    d.cGreenBits = static_cast<BYTE>(green_bits);
    d.cGreenShift = static_cast<BYTE>(green_shift);
    d.cBlueBits = static_cast<BYTE>(blue_bits);
    d.cBlueShift = static_cast<BYTE>(blue_shift);
    return d;
}

// Entries past the format's count carry this mark so that a write beyond them shows.
constexpr PALETTEENTRY untouched{0xEE, 0xEE, 0xEE, 0xEE};

std::vector<PALETTEENTRY> entries_for(const PIXELFORMATDESCRIPTOR& d, std::size_t room)
{
    std::vector<PALETTEENTRY> entries(room, untouched);
    compute_palette_entries(d, entries.data());
    return entries;
}

struct EntryCase {
    int index;
    BYTE red;
    BYTE green;
    BYTE blue;
};

void expect_entries(const std::vector<PALETTEENTRY>& entries, const std::vector<EntryCase>& cases)
{
    for (const EntryCase& c : cases) {
        const PALETTEENTRY& e = entries[c.index];
        EXPECT_EQ(e.peRed, c.red) << "entry " << c.index;
        EXPECT_EQ(e.peGreen, c.green) << "entry " << c.index;
        EXPECT_EQ(e.peBlue, c.blue) << "entry " << c.index;
        EXPECT_EQ(e.peFlags, 0) << "entry " << c.index;
    }
}

bool is_untouched(const PALETTEENTRY& e)
{
    return e.peRed == 0xEE && e.peGreen == 0xEE && e.peBlue == 0xEE && e.peFlags == 0xEE;
}

TEST(PaletteEntries, Exact332LayoutHasComputedAndFixedColours)
{
    const auto entries = entries_for(layout(8, 3, 0, 3, 3, 2, 6), 257);
    expect_entries(entries, {
        {0, 0, 0, 0},          // black keeps its computed colour
        {255, 255, 255, 255},
        {5, 182, 0, 0},        // red only
        {0x2A, 73, 182, 0},    // red 2, green 5
        {0xC0, 0, 0, 255},     // blue 3
        {0x41, 36, 0, 85},
        // the twelve fixed colours replace what the fields give
        {3, 128, 0, 0},
        {24, 0, 128, 0},
        {27, 128, 128, 0},
        {64, 0, 0, 128},
        {67, 128, 0, 128},
        {88, 0, 128, 128},
        {173, 192, 192, 192},
        {181, 192, 220, 192},
        {236, 166, 202, 240},
        {247, 255, 251, 240},
        {164, 160, 160, 164},
        {91, 128, 128, 128},
    });
    for (int i = 0; i < 256; ++i) EXPECT_EQ(entries[i].peFlags, 0) << "entry " << i;
    EXPECT_TRUE(is_untouched(entries[256]));
}

TEST(PaletteEntries, OtherEightBitLayoutGetsNoFixedColours)
{
    // blue in the low bits, then green, then red
    const auto entries = entries_for(layout(8, 3, 5, 3, 2, 2, 0), 257);
    expect_entries(entries, {
        {0, 0, 0, 0},
        {255, 255, 255, 255},
        {3, 0, 0, 255},        // would be (128, 0, 0) in the exact 3-3-2 layout
        {24, 0, 219, 0},
        {91, 73, 219, 255},
        {173, 182, 109, 85},
        {0xE0, 255, 0, 0},
    });
    EXPECT_TRUE(is_untouched(entries[256]));
}

TEST(PaletteEntries, FieldsWiderThanThreeBitsGiveZero)
{
    // red and green of 4 bits each: only blue has a table
    const auto wide = entries_for(layout(8, 4, 0, 4, 4, 2, 6), 256);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(wide[i].peRed, 0) << "entry " << i;
        EXPECT_EQ(wide[i].peGreen, 0) << "entry " << i;
        EXPECT_EQ(wide[i].peBlue, intensity_2bit[(i >> 6) & 3]) << "entry " << i;
    }
    // a 3-3-2 field split that is not at the usual shifts is not the exact layout either
    const auto shifted = entries_for(layout(8, 3, 0, 3, 3, 2, 5), 256);
    EXPECT_EQ(shifted[3].peRed, 109);
}

TEST(PaletteEntries, CountFollowsTheColourBits)
{
    const auto entries = entries_for(layout(4, 1, 0, 2, 1, 1, 3), 17);
    expect_entries(entries, {{0, 0, 0, 0}, {1, 255, 0, 0}, {6, 0, 255, 0}, {15, 255, 255, 255}});
    EXPECT_TRUE(is_untouched(entries[16]));

    // a WORD cannot count the entries of a 16-bit format: nothing is written
    const auto none = entries_for(layout(16, 5, 0, 6, 5, 5, 11), 4);
    for (const PALETTEENTRY& e : none) EXPECT_TRUE(is_untouched(e));
}

TEST(PixelFormatRequest, AsksForDoubleBufferedRgbaWithDepth)
{
    const PIXELFORMATDESCRIPTOR& r = pixel_format_request;
    EXPECT_EQ(r.nSize, 40);
    EXPECT_EQ(r.nVersion, 1);
    EXPECT_EQ(r.dwFlags, 0x25u);
    EXPECT_EQ(r.iPixelType, PFD_TYPE_RGBA);
    EXPECT_EQ(r.cColorBits, 24);
    EXPECT_EQ(r.cDepthBits, 32);
    // every other byte between the colour bits and the depth bits, and after, is zero
    const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
    for (std::size_t i = offsetof(PIXELFORMATDESCRIPTOR, cRedBits);
         i < offsetof(PIXELFORMATDESCRIPTOR, cDepthBits); ++i)
        EXPECT_EQ(bytes[i], 0) << "byte " << i;
    for (std::size_t i = offsetof(PIXELFORMATDESCRIPTOR, cStencilBits); i < sizeof r; ++i)
        EXPECT_EQ(bytes[i], 0) << "byte " << i;
}

// ---- Glyphs -----------------------------------------------------------------------------

// A glyph drawn as it looks: 12 rows of 8 cells, top row first, '#' for a lit pixel.
struct DrawnGlyph {
    char code;
    const char* rows[12];
};

const DrawnGlyph drawn_glyphs[] = {
    {' ', {"........", "........", "........", "........", "........", "........",
           "........", "........", "........", "........", "........", "........"}},
    {'A', {"...##...", "..####..", ".##..##.", "##....##", "##....##", "##....##",
           "########", "##....##", "##....##", "##....##", "##....##", "........"}},
    {'g', {"........", "........", "........", ".######.", "##....##", "##....##",
           "##....##", ".#######", "......##", "......##", "##....##", ".######."}},
    {'1', {"...##...", "..###...", ".####...", "...##...", "...##...", "...##...",
           "...##...", "...##...", "...##...", "...##...", ".######.", "........"}},
    {'\\', {".##.....", ".##.....", "..##....", "..##....", "...##...", "...##...",
            "....##..", "....##..", ".....##.", ".....##.", "......##", "......##"}},
    {'~', {"........", "........", ".##.....", "####...#", "#...####", ".....##.",
           "........", "........", "........", "........", "........", "........"}},
    {'j', {"....##..", "........", "........", "....##..", "....##..", "....##..",
           "....##..", "....##..", "....##..", "....##..", ".##.##..", "..###..."}},
};

TEST(GlyphTable, MatchesGlyphsDrawnByHand)
{
    for (const DrawnGlyph& g : drawn_glyphs) {
        const unsigned char* bytes = glyph_table[g.code - 32];
        for (int top = 0; top < 12; ++top) {
            unsigned char expected = 0;
            for (int column = 0; column < 8; ++column)
                if (g.rows[top][column] == '#') expected |= static_cast<unsigned char>(0x80 >> column);
            EXPECT_EQ(bytes[11 - top], expected) << "glyph '" << g.code << "' row " << 11 - top;
        }
    }
}

TEST(GlyphTable, OnlyDescendersUseTheBottomRow)
{
    // row 0 sits below the baseline: lit only where a stroke runs through or below it
    const std::string with_bottom_row = "/\\_gjpqy|";
    for (int c = 32; c <= 126; ++c) {
        const bool expected = with_bottom_row.find(static_cast<char>(c)) != std::string::npos;
        EXPECT_EQ(glyph_table[c - 32][0] != 0, expected) << "code " << c;
    }
}

// ---- Clock text -------------------------------------------------------------------------

CalendarRecord calendar(int year, int month, int day, int hour, int minute, int second, int weekday)
{
    CalendarRecord r;
    r.tm_year = year - 1900;
    r.tm_mon = month;
    r.tm_mday = day;
    r.tm_hour = hour;
    r.tm_min = minute;
    r.tm_sec = second;
    r.tm_wday = weekday;
    return r;
}

TEST(ClockText, FormatsLikeTheCalendarTextWithZeroPaddedDay)
{
    struct Case {
        CalendarRecord record;
        const char* expected;
    };
    const Case cases[] = {
        {calendar(2001, 11, 1, 9, 5, 7, 6), "UTC Sat Dec 01 09:05:07 2001\n"},
        {calendar(1970, 0, 1, 0, 0, 0, 4), "UTC Thu Jan 01 00:00:00 1970\n"},
        {calendar(2024, 1, 29, 23, 59, 59, 4), "UTC Thu Feb 29 23:59:59 2024\n"},
        {calendar(999, 6, 15, 12, 0, 0, 0), "UTC Sun Jul 15 12:00:00  999\n"},
        {calendar(12345, 3, 10, 1, 2, 3, 1), "UTC Mon Apr 10 01:02:03 12345\n"},
        // names outside the tables are not looked up
        {calendar(2001, 12, 1, 0, 0, 0, 7), "UTC ??? ??? 01 00:00:00 2001\n"},
        {calendar(2001, -1, 1, 0, 0, 0, -1), "UTC ??? ??? 01 00:00:00 2001\n"},
    };
    for (const Case& c : cases) {
        char out[100];
        std::memset(out, 'x', sizeof out);
        format_clock_text(c.record, out);
        EXPECT_STREQ(out, c.expected);
    }
    char out[100];
    format_clock_text(cases[0].record, out);
    EXPECT_EQ(std::strlen(out), 29u);
}

TEST(ClockText, ExtremeFieldsStayInsideTheBuffer)
{
    CalendarRecord r;
    r.tm_year = INT_MAX;
    r.tm_mday = INT_MIN;
    r.tm_hour = INT_MIN;
    r.tm_min = INT_MIN;
    r.tm_sec = INT_MIN;
    char out[100 + 1];
    out[100] = 'z';
    format_clock_text(r, out);
    EXPECT_EQ(out[100], 'z');
    EXPECT_LT(std::strlen(out), 100u);
    EXPECT_NE(std::strstr(out, "2147485547"), nullptr);  // the year does not wrap
}

// ---- Radius truncation ------------------------------------------------------------------

TEST(WholeKilometres, TruncatesTowardZeroAndHoldsTheRange)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double radius;
        int expected;
    } cases[] = {
        {12.7, 12}, {0.9, 0}, {-12.7, -12}, {6378.1, 6378}, {100.0, 100},
        {1e30, INT_MAX}, {-1e30, INT_MIN}, {inf, INT_MAX}, {-inf, INT_MIN},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(whole_kilometres(c.radius), c.expected) << c.radius;
}

// ---- Names ------------------------------------------------------------------------------

TEST(LabelColour, KeepsTheLitShadeWhereItReadsAndRaisesItWhereItDoesNot)
{
    const struct {
        Vector3 colour;
        bool kept;  // the lit shade 0.16 + 0.354 c reads as it is
    } cases[] = {
        {{0, 1, 0}, true}, {{0, 1, 1}, true}, {{1, 1, 1}, true}, {{0.3, 1, 0.4}, true},
        {{0, 0, 1}, false}, {{1, 0, 1}, false}, {{0.2, 0.4, 1}, false}, {{0, 0, 0}, false}, {{1, 0.35, 0.25}, false},
        {{std::nan(""), -5, 7}, false},
    };
    for (const auto& c : cases) {
        float rgb[3];
        label_colour(c.colour, rgb);
        const double wanted[3] = {c.colour.x, c.colour.y, c.colour.z};
        double lit[3];
        for (int i = 0; i < 3; ++i)
            lit[i] = 0.16 + 0.5 * std::sqrt(0.5) * (std::isfinite(wanted[i]) ? std::clamp(wanted[i], 0.0, 1.0) : 0.0);
        EXPECT_GE(contrast_on_black(rgb), 3.0) << c.colour.x << " " << c.colour.y << " " << c.colour.z;
        for (int i = 0; i < 3; ++i) {
            if (c.kept) {
                EXPECT_NEAR(rgb[i], lit[i], 1e-6);
            } else {
                EXPECT_GE(rgb[i], lit[i] - 1e-6);  // only ever brighter
            }
            // the hue stays: channels keep their order
            for (int j = 0; j < 3; ++j)
                if (lit[i] > lit[j] + 1e-9) {
                    EXPECT_GT(rgb[i], rgb[j]);
                }
        }
        // and no brighter than it needs to be
        if (!c.kept) {
            EXPECT_LT(contrast_on_black(rgb), 3.01);
        }
    }
}

TEST(LabelPlacement, TheSelectedNameFirstThenTheNearerOnesAndNoneOverTheReservedText)
{
    // text_box: ten pixels a character, the last one eight wide; row 0 under the position
    const ScreenBox box = text_box(100.7, 50.2, 3);
    EXPECT_EQ(box.left, 100);
    EXPECT_EQ(box.right, 128);
    EXPECT_EQ(box.bottom, 49);
    EXPECT_EQ(box.top, 61);

    const ScreenBox clock = text_box(8, 580, 29);
    const struct {
        const char* what;
        std::vector<LabelCandidate> candidates;
        std::vector<bool> shown;
    } cases[] = {
        {"apart", {{text_box(10, 10, 5), 5, false, false}, {text_box(10, 30, 5), 1, false, false}}, {true, true}},
        {"the nearer of two over each other",
         {{text_box(10, 10, 5), 5, false, false}, {text_box(20, 15, 5), 1, false, false}}, {false, true}},
        {"the selected one before a nearer one",
         {{text_box(10, 10, 5), 5, true, false}, {text_box(20, 15, 5), 1, false, false}}, {true, false}},
        {"a hidden one takes no room",
         {{text_box(10, 10, 5), 1, false, true}, {text_box(20, 15, 5), 5, false, false}}, {false, true}},
        {"over the clock", {{text_box(100, 575, 5), 1, true, false}, {text_box(400, 575, 5), 1, false, false}},
         {false, true}},
        // the clock's box ends at x 296 and begins at y 579: a name keeps 8 pixels from it
        {"touching the clock's end", {{text_box(296, 580, 5), 1, false, false}}, {false}},
        {"a pixel short of a glyph's width beside it", {{text_box(303, 580, 5), 1, false, false}}, {false}},
        {"touching it from below", {{text_box(50, 568, 5), 1, false, false}}, {false}},
        {"a glyph's width from the clock", {{text_box(304, 580, 5), 1, false, false}, {text_box(50, 560, 5), 1, false, false}},
         {true, true}},
        {"a heap of ten: one", std::vector<LabelCandidate>(10, {text_box(300, 300, 6), 2, false, false}),
         {true, false, false, false, false, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        bool shown[body_table_size] = {};
        place_labels(c.candidates.data(), static_cast<int>(c.candidates.size()), &clock, 1, shown);
        for (std::size_t i = 0; i < c.shown.size(); ++i) EXPECT_EQ(shown[i], c.shown[i]) << c.what << ", name " << i;
    }
}

TEST(LabelPlacement, ABodyBehindTheEarthIsHidden)
{
    const Vector3 eye{60000, 0, 0};
    const Vector3 centre{0, 0, 0};
    EXPECT_TRUE(hidden_behind_sphere(eye, {-8000, 0, 0}, centre, 6378));
    EXPECT_TRUE(hidden_behind_sphere(eye, {-8000, 3000, 2000}, centre, 6378));
    EXPECT_TRUE(hidden_behind_sphere(eye, {0, 0, 100}, centre, 6378));      // inside it
    EXPECT_FALSE(hidden_behind_sphere(eye, {8000, 0, 0}, centre, 6378));    // in front
    EXPECT_FALSE(hidden_behind_sphere(eye, {-8000, 9000, 0}, centre, 6378));  // beside it
    EXPECT_FALSE(hidden_behind_sphere(eye, {-8000, 0, 0}, centre, 0));     // no Earth
}

// ---- The facts text ---------------------------------------------------------------------

TEST(FactsText, NamesThePlaceSpeedAndAgeOrSaysWhyThereIsNoPlace)
{
    char text[32];
    const struct {
        double value;
        int decimals;
        const char* expected;
    } numbers[] = {{3245.64, 1, "3,245.6"}, {999, 0, "999"}, {1000, 0, "1,000"}, {-1234567.0, 0, "-1,234,567"},
                   {-0.01, 1, "0.0"}, {12.0, 2, "12.00"}};
    for (const auto& n : numbers) {
        grouped_number(n.value, n.decimals, text, sizeof text);
        EXPECT_STREQ(text, n.expected);
    }

    // 415 km above 30 N 60 W, seen at some time: the facts give back that place
    const double t = 1797768000.0;
    SelectedSatellite s;
    std::strcpy(s.name, "ISS (ZARYA)");
    std::strcpy(s.catalogue, "25544");
    s.seconds = t;
    s.placed = true;
    s.position = scene_of_earth_fixed(
        earth_fixed_of_geodetic({30.0 * 3.141592653589793 / 180, -60.0 * 3.141592653589793 / 180, 415.0}), t);
    s.velocity = {3, 4, 6};  // km/s, |v| = 7.810
    s.epoch_seconds = t - 3245.64 * 86400;
    FactsText facts;
    add_satellite_facts(facts, s);
    ASSERT_EQ(facts.count, 4);
    EXPECT_STREQ(facts.lines[0].text, "ISS (ZARYA)  catalogue 25544");
    EXPECT_STREQ(facts.lines[1].text, "latitude 30.00 N  longitude 60.00 W");
    EXPECT_STREQ(facts.lines[2].text, "altitude 415.0 km  speed 7.810 km/s");
    EXPECT_STREQ(facts.lines[3].text, "element set 3,245.6 days old");

    s.placed = false;
    std::strcpy(s.why_unplaced, "decayed");
    s.epoch_seconds = t + 2 * 86400;
    s.catalogue[0] = '\0';
    FactsText gone;
    add_satellite_facts(gone, s);
    ASSERT_EQ(gone.count, 3);
    EXPECT_STREQ(gone.lines[0].text, "ISS (ZARYA)");
    EXPECT_STREQ(gone.lines[1].text, "decayed");
    EXPECT_STREQ(gone.lines[2].text, "element set 2.0 days ahead of the clock");

    // others may add lines, up to the most; the boxes stand under the clock, 16 pixels apart
    for (int k = 0; k < 10; ++k) add_facts_line(gone, nullptr, "line %d", k);
    EXPECT_EQ(gone.count, facts_most_lines);
    ScreenBox boxes[facts_most_lines];
    ASSERT_EQ(facts_text_boxes(gone, 600, boxes), facts_most_lines);
    EXPECT_EQ(boxes[0].top - boxes[1].top, 16);
    EXPECT_LT(boxes[0].top, text_box(8, 600 - 20, 29).bottom + 1);
}

// A satellite on a circular orbit 400 km up at 51.6 degrees, whose placements are counted:
// what the facts text costs beyond a frame's own work is its pass searches.
constexpr double circle_radius_km = 6778.137;
constexpr double circle_period_s = 5553.6;
constexpr double circle_start = 1797768000.0;  // 2026-12-20 12:00:00 UTC
long circle_placements = 0;
bool place_circle(std::int64_t, double seconds, Vector3& scene_km)
{
    ++circle_placements;
    const double a = 2 * 3.141592653589793 * (seconds - circle_start) / circle_period_s;
    const double i = 51.6 * 3.141592653589793 / 180;
    scene_km = turned_by_obliquity({circle_radius_km * std::cos(a), circle_radius_km * std::sin(a) * std::cos(i),
                                    circle_radius_km * std::sin(a) * std::sin(i)});
    return true;
}
SelectedSatellite circle_at(double seconds)
{
    SelectedSatellite s;
    std::strcpy(s.name, "CIRCLE");
    s.seconds = seconds;
    s.placed = place_circle(0, seconds, s.position);
    s.period_seconds = circle_period_s;
    s.eccentricity = 0.0;
    s.place_at = place_circle;
    s.key = 7;
    s.revision = 1;
    return s;
}

TEST(ObserverFacts, LookAndNextPassWithASearchOnlyWhenTheClockLeavesWhatWasSearched)
{
    constexpr double degree = 3.141592653589793 / 180;
    const Observer observer = observer_at({45 * degree, 10 * degree, 0.1});
    auto facts_at = [&](const SelectedSatellite& s) {
        FactsText facts;
        add_observer_facts(facts, s, observer);
        return facts;
    };

    circle_placements = 0;
    FactsText first = facts_at(circle_at(circle_start));
    ASSERT_EQ(first.count, 3);
    EXPECT_EQ(std::string(first.lines[0].text).rfind("seen from 45.00 N 10.00 E: azimuth ", 0), 0u) << first.lines[0].text;
    const long one_search = circle_placements - 1;
    EXPECT_GT(one_search, 100) << "no pass search";

    // A day at a minute a frame: the passes come and go without another search, and what the
    // text says of each agrees with the look from the observer.
    circle_placements = 0;
    int coming = 0, under_way = 0;
    for (int minute = 1; minute <= 1440; ++minute) {
        const FactsText f = facts_at(circle_at(circle_start + 60.0 * minute));
        ASSERT_EQ(f.count, 3) << minute;
        double azimuth = 0, elevation = 0;
        ASSERT_EQ(std::sscanf(f.lines[0].text, "seen from 45.00 N 10.00 E: azimuth %lf, elevation %lf deg", &azimuth,
                              &elevation), 2) << f.lines[0].text;
        const std::string pass = f.lines[1].text;
        if (pass.rfind("pass under way, sets ", 0) == 0) {
            EXPECT_GT(elevation, -0.1) << minute << ": " << pass;
            ++under_way;
        } else {
            EXPECT_EQ(pass.rfind("next pass rises ", 0), 0u) << pass;
            EXPECT_LT(elevation, 0.1) << minute << ": " << pass;
            ++coming;
        }
        EXPECT_NE(std::strstr(f.lines[2].text, "visible"), nullptr) << f.lines[2].text;
    }
    EXPECT_EQ(circle_placements, 1440) << "a pass search within the span searched";
    EXPECT_GT(under_way, 10);
    EXPECT_GT(coming, 1000);

    // a jump back before the span, a jump far ahead, new elements: one search each
    for (const double t : {circle_start - 86400.0, circle_start + 10 * 86400.0}) {
        circle_placements = 0;
        facts_at(circle_at(t));
        EXPECT_GT(circle_placements - 1, one_search / 2) << t;
        circle_placements = 0;
        facts_at(circle_at(t + 60));
        EXPECT_EQ(circle_placements, 1) << t;
    }
    SelectedSatellite changed = circle_at(circle_start + 10 * 86400.0 + 120);
    changed.revision = 2;
    circle_placements = 0;
    facts_at(changed);
    EXPECT_GT(circle_placements - 1, one_search / 2);

    // Running on, the span moves ahead once half of what lies ahead is used up: over three
    // days a search or two, not one a frame.
    int searches = 0;
    for (int k = 1; k <= 3 * 144; ++k) {
        circle_placements = 0;
        SelectedSatellite s = circle_at(circle_start + 10 * 86400.0 + 600.0 * k);
        s.revision = 2;
        facts_at(s);
        searches += circle_placements > 1;
    }
    EXPECT_GE(searches, 1);
    EXPECT_LE(searches, 2);

    // from the pole an orbit of 51.6 degrees 400 km up never rises
    const Observer pole = observer_at({90 * degree, 0, 0});
    FactsText never;
    add_observer_facts(never, circle_at(circle_start), pole);
    ASSERT_EQ(never.count, 2);
    EXPECT_STREQ(never.lines[1].text, "no pass before 2026-12-23 12:00:00 UTC");

    // without a place now there is nothing to look at and no pass to come; without an orbit
    // known well enough, no pass is looked for
    SelectedSatellite gone = circle_at(circle_start);
    gone.placed = false;
    FactsText none;
    add_observer_facts(none, gone, observer);
    EXPECT_EQ(none.count, 0);
    SelectedSatellite unknown = circle_at(circle_start);
    unknown.eccentricity = std::numeric_limits<double>::quiet_NaN();
    circle_placements = 0;
    FactsText look_only;
    add_observer_facts(look_only, unknown, observer);
    EXPECT_EQ(look_only.count, 1);
    EXPECT_EQ(circle_placements, 0);
}

// The passes kept between frames are a cache of one span's: over two months of frames ten
// minutes apart, a frame that needs no search allocates nothing, and what the facts hold never
// passes what one span's passes take.
TEST(ObserverFacts, TheKeptPassesAreOneSpansAndAFrameBetweenSearchesAllocatesNothing)
{
    if (!allocation_count::counting) GTEST_SKIP() << "allocations are not counted in a sanitizer's build";
    constexpr double degree = 3.141592653589793 / 180;
    const Observer observer = observer_at({45 * degree, 10 * degree, 0.1});
    const long long before = allocation_count::live.load();
    FactsText first;
    add_observer_facts(first, circle_at(circle_start), observer);
    ASSERT_EQ(first.count, 3);
    int quiet = 0, searches = 0;
    long long most = allocation_count::live.load();
    for (int k = 1; k <= 60 * 144; ++k) {
        circle_placements = 0;
        const long long held = allocation_count::live.load();
        allocation_count::start_peak();
        FactsText facts;
        add_observer_facts(facts, circle_at(circle_start + 600.0 * k), observer);
        if (circle_placements == 1) {
            ++quiet;
            ASSERT_EQ(allocation_count::peak.load(), held) << "a frame without a search allocated, frame " << k;
        } else {
            ++searches;
        }
        most = std::max(most, allocation_count::live.load());
    }
    EXPECT_GT(quiet, 8000);
    EXPECT_GE(searches, 15);
    // three and a half days of this orbit's passes: some three dozen
    EXPECT_LE(most - before, static_cast<long long>(64 * sizeof(Pass))) << "the kept passes grew";
}

TEST(PassText, SaysWhenThePassCanBeSeenOrWhatItLacks)
{
    constexpr double degree = 3.141592653589793 / 180;
    constexpr double evening = 1530730800.0;  // 2018-07-04T19:00:00Z
    const auto pass = [](double rise, bool visible, double from, double until, double highest, bool lit, bool dark) {
        Pass p;
        p.rise = rise;
        p.visible = visible;
        p.visible_from = from;
        p.visible_until = until;
        p.visible_max_elevation = highest * degree;
        p.any_sunlit = lit;
        p.any_dark = dark;
        return p;
    };
    struct {
        Pass pass;
        const char* said;
    } cases[] = {
        {pass(evening, true, evening + 130.4, evening + 389.6, 40.6, true, true), "visible 19:02:10 to 19:06:30, up to 41 deg"},
        // a part that runs past midnight, or lies on the day after the rise, gives its days
        {pass(evening, true, evening + 17940.0, evening + 18300.0, 12.2, true, true),
         "visible Jul 04 23:59:00 to Jul 05 00:05:00, up to 12 deg"},
        {pass(evening + 17900.0, true, evening + 18100.0, evening + 18200.0, 3.0, true, true),
         "visible Jul 05 00:01:40 to Jul 05 00:03:20, up to 3 deg"},
        {pass(evening, false, 0, 0, 0, false, true), "not visible, because it is in the Earth's shadow"},
        {pass(evening, false, 0, 0, 0, true, false), "not visible, because the sky is not dark"},
        {pass(evening, false, 0, 0, 0, false, false), "not visible, because it is in shadow and the sky not dark"},
        {pass(evening, false, 0, 0, 0, true, true), "not visible, because it is in shadow while the sky is dark"},
    };
    for (const auto& c : cases) {
        char said[pass_visibility_text_size];
        const int length = pass_visibility_text(c.pass, said, sizeof said);
        EXPECT_STREQ(said, c.said);
        EXPECT_EQ(length, static_cast<int>(std::strlen(c.said)));
        // it fits a line of the facts text
        EXPECT_LT(length, facts_line_length);
    }
    // a buffer too small takes what fits, and says how long the whole is
    char short_of_it[12];
    EXPECT_EQ(pass_visibility_text(cases[0].pass, short_of_it, sizeof short_of_it), 42);
    EXPECT_STREQ(short_of_it, "visible 19:");
}

// ---- The Earth's picture ----------------------------------------------------------------

TEST(EarthImage, LevelsRunFrom1024x512DownToOnePixel)
{
    // a picture twice the size, one colour per 2 x 2 block: level 0 averages each block
    DecodedImage big{2048, 1024, std::vector<unsigned char>(2048 * 1024 * 3)};
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 2048; ++x)
            big.rgb[(static_cast<std::size_t>(y) * 2048 + x) * 3] = static_cast<unsigned char>((x % 2) * 100 + (y % 2) * 50);
    const std::vector<TextureLevel> levels = earth_texture_levels(big);
    ASSERT_EQ(levels.size(), 11u);
    for (std::size_t k = 0; k < levels.size(); ++k) {
        EXPECT_EQ(levels[k].width, std::max(1, 1024 >> k));
        EXPECT_EQ(levels[k].height, std::max(1, 512 >> k));
        EXPECT_EQ(levels[k].rgb.size(), static_cast<std::size_t>(levels[k].width) * levels[k].height * 3);
    }
    EXPECT_EQ(levels[0].rgb[0], 75);  // (0 + 100 + 50 + 150) / 4
    EXPECT_EQ(levels[10].rgb[0], 75);

    // a small picture is stretched, each texel taking the nearest pixel
    DecodedImage small{4, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
    const std::vector<TextureLevel> stretched = earth_texture_levels(small);
    ASSERT_FALSE(stretched.empty());
    EXPECT_EQ(stretched[0].rgb[0], 255);                               // top left
    EXPECT_EQ(stretched[0].rgb[(1023) * 3 + 2], 9);                    // top right
    EXPECT_EQ(stretched[0].rgb[(511 * 1024 + 300) * 3 + 1], 5);        // bottom, second quarter

    EXPECT_TRUE(earth_texture_levels(DecodedImage{}).empty());
    EXPECT_TRUE(earth_texture_levels(DecodedImage{4, 2, {1, 2, 3}}).empty());  // short of pixels
}

TEST(EarthImage, EachVertexLiesAtItsGeodeticPointWithThatPointsPlaceOnThePicture)
{
    const EarthMesh mesh = build_earth_mesh(6378.0);
    const std::size_t count = mesh.vertices.size() / 3;
    ASSERT_EQ(count, static_cast<std::size_t>((earth_mesh_slices + 1) * (earth_mesh_stacks + 1)));
    ASSERT_EQ(mesh.texcoords.size(), count * 2);
    ASSERT_EQ(mesh.indices.size(), static_cast<std::size_t>(earth_mesh_slices * earth_mesh_stacks * 6));
    for (unsigned short index : mesh.indices) ASSERT_LT(index, count);
    for (std::size_t v = 0; v < count; ++v) {
        const Vector3 p{mesh.vertices[3 * v] * 6378.137 / 6378.0, mesh.vertices[3 * v + 1] * 6378.137 / 6378.0,
                        mesh.vertices[3 * v + 2] * 6378.137 / 6378.0};
        const GeodeticPoint g = geodetic_of_earth_fixed(p);
        EXPECT_NEAR(g.height, 0.0, 0.01) << v;
        const double t = mesh.texcoords[2 * v + 1];
        const double s = mesh.texcoords[2 * v];
        if (std::fabs(g.latitude) > 1.5707) {
            // a pole, every longitude at once: the picture's top or bottom row, half a texel in
            EXPECT_NEAR(std::fabs(t - 0.5), 0.5 - 0.5 / earth_texture_height, 1e-6) << v;
            continue;
        }
        EXPECT_NEAR(t, 0.5 - g.latitude / 3.141592653589793, 1e-6) << v;
        const double longitude = g.longitude / (2 * 3.141592653589793) + 0.5;  // 0 - 1 from -180
        EXPECT_TRUE(std::fabs(s - longitude) < 1e-6 || std::fabs(std::fabs(s - longitude) - 1) < 1e-6) << v;
    }
    // Every triangle with an area spans one slice of the picture; in the caps it has one vertex
    // at the pole, which takes the middle of that slice, in the north and the south alike.
    // the poles lie some 6357 km from the equator's plane, the stacks beside them 6302 km
    const auto is_pole = [&](unsigned short v) { return std::fabs(mesh.vertices[3 * v + 2]) > 6350.0; };
    int caps[2] = {0, 0};
    for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
        const unsigned short v[3] = {mesh.indices[k], mesh.indices[k + 1], mesh.indices[k + 2]};
        const int poles = is_pole(v[0]) + is_pole(v[1]) + is_pole(v[2]);
        if (poles >= 2) continue;  // no area
        double lowest = 2.0, highest = -1.0, pole_s = -1.0;
        for (const unsigned short i : v) {
            const double s = mesh.texcoords[2 * i];
            if (is_pole(i)) {
                pole_s = s;
                continue;
            }
            lowest = std::min(lowest, s);
            highest = std::max(highest, s);
        }
        EXPECT_NEAR(highest - lowest, 1.0 / earth_mesh_slices, 1e-6) << "triangle " << k / 3;
        if (poles == 1) {
            EXPECT_NEAR(pole_s, 0.5 * (lowest + highest), 1e-6) << "triangle " << k / 3;
            ++caps[mesh.vertices[3 * v[0] + 2] > 0.0 ? 0 : 1];
        }
    }
    EXPECT_EQ(caps[0], earth_mesh_slices);
    EXPECT_EQ(caps[1], earth_mesh_slices);
}

TEST(EarthImage, TheDaySideIsLitAndTheNightSideShowsTheNightPicture)
{
    const EarthMesh mesh = build_earth_mesh(6378.0);
    std::vector<float> day, night;
    earth_shades(mesh, {1, 0, 0}, day, night);  // the Sun over 0 N 0 E
    const std::size_t row = earth_mesh_slices + 1;
    const std::size_t equator = (earth_mesh_stacks / 2) * row;
    const std::size_t noon = equator + earth_mesh_slices / 2;  // longitude 0
    const std::size_t midnight = equator;                     // longitude -180
    const std::size_t dusk = equator + earth_mesh_slices * 3 / 4;  // 90 E, the Sun on the horizon
    EXPECT_NEAR(day[3 * noon], 1.0f, 1e-6f);
    EXPECT_EQ(night[3 * noon], 0.0f);
    EXPECT_NEAR(day[3 * midnight], 0.12f, 1e-6f);
    EXPECT_EQ(night[3 * midnight], 1.0f);
    EXPECT_NEAR(day[3 * dusk], 0.12f, 1e-6f);
    EXPECT_NEAR(night[3 * dusk], 0.25f, 1e-6f);
    // the turn into the scene is a rotation: the axes stay square and of unit length
    double m[16];
    earth_to_scene_matrix(1797768000.0, m);
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            const double dot = m[4 * a] * m[4 * b] + m[4 * a + 1] * m[4 * b + 1] + m[4 * a + 2] * m[4 * b + 2];
            EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-12);
        }
    // and it is the one the scene's placements take back
    const Vector3 fixed{1000, 2000, 3000};
    const Vector3 scene{m[0] * 1000 + m[4] * 2000 + m[8] * 3000, m[1] * 1000 + m[5] * 2000 + m[9] * 3000,
                        m[2] * 1000 + m[6] * 2000 + m[10] * 3000};
    const Vector3 back = earth_fixed_of_scene(scene, 1797768000.0);
    EXPECT_NEAR(back.x, fixed.x, 1e-9);
    EXPECT_NEAR(back.y, fixed.y, 1e-9);
    EXPECT_NEAR(back.z, fixed.z, 1e-9);
}

TEST(Footprint, ReachesTheHorizonOfItsHeight)
{
    EXPECT_EQ(footprint_angle(6000), 0.0);
    EXPECT_EQ(footprint_angle(6378.137), 0.0);
    EXPECT_NEAR(footprint_angle(6378.137 + 400) * 180 / 3.141592653589793, 19.8, 0.05);   // a station
    EXPECT_NEAR(footprint_angle(42164) * 180 / 3.141592653589793, 81.3, 0.05);            // geostationary
}

}  // namespace
