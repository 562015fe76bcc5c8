// SPDX-License-Identifier: MIT
// Plain value types shared by every layer: vectors, quaternions and the calendar record.
// Their arithmetic lives in orbit/vector.h; here they are only data.
#pragma once

#include <cstdint>

struct Vector3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
static_assert(sizeof(Vector3) == 24);

// w is the scalar part; a Quaternion made without components is the identity.
struct Quaternion {
    double w = 1.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// A broken-down UTC time with the fields and order of the C library's tm, each a 32-bit
// integer. Month is 0 - 11, year counts from 1900, weekday 0 is Sunday, day of year 0 - 365.
struct CalendarRecord {
    std::int32_t tm_sec = 0;
    std::int32_t tm_min = 0;
    std::int32_t tm_hour = 0;
    std::int32_t tm_mday = 0;
    std::int32_t tm_mon = 0;
    std::int32_t tm_year = 0;
    std::int32_t tm_wday = 0;
    std::int32_t tm_yday = 0;
    std::int32_t tm_isdst = 0;
};
static_assert(sizeof(CalendarRecord) == 36);

// A rectangle in client pixels, as the window system reports it.
struct PixelRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};
