// SPDX-License-Identifier: MIT
// How far a download has come, in words: for the viewer's window, and for a line on standard
// error when a program without one waits for a long download.
#include <chrono>
#include <cstdio>
#include <memory>

#include "net/fetch.h"

namespace {

// "340 KB", "12.5 MB"
std::string amount(std::int64_t bytes)
{
    char text[32];
    if (bytes < 1024 * 1024) std::snprintf(text, sizeof text, "%lld KB", static_cast<long long>(bytes / 1024));
    else std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

}  // namespace

std::string fetch_progress_text(std::int64_t received, std::int64_t total)
{
    if (total <= 0) return amount(received) + " so far";
    return amount(received) + " of " + amount(total) + " (" + std::to_string(received * 100 / total) + " %)";
}

std::function<bool(std::int64_t, std::int64_t)> progress_on_stderr(const std::string& program, const std::string& url)
{
    // Quick downloads say nothing; a long one says every second how far it has come.
    struct Times {
        std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point last_said = started;
    };
    auto times = std::make_shared<Times>();
    const std::string heading = program + ": fetching " + url_for_display(url) + ": ";
    return [times, heading](std::int64_t received, std::int64_t total) {
        const auto now = std::chrono::steady_clock::now();
        if (now - times->started >= std::chrono::seconds(1) && now - times->last_said >= std::chrono::seconds(1)) {
            std::fprintf(stderr, "%s%s\n", heading.c_str(), fetch_progress_text(received, total).c_str());
            times->last_said = now;
        }
        return true;
    };
}
