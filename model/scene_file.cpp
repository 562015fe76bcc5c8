#include "model/scene_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "model/orbit_file.h"
#include "model/tle_file.h"
#include "model/tle_lines.h"

namespace {

#ifdef _WIN32
// Binary mode: text mode would end the file at a Ctrl-Z byte and drop carriage returns. Windows
// has no FIFOs to wait on and no controlling terminal, and its descriptors are not inherited.
constexpr int open_flags = O_RDONLY | O_BINARY;
#else
// Non-blocking, so that opening a FIFO with no writer returns at once instead of waiting for
// one; the check below then refuses it. Regular files ignore the flag.
constexpr int open_flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
#endif

}  // namespace

std::FILE* open_scene_file(const char* path, int& error)
{
    error = 0;
    const int fd = ::open(path, open_flags);
    if (fd < 0) {
        error = errno;
#ifdef _WIN32
        // Windows refuses to open a folder as a file, and says only that access is denied.
        struct stat status {};
        if (error == EACCES && ::stat(path, &status) == 0 && S_ISDIR(status.st_mode)) error = EISDIR;
#endif
        return nullptr;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        error = errno;
    } else if (S_ISDIR(status.st_mode)) {
        error = EISDIR;
    } else if (!S_ISREG(status.st_mode)) {
        error = scene_file_not_regular;
    }
    if (error != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        error = errno;
        ::close(fd);
    }
    return file;
}

const char* scene_file_problem(int error)
{
    switch (error) {
    case scene_file_not_regular:
        return "not a regular file (a device, a pipe or a socket)";
    case scene_file_too_large:
        return "larger than 16 MB, more than any scene holds; reading stopped there";
    default:
        return std::strerror(error);
    }
}

void keep_scene_file_targets(SceneFileTargets& out)
{
    std::copy(std::begin(body_table), std::end(body_table), out.bodies);
    out.view_distance = view_distance;
    out.scene_scale = scene_scale;
    out.time_step = time_step;
}

void restore_scene_file_targets(const SceneFileTargets& kept)
{
    std::copy(std::begin(kept.bodies), std::end(kept.bodies), body_table);
    view_distance = kept.view_distance;
    scene_scale = kept.scene_scale;
    time_step = kept.time_step;
}

namespace {

// The whole file as text, up to the limit; false with problem set when it cannot be read.
bool read_whole_file(const char* path, std::string& text, int& problem)
{
    std::FILE* file = open_scene_file(path, problem);
    if (!file) return false;
    char chunk[65536];
    errno = 0;
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (static_cast<std::int64_t>(text.size() + got) > scene_file_byte_limit) {
            problem = scene_file_too_large;
            break;
        }
        text.append(chunk, got);
    }
    if (problem == 0 && std::ferror(file)) problem = errno != 0 ? errno : EIO;
    std::fclose(file);
    return problem == 0;
}

std::string name_of(const Body& body)
{
    return std::string(body.name, strnlen(body.name, name_length));
}

}  // namespace

SceneFileReport load_scene_file(const char* path)
{
    SceneFileReport report;
    std::string text;
    if (!read_whole_file(path, text, report.problem)) return report;

    if (looks_like_tle_file(text)) {
        report.tle = true;
        const TleFileResult tle = read_tle_file(text);
        report.count = tle.count;
        for (const std::string& skipped : tle.skipped) report.notes.push_back(skipped + "; skipped");
        if (tle.satellites > tle_satellites_shown)
            report.notes.push_back("showing " + std::to_string(tle_satellites_shown) + " of " +
                                   std::to_string(tle.satellites) + " satellites; the viewer holds " +
                                   std::to_string(tle_satellites_shown) + " besides the Earth");
        return report;
    }

    // The described reader reads the file itself, byte by byte, as it always has.
    report.count = load_orbit_file(path, &report.problem);
    for (int i = 0; i < report.count; ++i) {
        const Body& body = body_table[i];
        if (body.motion != Sgp4) continue;
        TleRecord record;
        TleProblem why;
        if (!read_tle_lines(body.element_lines[0], body.element_lines[1], record, why))
            report.notes.push_back((name_of(body).empty() ? "body " + std::to_string(i) : name_of(body)) + ": " +
                                   why.text + "; it is not moved by SGP4");
    }
    return report;
}
