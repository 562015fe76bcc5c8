#include "model/scene_file.h"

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

// Counts what looks_like_text weighs, as the bytes stream past.
struct TextCensus {
    std::int64_t bytes = 0;
    std::int64_t nul = 0;
    std::int64_t control = 0;  // control bytes other than the white space of text, NUL too

    void count(std::string_view part)
    {
        bytes += static_cast<std::int64_t>(part.size());
        for (const char c : part) {
            const unsigned char b = static_cast<unsigned char>(c);
            nul += b == 0;
            control += (b < 0x20 && (b < '\t' || b > '\r')) || b == 0x7F;
        }
    }
    bool text() const
    {
        return nul <= std::max<std::int64_t>(1, bytes / 4096) && control <= std::max<std::int64_t>(1, bytes / 64);
    }
};

// Streams the lines of the file at path to reader until it finds a physical line, with the
// limits and checks of open_input_file; the problem that stopped it, or 0. The bytes after a
// physical line are read too, and only looked at: either reader would make bodies of a
// program's bytes, with box glyphs for names, so a file that is not text is refused whole.
int stream_tle_lines(const char* path, TleFileReader& reader, const LoadProgress& progress)
{
    int problem = 0;
    std::FILE* file = open_input_file(path, problem);
    if (!file) return problem;
    std::error_code unknown;
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path, unknown));  // for the progress only
    std::vector<char> block(block_size);
    LineSplitter splitter;
    const auto each_line = [&reader](std::string_view line) {
        reader.add_line(line);
        return !reader.physical_line_seen();
    };
    TextCensus census;
    bool going = true;
    errno = 0;
    std::size_t got = 0;
    while ((got = std::fread(block.data(), 1, block.size(), file)) > 0) {
        const std::string_view bytes(block.data(), got);
        const bool first = census.bytes == 0;
        census.count(bytes);
        if (census.bytes > scene_file_byte_limit) {
            problem = input_file_too_large;
            break;
        }
        // The orbit file reader passes over the mark by itself, as it does any byte above 126.
        if (going) going = splitter.feed(first ? without_byte_order_mark(bytes) : bytes, each_line);
        if (progress) progress(census.bytes, size, reader.sets_read());
    }
    if (problem == 0 && std::ferror(file)) problem = errno != 0 ? errno : EIO;
    std::fclose(file);
    if (problem == 0 && !census.text()) problem = input_file_not_text;
    if (problem == 0 && going) splitter.finish(each_line);
    return problem;
}

std::string name_of(const Body& body)
{
    return std::string(body.name, strnlen(body.name, name_length));
}

}  // namespace

bool looks_like_text(std::string_view bytes)
{
    TextCensus census;
    census.count(bytes);
    return census.text();
}

std::string_view without_byte_order_mark(std::string_view bytes)
{
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    if (bytes.substr(0, mark.size()) == mark) bytes.remove_prefix(mark.size());
    return bytes;
}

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
