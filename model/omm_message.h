// SPDX-License-Identifier: MIT
// The Orbit Mean-Elements Message as keywords and values: the part that every encoding shares.
// Each encoding's reader (omm_file.h) finds the keywords of one message and their texts; this
// file turns them into the element set a TLE gives, by the same conversions whatever the
// encoding, and keeps the sets that read and the reasons of those that do not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/catalogue.h"

// The keywords that make an element set, and the two that say what kind of set it is.
enum class OmmKeyword : std::int32_t {
    ObjectName,
    ObjectId,
    Epoch,             // ISO 8601 UTC, to the microsecond
    MeanMotion,        // revolutions per day
    Eccentricity,
    Inclination,       // degrees, as are the three angles after it
    RaOfAscNode,
    ArgOfPericenter,
    MeanAnomaly,
    EphemerisType,
    ClassificationType,
    NoradCatId,
    ElementSetNo,
    RevAtEpoch,
    Bstar,             // 1 / Earth radii
    MeanMotionDot,     // revolutions per day^2: the number a TLE's first derivative field holds
    MeanMotionDdot,    // revolutions per day^3: the number a TLE's second derivative field holds
    MeanElementTheory, // SGP4 where given; another theory's elements SGP4 would misplace
    RefFrame,          // TEME where given
    Count
};
constexpr int omm_keyword_count = static_cast<int>(OmmKeyword::Count);

// the keyword a name is (as the message writes it, in capitals), or Count for one not read here
OmmKeyword omm_keyword(std::string_view name);
// the keyword's name, "MEAN_MOTION"
const char* omm_keyword_name(OmmKeyword keyword);

// Texts longer than this are no value of any keyword here; a reader keeps no more of one.
constexpr std::size_t omm_value_limit = 1024;

// One message as a reader gathers it: where it starts and the text of each keyword it gives.
struct OmmMessage {
    std::string place;                     // where it starts in the file: "line 12"
    std::string values[omm_keyword_count]; // the texts, white space around them removed
    bool given[omm_keyword_count] = {};
    // what is wrong with the message's own text (a keyword given twice, a line of no keyword),
    // empty when nothing is; the message then gives no set
    std::string fault;

    // empties it for the next message, keeping its buffers
    void clear();
    // the value of a keyword by its name; names not read here are passed over. A value given
    // empty counts as not given, as a CSV row writes a missing one.
    void give(std::string_view name, std::string_view value);
    // notes the first fault of the message's text
    void note_fault(std::string text);
};

// The element set a message makes, into out; false with why ("missing EPOCH, BSTAR",
// "malformed MEAN_MOTION \"15,5\"", "MEAN_ELEMENT_THEORY is SGP4-XP, whose elements SGP4 would
// misplace") when it makes none.
bool omm_satellite(const OmmMessage& message, CatalogueSatellite& out, std::string& why);

// The ISO 8601 UTC time a message's EPOCH writes, "2024-01-01T12:00:00.123456" (also with a day
// of the year, "2024-001T12:00:00", with or without a Z; decimals past the sixth are rounded),
// as microseconds since 1970-01-01 00:00 UTC. false for any other text.
bool read_omm_epoch(std::string_view text, std::int64_t& microseconds);

// What a file's messages gave: the sets that read in file order, and the problems, the first
// tle_problems_named of them named ("line 12: ISS (ZARYA): missing EPOCH; skipped"), all counted.
struct OmmSets {
    std::vector<CatalogueSatellite> satellites;
    std::vector<std::string> skipped;
    std::int64_t problems = 0;

    // the set of a whole message, or its problem
    void take(const OmmMessage& message);
    // a problem of the file's text outside any one set: a line of nothing, a syntax error
    void note(std::string text);
};
