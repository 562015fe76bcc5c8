// SPDX-License-Identifier: MIT
// Reading element sets published as the Orbit Mean-Elements Message, in each encoding the
// sources publish it: CSV with a header row, the NDM/XML schema's XML, JSON arrays of objects,
// and KVN (KEY = value lines). The XML and JSON are parsed by libraries; these readers find one
// message's keywords at a time and hand them to omm_message.h, which makes the set.
//
// Every reader streams: what it holds is the sets it keeps and the one message it is on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/byte_reader.h"
#include "model/omm_message.h"

enum class OmmEncoding : std::int32_t { None = 0, Csv, Xml, Json, Kvn };

// The encoding that a text's first bytes (the first block read of a file, a byte-order mark
// allowed) show, or None when they show no message, as for an orbit file or a TLE file. The
// content decides, never a file's name:
//   Csv   the first line is a header row naming both EPOCH and MEAN_MOTION among its fields;
//   Xml   the first element (after the declaration and any comments) is ndm or omm;
//   Json  the first character that is not white space opens an array whose first value is an
//         object (or an empty array), or opens an object whose first key follows;
//   Kvn   the first line that is neither blank nor a COMMENT is CCSDS_OMM_VERS = ...
// None of these begins an orbit file or a TLE file that either reader reads.
OmmEncoding omm_encoding_of(std::string_view first_bytes);

// "CSV", "XML", "JSON", "KVN"
const char* omm_encoding_name(OmmEncoding encoding);

// Reads every message of the bytes, in the encoding given, into sets: the sets that read, and
// for the others, and for what of the text is no message, a reason with its place. A syntax
// error ends the reading there, with the sets read before it kept.
void read_omm(OmmEncoding encoding, const ByteReader& bytes, OmmSets& sets);

// One reader per encoding, as read_omm calls them.
void read_omm_csv(const ByteReader& bytes, OmmSets& sets);
void read_omm_xml(const ByteReader& bytes, OmmSets& sets);
void read_omm_json(const ByteReader& bytes, OmmSets& sets);
void read_omm_kvn(const ByteReader& bytes, OmmSets& sets);

// a text held whole, in the encoding it shows (no sets and no problem for a text of none)
OmmSets read_omm_text(std::string_view text);
