// SPDX-License-Identifier: MIT
#include "model/load_progress.h"

#include <chrono>

namespace {

constexpr double quiet_seconds = 1.0;  // a load this short says nothing, and lines come this far apart

double steady_seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void note_progress(ProgressLine& line, std::int64_t bytes_read, std::int64_t bytes_total, std::int64_t sets_read)
{
    const double now = line.seconds_now ? line.seconds_now() : steady_seconds();
    if (line.started < 0.0) line.started = now;
    if (now - line.started < quiet_seconds) return;
    if (line.last_said >= 0.0 && now - line.last_said < quiet_seconds) return;
    line.last_said = now;
    const int percent = bytes_total > 0 ? static_cast<int>(100 * bytes_read / bytes_total) : 0;
    std::fprintf(line.out, "%s: reading %s: %d %%, %lld sets so far\n", line.program.c_str(), line.file.c_str(),
                 percent > 100 ? 100 : percent, static_cast<long long>(sets_read));
    std::fflush(line.out);
}

void finish_progress(ProgressLine& line, std::int64_t sets_read)
{
    if (line.last_said < 0.0) return;
    std::fprintf(line.out, "%s: read %s: %lld sets\n", line.program.c_str(), line.file.c_str(),
                 static_cast<long long>(sets_read));
}
