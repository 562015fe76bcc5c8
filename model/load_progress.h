// SPDX-License-Identifier: MIT
// A progress line on standard error for a load that takes longer than a second: a large TLE
// file of a hundred thousand sets. Quick loads say nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct ProgressLine {
    std::string program;             // "varnolt"
    std::string file;                // the file's name, printable
    std::FILE* out = stderr;
    double (*seconds_now)() = nullptr;  // a steady clock in seconds; null: the system's
    double started = -1.0;           // when the first note came
    double last_said = -1.0;         // when a line was last written; -1 while none was
};

// Notes how far the load has come (as LoadProgress reports it); writes a line when the load has
// taken a second so far and a second has passed since the last line.
void note_progress(ProgressLine& line, std::int64_t bytes_read, std::int64_t bytes_total, std::int64_t sets_read);
// once the load is over: a last line with the sets read, when any line was written
void finish_progress(ProgressLine& line, std::int64_t sets_read);
