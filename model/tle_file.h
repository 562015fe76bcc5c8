// SPDX-License-Identifier: MIT
// Reading a plain TLE file: the element sets as they are published, each two element lines,
// or three with a name line before them ("0 " before the name, as some sources write it, is
// dropped). Every set that reads joins the catalogue (model/catalogue.h), however many there
// are; the first 30 also become bodies that move by SGP4 (motion kind Sgp4), and record 0 is
// the Earth, as in the shipped scene.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/catalogue.h"
#include "model/catalogue_scene.h"

// Sets that fail are named up to this many; the others are only counted, so that a file of a
// million broken sets costs neither memory nor a million lines of messages.
constexpr std::size_t tle_problems_named = 10;

struct TleFileResult {
    std::int32_t count = 0;             // bodies written, the Earth included; 0 when no set read
    std::int32_t satellites = 0;        // sets that read: the catalogue's size
    std::int64_t problems = 0;          // sets that did not read, and lines of no set
    std::vector<std::string> skipped;   // "NAME: reason" for the first tle_problems_named of them
};

// Reads a TLE file line by line as it arrives, holding only the sets that read and the few
// lines a set spans. It also tells whether the text is a TLE file at all: one with element
// lines but no physical line (such a text gives no body as an orbit file, so the choice
// changes no file's meaning).
class TleFileReader {
public:
    // the next line of the file, without its line end
    void add_line(std::string_view line);
    // a physical line came: the text is an orbit file, and reading it as a TLE file can stop
    bool physical_line_seen() const { return physical_line_; }
    bool is_tle_file() const { return element_lines_ && !physical_line_; }
    std::int64_t sets_read() const { return static_cast<std::int64_t>(satellites_.size()); }
    // Reads the last lines. When the text is a TLE file and a set has read, writes body_table (the Earth and up to 30
    // satellites), the header values (the shipped scene's view distance and time step, the
    // distance larger where the orbits need it, and the scale that fits them for the camera
    // where it stands, at the view distance when it is not placed yet) and the catalogue;
    // when none has, writes nothing. The reader is spent afterwards.
    TleFileResult finish();
    // The file's size, when it is known: room for as many sets as it may hold is made when the
    // first set is read, so that a catalogue is not copied as it grows.
    void expect_bytes(std::int64_t bytes) { expected_bytes_ = bytes; }
    // places the lines still waiting for the lines after them, as at the end of the file
    // (finish does this too), so that sets_read counts every set; writes nothing of the scene
    void end_of_lines();
    // Places the lines still waiting, as finish does, and gives the sets that read, writing
    // nothing of the scene: whether a file is worth keeping, asked on any thread. The reader is
    // spent afterwards.
    std::int64_t count_sets();

private:
    void step();
    void take(std::string_view name_line, std::string_view line1, std::string_view line2);
    // whether the next problem is named; past the first few they are only counted
    bool note_named() const;
    void note(std::string text);

    struct Pending {
        std::string text;
        std::int64_t number = 0;  // 1-based line number
    };
    Pending window_[3];  // lines not yet placed in a set, oldest first
    int pending_ = 0;
    std::int64_t lines_ = 0;
    bool element_lines_ = false;
    bool physical_line_ = false;

    std::vector<CatalogueBodyLines> first_bodies_;  // the element lines of the first catalogue_bodies sets
    std::vector<CatalogueSatellite> satellites_;
    std::int64_t expected_bytes_ = 0;
    TleFileResult result_;
};

// reads the whole text as TleFileReader does, line by line
TleFileResult read_tle_file(std::string_view text);

// true when text reads as a TLE file rather than an orbit file (see TleFileReader)
bool looks_like_tle_file(std::string_view text);
