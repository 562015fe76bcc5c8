// SPDX-License-Identifier: MIT
// Opening the files the program reads (scenes, and the Earth's pictures) and naming what
// stopped the reading.
//
// An input file must be a regular file: a folder, a device or a pipe is refused before a byte
// is read (a FIFO would block the open, /dev/zero would never end). A scene's readers stop at
// scene_file_byte_limit, and refuse a file that is not text (a program, an image) once read.
// The problems are numbered as errno numbers are, so callers hand on one int and name it with
// input_file_problem.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int input_file_not_regular = -1;  // a device, a pipe or a socket
constexpr int input_file_too_large = -2;    // reading stopped at the limit
constexpr int input_file_not_text = -3;     // NUL bytes, or control bytes no text has
// a whole public catalogue in its most verbose form (some 30,000 sets as XML, 45 MB) fits
// several times over; read in a stream, its size costs no memory
constexpr std::int64_t scene_file_byte_limit = 256 * 1024 * 1024;

// the file at path opened for reading, or null with error set to errno (EISDIR for a folder)
// or input_file_not_regular; error is 0 on success
std::FILE* open_input_file(const char* path, int& error);

// the reason for a problem number: the system's words for errno values, ours for the others
const char* input_file_problem(int error);
