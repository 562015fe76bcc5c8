// SPDX-License-Identifier: MIT
// One message's keywords into an element set. Every number goes through the same text
// conversion as the TLE reader's (correctly rounded decimal to double), so that a message and a
// TLE that write the same figures give the same record to the bit.
#include "model/omm_message.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/calendar.h"
#include "model/number_text.h"
#include "model/printable_text.h"
#include "model/utc_text.h"
#include "model/tle_file.h"

namespace {

constexpr const char* keyword_names[omm_keyword_count] = {
    "OBJECT_NAME",   "OBJECT_ID",         "EPOCH",         "MEAN_MOTION",          "ECCENTRICITY",
    "INCLINATION",   "RA_OF_ASC_NODE",    "ARG_OF_PERICENTER", "MEAN_ANOMALY",     "EPHEMERIS_TYPE",
    "CLASSIFICATION_TYPE", "NORAD_CAT_ID", "ELEMENT_SET_NO", "REV_AT_EPOCH",       "BSTAR",
    "MEAN_MOTION_DOT", "MEAN_MOTION_DDOT", "MEAN_ELEMENT_THEORY", "REF_FRAME",
};

constexpr std::int64_t microseconds_per_day = 86400000000;
constexpr std::int64_t largest_count = 999999999;  // of catalogue, element set and revolution numbers
constexpr std::size_t value_shown = 24;  // characters of a malformed value quoted in a reason

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool same_letters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// digits only, with an optional '+'; false for more digits than any count here has
bool read_count(std::string_view text, std::int64_t& out)
{
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.size() > 18) return false;
    std::int64_t value = 0;
    for (const char c : text) {
        if (!is_digit(c)) return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

// n digits at text[at] as a number, advancing at
bool take_digits(std::string_view text, std::size_t& at, int n, std::int64_t& out)
{
    if (at + static_cast<std::size_t>(n) > text.size()) return false;
    std::int64_t value = 0;
    for (int k = 0; k < n; ++k) {
        const char c = text[at + static_cast<std::size_t>(k)];
        if (!is_digit(c)) return false;
        value = value * 10 + (c - '0');
    }
    at += static_cast<std::size_t>(n);
    out = value;
    return true;
}

bool take_char(std::string_view text, std::size_t& at, char c)
{
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

bool is_leap(std::int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Gathers the reasons a message gives no set, in the order of the keywords.
struct Reasons {
    std::string missing;
    std::string malformed;
    std::string refused;

    void lack(OmmKeyword k)
    {
        missing += (missing.empty() ? "missing " : ", ") + std::string(omm_keyword_name(k));
    }
    static std::string quoted(std::string_view value)
    {
        std::string shown(value.substr(0, value_shown));
        if (value.size() > value_shown) shown += "...";
        return "\"" + printable_text(shown) + "\"";
    }
    void bad(OmmKeyword k, std::string_view value)
    {
        if (!malformed.empty()) malformed += "; ";
        malformed += "malformed " + std::string(omm_keyword_name(k)) + " " + quoted(value);
    }
    void outside(OmmKeyword k, std::string_view value, const char* range)
    {
        if (!malformed.empty()) malformed += "; ";
        malformed += std::string(omm_keyword_name(k)) + " " + quoted(value) + " outside " + range;
    }
    std::string text() const
    {
        std::string all = refused;
        for (const std::string* part : {&missing, &malformed})
            if (!part->empty()) all += (all.empty() ? "" : "; ") + *part;
        return all;
    }
};

}  // namespace

OmmKeyword omm_keyword(std::string_view name)
{
    for (int k = 0; k < omm_keyword_count; ++k)
        if (name == keyword_names[k]) return static_cast<OmmKeyword>(k);
    return OmmKeyword::Count;
}

const char* omm_keyword_name(OmmKeyword keyword)
{
    const int k = static_cast<int>(keyword);
    return k >= 0 && k < omm_keyword_count ? keyword_names[k] : "";
}

void OmmMessage::clear()
{
    place.clear();
    for (int k = 0; k < omm_keyword_count; ++k) {
        values[k].clear();
        given[k] = false;
    }
    fault.clear();
}

void OmmMessage::give(std::string_view name, std::string_view value)
{
    const OmmKeyword keyword = omm_keyword(trimmed(name));
    if (keyword == OmmKeyword::Count) return;
    value = trimmed(value);
    if (value.empty()) return;
    const int k = static_cast<int>(keyword);
    if (given[k]) {
        // two values for one keyword: neither can be trusted to be the one meant
        note_fault(std::string(keyword_names[k]) + " given twice");
        return;
    }
    given[k] = true;
    values[k].assign(value.substr(0, omm_value_limit));
}

void OmmMessage::note_fault(std::string text)
{
    if (fault.empty()) fault = std::move(text);
}

bool read_omm_epoch(std::string_view text, std::int64_t& microseconds)
{
    if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) text.remove_suffix(1);
    std::string written(text);
    // a day of the year, 2024-001T12:00:00, as its date
    std::size_t at = 0;
    std::int64_t year = 0, day = 0;
    if (text.size() > 8 && text[8] == 'T' && take_digits(text, at, 4, year) && take_char(text, at, '-') &&
        take_digits(text, at, 3, day)) {
        if (day < 1 || day > (is_leap(year) ? 366 : 365)) return false;
        const CalendarRecord date = utc_calendar((days_from_civil(year, 1, 1) + day - 1) * 86400);
        char prefix[48];
        std::snprintf(prefix, sizeof prefix, "%04d-%02d-%02d", static_cast<int>(year), date.tm_mon + 1, date.tm_mday);
        written = prefix + written.substr(8);
    }
    // decimals past the sixth, rounded to the microsecond
    bool round_up = false;
    const std::size_t point = written.find('.');
    if (point != std::string::npos && written.size() > point + 7) {
        for (std::size_t i = point + 7; i < written.size(); ++i)
            if (!is_digit(written[i])) return false;
        round_up = written[point + 7] >= '5';
        written.resize(point + 7);
    }
    if (parse_utc_time(written + "Z", microseconds) != nullptr) return false;
    microseconds += round_up ? 1 : 0;
    return true;
}

bool omm_satellite(const OmmMessage& message, CatalogueSatellite& out, std::string& why)
{
    using K = OmmKeyword;
    const auto given = [&](K k) { return message.given[static_cast<int>(k)]; };
    const auto value = [&](K k) -> const std::string& { return message.values[static_cast<int>(k)]; };
    if (!message.fault.empty()) {
        why = message.fault;
        return false;
    }
    Reasons reasons;

    // Where the message says which theory and frame its elements are for, they must be the
    // model's own. The published CSV says neither, and means SGP4 in TEME.
    if (given(K::MeanElementTheory) && !same_letters(value(K::MeanElementTheory), "SGP4") &&
        !same_letters(value(K::MeanElementTheory), "SGP/SGP4"))
        reasons.refused = "MEAN_ELEMENT_THEORY is " + printable_text(value(K::MeanElementTheory)) +
                          ", not SGP4: SGP4 would misplace elements of another theory";
    if (given(K::RefFrame) && !same_letters(value(K::RefFrame), "TEME")) {
        if (!reasons.refused.empty()) reasons.refused += "; ";
        reasons.refused += "REF_FRAME is " + printable_text(value(K::RefFrame)) + ", not TEME";
    }

    CatalogueSatellite s{};
    TleRecord& r = s.elements;
    r.classification = 'U';  // as a TLE's column is read where it is blank
    // the keywords without which there is no model, and the number by which the set is known
    for (const K k : {K::Epoch, K::MeanMotion, K::Eccentricity, K::Inclination, K::RaOfAscNode, K::ArgOfPericenter,
                      K::MeanAnomaly, K::NoradCatId, K::Bstar})
        if (!given(k)) reasons.lack(k);

    struct Decimal {
        K keyword;
        double* field;
    };
    for (const Decimal d : {Decimal{K::MeanMotion, &r.mean_motion}, Decimal{K::Eccentricity, &r.eccentricity},
                            Decimal{K::Inclination, &r.inclination}, Decimal{K::RaOfAscNode, &r.raan},
                            Decimal{K::ArgOfPericenter, &r.arg_perigee}, Decimal{K::MeanAnomaly, &r.mean_anomaly},
                            Decimal{K::Bstar, &r.bstar}, Decimal{K::MeanMotionDot, &r.ndot},
                            Decimal{K::MeanMotionDdot, &r.nddot}})
        if (given(d.keyword) && !read_decimal_text(value(d.keyword), *d.field)) reasons.bad(d.keyword, value(d.keyword));

    if (given(K::Epoch)) {
        std::int64_t us = 0;
        if (read_omm_epoch(value(K::Epoch), us)) {
            r.epoch_microseconds = us;
        } else {
            reasons.bad(K::Epoch, value(K::Epoch));
        }
    }
    struct Count {
        K keyword;
        std::int32_t* field;
        std::int64_t least;
        const char* range;
    };
    for (const Count c : {Count{K::NoradCatId, &r.catalogue_number, 1, "1 - 999999999"},
                          Count{K::ElementSetNo, &r.element_set_number, 0, "0 - 999999999"},
                          Count{K::RevAtEpoch, &r.revolution_number, 0, "0 - 999999999"}}) {
        if (!given(c.keyword)) continue;
        std::int64_t count = 0;
        if (!read_count(value(c.keyword), count)) {
            reasons.bad(c.keyword, value(c.keyword));
        } else if (count < c.least || count > largest_count) {
            reasons.outside(c.keyword, value(c.keyword), c.range);
        } else {
            *c.field = static_cast<std::int32_t>(count);
        }
    }
    if (given(K::EphemerisType)) {
        const std::string& t = value(K::EphemerisType);
        if (t.size() != 1 || !is_digit(t[0])) {
            reasons.bad(K::EphemerisType, t);
        } else {
            r.ephemeris_type = static_cast<std::int8_t>(t[0] - '0');
        }
    }
    if (given(K::ClassificationType)) {
        const std::string& c = value(K::ClassificationType);
        if (c.size() != 1 || upper(c[0]) < 'A' || upper(c[0]) > 'Z') {
            reasons.bad(K::ClassificationType, c);
        } else {
            r.classification = upper(c[0]);
        }
    }

    const std::string problems = reasons.text();
    if (!problems.empty()) {
        why = problems;
        return false;
    }

    // The epoch as the TLE reader holds it: the day of the year divided out of one exact count,
    // so that an epoch a TLE can write gives the very double that the TLE's digits give.
    const std::int64_t days = r.epoch_microseconds >= 0 ? r.epoch_microseconds / microseconds_per_day
                                                        : -((-r.epoch_microseconds - 1) / microseconds_per_day) - 1;
    const CalendarRecord calendar = utc_calendar(days * 86400);
    const std::int64_t year = calendar.tm_year + 1900LL;
    const std::int64_t year_start = days_from_civil(year, 1, 1);
    const std::int64_t into_year = r.epoch_microseconds - year_start * microseconds_per_day;
    r.epoch_year = static_cast<std::int32_t>(((year % 100) + 100) % 100);
    r.epoch_day = static_cast<double>(into_year + microseconds_per_day) / static_cast<double>(microseconds_per_day);
    r.epoch_days_since_1970 = static_cast<double>(year_start) + (r.epoch_day - 1.0);

    std::snprintf(r.catalogue_text, sizeof r.catalogue_text, "%d", static_cast<int>(r.catalogue_number));
    if (given(K::ObjectId)) {
        // a designator is ASCII; anything else in it is shown as '?'
        const std::string& id = value(K::ObjectId);
        std::size_t length = std::min(id.size(), sizeof r.object_id - 1);
        while (length > 0 && id[length - 1] == ' ') --length;  // a cut may end in spaces
        for (std::size_t i = 0; i < length; ++i) r.object_id[i] = id[i] >= 32 && id[i] <= 126 ? id[i] : '?';
    }
    set_catalogue_name(s, given(K::ObjectName) ? std::string_view(value(K::ObjectName)) : std::string_view());
    if (s.name[0] == '\0') set_catalogue_name(s, r.catalogue_text);
    s.orbit_class = orbit_class_of(r);
    out = s;
    why.clear();
    return true;
}

void OmmSets::take(const OmmMessage& message)
{
    CatalogueSatellite satellite;
    std::string why;
    if (omm_satellite(message, satellite, why)) {
        satellites.push_back(satellite);
        return;
    }
    if (skipped.size() >= tle_problems_named) {
        ++problems;
        return;
    }
    CatalogueSatellite named{};
    set_catalogue_name(named, message.values[static_cast<int>(OmmKeyword::ObjectName)]);
    note(message.place + ": " + (named.name[0] != '\0' ? std::string(named.name) + ": " : std::string()) + why +
         "; skipped");
}

void OmmSets::note(std::string text)
{
    if (skipped.size() < tle_problems_named) skipped.push_back(std::move(text));
    ++problems;
}
