// SPDX-License-Identifier: MIT
// Choosing the encoding of a message by its first bytes, and the readers' common entry.
#include "model/omm_file.h"

#include <algorithm>
#include <cstring>

namespace {

// Decides which encoding a message is in from its opening bytes, then hands the byte stream to the
// reader for that encoding. Detection looks at the first significant character: '<' leads to a
// check of the root element's name, '[' or '{' to a look at what follows, and otherwise the first
// line is tried as a CSV header before KVN is tried. Detection works on views and consumes nothing
// from a reader, so reading afterwards starts again at the first byte. Both steps drop a
// byte-order mark on their own.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view skip_space(std::string_view s)
{
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view trimmed(std::string_view s)
{
    s = skip_space(s);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

bool starts_with(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

// the first element's name, past the declaration, comments and processing instructions; a
// document type declaration names it too ("<!DOCTYPE ndm")
std::string_view first_element_name(std::string_view s)
{
    for (;;) {
        s = skip_space(s);
        // The longer openings are tested before the bare "<", which is a prefix of them all. One
        // left unclosed in the bytes at hand gives an empty name, and so no encoding.
        if (starts_with(s, "<?")) {
            const std::size_t end = s.find("?>");
            if (end == std::string_view::npos) return {};
            s.remove_prefix(end + 2);
        } else if (starts_with(s, "<!--")) {
            const std::size_t end = s.find("-->");
            if (end == std::string_view::npos) return {};
            s.remove_prefix(end + 3);
        } else if (starts_with(s, "<!DOCTYPE")) {
            s = skip_space(s.substr(9));
            break;
        } else if (starts_with(s, "<")) {
            s.remove_prefix(1);
            break;
        } else {
            return {};
        }
    }
    std::size_t length = 0;
    // '[' ends the name too, for a document type written as "<!DOCTYPE ndm[".
    while (length < s.size() && !is_space(s[length]) && s[length] != '>' && s[length] != '/' && s[length] != '[')
        ++length;
    std::string_view name = s.substr(0, length);
    // A namespace prefix is dropped: "x:omm" gives "omm".
    if (const std::size_t colon = name.find(':'); colon != std::string_view::npos) name.remove_prefix(colon + 1);
    return name;
}

bool is_csv_header(std::string_view line)
{
    bool epoch = false;
    bool mean_motion = false;
    while (true) {
        const std::size_t comma = line.find(',');
        std::string_view field = trimmed(line.substr(0, comma));
        // The size test keeps a lone quote from counting as both ends, which would make size() - 2
        // wrap around.
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"') field = field.substr(1, field.size() - 2);
        epoch = epoch || field == "EPOCH";
        mean_motion = mean_motion || field == "MEAN_MOTION";
        if (comma == std::string_view::npos) break;
        line.remove_prefix(comma + 1);
    }
    return epoch && mean_motion;
}

bool is_kvn(std::string_view s)
{
    while (!s.empty()) {
        const std::size_t end = s.find('\n');
        const std::string_view line = trimmed(s.substr(0, end));
        // COMMENT must stand alone or be followed by white space, so "COMMENTARY" is no comment.
        // The size is tested before line[7] is read.
        if (!line.empty() && !(starts_with(line, "COMMENT") && (line.size() == 7 || is_space(line[7])))) {
            if (!starts_with(line, "CCSDS_OMM_VERS")) return false;
            // 14 is the length of CCSDS_OMM_VERS. "CCSDS_OMM_VERS = 2.0" leaves "= 2.0" and
            // passes, while "CCSDS_OMM_VERS2 = 1" leaves "2 = 1" and fails.
            return skip_space(line.substr(14)).substr(0, 1) == "=";
        }
        if (end == std::string_view::npos) break;
        s.remove_prefix(end + 1);
    }
    return false;
}

}  // namespace

ByteReader bytes_of_text(std::string_view text, std::size_t chunk)
{
    // The reader keeps only a view and its position, so the text must outlive it. With 10 bytes
    // and a chunk of 4, it returns 4, 4, 2 and then 0, which means the end.
    return [text, chunk, at = std::size_t{0}](char* buffer, std::size_t size) mutable {
        const std::size_t n = std::min({size, chunk, text.size() - at});
        std::memcpy(buffer, text.data() + at, n);
        at += n;
        return n;
    };
}

OmmEncoding omm_encoding_of(std::string_view first_bytes)
{
    if (starts_with(first_bytes, byte_order_mark)) first_bytes.remove_prefix(byte_order_mark.size());
    const std::string_view text = skip_space(first_bytes);
    if (text.empty()) return OmmEncoding::None;
    if (text.front() == '<') {
        const std::string_view root = first_element_name(text);
        return root == "ndm" || root == "omm" ? OmmEncoding::Xml : OmmEncoding::None;
    }
    if (text.front() == '[') {
        const std::string_view next = skip_space(text.substr(1));
        return starts_with(next, "{") || starts_with(next, "]") ? OmmEncoding::Json : OmmEncoding::None;
    }
    if (text.front() == '{') return starts_with(skip_space(text.substr(1)), "\"") ? OmmEncoding::Json : OmmEncoding::None;
    // Taken from first_bytes rather than text, so the header must be on the very first line; a
    // blank line before it rules out CSV.
    if (is_csv_header(first_bytes.substr(0, first_bytes.find('\n')))) return OmmEncoding::Csv;
    if (is_kvn(first_bytes)) return OmmEncoding::Kvn;
    return OmmEncoding::None;
}

const char* omm_encoding_name(OmmEncoding encoding)
{
    switch (encoding) {
    case OmmEncoding::Csv: return "CSV";
    case OmmEncoding::Xml: return "XML";
    case OmmEncoding::Json: return "JSON";
    case OmmEncoding::Kvn: return "KVN";
    case OmmEncoding::None: break;
    }
    return "";
}

void read_omm(OmmEncoding encoding, const ByteReader& bytes, OmmSets& sets)
{
    // The text readers see no byte-order mark; the XML and JSON libraries know it themselves.
    bool first = true;
    // Captures locals by reference, so it must not be kept beyond this call.
    const ByteReader unmarked = [&bytes, &first](char* buffer, std::size_t size) {
        std::size_t n = bytes(buffer, size);
        if (first && n > 0) {
            first = false;
            // A source may deliver the mark in pieces, such as 1 byte and then 2, so a short first
            // block is topped up before the comparison.
            while (n < byte_order_mark.size() && n < size) {
                const std::size_t more = bytes(buffer + n, size - n);
                if (more == 0) break;
                n += more;
            }
            if (std::string_view(buffer, n).substr(0, byte_order_mark.size()) == byte_order_mark) {
                n -= byte_order_mark.size();
                // The ranges overlap, hence memmove and not memcpy.
                std::memmove(buffer, buffer + byte_order_mark.size(), n);
                // nothing but the mark came: 0 would read as the end
                if (n == 0) return bytes(buffer, size);
            }
        }
        return n;
    };
    switch (encoding) {
    case OmmEncoding::Csv: read_omm_csv(unmarked, sets); break;
    case OmmEncoding::Xml: read_omm_xml(unmarked, sets); break;
    case OmmEncoding::Json: read_omm_json(unmarked, sets); break;
    case OmmEncoding::Kvn: read_omm_kvn(unmarked, sets); break;
    case OmmEncoding::None: break;
    }
}

OmmSets read_omm_text(std::string_view text)
{
    OmmSets sets;
    // Only the first 64 KiB are used to choose the encoding; the reader gets the whole text.
    read_omm(omm_encoding_of(text.substr(0, 65536)), bytes_of_text(text), sets);
    return sets;
}
