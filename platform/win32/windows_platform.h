// SPDX-License-Identifier: MIT
// The real platform, for the Windows build: its own headers, nothing of ours but the additions
// that platform/platform.h declares for both builds.
//
// Narrow texts are UTF-8 here too: the program's manifest (platform/win32/varnolt.manifest)
// makes UTF-8 the process's code page, so the A functions read and write what the Linux build
// shows, file names and satellite names from files included.
#pragma once

// std::min and std::max, and every other use of those names, stay the standard library's.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif

#include <windows.h>
#include <commdlg.h>
#include <cderr.h>  // the chooser's error codes, which WIN32_LEAN_AND_MEAN leaves out
