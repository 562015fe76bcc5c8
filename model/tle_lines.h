// SPDX-License-Identifier: MIT
// Reading the two element lines of a published two-line element set by their fixed columns,
// as the motion model needs them: every field at full precision, each line's checksum
// verified. The orbit file reader (orbit_file.h) reads the same lines by tokens for the Kepler
// placement; this reader is the strict one.
#pragma once

#include <cstdint>
#include <string_view>

// One element set, as its two lines or an Orbit Mean-Elements Message give it. Angles stay in
// degrees and the mean motion in revolutions per day, as written; the motion model converts them
// once when it starts. The fields past the catalogue number's are kept so that the set can be
// written out again in any of the forms it is read from. Laid out without padding.
struct TleRecord {
    // 1 - 999,999,999. The lines' columns 3 - 7 hold five digits, or in the Alpha-5 form a
    // capital letter for the ten-thousands (A is 10, B 11, ... Z 33, with I and O left out) and
    // four digits, so that A0001 is 100001 and Z9999 the last, 339999; a message writes it whole.
    std::int32_t catalogue_number = 0;
    std::int32_t epoch_year = 0;        // two digits: 57 - 99 are 1957 - 1999, 00 - 56 are 2000 - 2056
    std::int32_t element_set_number = 0;  // as published; a line holds 0 - 9999
    std::int32_t revolution_number = 0;   // revolutions at the epoch; a line holds 0 - 99999
    // the catalogue number as the source publishes it, without leading spaces ("25544", "A0001",
    // "5", "270000123"), zero-terminated
    char catalogue_text[12] = {};
    char classification = 0;            // 'U', 'C' or 'S' (a reader writes 'U' where the source gives none)
    std::int8_t ephemeris_type = 0;     // 0 - 9
    // the international designator as a message writes it ("1998-067A"), zero-terminated; empty
    // when the source gave none
    char object_id[18] = {};
    std::int64_t epoch_microseconds = 0;  // the epoch, microseconds since 1970-01-01 00:00 UTC
    double epoch_day = 0.0;             // day of the year with its fraction; 1.0 is 1 January 00:00 UTC
    double epoch_days_since_1970 = 0.0; // the epoch as days since 1970-01-01 00:00 UTC
    double ndot = 0.0;   // first derivative of the mean motion / 2, revolutions per day^2
    double nddot = 0.0;  // second derivative of the mean motion / 6, revolutions per day^3
    double bstar = 0.0;  // drag term B*, 1 / Earth radii
    double inclination = 0.0;      // degrees
    double raan = 0.0;             // right ascension of the ascending node, degrees
    double eccentricity = 0.0;     // 0 - 1 (the line writes only the digits after the point)
    double arg_perigee = 0.0;      // argument of perigee, degrees
    double mean_anomaly = 0.0;     // degrees
    double mean_motion = 0.0;      // revolutions per day
};
static_assert(sizeof(TleRecord) == 4 * 4 + 12 + 2 + 18 + 8 + 11 * 8, "no padding");

enum class TleFault : std::int32_t {
    None = 0,
    TooShort,            // a line has fewer than 69 columns
    WrongLineNumber,     // the first column is not '1' (first line) or '2' (second line)
    BadChecksum,         // column 69 is not the sum of the digits of columns 1 - 68 mod 10
    CatalogueMismatch,   // the two lines name different catalogue numbers
    UnreadableField,     // a field does not hold a number in its column layout
    FieldOutOfRange,     // a field holds a number its meaning rules out (an epoch day of 0.5)
};

// Why a pair of lines was refused. text is a short sentence such as "bad checksum on line 2"
// or "unreadable inclination", always zero-terminated.
struct TleProblem {
    TleFault fault = TleFault::None;
    std::int32_t line = 0;  // 1 or 2: the line at fault; 0 when both are
    char text[64] = {};
};

// Reads line1 and line2 into out. Each line may end with a carriage return, a line feed or
// spaces, and may run on past column 69 (those columns are not read). On failure returns false,
// fills why and leaves out untouched; on success clears why.
bool read_tle_lines(std::string_view line1, std::string_view line2, TleRecord& out, TleProblem& why);

// the ten-thousands an Alpha-5 letter stands for (A 10, B 11, ... Z 33; I and O are never used),
// or -1 for any other character
int alpha5_letter_value(char c);

// The checksum a line should carry in column 69: the digits of columns 1 - 68 summed, each '-'
// counting 1 and every other character 0, mod 10. Columns past the end of a short line count 0.
int tle_checksum(std::string_view line);
