// SPDX-License-Identifier: MIT
// Splitting text into lines as it arrives, block by block: a line feed, a carriage return and
// line feed, or a carriage return alone (as old Mac files end their lines) ends a line, and a
// last line without a line end is a line too. Only the line being read is held, so a reader of
// a large file holds one line at a time, and of that line at most line_limit bytes: no line a
// reader reads comes near it, and a file of one endless line costs no more.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

struct LineSplitter {
    static constexpr std::size_t line_limit = 65536;  // bytes kept of a line

    std::string line;  // the line read so far
    bool open = false; // bytes have arrived since the last line end
    bool cut = false;  // the line ran past line_limit and lost its end (valid during each_line)
    bool after_return = false;  // the last line ended with a carriage return: a line feed next is its own

    // hands each line the bytes complete to each_line (a callable taking a std::string_view,
    // valid during the call, and returning false to stop); false when it stopped
    template <typename EachLine>
    bool feed(std::string_view bytes, EachLine&& each_line)
    {
        while (!bytes.empty()) {
            if (after_return) {
                after_return = false;
                if (bytes.front() == '\n') {
                    bytes.remove_prefix(1);
                    continue;
                }
            }
            const std::size_t end = bytes.find_first_of("\r\n");
            const std::string_view part = bytes.substr(0, end);
            const std::size_t room = line_limit - std::min(line.size(), line_limit);
            if (part.size() > room) cut = true;
            line.append(part.substr(0, room));
            open = true;
            if (end == std::string_view::npos) return true;
            after_return = bytes[end] == '\r';
            bytes.remove_prefix(end + 1);
            if (!hand_on(each_line)) return false;
        }
        return true;
    }

    // the last line, when the text did not end with a line end
    template <typename EachLine>
    bool finish(EachLine&& each_line)
    {
        return !open || hand_on(each_line);
    }

private:
    template <typename EachLine>
    bool hand_on(EachLine& each_line)
    {
        const bool go_on = each_line(std::string_view(line));
        line.clear();
        open = false;
        cut = false;
        return go_on;
    }
};

// every line of a text held whole, handed to each_line as LineSplitter does
template <typename EachLine>
void for_each_line(std::string_view text, EachLine&& each_line)
{
    LineSplitter splitter;
    if (splitter.feed(text, each_line)) splitter.finish(each_line);
}
