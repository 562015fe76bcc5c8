// SPDX-License-Identifier: MIT
// The cache's files (inside net/; callers use net/fetch.h).
//
// Each URL has a copy and a note beside it of what the server said of the copy. Their names come
// from the URL, but only its letters, digits, dots and dashes, and a hash of the whole: no URL
// can name a file outside the cache folder or one of another URL. A user name and password in
// the URL are left out of both names and note.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

struct CacheNote {
    std::string url;            // as url_for_display gives it
    std::int64_t fetched = 0;   // when the copy was fetched or last confirmed, seconds since 1970
    std::string last_modified;  // the server's headers, for asking whether the copy is current
    std::string etag;
};

struct CacheEntry {
    std::filesystem::path copy;  // the body
    std::filesystem::path note;  // the CacheNote
};

CacheEntry cache_entry(const std::filesystem::path& folder, const std::string& url);

// the note of the entry, when the entry has both its files and the note is of this URL
bool read_cache_note(const CacheEntry& entry, const std::string& url, CacheNote& note);

// Writes the note beside the copy, through a file of its own that replaces the old one whole;
// false with why on failure.
bool write_cache_note(const CacheEntry& entry, const CacheNote& note, std::string& why);

// a new file beside the entry's copy for a body to arrive in, and its path; null with why when
// it cannot be made. Such files left by a process that ended mid-transfer are removed here.
std::FILE* open_partial_file(const CacheEntry& entry, std::filesystem::path& path, std::string& why);

// replaces the copy with the file at from, whole; false with why on failure
bool replace_copy(const std::filesystem::path& from, const CacheEntry& entry, std::string& why);

// a file of the cache opened in binary, for writing (made anew) or reading; null with errno
std::FILE* open_cache_file(const std::filesystem::path& path, bool write);

// paths as the rest of the program holds them, UTF-8 on every system
std::filesystem::path path_from_utf8(const std::string& text);
std::string utf8_from_path(const std::filesystem::path& path);

std::int64_t seconds_now();
