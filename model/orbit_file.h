// SPDX-License-Identifier: MIT
// The orbit file reader.
//
// An orbit file is plain text, read byte by byte. Tokens are runs of printable bytes
// (33 - 126) separated by spaces; a line feed or a carriage return ends a line; every other
// byte (tab, control bytes, bytes above 126) is ignored. The first character of a line's first
// token gives its kind:
//   "0"  header:         0 view-distance-km time-step-s
//   "1"  element line 1: 1 catalogue designator epoch(YYDDD.dddddddd) ...
//   "2"  element line 2: 2 catalogue inclination node eccentricity(digits) perigee anomaly mean-motion
//   "3"  physical line:  3 motion(0 Keplerian, 1 Integrated, 2 Sgp4) mass-kg radius-km red green blue
//   else name line:      the body's name (its first token, at most 32 characters)
// A physical line ends a body; the next lines describe the next record of body_table. Element
// lines are also kept as written (Body::element_lines), for bodies that SGP4 reads by column.
#pragma once

#include <cstdint>

// Reads the orbit file at path into body_table from record 0 on, and its header into
// view_distance, scene_scale and time_step. Returns the number of bodies read, 0 - 31; the
// caller stores it as body_count. Fields that the file does not carry keep their values.
// When open_error is given it receives 0, or the problem that stopped the reading, as
// open_input_file and input_file_problem number them: the file could not be opened or is not a
// regular file (only record 0's name has then been cleared), a read failed, or the file passed
// scene_file_byte_limit (the records reached so far have then been written). The result is
// 0 whenever there was a problem; callers that must keep the scene restore it.
std::int32_t load_orbit_file(const char* path, int* open_error = nullptr);
