// SPDX-License-Identifier: MIT
// XML events from expat, fed block by block.
#include <expat.h>

#include "model/xml_stream.h"

const char* const xml_doctype_refused = "a document type declaration, which element sets need not and which is not read";

namespace {

// An int because expat takes its buffer lengths as int; a document longer than this goes through
// the loop in several rounds.
constexpr int block_size = 65536;

// What the handlers reach through expat's user data pointer. It lives on the stack of
// read_xml_stream, which is enough since handlers run only inside XML_ParseBuffer.
struct Reading {
    XML_Parser parser;
    const XmlEvents& events;
    bool doctype = false;
};

std::string_view local_name(const XML_Char* name)
{
    std::string_view s(name);
    // The parser is made without namespace processing, so a prefix is still in the name: "a:b"
    // becomes "b", and "b" stays whole.
    if (const std::size_t colon = s.find(':'); colon != std::string_view::npos) s.remove_prefix(colon + 1);
    return s;
}

void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char**)
{
    auto* r = static_cast<Reading*>(data);
    r->events.start(local_name(name), static_cast<std::int64_t>(XML_GetCurrentLineNumber(r->parser)));
}

void XMLCALL on_end(void* data, const XML_Char*)
{
    static_cast<Reading*>(data)->events.end();
}

void XMLCALL on_text(void* data, const XML_Char* text, int length)
{
    static_cast<Reading*>(data)->events.text(std::string_view(text, static_cast<std::size_t>(length)));
}

void XMLCALL on_doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    auto* r = static_cast<Reading*>(data);
    // Noted here because after the stop expat's own error code says only that parsing was aborted.
    r->doctype = true;
    XML_StopParser(r->parser, XML_FALSE);
}

}  // namespace

std::string read_xml_stream(const ByteReader& bytes, const XmlEvents& events)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) return "no memory for the XML parser";
    Reading reading{parser, events};
    XML_SetUserData(parser, &reading);
    XML_SetElementHandler(parser, on_start, on_end);
    XML_SetCharacterDataHandler(parser, on_text);
    XML_SetStartDoctypeDeclHandler(parser, on_doctype);
    std::string problem;
    for (;;) {
        void* buffer = XML_GetBuffer(parser, block_size);
        if (!buffer) {
            problem = "no memory for the XML parser";
            break;
        }
        const std::size_t got = bytes(static_cast<char*>(buffer), block_size);
        // The empty read is passed on as the final block: only then does expat report elements
        // still open, as in "<a><b>".
        if (XML_ParseBuffer(parser, static_cast<int>(got), got == 0) != XML_STATUS_OK) {
            const std::string line = "line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ": ";
            const XML_Error error = XML_GetErrorCode(parser);
            // the words of the other system's reader for the cut that a short download makes
            problem = line + (reading.doctype                                   ? xml_doctype_refused
                              : error == XML_ERROR_NO_ELEMENTS && got == 0 ? "the document ends inside an element"
                                                                           : XML_ErrorString(error));
            break;
        }
        if (got == 0) break;
    }
    // Every way out of the loop comes here, with problem already holding its own copy of the
    // words.
    XML_ParserFree(parser);
    return problem;
}
