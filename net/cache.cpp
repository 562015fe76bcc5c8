// SPDX-License-Identifier: MIT
// The cache folder and its files: one copy per URL, a note beside it, and the partial files that
// new bodies arrive in.
#include "net/cache.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>
#include <system_error>

#include "net/fetch.h"

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// 64-bit FNV-1a: enough to tell the URLs of one user's cache apart; not a secret
std::uint64_t url_hash(std::string_view text)
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    return hash;
}

// A partial file older than this was left by a process that ended mid-transfer: a transfer
// ends within its time limit, minutes at most.
constexpr auto abandoned_after = std::chrono::hours(1);
constexpr const char* partial_marker = ".part-";

// the longest value a note keeps: the headers it holds are dates and tags of a few dozen bytes
constexpr std::size_t note_value_limit = 1024;

// a value as the note holds it on one line: without control bytes, of a sane length
std::string note_value(std::string_view value)
{
    std::string kept;
    for (const char c : value.substr(0, note_value_limit))
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) kept += c;
    return kept;
}

std::string system_words(int error)
{
    return std::strerror(error);
}

void remove_abandoned_partial_files(const CacheEntry& entry)
{
    const std::string prefix = utf8_from_path(entry.copy.filename()) + partial_marker;
    std::error_code error;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(entry.copy.parent_path(), error), end; !error && it != end; it.increment(error)) {
        if (!utf8_from_path(it->path().filename()).starts_with(prefix)) continue;
        std::error_code ignored;
        const auto written = fs::last_write_time(it->path(), ignored);
        if (!ignored && now - written > abandoned_after) fs::remove(it->path(), ignored);
    }
}

}  // namespace

std::FILE* open_cache_file(const fs::path& path, bool write)
{
#ifdef _WIN32
    return _wfopen(path.c_str(), write ? L"wb" : L"rb");
#else
    return std::fopen(path.c_str(), write ? "wb" : "rb");
#endif
}

fs::path path_from_utf8(const std::string& text)
{
#ifdef _WIN32
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
#else
    return fs::path(text);
#endif
}

std::string utf8_from_path(const fs::path& path)
{
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
#else
    return path.string();
#endif
}

std::int64_t seconds_now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string default_cache_folder()
{
#ifdef _WIN32
    const char* local = std::getenv("LOCALAPPDATA");
    if (!local || !*local) return "";
    return std::string(local) + "\\varnolt";
#else
    // A relative XDG_CACHE_HOME is meant to be ignored: it would name a folder that moves with
    // the current directory.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/') return std::string(cache) + "/varnolt";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/varnolt";
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && user->pw_dir[0] == '/')
        return std::string(user->pw_dir) + "/.cache/varnolt";
    return "";
#endif
}

CacheEntry cache_entry(const fs::path& folder, const std::string& url)
{
    const std::string shown = url_for_display(url);
    // The readable part, for a user who looks in the folder: the URL after its scheme.
    std::string name;
    const std::size_t scheme = shown.find("://");
    for (const char c : std::string_view(shown).substr(scheme == std::string::npos ? 0 : scheme + 3)) {
        if (name.size() >= 64) break;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-';
        name += plain ? c : '_';
    }
    // A leading dot would hide the file, and a name of dots alone would be a folder's.
    if (name.empty() || name[0] == '.') name.insert(name.begin(), '_');
    char hash[24];
    std::snprintf(hash, sizeof hash, "-%016llx", static_cast<unsigned long long>(url_hash(shown)));
    name += hash;
    return {folder / path_from_utf8(name + ".copy"), folder / path_from_utf8(name + ".note")};
}

bool read_cache_note(const CacheEntry& entry, const std::string& url, CacheNote& note)
{
    std::error_code error;
    if (!fs::is_regular_file(entry.copy, error)) return false;
    std::FILE* file = open_cache_file(entry.note, false);
    if (!file) return false;
    note = CacheNote{};
    char buffer[note_value_limit + 64];
    while (std::fgets(buffer, sizeof buffer, file)) {
        std::string_view line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, space);
        const std::string value(line.substr(space + 1));
        if (key == "url") note.url = value;
        else if (key == "fetched") note.fetched = std::strtoll(value.c_str(), nullptr, 10);
        else if (key == "last-modified") note.last_modified = value;
        else if (key == "etag") note.etag = value;
    }
    std::fclose(file);
    return note.url == url_for_display(url) && note.fetched > 0;
}

bool write_cache_note(const CacheEntry& entry, const CacheNote& note, std::string& why)
{
    fs::path partial;
    std::FILE* file = open_partial_file(entry, partial, why);
    if (!file) return false;
    const std::string text = "url " + note_value(note.url) + "\nfetched " + std::to_string(note.fetched) +
                             "\nlast-modified " + note_value(note.last_modified) + "\netag " + note_value(note.etag) + "\n";
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const int write_error = errno;
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
    if (!written || !closed) {
        why = "could not write " + utf8_from_path(partial) + ": " + system_words(written ? errno : write_error);
        fs::remove(partial, error);
        return false;
    }
    fs::rename(partial, entry.note, error);
    if (error) {
        why = "could not write " + utf8_from_path(entry.note) + ": " + error.message();
        fs::remove(partial, error);
        return false;
    }
    return true;
}

std::FILE* open_partial_file(const CacheEntry& entry, fs::path& path, std::string& why)
{
    std::error_code error;
    const fs::path folder = entry.copy.parent_path();
    fs::create_directories(folder, error);
    if (error) {
        why = "could not make the cache folder " + utf8_from_path(folder) + ": " + error.message();
        return nullptr;
    }
    remove_abandoned_partial_files(entry);
    // Names no other process or thread picks: a counter of this process and random bits.
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, "%s%08x%08x-%u", partial_marker, random(), random(), counter++);
    path = entry.copy;
    path += path_from_utf8(suffix);
    std::FILE* file = open_cache_file(path, true);
    if (!file) why = "could not write in the cache folder " + utf8_from_path(folder) + ": " + system_words(errno);
    return file;
}

bool replace_copy(const fs::path& from, const CacheEntry& entry, std::string& why)
{
    std::error_code error;
    fs::rename(from, entry.copy, error);
    if (!error) return true;
    why = "could not replace " + utf8_from_path(entry.copy) + ": " + error.message();
    return false;
}
