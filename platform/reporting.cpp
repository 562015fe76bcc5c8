// SPDX-License-Identifier: MIT
// The Linux forms of the platform's reporting additions (platform/reporting.h).
#include "platform/reporting.h"

#include "platform/internal.h"

namespace {

std::string window_failure;

}  // namespace

void note_window_failure(const std::string& why)
{
    window_failure = why;
}

std::string window_failure_reason()
{
    return window_failure;
}

bool standard_stream_attached(int)
{
    // A program started from the desktop's menu still has its streams: the desktop keeps
    // what it writes in its journal.
    return true;
}
