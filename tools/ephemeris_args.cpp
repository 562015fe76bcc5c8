// Parsing the command line of varnolt-ephemeris. Every argument is treated as untrusted text:
// numbers are read digit by digit with range checks, and any argument quoted back in an error
// is cut short and stripped of unprintable bytes, so that the error stays one readable line.
#include "tools/ephemeris_args.h"

#include <cstdio>

#include "model/calendar.h"

namespace {

constexpr std::int64_t seconds_per_day = 86400;
constexpr std::size_t longest_quoted = 60;  // characters of an argument shown in an error

// 'text' as it may appear inside an error line
std::string quoted(std::string_view text)
{
    std::string out = "'";
    for (std::size_t i = 0; i < text.size() && i < longest_quoted; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
    }
    if (text.size() > longest_quoted) out += "...";
    return out + "'";
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// exactly `width` decimal digits at text[at]
bool fixed_digits(std::string_view text, std::size_t at, std::size_t width, int& value)
{
    if (at + width > text.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (!is_digit(text[i])) return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// An optionally signed decimal integer, the whole text, of at most `limit` in size.
bool whole_number(std::string_view text, std::int64_t limit, std::int64_t& value)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (!is_digit(text[i])) return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit) return false;  // checked per digit, so the product never overflows
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

bool leap_year(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap_year(year) ? 29 : days[month - 1];
}

struct Option {
    const char* name;
    std::string_view value;
    bool given = false;
};

}  // namespace

const char* parse_utc_time(std::string_view text, std::int64_t& seconds)
{
    static const char* const form = "expected a UTC time like 2026-12-20T12:00:00Z";
    //                 0123456789012345678 9
    // the layout:     YYYY-MM-DDTHH:MM:SS Z
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (text.size() != 20 || !fixed_digits(text, 0, 4, year) || text[4] != '-' ||
        !fixed_digits(text, 5, 2, month) || text[7] != '-' || !fixed_digits(text, 8, 2, day) ||
        (text[10] != 'T' && text[10] != 't') || !fixed_digits(text, 11, 2, hour) ||
        text[13] != ':' || !fixed_digits(text, 14, 2, minute) || text[16] != ':' ||
        !fixed_digits(text, 17, 2, second) || (text[19] != 'Z' && text[19] != 'z'))
        return form;
    if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month))
        return "no such date";
    // no leap seconds: the clock counts 86400 seconds to every day
    if (hour > 23 || minute > 59 || second > 59) return "no such time of day";

    seconds = days_from_civil(year, month, day) * seconds_per_day + hour * 3600 + minute * 60 +
              second;
    return nullptr;
}

std::string format_utc_time(std::int64_t seconds)
{
    const CalendarRecord c = utc_calendar(seconds);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", c.tm_year + 1900,
                  c.tm_mon + 1, c.tm_mday, c.tm_hour, c.tm_min, c.tm_sec);
    return text;
}

EphemerisRequest parse_ephemeris_args(int argc, const char* const* argv)
{
    EphemerisRequest request;
    auto fail = [&request](std::string why) {
        request.action = EphemerisAction::Error;
        request.error = std::move(why);
        return request;
    };

    Option at{"--at", {}}, from{"--from", {}}, step{"--step", {}}, count{"--count", {}};
    Option* const options[] = {&at, &from, &step, &count};
    bool have_path = false;
    bool options_ended = false;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (!options_ended && arg == "--") {
            options_ended = true;
            continue;
        }
        if (!options_ended && (arg == "--help" || arg == "-h")) {
            request = EphemerisRequest{};
            request.action = EphemerisAction::Help;
            return request;
        }
        if (options_ended || arg.size() < 2 || arg[0] != '-') {
            if (have_path)
                return fail("more than one orbit file given: " + quoted(request.path) + " and " +
                            quoted(arg));
            request.path = std::string(arg);
            have_path = true;
            continue;
        }

        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        Option* option = nullptr;
        for (Option* candidate : options)
            if (name == candidate->name) option = candidate;
        if (!option) return fail("unknown option " + quoted(name));
        if (option->given) return fail(std::string(option->name) + " given more than once");
        option->given = true;
        if (equals != std::string_view::npos) {
            option->value = arg.substr(equals + 1);
        } else {
            if (i + 1 >= argc || !argv[i + 1]) return fail(std::string(option->name) + " needs a value");
            option->value = argv[++i];
        }
    }

    if (!have_path) return fail("no orbit file given");
    if (request.path.empty()) return fail("the orbit file name is empty");
    if (at.given && (from.given || step.given || count.given))
        return fail("--at cannot be combined with --from, --step or --count");
    if (!at.given && !from.given && !step.given && !count.given)
        return fail("no time given: use --at TIME, or --from TIME --step SECONDS --count N");
    if (!at.given && !(from.given && step.given && count.given))
        return fail("a series needs all of --from, --step and --count");

    const Option& first = at.given ? at : from;
    if (const char* why = parse_utc_time(first.value, request.start))
        return fail(std::string(first.name) + " " + quoted(first.value) + ": " + why);

    if (at.given) {
        request.step = 0;
        request.count = 1;
    } else {
        // Larger steps leave the years 0000 to 9999 at once; the limit keeps step * count
        // inside 64 bits.
        const std::int64_t longest_step = latest_ephemeris_seconds - earliest_ephemeris_seconds;
        if (!whole_number(step.value, longest_step, request.step))
            return fail("--step " + quoted(step.value) + ": expected a whole number of seconds");
        if (request.step == 0) return fail("--step must not be 0");
        if (!whole_number(count.value, max_ephemeris_count, request.count) || request.count < 1)
            return fail("--count " + quoted(count.value) + ": expected a number from 1 to " +
                        std::to_string(max_ephemeris_count));
        const std::int64_t last = request.start + request.step * (request.count - 1);
        if (last < earliest_ephemeris_seconds || last > latest_ephemeris_seconds)
            return fail("the series would end at a time outside the years 0000 to 9999");
    }

    request.action = EphemerisAction::Run;
    return request;
}
