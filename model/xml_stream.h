// SPDX-License-Identifier: MIT
// XML as a stream of events, for readers that map elements to records and need no tree: an
// element starts, text comes, the element ends. One file per system implements it with the
// system's XML library (xml_stream_expat.cpp: expat on Linux; xml_stream_xmllite.cpp: XmlLite,
// part of Windows), so that a reader above it is the same on both.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/byte_reader.h"

struct XmlEvents {
    // an element's local name (without its namespace prefix) and the line its tag is on
    std::function<void(std::string_view name, std::int64_t line)> start;
    // text inside the innermost open element, in UTF-8, with its entities and CDATA resolved;
    // one element's text may come in several parts
    std::function<void(std::string_view text)> text;
    // the innermost open element ends (an empty element <a/> starts and ends)
    std::function<void()> end;
};

// Reads bytes as one XML document to its end, handing on its events in order. A document type
// declaration is refused: an element set needs none, and without one no entity can reach
// outside the file or grow without bound. Returns what stopped the reading with its place
// ("line 7: mismatched tag"), or an empty text when the document was read whole.
std::string read_xml_stream(const ByteReader& bytes, const XmlEvents& events);

// the reason a document type declaration is refused, as read_xml_stream gives it after the place
extern const char* const xml_doctype_refused;
