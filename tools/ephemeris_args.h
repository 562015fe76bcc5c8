// SPDX-License-Identifier: MIT
// The command line of varnolt-ephemeris, parsed apart from main() so that it can be exercised
// on its own: no input or output, no exit, nothing but the arguments is read.
//
// Times are counted in whole microseconds: the finest a time of the output shows, and about
// what a double holds of a time of day in seconds since 1970 anyway. A count of microseconds
// over the years 0000 to 9999 fits in 64 bits many times over.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/frequency_text.h"
#include "model/observer_text.h"
#include "model/set_writer.h"
#include "model/utc_text.h"

enum class EphemerisAction {
    Run,      // print the rows the request asks for
    Help,     // print the usage text
    Version,  // print the version
    Error,    // bad usage: error holds one line that says why
};

constexpr std::int64_t max_ephemeris_count = 1000000;   // rows per body, at most

// the earliest and latest seconds that the four-digit years of these texts can hold
constexpr std::int64_t earliest_ephemeris_seconds = -62167219200;  // 0000-01-01T00:00:00Z
constexpr std::int64_t latest_ephemeris_seconds = 253402300799;    // 9999-12-31T23:59:59Z
// the same ends in microseconds, the latest with every fraction of its second
constexpr std::int64_t earliest_ephemeris_time = earliest_ephemeris_seconds * microseconds_per_second;
constexpr std::int64_t latest_ephemeris_time =
    latest_ephemeris_seconds * microseconds_per_second + (microseconds_per_second - 1);

// The longest --days of a pass table: a year, far beyond what an element set foretells.
constexpr double max_pass_days = 366.0;

// How far from its epoch --since-epoch may take a body, either way: 10000 years of 365.25
// days, as far as the years 0000 to 9999 reach, and beyond any meaning of the elements.
constexpr double max_since_epoch_minutes = 10000.0 * 365.25 * 1440.0;

struct EphemerisRequest {
    EphemerisAction action = EphemerisAction::Error;
    std::string path;              // the orbit file, or an http:// or https:// URL of one
    bool refresh = false;          // --refresh: ask the server about the URL's copy however young
    // With since_epoch, every body is taken at its own epoch plus since_epoch_minutes, and the
    // series steps on from there; otherwise every body is taken at the UTC time start.
    bool since_epoch = false;
    double since_epoch_minutes = 0.0;  // minutes after each body's epoch (may be negative)
    std::int64_t start = 0;        // the first UTC time, microseconds since 1970-01-01 00:00 UTC
    std::int64_t step = 0;         // microseconds from one time to the next (0 for a single time)
    std::int64_t count = 1;        // number of times, 1 to max_ephemeris_count
    // With has_observer, every row also gives the look from the observer; with passes, the
    // tool prints the table of passes over the observer from start for pass_span instead.
    bool has_observer = false;
    ObserverPlace observer;
    bool passes = false;
    std::int64_t pass_span = 0;        // microseconds, above 0
    double min_elevation_deg = 0.0;    // 0 - under 90
    // With write, the tool prints the file's element sets in write_format instead of positions.
    bool write = false;
    SetFormat write_format = SetFormat::Tle;
    // With has_frequency (and an observer), every row also gives the Doppler shift of what the
    // observer hears on that frequency.
    bool has_frequency = false;
    double frequency_mhz = 0.0;        // above 0, at most max_frequency_mhz
    std::string error;             // for Error: one line of printable text, no program name
};

// Reads argv[1] to argv[argc - 1]: FILE (or a URL, with --refresh or without) and one of --at TIME, --from TIME --step SECONDS
// --count N, --since-epoch MINUTES, or --since-epoch MINUTES --step SECONDS --count N, each
// with --observer LAT,LON[,HEIGHT_M] [--frequency MHZ] or without; or --passes --observer
// LAT,LON[,HEIGHT_M] --from TIME --days D [--min-elevation DEG]; or --write FORMAT alone.
// --help or -h anywhere before "--" asks for the usage text. Options take their value as the next argument
// or after "=" (--at=TIME); "--" ends the options. Every UTC time of a series lies within the
// years 0000 to 9999, and every offset of a series from the epoch within
// max_since_epoch_minutes.
EphemerisRequest parse_ephemeris_args(int argc, const char* const* argv);
