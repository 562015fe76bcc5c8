// SPDX-License-Identifier: MIT
#include "model/scene_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <system_error>

#include "model/catalogue.h"
#include "model/catalogue_scene.h"
#include "model/omm_file.h"
#include "model/orbit_file.h"
#include "model/set_writer.h"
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

// A scene file's bytes as the readers pull them, with the checks of a scene file on the way:
// the size limit, the census of what the bytes are, the progress. After a problem it gives no
// more bytes, so a reader sees the file end there.
struct SceneFileBytes {
    std::FILE* file;
    std::int64_t size;                   // for the progress only
    const LoadProgress& progress;
    std::function<std::int64_t()> sets_read;
    TextCensus census;
    int problem = 0;

    std::size_t read(char* buffer, std::size_t most)
    {
        if (problem != 0) return 0;
        errno = 0;
        const std::size_t got = std::fread(buffer, 1, most, file);
        if (got == 0 && std::ferror(file)) problem = errno != 0 ? errno : EIO;
        census.count(std::string_view(buffer, got));
        if (census.bytes > scene_file_byte_limit) {
            problem = input_file_too_large;
            return 0;
        }
        if (progress && got > 0) progress(census.bytes, size, sets_read ? sets_read() : 0);
        return got;
    }
    // The problem that stopped the reading, or 0. The bytes are all read by then, so a file that
    // is not text is refused whole: a reader would make bodies of a program's bytes, with box
    // glyphs for names.
    int finish()
    {
        std::vector<char> rest(block_size);
        while (problem == 0 && !std::feof(file))
            if (read(rest.data(), rest.size()) == 0) break;
        if (problem == 0 && !census.text()) problem = input_file_not_text;
        return problem;
    }
};

// Streams the lines of the file to reader, starting with the block already read, until it finds
// a physical line; the bytes after it are only looked at.
void stream_tle_lines(SceneFileBytes& bytes, std::string_view first_block, TleFileReader& reader)
{
    LineSplitter splitter;
    reader.expect_bytes(bytes.size);
    const auto each_line = [&reader](std::string_view line) {
        reader.add_line(line);
        return !reader.physical_line_seen();
    };
    // The orbit file reader passes over the mark by itself, as it does any byte above 126.
    bool going = splitter.feed(without_byte_order_mark(first_block), each_line);
    std::vector<char> block(block_size);
    std::size_t got = 0;
    while (going && (got = bytes.read(block.data(), block.size())) > 0)
        going = splitter.feed(std::string_view(block.data(), got), each_line);
    if (bytes.finish() == 0 && going) splitter.finish(each_line);
}

// Streams the messages of the file to sets, starting with the block already read.
void stream_omm(SceneFileBytes& bytes, std::string_view first_block, OmmEncoding encoding, OmmSets& sets)
{
    std::size_t replayed = 0;
    const ByteReader reader = [&](char* buffer, std::size_t most) {
        if (replayed < first_block.size()) {
            const std::size_t n = std::min(most, first_block.size() - replayed);
            std::memcpy(buffer, first_block.data() + replayed, n);
            replayed += n;
            return n;
        }
        return bytes.read(buffer, most);
    };
    read_omm(encoding, reader, sets);
    bytes.finish();
}

// The lines a body keeps of a set: its TLE where the set fits one, none where it does not.
std::vector<CatalogueBodyLines> body_lines(const std::vector<CatalogueSatellite>& satellites)
{
    std::vector<CatalogueBodyLines> lines(std::min<std::size_t>(satellites.size(), catalogue_bodies));
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::string why;
        if (!write_tle_lines(satellites[k].elements, lines[k].line1, lines[k].line2, why)) lines[k] = {};
    }
    return lines;
}

// Streams the file at path to the reader its first block calls for, into sets; the problem
// that stopped it, or 0.
int read_into(const char* path, const LoadProgress& progress, OmmEncoding& encoding, OmmSets& omm, TleFileReader& tle)
{
    int problem = 0;
    std::FILE* file = open_input_file(path, problem);
    if (!file) return problem;
    std::error_code unknown;
    SceneFileBytes bytes{file, static_cast<std::int64_t>(std::filesystem::file_size(path, unknown)), progress, {}, {}};
    std::vector<char> block(block_size);
    const std::string_view first(block.data(), bytes.read(block.data(), block.size()));
    // The first block tells a message apart by its content; anything else is read by lines
    // as a TLE file, or as an orbit file where a physical line shows that it is one.
    encoding = omm_encoding_of(first);
    if (encoding != OmmEncoding::None) {
        bytes.sets_read = [&omm] { return static_cast<std::int64_t>(omm.satellites.size()); };
        stream_omm(bytes, first, encoding, omm);
    } else {
        bytes.sets_read = [&tle] { return tle.sets_read(); };
        stream_tle_lines(bytes, first, tle);
    }
    std::fclose(file);
    return bytes.problem;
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

std::string scene_file_display_name(const std::string& path)
{
    return path == standard_input_path ? "standard input" : path;
}

namespace {

// The standard input copied whole into a new file of its own, which the readers then read as
// any file (a pipe cannot be read twice, and the orbit file reader opens its file by name).
// The file is made with a name no one else can have taken and is readable by its owner only;
// it is removed when the copy goes.
class StandardInputCopy {
public:
    StandardInputCopy()
    {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
        path_ = ((error ? std::filesystem::path(".") : folder) / "varnolt-standard-input-XXXXXX").string();
        const int fd = ::mkstemp(path_.data());
        if (fd < 0) {
            problem_ = errno;
            path_.clear();
            return;
        }
#ifdef _WIN32
        _setmode(fd, _O_BINARY);
        _setmode(_fileno(stdin), _O_BINARY);
#endif
        std::FILE* out = ::fdopen(fd, "wb");
        if (!out) {
            problem_ = errno;
            ::close(fd);
            return;
        }
        std::vector<char> block(block_size);
        std::int64_t copied = 0;
        errno = 0;
        std::size_t got = 0;
        while (problem_ == 0 && (got = std::fread(block.data(), 1, block.size(), stdin)) > 0) {
            copied += static_cast<std::int64_t>(got);
            // the rest is never read: a reader stops at the limit anyway
            if (copied > scene_file_byte_limit) problem_ = input_file_too_large;
            else if (std::fwrite(block.data(), 1, got, out) != got) problem_ = errno != 0 ? errno : EIO;
        }
        if (problem_ == 0 && std::ferror(stdin)) problem_ = errno != 0 ? errno : EIO;
        if (std::fclose(out) != 0 && problem_ == 0) problem_ = errno != 0 ? errno : EIO;
    }
    ~StandardInputCopy()
    {
        if (!path_.empty()) std::remove(path_.c_str());
    }
    StandardInputCopy(const StandardInputCopy&) = delete;
    StandardInputCopy& operator=(const StandardInputCopy&) = delete;

    int problem() const { return problem_; }
    const char* path() const { return path_.c_str(); }

private:
    std::string path_;
    int problem_ = 0;
};

}  // namespace

struct SceneFileRead::Sets {
    OmmSets omm;
    TleFileReader tle;
    // the standard input's copy, which the orbit file reader opens by name at the install
    std::unique_ptr<StandardInputCopy> input;
};

SceneFileRead::SceneFileRead() = default;
SceneFileRead::SceneFileRead(SceneFileRead&&) noexcept = default;
SceneFileRead& SceneFileRead::operator=(SceneFileRead&&) noexcept = default;
SceneFileRead::~SceneFileRead() = default;

std::int64_t SceneFileRead::sets_read() const
{
    if (!read || report.problem != 0 || !sets) return 0;
    if (encoding != OmmEncoding::None) return static_cast<std::int64_t>(sets->omm.satellites.size());
    return sets->tle.sets_read();
}

SceneFileRead read_scene_file(const char* path, const LoadProgress& progress)
{
    SceneFileRead read;
    read.path = path;
    read.sets = std::make_unique<SceneFileRead::Sets>();
    if (std::strcmp(path, standard_input_path) == 0) {
        read.sets->input = std::make_unique<StandardInputCopy>();
        read.report.problem = read.sets->input->problem();
        if (read.report.problem != 0) {
            read.read = true;
            return read;
        }
        read.path = read.sets->input->path();
    }
    TleFileReader& tle = read.sets->tle;
    read.report.problem = read_into(read.path.c_str(), progress, read.encoding, read.sets->omm, tle);
    read.read = read.report.problem != 0 || read.encoding != OmmEncoding::None || tle.is_tle_file();
    if (read.encoding == OmmEncoding::None && tle.is_tle_file()) tle.end_of_lines();
    return read;
}

SceneFileReport install_scene_file(SceneFileRead& read)
{
    SceneFileReport report = read.report;
    if (report.problem != 0) return report;
    if (read.read && read.encoding != OmmEncoding::None) {
        OmmSets& sets = read.sets->omm;
        report.tle = true;
        report.omm = read.encoding;
        report.satellites = static_cast<std::int32_t>(sets.satellites.size());
        const std::vector<CatalogueBodyLines> lines = body_lines(sets.satellites);
        report.count = make_catalogue_scene(std::move(sets.satellites), lines);
        report.notes = std::move(sets.skipped);
        report.notes_left_out = sets.problems - static_cast<std::int64_t>(report.notes.size());
        return report;
    }
    if (read.read) {
        report.tle = true;
        const TleFileResult result = read.sets->tle.finish();
        report.count = result.count;
        report.satellites = result.satellites;
        for (const std::string& skipped : result.skipped) report.notes.push_back(skipped + "; skipped");
        report.notes_left_out = result.problems - static_cast<std::int64_t>(result.skipped.size());
        return report;
    }

    // The orbit file's reader reads the file itself, byte by byte, as it always has.
    const char* path = read.path.c_str();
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

SceneFileReport load_scene_file(const char* path, const LoadProgress& progress)
{
    SceneFileRead read = read_scene_file(path, progress);
    return install_scene_file(read);
}

bool scene_file_reads(const char* path, std::string& why)
{
    OmmEncoding encoding = OmmEncoding::None;
    OmmSets sets;
    TleFileReader tle;
    if (const int problem = read_into(path, {}, encoding, sets, tle); problem != 0) {
        why = input_file_problem(problem);
        return false;
    }
    const bool message = encoding != OmmEncoding::None;
    if (!message && tle.physical_line_seen()) return true;
    // sets that failed, beside none that read, are worth a word of their own
    const bool failed_sets = message ? sets.problems > 0 : tle.is_tle_file();
    if ((message ? static_cast<std::int64_t>(sets.satellites.size()) : tle.count_sets()) > 0) return true;
    why = failed_sets ? "none of its element sets reads" : "no element sets in it";
    return false;
}
