// SPDX-License-Identifier: MIT
// The ephemeris tool's usage text, as --help prints it.
#pragma once

namespace ephemeris {

extern const char* const usage_text;

}  // namespace ephemeris
