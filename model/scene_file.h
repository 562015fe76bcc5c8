// SPDX-License-Identifier: MIT
// Loading a scene file: choosing its reader, and keeping the scene to put back. The files are
// opened and their problems numbered and named as model/input_file.h says.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/input_file.h"
#include "model/omm_file.h"
#include "model/scene.h"

// Everything a scene file's reader may write: the records and the header's values. A load that
// must leave the scene as it was when it fails keeps these first and puts them back.
struct SceneFileTargets {
    Body bodies[body_table_size];
    double view_distance;
    double scene_scale;
    std::int32_t time_step;
};
void keep_scene_file_targets(SceneFileTargets& out);
void restore_scene_file_targets(const SceneFileTargets& kept);

// What loading a scene file gave.
struct SceneFileReport {
    int problem = 0;        // 0, or what stopped the reading, numbered as for open_input_file
    bool tle = false;       // read as a file of element sets, a plain TLE file or a message
    OmmEncoding omm = OmmEncoding::None;  // the message's encoding, for a message
    std::int32_t count = 0; // the bodies read: body_count's new value (0 whenever problem is set)
    std::int32_t satellites = 0;  // of a TLE file: the sets that read, all in the catalogue
    // Sentences for the user, each about one set or body: TLE sets skipped, SGP4 bodies of an
    // orbit file whose lines give no model. The first few only: the others are counted.
    std::vector<std::string> notes;
    std::int64_t notes_left_out = 0;
};

// How far a load has come: the bytes read of the file's size, and the element sets read so
// far. Called after every block read; it decides itself whether to tell anyone.
using LoadProgress = std::function<void(std::int64_t bytes_read, std::int64_t bytes_total, std::int64_t sets_read)>;

// The name that stands for the standard input, as in most tools, and how the user is told of
// it: "standard input"; any other path is its own name.
constexpr const char* standard_input_path = "-";
std::string scene_file_display_name(const std::string& path);

// Reads the file at path as a plain TLE file when it has element lines but no physical line,
// and as an orbit file otherwise, into body_table, the header values and (for a TLE file) the
// catalogue. A TLE file is read as it streams in, so that what the reading holds is the sets
// it keeps and the line it is on. A UTF-8 byte-order mark before the text is no part of it. What
// it writes to the table on a problem or with no body read is for the caller to keep or put
// back; the catalogue changes only with a load that gives a body (an orbit file empties it). A
// file that is not text is refused before either reader writes anything. The path "-" reads
// the standard input (a pipe too) to its end, up to the byte limit, before either reader starts.
SceneFileReport load_scene_file(const char* path, const LoadProgress& progress = {});

// The same in two steps, so that a file can be read on a thread of its own while the program's
// thread does other work: read_scene_file reads and parses an element set file (a plain TLE file
// or a message) into what it returns, and touches nothing of the scene; install_scene_file, on
// the program's thread, makes what was read the scene, as load_scene_file would (it reads an
// orbit file itself, as its reader always has). The standard input's copy is kept with what was
// read until it goes.
struct SceneFileRead {
    SceneFileRead();
    SceneFileRead(SceneFileRead&&) noexcept;
    SceneFileRead& operator=(SceneFileRead&&) noexcept;
    ~SceneFileRead();
    std::string path;
    SceneFileReport report;  // its problem, when the file could not be read
    bool read = false;       // false for an orbit file, which install_scene_file reads itself
    OmmEncoding encoding = OmmEncoding::None;
    struct Sets;
    std::unique_ptr<Sets> sets;  // the sets read
    // the sets that read from a file of element sets; 0 for one that could not be read to its end
    std::int64_t sets_read() const;
};
SceneFileRead read_scene_file(const char* path, const LoadProgress& progress = {});
SceneFileReport install_scene_file(SceneFileRead& read);

// Whether load_scene_file would take the file at path: text within the limits that holds
// element sets that read, or the physical lines of an orbit file. It writes nothing of the
// scene, so that it may judge a downloaded file on the thread that fetched it; why the file
// does not read otherwise, in a few words.
bool scene_file_reads(const char* path, std::string& why);

// false for what no text file holds: more NUL bytes than a stray one in 4 KiB, or more than
// one byte in 64 that is a control byte other than the white space of text (tab, line feed,
// vertical tab, form feed, carriage return). Bytes from 128 on count as text, whatever their
// encoding (a Latin-1 name, UTF-8).
bool looks_like_text(std::string_view bytes);

// bytes without the UTF-8 byte-order mark some editors write before the text
std::string_view without_byte_order_mark(std::string_view bytes);
