// SPDX-License-Identifier: MIT
// The element lines by their columns. Numbers are converted with std::from_chars, which reads
// the same in every locale, after each field's characters have been checked against its layout:
// "inf", "nan", hexadecimal or exponents never pass as numbers here.
#include "model/tle_lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "model/calendar.h"

namespace {

constexpr std::size_t checksum_column = 69;  // 1-based; also the shortest line read

// [first, last] in the 1-based, inclusive column numbering of the published layout
struct Columns {
    std::size_t first;
    std::size_t last;
};

constexpr Columns catalogue_columns{3, 7};
constexpr Columns epoch_year_columns{19, 20};
constexpr Columns epoch_day_columns{21, 32};
constexpr Columns ndot_columns{34, 43};
constexpr Columns nddot_columns{45, 52};
constexpr Columns bstar_columns{54, 61};
constexpr Columns inclination_columns{9, 16};
constexpr Columns raan_columns{18, 25};
constexpr Columns eccentricity_columns{27, 33};
constexpr Columns arg_perigee_columns{35, 42};
constexpr Columns mean_anomaly_columns{44, 51};
constexpr Columns mean_motion_columns{53, 63};
constexpr std::size_t classification_column = 8;
constexpr Columns designator_columns{10, 17};
constexpr std::size_t ephemeris_type_column = 63;
constexpr Columns element_set_columns{65, 68};
constexpr Columns revolution_columns{64, 68};

constexpr double microseconds_per_day = 86400e6;

std::string_view field(std::string_view line, Columns c)
{
    return line.substr(c.first - 1, c.last - c.first + 1);
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// A line without its line end and trailing spaces.
std::string_view without_line_end(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
        line.remove_suffix(1);
    return line;
}

// Whole numbers right-aligned in their columns: leading spaces, then digits only.
bool read_whole(std::string_view s, std::int32_t& out)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    if (s.empty()) return false;
    std::int32_t value = 0;
    for (char c : s) {
        if (!is_digit(c)) return false;
        value = value * 10 + (c - '0');  // at most 5 digits: no overflow
    }
    out = value;
    return true;
}

// A catalogue number in its five columns: a whole number as above, or a letter and four digits.
bool read_catalogue_number(std::string_view s, std::int32_t& out)
{
    const int letter = s.empty() ? -1 : alpha5_letter_value(s.front());
    if (letter < 0) return read_whole(s, out);
    std::int32_t rest = 0;
    if (s.size() != 5 || s[1] == ' ' || !read_whole(s.substr(1), rest)) return false;
    out = letter * 10000 + rest;
    return true;
}

bool convert(const std::string& text, double& out)
{
    const char* end = text.data() + text.size();
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return false;
    out = value;
    return true;
}

// A decimal number with an optional sign and point, spaces around it: "  51.6414", "-.00000269".
bool read_decimal(std::string_view s, double& out)
{
    s = trimmed(s);
    std::string text;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        if (s.front() == '-') text += '-';
        s.remove_prefix(1);
    }
    bool point = false;
    bool digit = false;
    for (char c : s) {
        if (c == '.' && !point) {
            point = true;
        } else if (is_digit(c)) {
            digit = true;
        } else {
            return false;
        }
    }
    if (!digit) return false;
    if (s.front() == '.') text += '0';
    text += s;
    return convert(text, out);
}

// Eight columns holding a sign, five digits after an implied point, and a signed power of ten:
// " 31745-4" is 0.31745e-4, "-13525-3" is -0.13525e-3. A blank sign of either part is '+'.
bool read_implied_exponent(std::string_view s, double& out)
{
    const char sign = s[0];
    const char exponent_sign = s[6];
    const char exponent = s[7];
    std::string_view digits = s.substr(1, 5);
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
    if (sign != ' ' && sign != '+' && sign != '-') return false;
    if (exponent_sign != ' ' && exponent_sign != '+' && exponent_sign != '-') return false;
    if (!is_digit(exponent) || digits.empty()) return false;
    for (char c : digits) {
        if (!is_digit(c)) return false;
    }
    std::string text = sign == '-' ? "-0." : "0.";
    text.append(5 - digits.size(), '0');
    text += digits;
    text += 'e';
    if (exponent_sign == '-') text += '-';
    text += exponent;
    return convert(text, out);
}

// Seven digits after an implied point: "0003435" is 0.0003435.
bool read_point_fraction(std::string_view s, double& out)
{
    for (char c : s) {
        if (!is_digit(c)) return false;
    }
    return convert("0." + std::string(s), out);
}

// The designator of columns 10 - 17, "98067A  ", as a message writes it, "1998-067A": two digits
// of the launch year, three of the launch, one to three letters of the piece. Columns that hold
// something else give an empty designator: the motion does not need it.
void read_designator(std::string_view s, char (&out)[sizeof TleRecord::object_id])
{
    const std::string_view piece = trimmed(s.substr(5));
    if (!is_digit(s[0]) || !is_digit(s[1]) || !is_digit(s[2]) || !is_digit(s[3]) || !is_digit(s[4])) return;
    if (piece.empty() || piece.size() > 3) return;
    for (const char c : piece)
        if (c < 'A' || c > 'Z') return;
    // written by hand: a catalogue file has a hundred thousand of these to read
    const char* const century = s[0] < '5' || (s[0] == '5' && s[1] < '7') ? "20" : "19";
    char text[sizeof out] = {century[0], century[1], s[0], s[1], '-', s[2], s[3], s[4]};
    piece.copy(text + 8, piece.size());
    std::copy_n(text, sizeof out, out);
}

// A whole number of the columns, or 0 where they hold none (they are often left blank).
std::int32_t whole_or_zero(std::string_view s)
{
    std::int32_t value = 0;
    return read_whole(s, value) ? value : 0;
}

bool refuse(TleProblem& why, TleFault fault, int line, const char* text)
{
    why.fault = fault;
    why.line = line;
    std::snprintf(why.text, sizeof why.text, "%s", text);
    return false;
}

bool refuse_field(TleProblem& why, int line, const char* name)
{
    why.fault = TleFault::UnreadableField;
    why.line = line;
    std::snprintf(why.text, sizeof why.text, "unreadable %s", name);
    return false;
}

// The checks every line passes before its fields are read: its length, its line number and
// its checksum.
bool check_line(std::string_view line, int number, TleProblem& why)
{
    char text[sizeof why.text];
    if (line.size() < checksum_column) {
        std::snprintf(text, sizeof text, "line %d is too short", number);
        return refuse(why, TleFault::TooShort, number, text);
    }
    if (line[0] != static_cast<char>('0' + number)) {
        std::snprintf(text, sizeof text, "line %d does not begin with %d", number, number);
        return refuse(why, TleFault::WrongLineNumber, number, text);
    }
    const char written = line[checksum_column - 1];
    if (!is_digit(written) || written - '0' != tle_checksum(line)) {
        std::snprintf(text, sizeof text, "bad checksum on line %d", number);
        return refuse(why, TleFault::BadChecksum, number, text);
    }
    return true;
}

}  // namespace

int alpha5_letter_value(char c)
{
    // in order of value from A, 10; I and O, which read like 1 and 0, are left out
    constexpr std::string_view letters = "ABCDEFGHJKLMNPQRSTUVWXYZ";
    const std::size_t at = letters.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at) + 10;
}

int tle_checksum(std::string_view line)
{
    int sum = 0;
    for (std::size_t i = 0; i < checksum_column - 1 && i < line.size(); ++i) {
        if (is_digit(line[i])) sum += line[i] - '0';
        if (line[i] == '-') sum += 1;
    }
    return sum % 10;
}

bool read_tle_lines(std::string_view line1, std::string_view line2, TleRecord& out, TleProblem& why)
{
    line1 = without_line_end(line1);
    line2 = without_line_end(line2);
    if (!check_line(line1, 1, why) || !check_line(line2, 2, why)) return false;

    TleRecord r;
    std::int32_t second_catalogue = 0;
    if (!read_catalogue_number(field(line1, catalogue_columns), r.catalogue_number))
        return refuse_field(why, 1, "catalogue number");
    const std::string_view published = trimmed(field(line1, catalogue_columns));
    published.copy(r.catalogue_text, published.size());
    if (!read_whole(field(line1, epoch_year_columns), r.epoch_year))
        return refuse_field(why, 1, "epoch year");
    // Day 1.0 is 1 January 00:00; day 366.x exists in leap years, and is let through in others
    // as the first day of the next year rather than refused.
    if (!read_decimal(field(line1, epoch_day_columns), r.epoch_day))
        return refuse_field(why, 1, "epoch day");
    if (!(r.epoch_day >= 1.0) || !(r.epoch_day < 367.0))
        return refuse(why, TleFault::FieldOutOfRange, 1, "epoch day out of range");
    if (!read_decimal(field(line1, ndot_columns), r.ndot))
        return refuse_field(why, 1, "first derivative of mean motion");
    if (!read_implied_exponent(field(line1, nddot_columns), r.nddot))
        return refuse_field(why, 1, "second derivative of mean motion");
    if (!read_implied_exponent(field(line1, bstar_columns), r.bstar))
        return refuse_field(why, 1, "drag term");

    if (!read_catalogue_number(field(line2, catalogue_columns), second_catalogue))
        return refuse_field(why, 2, "catalogue number");
    if (!read_decimal(field(line2, inclination_columns), r.inclination))
        return refuse_field(why, 2, "inclination");
    if (!read_decimal(field(line2, raan_columns), r.raan))
        return refuse_field(why, 2, "right ascension of the node");
    if (!read_point_fraction(field(line2, eccentricity_columns), r.eccentricity))
        return refuse_field(why, 2, "eccentricity");
    if (!read_decimal(field(line2, arg_perigee_columns), r.arg_perigee))
        return refuse_field(why, 2, "argument of perigee");
    if (!read_decimal(field(line2, mean_anomaly_columns), r.mean_anomaly))
        return refuse_field(why, 2, "mean anomaly");
    if (!read_decimal(field(line2, mean_motion_columns), r.mean_motion))
        return refuse_field(why, 2, "mean motion");

    if (second_catalogue != r.catalogue_number)
        return refuse(why, TleFault::CatalogueMismatch, 0, "the two lines name different catalogue numbers");

    const std::int64_t year = r.epoch_year + (r.epoch_year < 57 ? 2000 : 1900);
    r.epoch_days_since_1970 = static_cast<double>(days_from_civil(year, 1, 1)) + (r.epoch_day - 1.0);
    // Eight decimals of a day are whole multiples of 864 microseconds, so the rounding is exact.
    r.epoch_microseconds = days_from_civil(year, 1, 1) * static_cast<std::int64_t>(microseconds_per_day) +
                           std::llround((r.epoch_day - 1.0) * microseconds_per_day);

    // What the motion does not need is read where it is written, and left out where it is not.
    const char classification = line1[classification_column - 1];
    r.classification = classification >= 'A' && classification <= 'Z' ? classification : 'U';
    read_designator(field(line1, designator_columns), r.object_id);
    const char ephemeris_type = line1[ephemeris_type_column - 1];
    if (is_digit(ephemeris_type)) r.ephemeris_type = static_cast<std::int8_t>(ephemeris_type - '0');
    r.element_set_number = whole_or_zero(field(line1, element_set_columns));
    r.revolution_number = whole_or_zero(field(line2, revolution_columns));

    out = r;
    why = TleProblem{};
    return true;
}
