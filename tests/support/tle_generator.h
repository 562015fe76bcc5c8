// SPDX-License-Identifier: MIT
// Made-up catalogues of valid element sets in the published layout, with right checksums, for
// the tests and the benchmarks: low, medium, geostationary and highly eccentric orbits in a
// fixed mix, every 20th set numbered in the Alpha-5 form (A0000 and on), each set named
// "GEN-" and its class's letter and its place in the file. The same arguments always give the
// same text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

namespace tle_generator {

// the orbit class of the set at this place in the file: 'L', 'M', 'G' or 'E'
inline char class_at(int index)
{
    const int k = index % 20;
    return k < 12 ? 'L' : k < 15 ? 'M' : k < 18 ? 'G' : 'E';
}

// the set's catalogue number: five digits from 10001, or A0000 + n for every 20th
inline std::string number_at(int index)
{
    char text[8];
    if (index % 20 == 19) {
        const int n = 100000 + index / 20;  // A0000 and on
        const char* const letters = "ABCDEFGHJKLMNPQRSTUVWXYZ";
        std::snprintf(text, sizeof text, "%c%04d", letters[n / 10000 - 10], n % 10000);
    } else {
        std::snprintf(text, sizeof text, "%05d", 10001 + index % 89999);
    }
    return text;
}

inline std::string name_at(int index)
{
    char text[32];
    std::snprintf(text, sizeof text, "GEN-%c-%05d", class_at(index), index);
    return text;
}

// column 69 of a line of 68 columns: its digits summed, each '-' counting 1, mod 10
inline std::string with_checksum(std::string line)
{
    int sum = 0;
    for (char c : line) sum += c >= '0' && c <= '9' ? c - '0' : c == '-' ? 1 : 0;
    return line + static_cast<char>('0' + sum % 10);
}

struct Set {
    std::string name, line1, line2;
};

// The set at this place in the file, at the epoch given as a two-digit year and a day of the
// year with its fraction. Angles spread with the index; no drag, so no orbit decays.
inline Set set_at(int index, int epoch_year, double epoch_day)
{
    const char kind = class_at(index);
    double inclination = 0, eccentricity = 0, mean_motion = 0;
    switch (kind) {
    case 'L':
        inclination = 20.0 + (index * 7.3 - 140.0 * static_cast<int>(index * 7.3 / 140.0));
        eccentricity = 0.0001 + 0.0001 * (index % 50);
        mean_motion = 13.0 + 0.0003 * (index % 10000);  // 500 - 1400 km up
        break;
    case 'M':
        inclination = 50.0 + index % 15;
        eccentricity = 0.001 + 0.0002 * (index % 20);
        mean_motion = 2.0 + 0.0007 * (index % 1000);  // navigation orbits, near 20000 km up
        break;
    case 'G':
        inclination = 0.01 * (index % 500);
        eccentricity = 0.0001 + 0.00001 * (index % 30);
        mean_motion = 1.0027 + 0.00001 * (index % 10);
        break;
    default:  // a Molniya orbit or a transfer orbit
        inclination = index % 2 ? 63.4 : 27.0;
        eccentricity = index % 2 ? 0.72 : 0.73;
        mean_motion = index % 2 ? 2.0056 : 2.25;
        break;
    }
    const double raan = (index * 37.77) - 360.0 * static_cast<int>(index * 37.77 / 360.0);
    const double perigee = (index * 53.9) - 360.0 * static_cast<int>(index * 53.9 / 360.0);
    const double anomaly = (index * 101.3) - 360.0 * static_cast<int>(index * 101.3 / 360.0);
    const std::string number = number_at(index);

    char line1[80], line2[80];
    std::snprintf(line1, sizeof line1, "1 %sU 26001A   %02d%012.8f  .00000000  00000-0  00000-0 0  999", number.c_str(),
                  epoch_year, epoch_day);
    std::snprintf(line2, sizeof line2, "2 %s %8.4f %8.4f %07d %8.4f %8.4f %11.8f%5d", number.c_str(), inclination,
                  raan, static_cast<int>(eccentricity * 1e7 + 0.5), perigee, anomaly, mean_motion, index % 100000);
    return {name_at(index), with_checksum(line1), with_checksum(line2)};
}

// count sets as a three-line TLE file
inline std::string file_of(int count, int epoch_year, double epoch_day)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(count) * 180);
    for (int i = 0; i < count; ++i) {
        const Set set = set_at(i, epoch_year, epoch_day);
        text += set.name + "\n" + set.line1 + "\n" + set.line2 + "\n";
    }
    return text;
}

// count sets whose epoch is today (UTC), so that every satellite has a place at the clock
inline std::string file_of_today(int count)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return file_of(count, utc.tm_year % 100, utc.tm_yday + 1.0);
}

}  // namespace tle_generator
