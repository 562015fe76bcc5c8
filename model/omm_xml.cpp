// SPDX-License-Identifier: MIT
// The XML form as the NDM/XML schema writes it: an ndm root holding omm elements, or a lone omm,
// each with a segment whose metadata, data/meanElements and data/tleParameters hold one element
// per keyword (<MEAN_MOTION units="rev/day">15.5</MEAN_MOTION>). Elements elsewhere (the header,
// user-defined parameters, covariances) are passed over.
#include <string>
#include <vector>

#include "model/omm_file.h"
#include "model/xml_stream.h"

namespace {

// Elements nested deeper than this are no part of an element set; their names are not kept.
constexpr std::size_t depth_limit = 64;

bool holds_keywords(std::string_view parent)
{
    return parent == "metadata" || parent == "meanElements" || parent == "tleParameters";
}

struct XmlMessages {
    OmmSets& sets;
    OmmMessage message;
    std::vector<std::string> open;  // names of the open elements, outermost first
    std::size_t depth = 0;          // elements open, those past depth_limit too
    std::size_t message_depth = 0;  // the omm element's depth, 0 outside one
    std::size_t keyword_depth = 0;  // the keyword element's depth, 0 outside one
    std::string keyword;
    std::string text;
    bool text_too_long = false;

    explicit XmlMessages(OmmSets& s) : sets(s) {}

    void start(std::string_view name, std::int64_t line)
    {
        // what the parent is, before the name joins the list and may move its neighbours
        const bool parent_known = depth > 0 && depth <= open.size();
        const bool in_keywords = parent_known && holds_keywords(open[depth - 1]);
        const bool in_ndm = parent_known && open[depth - 1] == "ndm";
        ++depth;
        if (depth <= depth_limit) open.emplace_back(name);
        if (message_depth == 0 && name == "omm") {
            message.clear();
            message.place = "line " + std::to_string(line);
            message_depth = depth;
        } else if (message_depth > 0 && keyword_depth == 0 && in_keywords) {
            keyword.assign(name);
            keyword_depth = depth;
            text.clear();
            text_too_long = false;
        } else if (message_depth == 0 && depth == 2 && in_ndm && name != "COMMENT") {
            sets.note("line " + std::to_string(line) + ": " + std::string(name) + ", which is no omm; skipped");
        }
    }

    void take_text(std::string_view part)
    {
        if (keyword_depth == 0 || depth != keyword_depth) return;
        if (text.size() + part.size() > omm_value_limit) {
            text_too_long = true;
            return;
        }
        text += part;
    }

    void end()
    {
        if (keyword_depth != 0 && depth == keyword_depth) {
            if (text_too_long) {
                message.note_fault(keyword + " longer than 1024 bytes");
            } else {
                message.give(keyword, text);
            }
            keyword_depth = 0;
        }
        if (message_depth != 0 && depth == message_depth) {
            sets.take(message);
            message_depth = 0;
        }
        if (depth <= depth_limit) open.pop_back();
        --depth;
    }
};

}  // namespace

void read_omm_xml(const ByteReader& bytes, OmmSets& sets)
{
    XmlMessages messages(sets);
    XmlEvents events;
    events.start = [&messages](std::string_view name, std::int64_t line) { messages.start(name, line); };
    events.text = [&messages](std::string_view part) { messages.take_text(part); };
    events.end = [&messages] { messages.end(); };
    const std::string problem = read_xml_stream(bytes, events);
    if (!problem.empty()) sets.note(problem + "; the rest of the file is not read");
}
