// SPDX-License-Identifier: MIT
// The CSV form: a header row of keywords, then one row per element set, as RFC 4180 writes
// them: fields split by commas, a field in double quotes may hold commas, line ends and doubled
// quotes, and rows end with CR LF or LF. Read byte by byte as the blocks come, so that a row
// cut between two blocks reads as any other.
#include <string>
#include <vector>

#include "model/omm_file.h"

namespace {

constexpr std::size_t block_size = 65536;
// Fields beyond this many are not kept: no header of element sets comes near it.
constexpr std::size_t field_limit = 256;

struct CsvRows {
    OmmSets& sets;
    std::vector<std::string> header;  // each column's keyword; empty until the first row ends
    bool have_header = false;

    std::vector<std::string> fields;  // the row so far; only its first fields_used are in use
    std::size_t fields_used = 0;
    std::size_t fields_seen = 0;      // all of the row's fields, those not kept too
    std::string field;                // the field being read
    bool in_quotes = false;
    bool quote_closed = false;        // the field's closing quote came, or a doubled one begins
    bool quoted = false;              // the field began with a quote
    std::string fault;                // what is wrong with the row's text, the first thing
    std::int64_t line = 1;            // of the byte being read
    std::int64_t row_line = 1;        // where the row began
    bool row_has_bytes = false;
    OmmMessage message;

    explicit CsvRows(OmmSets& s) : sets(s) {}

    void note_fault(const char* text)
    {
        if (fault.empty()) fault = text;
    }

    void end_field()
    {
        if (fields_used < field_limit) {
            if (fields.size() <= fields_used) fields.emplace_back();
            fields[fields_used++].swap(field);
        }
        ++fields_seen;
        field.clear();
        quoted = false;
        quote_closed = false;
    }

    void end_row()
    {
        end_field();
        const bool blank = fields_seen == 1 && fields[0].empty() && !row_has_quote();
        if (!blank) take_row();
        fields_used = 0;
        fields_seen = 0;
        fault.clear();
        row_has_bytes = false;
        saw_quote = false;
    }

    bool saw_quote = false;
    bool row_has_quote() const { return saw_quote; }

    void take_row()
    {
        if (!have_header) {
            have_header = true;
            header.assign(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(fields_used));
            return;
        }
        message.clear();
        message.place = "line " + std::to_string(row_line);
        if (!fault.empty()) message.note_fault(fault);
        if (fields_seen != header.size())
            message.note_fault(std::to_string(fields_seen) + " fields where the header row has " +
                               std::to_string(header.size()));
        for (std::size_t i = 0; i < fields_used && i < header.size(); ++i) message.give(header[i], fields[i]);
        sets.take(message);
    }

    void append(char c)
    {
        if (field.size() < omm_value_limit) {
            field += c;
        } else {
            note_fault("a field longer than 1024 bytes");
        }
    }

    void feed(char c)
    {
        if (!row_has_bytes) {
            row_has_bytes = true;
            row_line = line;
        }
        if (c == '\n') ++line;
        if (in_quotes) {
            if (c == '"') {
                in_quotes = false;
                quote_closed = true;
            } else {
                append(c);
            }
            return;
        }
        if (c == '"' && quote_closed) {
            // a doubled quote inside the quotes is one quote of the text
            append('"');
            in_quotes = true;
            quote_closed = false;
            return;
        }
        if (c == ',') {
            end_field();
        } else if (c == '\n') {
            // a carriage return before the line feed belongs to the line end
            if (!quoted && !field.empty() && field.back() == '\r') field.pop_back();
            end_row();
        } else if (c == '\r' && quote_closed) {
            // the line end after a closing quote
        } else if (quote_closed) {
            note_fault("text after a closing quote");
            append(c);
        } else if (c == '"' && field.empty() && !quoted) {
            in_quotes = true;
            quoted = true;
            saw_quote = true;
        } else {
            append(c);
        }
    }

    void finish()
    {
        if (in_quotes) {
            note_fault("a quoted field that is never closed");
            in_quotes = false;
        }
        if (row_has_bytes) {
            if (!quoted && !field.empty() && field.back() == '\r') field.pop_back();
            end_row();
        }
    }
};

}  // namespace

void read_omm_csv(const ByteReader& bytes, OmmSets& sets)
{
    CsvRows rows(sets);
    std::vector<char> block(block_size);
    std::size_t got = 0;
    while ((got = bytes(block.data(), block.size())) > 0)
        for (std::size_t i = 0; i < got; ++i) rows.feed(block[i]);
    rows.finish();
}
