// SPDX-License-Identifier: MIT
// The SGP4 verification set (tests/fixtures/sgp4/): its element sets with the run of minutes
// each was published for, and the positions and velocities published for those runs.
#pragma once

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "model/tle_lines.h"
#include "model/types.h"
#include "tests/support/temp_dir.h"

namespace sgp4_verification {

inline const std::string fixtures = std::string(VARNOLT_SOURCE_DIR) + "/tests/fixtures/sgp4/";

struct VerificationSet {
    std::string line1, line2;
    int catalogue = 0;
    double start = 0.0, stop = 0.0, step = 0.0;  // minutes
};

struct ExpectedRow {
    double minutes;
    Vector3 r, v;
};

struct ExpectedRun {
    int catalogue = 0;
    std::vector<ExpectedRow> rows;
};

// Column 69 rewritten to the line's own checksum.
inline std::string with_mended_checksum(std::string line)
{
    line[68] = static_cast<char>('0' + tle_checksum(line));
    return line;
}

inline std::vector<VerificationSet> read_sets()
{
    std::istringstream in(read_text_file(fixtures + "SGP4-VER.TLE"));
    std::vector<VerificationSet> sets;
    std::string line, pending;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("1 ", 0) == 0) pending = line;
        if (line.rfind("2 ", 0) != 0) continue;
        VerificationSet s;
        s.line1 = pending;
        s.line2 = line.substr(0, 69);
        s.catalogue = std::stoi(line.substr(2, 5));
        // Three sets carry wrong checksums on purpose, to reach the model's failures.
        if (s.catalogue >= 33333 && s.catalogue <= 33335) {
            s.line1 = with_mended_checksum(s.line1);
            s.line2 = with_mended_checksum(s.line2);
        }
        std::istringstream run(line.substr(69));
        run >> s.start >> s.stop >> s.step;
        sets.push_back(s);
    }
    return sets;
}

inline std::vector<ExpectedRun> read_expected()
{
    std::istringstream in(read_text_file(fixtures + "tcppver.out"));
    std::vector<ExpectedRun> runs;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        if (line.find("xx") != std::string::npos) {
            runs.emplace_back();
            fields >> runs.back().catalogue;
            continue;
        }
        ExpectedRow row;
        // only the first seven columns: the time, the position and the velocity
        if (runs.empty() || !(fields >> row.minutes >> row.r.x >> row.r.y >> row.r.z >> row.v.x >>
                              row.v.y >> row.v.z))
            continue;
        runs.back().rows.push_back(row);
    }
    return runs;
}

// The times of a published run: the epoch, then start to stop by step, stop always included.
inline std::vector<double> schedule(const VerificationSet& s)
{
    std::vector<double> times{0.0};
    double t = s.start;
    if (std::fabs(t) > 1e-8) t -= s.step;
    while (t < s.stop) {
        t += s.step;
        if (t > s.stop) t = s.stop;
        times.push_back(t);
    }
    return times;
}

}  // namespace sgp4_verification
