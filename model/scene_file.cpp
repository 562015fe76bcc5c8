#include "model/scene_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "model/catalogue.h"
#include "model/orbit_file.h"
#include "model/text_lines.h"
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

constexpr std::size_t block_size = 65536;  // bytes read at a time

// Streams the lines of the file at path to reader until it finds a physical line, with the
// limits and checks of open_scene_file; the problem that stopped it, or 0.
int stream_tle_lines(const char* path, TleFileReader& reader, const LoadProgress& progress)
{
    int problem = 0;
    std::FILE* file = open_scene_file(path, problem);
    if (!file) return problem;
    std::error_code unknown;
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path, unknown));  // for the progress only
    std::vector<char> block(block_size);
    LineSplitter splitter;
    const auto each_line = [&reader](std::string_view line) {
        reader.add_line(line);
        return !reader.physical_line_seen();
    };
    std::int64_t bytes_read = 0;
    bool going = true;
    errno = 0;
    std::size_t got = 0;
    while (going && (got = std::fread(block.data(), 1, block.size(), file)) > 0) {
        bytes_read += static_cast<std::int64_t>(got);
        if (bytes_read > scene_file_byte_limit) {
            problem = scene_file_too_large;
            break;
        }
        going = splitter.feed(std::string_view(block.data(), got), each_line);
        if (progress) progress(bytes_read, size, reader.sets_read());
    }
    if (problem == 0 && std::ferror(file)) problem = errno != 0 ? errno : EIO;
    std::fclose(file);
    if (problem == 0 && going) splitter.finish(each_line);
    return problem;
}

std::string name_of(const Body& body)
{
    return std::string(body.name, strnlen(body.name, name_length));
}

}  // namespace

SceneFileReport load_scene_file(const char* path, const LoadProgress& progress)
{
    SceneFileReport report;
    {
        TleFileReader tle;
        report.problem = stream_tle_lines(path, tle, progress);
        if (report.problem != 0) return report;
        if (tle.is_tle_file()) {
            report.tle = true;
            const TleFileResult result = tle.finish();
            report.count = result.count;
            report.satellites = result.satellites;
            for (const std::string& skipped : result.skipped) report.notes.push_back(skipped + "; skipped");
            report.notes_left_out = result.problems - static_cast<std::int64_t>(result.skipped.size());
            return report;
        }
    }

    // The described reader reads the file itself, byte by byte, as it always has.
    report.count = load_orbit_file(path, &report.problem);
    if (report.count > 0) replace_catalogue({});
    for (int i = 0; i < report.count; ++i) {
        const Body& body = body_table[i];
        if (body.motion != Sgp4) continue;
        TleProblem why;
        TleRecord record;
        if (!read_tle_lines(body.element_lines[0], body.element_lines[1], record, why))
            report.notes.push_back((name_of(body).empty() ? "body " + std::to_string(i) : name_of(body)) + ": " +
                                   why.text + "; it is not moved by SGP4");
    }
    return report;
}
