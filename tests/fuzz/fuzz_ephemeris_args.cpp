// SPDX-License-Identifier: MIT
// Fuzzes the ephemeris tool's command line: the input is split at zero bytes into arguments.
// Every parse must end in a request the tool can run as it is, or in one printable error line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/printable_text.h"
#include "tools/ephemeris_args.h"
#include "tests/fuzz/require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> words{"varnolt-ephemeris"};
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);

    const EphemerisRequest request = parse_ephemeris_args(static_cast<int>(words.size()), argv.data());
    switch (request.action) {
    case EphemerisAction::Run: {
        require(!request.path.empty(), "a run names its file");
        if (request.has_observer) {
            const ObserverPlace& o = request.observer;
            require(o.latitude_deg >= -90 && o.latitude_deg <= 90 && o.longitude_deg >= -180 &&
                        o.longitude_deg <= 180 && o.height_m >= min_observer_height_m &&
                        o.height_m <= max_observer_height_m,
                    "the observer's place is on the Earth");
        }
        if (request.passes) {
            require(request.has_observer, "a pass table has its observer");
            require(request.pass_span > 0 && request.start >= earliest_ephemeris_time &&
                        request.start + request.pass_span <= latest_ephemeris_time,
                    "a pass table runs forward between writable times");
            require(request.min_elevation_deg >= 0 && request.min_elevation_deg < 90,
                    "the least elevation is above the horizon and below the zenith");
            break;
        }
        require(request.count >= 1 && request.count <= max_ephemeris_count, "the count is in range");
        require(request.count == 1 || request.step != 0, "a series moves");
        const std::int64_t steps = request.step * (request.count - 1);
        if (request.since_epoch) {
            require(std::fabs(request.since_epoch_minutes) <= max_since_epoch_minutes,
                    "the offset from the epoch is finite and in range");
            const double last = request.since_epoch_minutes + static_cast<double>(steps) / 60e6;
            require(std::fabs(last) <= max_since_epoch_minutes + 1e-6, "the series ends in range");
            break;
        }
        for (const std::int64_t t : {request.start, request.start + steps}) {
            require(t >= earliest_ephemeris_time && t <= latest_ephemeris_time, "every time is writable");
            std::int64_t again = 0;
            require(parse_utc_time(format_utc_time(t), again) == nullptr && again == t,
                    "times round-trip through their text");
            for (const int digits : {fraction_digits_needed(t), 6})
                require(parse_utc_time(format_utc_time(t, digits), again) == nullptr && again == t,
                        "times round-trip through the column's text of one precision");
        }
        break;
    }
    case EphemerisAction::Error:
        require(!request.error.empty(), "an error says why");
        require(printable_text(request.error) == request.error, "the error line is printable, one line");
        break;
    case EphemerisAction::Help:
    case EphemerisAction::Version:
        break;
    }
    return 0;
}
