// SPDX-License-Identifier: MIT
// The JSON form: an array of objects, one per element set, whose keys are the keywords and whose
// values are numbers (as one source writes them) or strings (as the other does); a lone object
// is read as one set. nlohmann-json parses it, event by event (its SAX interface), from bytes
// pulled block by block, so that no tree of the file is ever built.
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/omm_file.h"

namespace {

constexpr std::size_t block_size = 65536;
// Objects and arrays nested deeper than this hold no element set; the reading stops there, so
// that the parser's stack stays small whatever the file.
constexpr std::size_t depth_limit = 64;

// The bytes as the parser takes them, one at a time, with the line each is on.
struct JsonInput {
    const ByteReader& bytes;
    std::vector<char> block;
    std::size_t at = 0;
    std::size_t size = 0;
    std::int64_t line = 1;
    bool ended = false;

    explicit JsonInput(const ByteReader& b) : bytes(b), block(block_size) { refill(); }

    void refill()
    {
        at = 0;
        size = ended ? 0 : bytes(block.data(), block.size());
        if (size == 0) ended = true;
    }
    void advance()
    {
        if (block[at] == '\n') ++line;
        if (++at == size) refill();
    }
};

// A single-pass iterator over JsonInput; all copies share the one position, as the parser's
// input adapter expects of the input iterators it takes.
class JsonByteIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    JsonByteIterator() = default;
    explicit JsonByteIterator(JsonInput* input) : input_(input) {}

    reference operator*() const { return input_->block[input_->at]; }
    JsonByteIterator& operator++()
    {
        input_->advance();
        return *this;
    }
    JsonByteIterator operator++(int)
    {
        JsonByteIterator before = *this;
        input_->advance();
        return before;
    }
    bool operator==(const JsonByteIterator& other) const { return at_end() == other.at_end(); }
    bool operator!=(const JsonByteIterator& other) const { return !(*this == other); }

private:
    bool at_end() const { return input_ == nullptr || input_->ended; }
    JsonInput* input_ = nullptr;
};

using Json = nlohmann::json;

// The parser's events as messages: the objects of the top array (or the top object) are the
// messages, their keys the keywords, their values of number or string the values.
struct JsonMessages {
    OmmSets& sets;
    const JsonInput& input;
    OmmMessage message;
    std::size_t depth = 0;           // arrays and objects open
    std::size_t message_depth = 0;   // the depth inside a message, 0 outside one
    std::string keyword;             // the key whose value comes next

    JsonMessages(OmmSets& s, const JsonInput& i) : sets(s), input(i) {}

    std::string here() const { return "line " + std::to_string(input.line); }

    bool top_is_array = false;

    bool value(std::string_view text)
    {
        if (message_depth == 1) {
            message.give(keyword, text);
        } else if (message_depth == 0 && depth == (top_is_array ? 1u : 0u)) {
            sets.note(here() + ": a value that is no element set; skipped");
        }
        return true;
    }

    bool open(bool object)
    {
        if (++depth > depth_limit) {
            sets.note(here() + ": objects nested deeper than " + std::to_string(depth_limit) +
                      "; the rest of the file is not read");
            return false;
        }
        if (message_depth > 0) {
            ++message_depth;
        } else if (depth == 1 && !object) {
            top_is_array = true;
        } else if (object && depth == (top_is_array ? 2u : 1u)) {
            message.clear();
            message.place = here();
            message_depth = 1;
        } else if (depth == 2) {
            sets.note(here() + ": an array where an element set's object belongs; skipped");
        }
        return true;
    }
    bool close()
    {
        --depth;
        if (message_depth > 0 && --message_depth == 0) sets.take(message);
        return true;
    }

    // the interface the parser calls
    bool null() { return true; }  // a value left out, as some sources write it
    bool boolean(bool) { return value("a truth value"); }
    bool number_integer(Json::number_integer_t n) { return value(std::to_string(n)); }
    bool number_unsigned(Json::number_unsigned_t n) { return value(std::to_string(n)); }
    // the number as it is written, so that it is converted as the other encodings convert theirs
    bool number_float(Json::number_float_t, const Json::string_t& text) { return value(text); }
    bool string(Json::string_t& text) { return value(text); }
    bool binary(Json::binary_t&) { return true; }
    bool start_object(std::size_t) { return open(true); }
    bool key(Json::string_t& text)
    {
        keyword = text;
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(false); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e)
    {
        // "[json.exception.parse_error.101] parse error at line 3, column 9: syntax error ..."
        std::string what = e.what();
        if (const std::size_t end = what.find("] "); what.rfind("[json.", 0) == 0 && end != std::string::npos)
            what.erase(0, end + 2);
        sets.note("JSON " + what + "; the rest of the file is not read");
        return false;
    }
};

}  // namespace

void read_omm_json(const ByteReader& bytes, OmmSets& sets)
{
    JsonInput input(bytes);
    JsonMessages messages(sets, input);
    Json::sax_parse(JsonByteIterator(&input), JsonByteIterator(), &messages);
}
