// Rendering without a display: palette entries, the glyph table, the clock text and the
// radius truncation.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "render/context.h"
#include "render/frame.h"
#include "render/resources.h"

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

}  // namespace
