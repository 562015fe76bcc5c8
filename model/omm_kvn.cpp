// SPDX-License-Identifier: MIT
// The KVN form: "KEYWORD = value" lines, a value optionally followed by its units in brackets
// ("MEAN_MOTION = 15.5 [rev/day]"), COMMENT lines and blank lines between them, and one message
// after another, each beginning at its CCSDS_OMM_VERS line.
#include <string>
#include <vector>

#include "model/omm_file.h"
#include "model/text_lines.h"

namespace {

constexpr std::size_t block_size = 65536;

bool is_space(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

bool is_keyword(std::string_view s)
{
    if (s.empty()) return false;
    for (const char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// a value without the units after it; a name may hold brackets of its own, so it keeps them
std::string_view without_units(std::string_view keyword, std::string_view value)
{
    if (keyword == "OBJECT_NAME" || keyword == "OBJECT_ID") return value;
    if (!value.empty() && value.back() == ']') {
        const std::size_t open = value.rfind('[');
        if (open != std::string_view::npos) value = trimmed(value.substr(0, open));
    }
    return value;
}

struct KvnLines {
    OmmSets& sets;
    OmmMessage message;
    bool in_message = false;
    std::int64_t line = 0;

    explicit KvnLines(OmmSets& s) : sets(s) {}

    void end_message()
    {
        if (in_message) sets.take(message);
        in_message = false;
    }

    void take(std::string_view text, bool cut)
    {
        ++line;
        const std::string_view content = trimmed(text);
        if (content.empty()) return;
        const std::string here = "line " + std::to_string(line);
        const std::size_t equals = content.find('=');
        const std::string_view keyword = trimmed(content.substr(0, equals));
        if (keyword == "COMMENT" || content.substr(0, 8) == "COMMENT ") return;
        if (keyword == "CCSDS_OMM_VERS" && equals != std::string_view::npos) {
            end_message();
            message.clear();
            message.place = here;
            in_message = true;
            return;
        }
        if (!in_message) {
            sets.note(here + ": " + (is_keyword(keyword) ? std::string(keyword) : std::string("a line")) +
                      " before any CCSDS_OMM_VERS line; skipped");
            return;
        }
        if (cut) {
            message.note_fault(here + " is longer than 64 KiB");
        } else if (equals == std::string_view::npos) {
            // a word alone (META_START, DATA_START) marks a part of the message and says nothing
            if (!is_keyword(content)) message.note_fault(here + " is neither KEYWORD = value nor a COMMENT");
        } else if (!is_keyword(keyword)) {
            message.note_fault(here + " has no keyword before its =");
        } else {
            message.give(keyword, without_units(keyword, trimmed(content.substr(equals + 1))));
        }
    }
};

}  // namespace

void read_omm_kvn(const ByteReader& bytes, OmmSets& sets)
{
    KvnLines lines(sets);
    LineSplitter splitter;
    const auto each_line = [&lines, &splitter](std::string_view text) {
        lines.take(text, splitter.cut);
        return true;
    };
    std::vector<char> block(block_size);
    std::size_t got = 0;
    while ((got = bytes(block.data(), block.size())) > 0) splitter.feed(std::string_view(block.data(), got), each_line);
    splitter.finish(each_line);
    lines.end_message();
}
