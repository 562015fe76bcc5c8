// SPDX-License-Identifier: MIT
// Writing element sets out again, in each form they are read from: TLE files and the Orbit
// Mean-Elements Message's CSV, XML, JSON and KVN. Pure functions of the records (and of the
// creation time that a message's header states), so that a file converted today and tomorrow
// differs only there.
//
// Each message form writes every number as the shortest text that reads back to the same double,
// so a written file reads back to the same records, and the same motion model, to the bit. A
// TLE holds less: eight decimals of a day for the epoch, five digits of B*, and a catalogue
// number of five columns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/catalogue.h"

enum class SetFormat : std::int32_t { Tle, OmmCsv, OmmXml, OmmJson, OmmKvn };

// the format a name names: "tle", "omm-csv", "omm-xml", "omm-json", "omm-kvn"; false for others
bool set_format_named(std::string_view name, SetFormat& out);
const char* set_format_name(SetFormat format);

// The two element lines of a record, 69 columns each with their checksums. false, with why
// ("catalogue number 270000123 has more digits than a TLE's five columns hold"), when a field
// does not fit its columns: a catalogue number past Z9999 (339999, the last of the Alpha-5 form,
// which numbers from 100000 take), an epoch outside 1957 - 2056, figures too large for their
// columns. Numbers from 100000 on are written in the Alpha-5 form.
bool write_tle_lines(const TleRecord& record, std::string& line1, std::string& line2, std::string& why);

struct SetWriting {
    SetFormat format = SetFormat::Tle;
    // when the file is written, microseconds since 1970 UTC: a message's CREATION_DATE
    std::int64_t creation_microseconds = 0;
};

// the text before the first set: a CSV header row, the XML declaration and the ndm root, "["
std::string set_file_head(const SetWriting& writing);
// Appends one set, the index-th of the file (from 0), to out. false, with why and nothing
// appended, when the format cannot hold it (only a TLE cannot hold some).
bool write_set(const SetWriting& writing, const CatalogueSatellite& satellite, std::int64_t index, std::string& out,
               std::string& why);
// the text after the last set (the ndm root's end, "]")
std::string set_file_tail(const SetWriting& writing);

// An epoch as messages write it: "2024-01-01T12:00:00.123456", always with six decimals.
std::string omm_epoch_text(std::int64_t microseconds);
