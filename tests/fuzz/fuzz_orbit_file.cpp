// SPDX-License-Identifier: MIT
// Fuzzes the orbit file reader. Every input must give a count of 0 - 31, change no record
// beyond the one after the last counted body, and change no field the reader never writes.
// Then the choice of reader before it: a file that is not text writes nothing, and a UTF-8
// byte-order mark before the bytes changes nothing that either reader gives.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "model/orbit_file.h"
#include "model/scene.h"
#include "model/scene_file.h"
#include "model/start_state.h"
#include "tests/fuzz/require.h"

namespace {

Body before[body_table_size];
Body plain[body_table_size];

// A pattern in every byte of the table, so that any write the reader makes shows.
void scribble(const std::uint8_t* data, std::size_t size)
{
    auto* bytes = reinterpret_cast<unsigned char*>(body_table);
    std::uint32_t state = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) state = (state ^ data[i]) * 16777619u;
    for (std::size_t i = 0; i < sizeof body_table; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<unsigned char>(state >> 24);
    }
}

bool write_file(int file, std::string_view a, std::string_view b = {})
{
    return ftruncate(file, 0) == 0 && pwrite(file, a.data(), a.size(), 0) == static_cast<ssize_t>(a.size()) &&
           pwrite(file, b.data(), b.size(), static_cast<off_t>(a.size())) == static_cast<ssize_t>(b.size());
}

// load_scene_file on the bytes as they are, then with a byte-order mark before them.
void check_scene_file(int file, const char* path, std::string_view bytes)
{
    restore_start_state();
    std::memcpy(static_cast<void*>(before), body_table, sizeof body_table);
    if (!write_file(file, bytes)) return;
    const SceneFileReport report = load_scene_file(path);
    if (!looks_like_text(bytes)) {
        require(report.problem == input_file_not_text && report.count == 0, "what is not text is refused");
        require(std::memcmp(static_cast<const void*>(before), body_table, sizeof body_table) == 0,
                "a file that is not text writes nothing");
        return;
    }
    const std::string_view mark = "\xEF\xBB\xBF";
    if (report.problem != 0 || bytes.substr(0, mark.size()) == mark) return;
    std::memcpy(static_cast<void*>(plain), body_table, sizeof body_table);
    const double distance = view_distance, scale = scene_scale;
    const std::int32_t step = time_step;

    restore_start_state();
    if (!write_file(file, mark, bytes)) return;
    const SceneFileReport marked = load_scene_file(path);
    if (marked.problem == input_file_not_text) return;  // three bytes more can tip the share
    require(marked.problem == 0 && marked.tle == report.tle && marked.count == report.count &&
                marked.notes == report.notes,
            "a byte-order mark changes nothing a load reports");
    require(std::memcmp(static_cast<const void*>(plain), body_table, sizeof body_table) == 0 &&
                std::memcmp(&distance, &view_distance, sizeof distance) == 0 &&
                std::memcmp(&scale, &scene_scale, sizeof scale) == 0 && step == time_step,
            "a byte-order mark changes nothing a load writes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const int file = memfd_create("orbit-file", 0);
    static char path[64];
    if (path[0] == 0) std::snprintf(path, sizeof path, "/proc/self/fd/%d", file);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!write_file(file, bytes)) return 0;

    restore_start_state();
    scribble(data, size);
    std::memcpy(static_cast<void*>(before), body_table, sizeof body_table);
    speed = 77;
    sim_time = 123456789;
    body_count = 9;
    selected_body = 5;

    int open_error = -1;
    const std::int32_t count = load_orbit_file(path, &open_error);
    require(open_error == 0, "the file opens");
    require(count >= 0 && count <= max_bodies, "the count is 0 - 31");

    for (int i = 0; i < body_table_size; ++i) {
        const Body& now = body_table[i];
        const Body& was = before[i];
        if (i > count) {
            require(std::memcmp(&now, &was, sizeof(Body)) == 0, "records beyond reach are untouched");
            continue;
        }
        require(std::memcmp(&now.position, &was.position, offsetof(Body, name) - offsetof(Body, position)) == 0,
                "positions, velocities and trails are untouched");
        require(std::memcmp(&now.epoch_calendar, &was.epoch_calendar, sizeof(CalendarRecord)) == 0,
                "the epoch calendar is untouched");
        require(now.motion == was.motion || now.motion == Keplerian || now.motion == Integrated ||
                    now.motion == Sgp4,
                "only 0, 1 or 2 is written as the motion kind");
    }
    require(speed == 77 && sim_time == 123456789 && body_count == 9 && selected_body == 5,
            "the reader writes no other scene state");

    check_scene_file(file, path, bytes);
    return 0;
}
