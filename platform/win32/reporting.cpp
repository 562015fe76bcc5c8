// SPDX-License-Identifier: MIT
// The Windows forms of the platform's reporting additions (platform/reporting.h).
#include "platform/reporting.h"

#include "platform/platform.h"

std::string window_failure_reason()
{
    const DWORD error = GetLastError();
    if (error == 0) return "";
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                        0, text, sizeof text, nullptr);
    std::string why(text, length);
    // the system's text ends its sentence and its line
    while (!why.empty() && (why.back() == '\n' || why.back() == '\r' || why.back() == ' ' || why.back() == '.'))
        why.pop_back();
    if (why.empty()) why = "error " + std::to_string(error);
    return "cannot make the window: " + why;
}

bool standard_stream_attached(int stream)
{
    const HANDLE handle = GetStdHandle(stream == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}
