// The command line of varnolt-ephemeris, parsed apart from main() so that it can be exercised
// on its own: no input or output, no exit, nothing but the arguments is read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class EphemerisAction {
    Run,    // print the rows the request asks for
    Help,   // print the usage text
    Error,  // bad usage: error holds one line that says why
};

constexpr std::int64_t max_ephemeris_count = 1000000;  // rows per body, at most

struct EphemerisRequest {
    EphemerisAction action = EphemerisAction::Error;
    std::string path;          // the orbit file
    std::int64_t start = 0;    // the first time, seconds since 1970-01-01 00:00 UTC
    std::int64_t step = 0;     // seconds from one time to the next (0 with count 1 for --at)
    std::int64_t count = 1;    // number of times, 1 to max_ephemeris_count
    std::string error;         // for Error: one line of printable text, no program name
};

// Reads argv[1] to argv[argc - 1]: FILE and either --at TIME, or --from TIME --step SECONDS
// --count N; --help or -h anywhere before "--" asks for the usage text. Options take their value
// as the next argument or after "=" (--at=TIME); "--" ends the options. Every time of a series
// lies within the years 0000 to 9999.
EphemerisRequest parse_ephemeris_args(int argc, const char* const* argv);

// Reads a UTC time written YYYY-MM-DDTHH:MM:SSZ (T and Z in either case) into seconds since
// 1970-01-01 00:00 UTC. Returns nullptr on success, otherwise why the text is not a time.
const char* parse_utc_time(std::string_view text, std::int64_t& seconds);

// seconds since 1970-01-01 00:00 UTC written as YYYY-MM-DDTHH:MM:SSZ
std::string format_utc_time(std::int64_t seconds);

// the earliest and latest seconds that the four-digit years of these texts can hold
constexpr std::int64_t earliest_ephemeris_seconds = -62167219200;  // 0000-01-01T00:00:00Z
constexpr std::int64_t latest_ephemeris_seconds = 253402300799;    // 9999-12-31T23:59:59Z
