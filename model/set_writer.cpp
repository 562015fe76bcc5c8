// SPDX-License-Identifier: MIT
// The writers of each form. The message forms share one list of keywords and one text per
// value; each form only lays them out.
#include "model/set_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/calendar.h"
#include "model/tle_lines.h"

namespace {

constexpr std::int64_t microseconds_per_day = 86400000000;
constexpr std::int64_t microseconds_per_tle_step = 864;  // 1e-8 day: the last decimal of a TLE's epoch
// Up to this number the catalogue columns are plain digits; above it the first column turns into a
// letter.
constexpr std::int32_t largest_five_digits = 99999;
constexpr std::int32_t largest_alpha5 = 339999;
constexpr const char* originator = "varnolt";
// Indexed by the value of SetFormat in both directions, by set_format_named and set_format_name,
// so the order here has to stay that of the enumeration.
constexpr const char* format_names[] = {"tle", "omm-csv", "omm-xml", "omm-json", "omm-kvn"};

// Division rounded towards minus infinity, for b above 0. Plain / rounds towards zero, which would
// put times before 1970 in the wrong second or step: floor_div(-1, 864) is -1 and floor_div(-865,
// 864) is -2, where / gives 0 and -1.
std::int64_t floor_div(std::int64_t a, std::int64_t b)
{
    return a >= 0 ? a / b : -((-a - 1) / b) - 1;
}

// The fewest characters that read back as the same double, whatever the locale, so that the
// message forms lose nothing of an element, unlike the fixed columns of a TLE.
std::string shortest(double value)
{
    // "-0" would read in JSON as the whole number 0, and lose its sign
    if (value == 0.0 && std::signbit(value)) return "-0.0";
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc{} ? std::string(text, end) : std::string("0");
}

// ---- TLE columns ----

bool fixed(char* out, std::size_t width, const char* format, double value)
{
    char text[40];
    const int n = std::snprintf(text, sizeof text, format, value);
    // snprintf returns the length the whole text needs, so a value too wide for its columns is
    // refused, not cut: with "%8.4f" 51.64 gives " 51.6400", but 1000 gives nine characters and
    // fails.
    if (n != static_cast<int>(width)) return false;
    std::memcpy(out, text, width);
    return true;
}

// " .00002182" / "-.00002182": a sign, a point and eight decimals, |value| < 1
bool point_decimal(char* out, double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.8f", std::fabs(value));
    // Tested on the rounded text, not on the value: 0.999999999 prints as "1.00000000" and is
    // refused, though it is below 1.
    if (std::strncmp(text, "0.", 2) != 0 || std::strlen(text) != 10) return false;
    // A negative value that rounds to zero, such as -1e-9, gets a blank and not a minus sign.
    out[0] = value < 0.0 && std::strcmp(text, "0.00000000") != 0 ? '-' : ' ';
    std::memcpy(out + 1, text + 1, 9);
    return true;
}

// " 12345-3": a sign, five digits after an implied point and a power of ten from -9 to 9; a zero
// with the sign of the power that the published sets give it in that field
bool implied_exponent(char* out, double value, char zero_power_sign)
{
    const double magnitude = std::fabs(value);
    long long digits = 0;
    int exponent = 0;
    if (magnitude != 0.0) {
        char text[40];
        std::snprintf(text, sizeof text, "%.4e", magnitude);  // "2.8098e-05"
        // The text has one digit before the point and the field has none, so the power goes up by
        // one: "2.8098e-05" gives digits 28098 and exponent -4, written " 28098-4". Taking both
        // from the printed text keeps them in step when rounding carries into the next power of
        // ten.
        exponent = std::atoi(text + 7) + 1;
        digits = (text[0] - '0') * 10000LL + std::atoll(text + 2);
        if (exponent > 9) return false;
        if (exponent < -9) {
            // below the field's normal range: fewer digits at the smallest power
            digits = std::llround(magnitude * 1e14);
            exponent = -9;
        }
    }
    char text[16];
    const char power_sign = digits == 0 ? zero_power_sign : exponent < 0 ? '-' : '+';
    // Always eight characters: sign, five digits, the power's sign and its one digit. A value
    // rounded to zero loses its minus sign and takes power 0, so it reads the same as a true zero.
    std::snprintf(text, sizeof text, "%c%05lld%c%d", value < 0.0 && digits != 0 ? '-' : ' ', digits, power_sign,
                  digits == 0 ? 0 : exponent < 0 ? -exponent : exponent);
    std::memcpy(out, text, 8);
    return true;
}

// "98067A  " from "1998-067A"; blanks for a designator of another form
void designator_columns(char* out, const char* object_id)
{
    // Blanks go in first, so each early return below leaves the field empty, and a piece of one or
    // two letters is padded on the right.
    std::memset(out, ' ', 8);
    const std::string_view id(object_id);
    // Nine to eleven characters are the year, the dash, three digits and one to three letters. The
    // upper limit also keeps the copy below within the field's eight columns.
    if (id.size() < 9 || id.size() > 11 || id[4] != '-') return;
    for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 7u})
        if (id[i] < '0' || id[i] > '9') return;
    for (std::size_t i = 8; i < id.size(); ++i)
        if (id[i] < 'A' || id[i] > 'Z') return;
    out[0] = id[2];
    out[1] = id[3];
    std::memcpy(out + 2, id.data() + 5, id.size() - 5);
}

// Writes the number in five columns, or returns false with out untouched when it is negative or
// above 339999.
bool catalogue_columns(char* out, std::int32_t number)
{
    char text[8];
    if (number >= 0 && number <= largest_five_digits) {
        std::snprintf(text, sizeof text, "%05d", static_cast<int>(number));
    } else if (number > largest_five_digits && number <= largest_alpha5) {
        constexpr std::string_view letters = "ABCDEFGHJKLMNPQRSTUVWXYZ";
        std::snprintf(text, sizeof text, "%c%04d", letters[static_cast<std::size_t>(number / 10000 - 10)],
                      static_cast<int>(number % 10000));
    } else {
        return false;
    }
    std::memcpy(out, text, 5);
    return true;
}

// The epoch's two digits of the year and its day "DDD.dddddddd", rounded to the TLE's 1e-8 day.
bool epoch_columns(char* out, std::int64_t microseconds)
{
    // Adding half a step before the floor rounds to the nearest step, for times before 1970 as
    // well.
    const std::int64_t steps = floor_div(microseconds + microseconds_per_tle_step / 2, microseconds_per_tle_step);
    const std::int64_t rounded = steps * microseconds_per_tle_step;
    // The year is taken from the rounded time. One microsecond before New Year rounds up to
    // midnight, and has to be written as day 001 of the new year, not as a day past the end of the
    // old one.
    const std::int64_t year = utc_calendar(floor_div(rounded, 1000000)).tm_year + 1900LL;
    // The two digits of the year are read as 57 - 99 for 1957 - 1999 and 00 - 56 for 2000 - 2056,
    // so a year outside that range would come back as another one.
    if (year < 1957 || year > 2056) return false;
    const std::int64_t into_year = rounded - days_from_civil(year, 1, 1) * microseconds_per_day;
    const std::int64_t step_of_year = into_year / microseconds_per_tle_step;  // 1e-8 days
    char text[48];
    // Days count from 1: noon on 1 January 2024 is step 50000000 of its year, written
    // "24001.50000000", which fills the 14 columns.
    std::snprintf(text, sizeof text, "%02d%03lld.%08lld", static_cast<int>(year % 100),
                  static_cast<long long>(step_of_year / 100000000 + 1), static_cast<long long>(step_of_year % 100000000));
    std::memcpy(out, text, 14);
    return true;
}

// Expects the 68 finished columns and adds the 69th; a column changed afterwards would no longer
// match its digit.
void with_checksum(std::string& line)
{
    line += static_cast<char>('0' + tle_checksum(line));
}

// Returns false in every case, so that a writer can set its reason and give up in one return
// statement.
bool refuse(std::string& why, std::string text)
{
    why = std::move(text);
    return false;
}

// ---- messages ----

struct Field {
    const char* keyword;
    std::string text;
    bool quoted;      // text, not a number (JSON writes it in quotes)
    const char* unit; // KVN's unit, or null
};

// Has to equal the length of the list in message_fields. A longer list does not compile, but a
// shorter one does, and leaves entries at the end with a null keyword.
constexpr int field_count = 17;

// the set's keywords and texts, in the order the published CSV writes them
void message_fields(const CatalogueSatellite& s, Field (&out)[field_count])
{
    const TleRecord& r = s.elements;
    const char classification[2] = {r.classification != 0 ? r.classification : 'U', 0};
    Field fields[field_count] = {
        {"OBJECT_NAME", s.name, true, nullptr},
        {"OBJECT_ID", r.object_id, true, nullptr},
        {"EPOCH", omm_epoch_text(r.epoch_microseconds), true, nullptr},
        {"MEAN_MOTION", shortest(r.mean_motion), false, "rev/day"},
        {"ECCENTRICITY", shortest(r.eccentricity), false, nullptr},
        {"INCLINATION", shortest(r.inclination), false, "deg"},
        {"RA_OF_ASC_NODE", shortest(r.raan), false, "deg"},
        {"ARG_OF_PERICENTER", shortest(r.arg_perigee), false, "deg"},
        {"MEAN_ANOMALY", shortest(r.mean_anomaly), false, "deg"},
        {"EPHEMERIS_TYPE", std::to_string(r.ephemeris_type), false, nullptr},
        {"CLASSIFICATION_TYPE", classification, true, nullptr},
        {"NORAD_CAT_ID", std::to_string(r.catalogue_number), false, nullptr},
        {"ELEMENT_SET_NO", std::to_string(r.element_set_number), false, nullptr},
        {"REV_AT_EPOCH", std::to_string(r.revolution_number), false, nullptr},
        {"BSTAR", shortest(r.bstar), false, "1/ER"},
        {"MEAN_MOTION_DOT", shortest(r.ndot), false, "rev/day**2"},
        {"MEAN_MOTION_DDOT", shortest(r.nddot), false, "rev/day**3"},
    };
    for (int i = 0; i < field_count; ++i) out[i] = std::move(fields[i]);
}

// This count and the next cut the list of message_fields into the blocks of the XML and KVN forms;
// the eight fields after them are the TLE parameters. Moving or adding a field means checking
// both.
constexpr int metadata_fields = 2;   // OBJECT_NAME, OBJECT_ID
constexpr int mean_element_fields = 7;  // EPOCH to MEAN_ANOMALY

// Quotes a text only where it needs it: for a comma, a quote, a line break or a space at either
// end. Quotes inside are doubled, so A "B" becomes "A ""B""". The test for empty text comes before
// front() and back(), which must not be called on an empty string.
std::string csv_field(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos && (text.empty() || (text.front() != ' ' && text.back() != ' ')))
        return text;
    std::string out = "\"";
    for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Works character by character into a new string, so the ampersand of an escape just written is
// not escaped again.
std::string xml_text(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

// a JSON string; the text is well-formed UTF-8 already (names are kept so), and control bytes
// are written as escapes
std::string json_string(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", b);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Only the XML and KVN forms carry a creation date; the CSV and JSON forms have no place for one
// here.
std::string creation_text(const SetWriting& writing)
{
    return omm_epoch_text(writing.creation_microseconds);
}

// Appends one complete omm element with its own header. It stands inside the ndm element that
// set_file_head opens and set_file_tail closes.
void write_xml_set(const SetWriting& writing, const Field (&f)[field_count], std::string& out)
{
    const auto element = [&out](const char* indent, const Field& field) {
        out += indent;
        out += std::string("<") + field.keyword + ">" + xml_text(field.text) + "</" + field.keyword + ">\n";
    };
    out += "  <omm id=\"CCSDS_OMM_VERS\" version=\"2.0\">\n    <header>\n";
    out += "      <CREATION_DATE>" + creation_text(writing) + "</CREATION_DATE>\n";
    out += std::string("      <ORIGINATOR>") + originator + "</ORIGINATOR>\n    </header>\n";
    out += "    <body>\n      <segment>\n        <metadata>\n";
    for (int i = 0; i < metadata_fields; ++i) element("          ", f[i]);
    out += "          <CENTER_NAME>EARTH</CENTER_NAME>\n          <REF_FRAME>TEME</REF_FRAME>\n"
           "          <TIME_SYSTEM>UTC</TIME_SYSTEM>\n          <MEAN_ELEMENT_THEORY>SGP4</MEAN_ELEMENT_THEORY>\n"
           "        </metadata>\n        <data>\n          <meanElements>\n";
    for (int i = metadata_fields; i < metadata_fields + mean_element_fields; ++i) element("            ", f[i]);
    out += "          </meanElements>\n          <tleParameters>\n";
    for (int i = metadata_fields + mean_element_fields; i < field_count; ++i) element("            ", f[i]);
    out += "          </tleParameters>\n        </data>\n      </segment>\n    </body>\n  </omm>\n";
}

// Each set is a whole message with its own version line and header, since this form has no head or
// tail for the file; a blank line parts it from the one before.
void write_kvn_set(const SetWriting& writing, const Field (&f)[field_count], std::int64_t index, std::string& out)
{
    const auto line = [&out](const char* keyword, const std::string& text, const char* unit) {
        char padded[32];
        // The longest keywords, such as MEAN_ELEMENT_THEORY, have 19 characters, so the equals
        // signs line up.
        std::snprintf(padded, sizeof padded, "%-19s = ", keyword);
        out += padded + text + (unit ? std::string(" [") + unit + "]" : std::string()) + "\n";
    };
    if (index > 0) out += "\n";
    line("CCSDS_OMM_VERS", "2.0", nullptr);
    line("CREATION_DATE", creation_text(writing), nullptr);
    line("ORIGINATOR", originator, nullptr);
    out += "\n";
    for (int i = 0; i < metadata_fields; ++i) line(f[i].keyword, f[i].text, nullptr);
    line("CENTER_NAME", "EARTH", nullptr);
    line("REF_FRAME", "TEME", nullptr);
    line("TIME_SYSTEM", "UTC", nullptr);
    line("MEAN_ELEMENT_THEORY", "SGP4", nullptr);
    out += "\n";
    for (int i = metadata_fields; i < field_count; ++i) line(f[i].keyword, f[i].text, f[i].unit);
}

}  // namespace

// Compares the exact spelling, case included; out is left as it was when no name matches.
bool set_format_named(std::string_view name, SetFormat& out)
{
    for (int i = 0; i < static_cast<int>(std::size(format_names)); ++i) {
        if (name == format_names[i]) {
            out = static_cast<SetFormat>(i);
            return true;
        }
    }
    return false;
}

// Gives an empty string, never null, for a value outside the table.
const char* set_format_name(SetFormat format)
{
    const int i = static_cast<int>(format);
    return i >= 0 && i < static_cast<int>(std::size(format_names)) ? format_names[i] : "";
}

// The second is floored, so the fraction is never negative: -1 microsecond is second -1 with
// 999999 left over, "1969-12-31T23:59:59.999999". All six decimals are written, and no zone
// letter.
std::string omm_epoch_text(std::int64_t microseconds)
{
    const CalendarRecord c = utc_calendar(floor_div(microseconds, 1000000));
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%06lld", c.tm_year + 1900, c.tm_mon + 1,
                  c.tm_mday, c.tm_hour, c.tm_min, c.tm_sec,
                  static_cast<long long>(microseconds - floor_div(microseconds, 1000000) * 1000000));
    return text;
}

// Builds both lines in local buffers and assigns line1 and line2 only once everything fits, so a
// refusal sets why and leaves them alone. Offsets count from 0, one less than the column numbers
// of the TLE format.
bool write_tle_lines(const TleRecord& r, std::string& line1, std::string& line2, std::string& why)
{
    char one[69];
    char two[69];
    // Columns that no field writes to have to be blanks, and so do those of a designator that is
    // left out.
    std::memset(one, ' ', sizeof one);
    std::memset(two, ' ', sizeof two);
    one[0] = '1';
    two[0] = '2';
    if (!catalogue_columns(one + 2, r.catalogue_number))
        return refuse(why, "catalogue number " + std::to_string(r.catalogue_number) +
                               " is past Z9999 (339999), the last a TLE's five columns hold");
    std::memcpy(two + 2, one + 2, 5);
    one[7] = r.classification != 0 ? r.classification : 'U';
    designator_columns(one + 9, r.object_id);
    if (!epoch_columns(one + 18, r.epoch_microseconds)) return refuse(why, "epoch outside the years 1957 - 2056 a TLE holds");
    if (!point_decimal(one + 33, r.ndot)) return refuse(why, "MEAN_MOTION_DOT too large for a TLE");
    if (!implied_exponent(one + 44, r.nddot, '-')) return refuse(why, "MEAN_MOTION_DDOT too large for a TLE");
    if (!implied_exponent(one + 53, r.bstar, '+')) return refuse(why, "BSTAR too large for a TLE");
    one[62] = static_cast<char>('0' + (r.ephemeris_type >= 0 && r.ephemeris_type <= 9 ? r.ephemeris_type : 0));
    char number[8];
    // The field has four columns, so only the last four digits are kept: 12345 is written as 2345.
    std::snprintf(number, sizeof number, "%4d", static_cast<int>(r.element_set_number % 10000));
    std::memcpy(one + 64, number, 4);

    const struct {
        double value;
        std::size_t column;
        const char* name;
    } angles[] = {{r.inclination, 8, "INCLINATION"}, {r.raan, 17, "RA_OF_ASC_NODE"},
                  {r.arg_perigee, 34, "ARG_OF_PERICENTER"}, {r.mean_anomaly, 43, "MEAN_ANOMALY"}};
    for (const auto& angle : angles)
        if (!fixed(two + angle.column, 8, "%8.4f", angle.value))
            return refuse(why, std::string(angle.name) + " does not fit a TLE's columns");
    char eccentricity[16];
    std::snprintf(eccentricity, sizeof eccentricity, "%.7f", r.eccentricity);
    // Checked after rounding, so 0.99999999 becomes "1.0000000" and is refused. The columns hold
    // just the seven decimals with the point implied: 0.0006703 is written 0006703.
    if (std::strncmp(eccentricity, "0.", 2) != 0 || std::strlen(eccentricity) != 9)
        return refuse(why, "ECCENTRICITY outside the 0 - 1 that a TLE holds");
    std::memcpy(two + 26, eccentricity + 2, 7);
    // Its eleven columns run right up to the revolution number with no blank between, so a mean
    // motion of 100 or more would not fit.
    if (!fixed(two + 52, 11, "%11.8f", r.mean_motion)) return refuse(why, "MEAN_MOTION does not fit a TLE's columns");
    std::snprintf(number, sizeof number, "%5d", static_cast<int>(r.revolution_number % 100000));
    std::memcpy(two + 63, number, 5);

    // The checksums come last, once every column has its final character.
    line1.assign(one, 68);
    line2.assign(two, 68);
    with_checksum(line1);
    with_checksum(line2);
    return true;
}

// The text before the first set. A file is this, then write_set for each set with index counting
// from 0, then set_file_tail, all with the same format.
std::string set_file_head(const SetWriting& writing)
{
    switch (writing.format) {
    case SetFormat::OmmCsv: {
        Field fields[field_count];
        // An empty satellite serves here because only the keywords are used; taking them from the
        // same list keeps the header row in step with the rows of write_set.
        message_fields(CatalogueSatellite{}, fields);
        std::string head;
        for (int i = 0; i < field_count; ++i) head += std::string(i > 0 ? "," : "") + fields[i].keyword;
        return head + "\r\n";
    }
    case SetFormat::OmmXml:
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<ndm xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
               "xsi:noNamespaceSchemaLocation=\"https://sanaregistry.org/r/ndmxml_unqualified/ndmxml-2.0.0-master-2.0.xsd\">\n";
    case SetFormat::OmmJson: return "[";
    case SetFormat::Tle:
    case SetFormat::OmmKvn: break;
    }
    return {};
}

// Appends one set to out, which may already hold others. Only the TLE form can refuse a set; it
// then returns false with the reason in why and nothing appended. The message forms write the full
// values and return true.
bool write_set(const SetWriting& writing, const CatalogueSatellite& satellite, std::int64_t index, std::string& out,
               std::string& why)
{
    if (writing.format == SetFormat::Tle) {
        std::string line1, line2;
        if (!write_tle_lines(satellite.elements, line1, line2, why)) return false;
        out += std::string(satellite.name) + "\n" + line1 + "\n" + line2 + "\n";
        return true;
    }
    Field f[field_count];
    message_fields(satellite, f);
    switch (writing.format) {
    case SetFormat::OmmCsv:
        for (int i = 0; i < field_count; ++i) out += (i > 0 ? "," : "") + csv_field(f[i].text);
        out += "\r\n";
        break;
    case SetFormat::OmmXml: write_xml_set(writing, f, out); break;
    case SetFormat::OmmJson:
        // The separator goes before each set but the first, so the last needs no special case. An
        // index that did not start at 0 would put a comma right after the opening bracket.
        out += index > 0 ? ",\n{" : "{";
        for (int i = 0; i < field_count; ++i)
            out += std::string(i > 0 ? "," : "") + json_string(f[i].keyword) + ":" +
                   (f[i].quoted ? json_string(f[i].text) : f[i].text);
        out += "}";
        break;
    case SetFormat::OmmKvn: write_kvn_set(writing, f, index, out); break;
    // Handled by the return above; the case keeps the switch covering each format.
    case SetFormat::Tle: break;
    }
    return true;
}

// Closes what set_file_head opened, so it is needed even when no set was written: the JSON form is
// then "[]", a valid empty list.
std::string set_file_tail(const SetWriting& writing)
{
    switch (writing.format) {
    case SetFormat::OmmXml: return "</ndm>\n";
    case SetFormat::OmmJson: return "]\n";
    case SetFormat::Tle:
    case SetFormat::OmmCsv:
    case SetFormat::OmmKvn: break;
    }
    return {};
}
