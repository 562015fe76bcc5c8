// SPDX-License-Identifier: MIT
// Parsing the command line of varnolt-ephemeris. Every argument is treated as untrusted text:
// numbers are read digit by digit with range checks, and any argument quoted back in an error
// is cut short and made printable, so that the error stays one readable line.
#include "tools/ephemeris_args.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "model/number_text.h"
#include "model/printable_text.h"

namespace {

// Turns the arguments into one EphemerisRequest, or into a request whose error says what is wrong.
// A first pass over the arguments only sorts them: the file name, the two bare flags, and a name
// and value for each other option. Then the combination is checked before the times are read,
// since which time options are allowed depends on the form asked for: --write, --passes, a single
// time or a series. Numbers go through small readers that check the range as they go, and the end
// of a series is worked out before the request is let through. The first problem met ends the
// parse.
constexpr std::int64_t seconds_per_day = 86400;

// Unlike std::isdigit, this does not depend on the locale and is defined for negative char values
// too.
bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// A decimal number as the whole text: an optional sign, digits, and optionally a point with
// more digits after it. Splits it into its sign, its whole part and its fraction digits.
struct DecimalText {
    bool negative = false;
    std::string_view whole;     // at least one digit
    std::string_view fraction;  // the digits after the point; empty without one
};

// Both views point into text, so they last only as long as it does. "-12.50" gives negative, "12"
// and "50"; ".5", "5." and "+-5" are refused. On false, out may be partly filled.
bool split_decimal(std::string_view text, DecimalText& out)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) out.negative = text[i++] == '-';
    const std::size_t whole_start = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    out.whole = text.substr(whole_start, i - whole_start);
    if (out.whole.empty()) return false;
    if (i == text.size()) return true;
    if (text[i] != '.') return false;
    // Stepping past the point first leaves an empty fraction for "5.", which the last test
    // refuses.
    const std::size_t fraction_start = ++i;
    while (i < text.size() && is_digit(text[i])) ++i;
    out.fraction = text.substr(fraction_start);
    return i == text.size() && !out.fraction.empty();
}

// A decimal number of seconds with at most max_fraction_digits after the point, as whole
// microseconds, of at most `limit` microseconds in size.
bool microseconds_of(std::string_view text, std::int64_t limit, std::int64_t& value)
{
    // With six places, "-1.5" splits into 1 and "5"; the fraction is padded to 500000 and the
    // result is -1500000. Working in integers keeps decimal steps exact, where a double could only
    // come near 0.1. value is left alone on failure.
    DecimalText d;
    if (!split_decimal(text, d) || d.fraction.size() > max_fraction_digits) return false;
    std::int64_t seconds = 0;
    for (const char c : d.whole) {
        seconds = seconds * 10 + (c - '0');
        // checked per digit, so the product never overflows
        if (seconds > limit / microseconds_per_second) return false;
    }
    // Missing digits count as zeros, so that "5", "50" and "500" after the point all mean half a
    // second.
    std::int64_t fraction = 0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(max_fraction_digits); ++k)
        fraction = fraction * 10 + (k < d.fraction.size() ? d.fraction[k] - '0' : 0);
    const std::int64_t magnitude = seconds * microseconds_per_second + fraction;
    // The check in the loop covers whole seconds only; a fraction can still carry the last allowed
    // second past the limit.
    if (magnitude > limit) return false;
    value = d.negative ? -magnitude : magnitude;
    return true;
}

// An optionally signed decimal integer, the whole text, of at most `limit` in size.
bool whole_number(std::string_view text, std::int64_t limit, std::int64_t& value)
{
    // Any point is refused, even in "5.0"; a sign is accepted, so callers that need a positive
    // number must test for it.
    DecimalText d;
    if (!split_decimal(text, d) || !d.fraction.empty()) return false;
    std::int64_t magnitude = 0;
    for (const char c : d.whole) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) return false;  // checked per digit, so the product never overflows
    }
    value = d.negative ? -magnitude : magnitude;
    return true;
}

// A plain decimal number, any number of digits after the point, of at most `limit` in size.
bool decimal_within(std::string_view text, double limit, double& value)
{
    double parsed = 0.0;
    // Written as a negated <= so that a NaN, for which every comparison is false, would be refused
    // as well.
    if (!read_plain_decimal(text, parsed) || !(std::fabs(parsed) <= limit)) return false;
    value = parsed;
    return true;
}

// true when first + step * (count - 1) stays within [lo, hi]; first must lie there already.
// The product is only formed once it is known to fit.
bool series_stays_within(std::int64_t first, std::int64_t step, std::int64_t count, std::int64_t lo,
                         std::int64_t hi)
{
    if (count <= 1) return true;
    const std::int64_t magnitude = step < 0 ? -step : step;
    // With lo 0, hi 10 and count 4, 10 / 3 gives 3, so a step of 4 is refused without multiplying.
    // A step of 3 passes here, but from first 5 it ends at 14 and the last test refuses it.
    if (magnitude > (hi - lo) / (count - 1)) return false;
    const std::int64_t last = first + step * (count - 1);
    return last >= lo && last <= hi;
}

// given is kept apart from value because "--step=" is given with an empty value, which must not
// pass for an absent option. The value is a view into argv.
struct Option {
    const char* name;
    std::string_view value;
    bool given = false;
};

// The rest of a request for the pass table, once --passes was seen and the observer read;
// series tells whether an option of the other forms was given too.
EphemerisRequest parse_pass_request(EphemerisRequest request, const Option& observer, const Option& from,
                                    const Option& days, const Option& min_elevation, bool series)
{
    // Returns a copy marked as an error, so each check can report and leave in one statement.
    // Fields filled before the failure stay as they were.
    auto fail = [&request](std::string why) {
        request.action = EphemerisAction::Error;
        request.error = std::move(why);
        return request;
    };
    if (series) return fail("--passes cannot be combined with --at, --step, --count or --since-epoch");
    if (!observer.given || !from.given || !days.given)
        return fail("the pass table needs all of --observer, --from and --days");
    if (const char* why = parse_utc_time(from.value, request.start))
        return fail("--from " + quoted_argument(from.value) + ": " + why);
    double span_days = 0.0;
    if (!decimal_within(days.value, max_pass_days, span_days) || !(span_days > 0.0))
        return fail("--days " + quoted_argument(days.value) + ": expected a number of days above 0, at most 366");
    // Half a day becomes 43200000000 microseconds. A tiny positive number of days can round to 0
    // here, hence the test that follows.
    request.pass_span = std::llround(span_days * seconds_per_day * 1e6);
    if (request.pass_span < 1) return fail("--days " + quoted_argument(days.value) + ": shorter than a microsecond");
    // The start and the end of the span are treated as a series of two times, one span apart.
    if (!series_stays_within(request.start, request.pass_span, 2, earliest_ephemeris_time, latest_ephemeris_time))
        return fail("the pass table would end at a time outside the years 0000 to 9999");
    // decimal_within alone would allow -90 to 90, both included; the second half narrows that.
    // Without the option the request keeps its default of 0.
    if (min_elevation.given &&
        (!decimal_within(min_elevation.value, 90.0, request.min_elevation_deg) ||
         !(request.min_elevation_deg >= 0.0 && request.min_elevation_deg < 90.0)))
        return fail("--min-elevation " + quoted_argument(min_elevation.value) +
                    ": expected degrees from 0 up to, but not including, 90");
    request.passes = true;
    request.action = EphemerisAction::Run;
    return request;
}

}  // namespace

EphemerisRequest parse_ephemeris_args(int argc, const char* const* argv)
{
    EphemerisRequest request;
    auto fail = [&request](std::string why) {
        request.action = EphemerisAction::Error;
        request.error = std::move(why);
        return request;
    };

    Option at{"--at", {}}, from{"--from", {}}, step{"--step", {}}, count{"--count", {}},
        since{"--since-epoch", {}}, observer{"--observer", {}}, days{"--days", {}},
        min_elevation{"--min-elevation", {}}, frequency{"--frequency", {}}, write{"--write", {}};
    // Pointers to the variables above, so the loop can fill them by name while the later checks
    // use them directly. An option left out of this table would be reported as unknown.
    Option* const options[] = {&at,   &from,          &step,      &count, &since, &observer,
                               &days, &min_elevation, &frequency, &write};
    bool passes = false;  // the options without a value
    bool refresh = false;
    bool have_path = false;
    bool options_ended = false;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        // Only the first "--" is dropped; a second one is taken as a file name.
        if (!options_ended && arg == "--") {
            options_ended = true;
            continue;
        }
        if (!options_ended && (arg == "--help" || arg == "-h" || arg == "--version")) {
            // Starting afresh drops a file name already read, and returning here skips the checks
            // for a missing file or time.
            request = EphemerisRequest{};
            request.action = arg == "--version" ? EphemerisAction::Version : EphemerisAction::Help;
            return request;
        }
        // A lone "-" is too short to be an option and so counts as the file name, as does an empty
        // argument, which is refused after the loop.
        if (options_ended || arg.size() < 2 || arg[0] != '-') {
            if (have_path)
                return fail("more than one orbit file given: " + quoted_argument(request.path) + " and " +
                            quoted_argument(arg));
            request.path = std::string(arg);
            have_path = true;
            continue;
        }

        const std::size_t equals = arg.find('=');
        // Without "=", equals is npos and substr gives the whole argument.
        const std::string_view name = arg.substr(0, equals);
        if (name == "--passes" || name == "--refresh") {
            bool& flag = name == "--passes" ? passes : refresh;
            if (equals != std::string_view::npos) return fail(std::string(name) + " takes no value");
            if (flag) return fail(std::string(name) + " given more than once");
            flag = true;
            continue;
        }
        Option* option = nullptr;
        for (Option* candidate : options)
            if (name == candidate->name) option = candidate;
        if (!option) return fail("unknown option " + quoted_argument(name));
        if (option->given) return fail(std::string(option->name) + " given more than once");
        option->given = true;
        if (equals != std::string_view::npos) {
            // Only the first "=" splits, so a value may hold others.
            option->value = arg.substr(equals + 1);
        } else {
            if (i + 1 >= argc || !argv[i + 1]) return fail(std::string(option->name) + " needs a value");
            // The next argument is taken whatever it starts with, so "--since-epoch -30" works;
            // moving i on keeps it from being read again as an option.
            option->value = argv[++i];
        }
    }

    if (!have_path) return fail("no orbit file given");
    if (request.path.empty()) return fail("the orbit file name is empty");
    request.refresh = refresh;
    // --refresh is not among the options refused here, since the file may still be a URL.
    if (write.given) {
        if (passes || at.given || from.given || step.given || count.given || since.given || observer.given ||
            days.given || min_elevation.given || frequency.given)
            return fail("--write prints the file's sets and takes no times, --observer or --passes");
        if (!set_format_named(write.value, request.write_format))
            return fail("--write " + quoted_argument(write.value) + ": expected tle, omm-csv, omm-xml, omm-json or omm-kvn");
        request.write = true;
        request.action = EphemerisAction::Run;
        return request;
    }
    // Read before the forms part ways, because both the pass table and the rows use the observer.
    if (observer.given) {
        if (const char* why = parse_observer_place(observer.value, request.observer))
            return fail("--observer " + quoted_argument(observer.value) + ": " + why);
        request.has_observer = true;
    }
    if (frequency.given) {
        if (passes) return fail("--frequency belongs to the rows of a look, not to --passes");
        if (!observer.given) return fail("--frequency needs --observer: the shift is what the observer hears");
        if (const char* why = parse_frequency_mhz(frequency.value, request.frequency_mhz))
            return fail("--frequency " + quoted_argument(frequency.value) + ": " + why);
        request.has_frequency = true;
    }
    if (passes) return parse_pass_request(request, observer, from, days, min_elevation,
                                          at.given || step.given || count.given || since.given);
    if (days.given || min_elevation.given)
        return fail(std::string(days.given ? "--days" : "--min-elevation") + " belongs to --passes");
    if (since.given && (at.given || from.given))
        return fail("--since-epoch cannot be combined with --at or --from");
    if (at.given && (from.given || step.given || count.given))
        return fail("--at cannot be combined with --from, --step or --count");
    if (!at.given && !from.given && !step.given && !count.given && !since.given)
        return fail("no time given: use --at TIME, --from TIME --step SECONDS --count N, "
                    "or --since-epoch MINUTES");
    // Neither of the two means a single time at the offset; both mean a series starting there.
    if (since.given && step.given != count.given)
        return fail("a series from the epoch needs both --step and --count");
    // From here on, step.given implies count.given and rules out --at, so the code below tests
    // step alone.
    if (!at.given && !since.given && !(from.given && step.given && count.given))
        return fail("a series needs all of --from, --step and --count");

    if (since.given) {
        request.since_epoch = true;
        if (!decimal_within(since.value, max_since_epoch_minutes, request.since_epoch_minutes))
            return fail("--since-epoch " + quoted_argument(since.value) +
                        ": expected a number of minutes, at most 10000 years either way");
    } else {
        const Option& first = at.given ? at : from;
        if (const char* why = parse_utc_time(first.value, request.start))
            return fail(std::string(first.name) + " " + quoted_argument(first.value) + ": " + why);
    }

    request.step = 0;
    request.count = 1;
    if (step.given) {
        // Larger steps leave the years 0000 to 9999 at once.
        const std::int64_t longest_step = latest_ephemeris_time - earliest_ephemeris_time;
        if (!microseconds_of(step.value, longest_step, request.step))
            return fail("--step " + quoted_argument(step.value) +
                        ": expected a number of seconds with at most 6 decimals");
        // Caught apart from a bad number, since "0" reads well but would repeat one time. Negative
        // steps are allowed and run backwards.
        if (request.step == 0) return fail("--step must not be 0");
        if (!whole_number(count.value, max_ephemeris_count, request.count) || request.count < 1)
            return fail("--count " + quoted_argument(count.value) + ": expected a number from 1 to " +
                        std::to_string(max_ephemeris_count));
        if (request.since_epoch) {
            // About 3.16e17 microseconds, so even the width from -farthest to farthest fits in 64
            // bits.
            const auto farthest = static_cast<std::int64_t>(max_since_epoch_minutes * 60.0) *
                                  microseconds_per_second;
            // A minute is 60e6 microseconds, so 1.5 minutes become 90000000. The range check on
            // --since-epoch above keeps first within the bounds, as series_stays_within requires.
            const std::int64_t first = std::llround(request.since_epoch_minutes * 60e6);
            if (!series_stays_within(first, request.step, request.count, -farthest, farthest))
                return fail("the series would end more than 10000 years from the epoch");
        } else if (!series_stays_within(request.start, request.step, request.count,
                                        earliest_ephemeris_time, latest_ephemeris_time)) {
            return fail("the series would end at a time outside the years 0000 to 9999");
        }
    }

    // A request starts out as an Error, so it becomes Run only once every check has passed.
    request.action = EphemerisAction::Run;
    return request;
}
