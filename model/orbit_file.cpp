// SPDX-License-Identifier: MIT
// The orbit file reader: one sequential pass over the bytes, a fixed set of kept token texts,
// and no allocation besides the file handle.
#include "model/orbit_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "model/number_text.h"
#include "model/input_file.h"
#include "model/scene.h"

namespace {

enum class LineKind { None, Header, Elements1, Elements2, Physical, Name };

constexpr int used_tokens = 8;        // tokens 0 - 7 carry fields; later ones are ignored
constexpr int longest_kept_text = 19; // the most characters any field keeps of its token

// How many leading characters of token `token` a line of kind `kind` keeps (0: not a field).
int kept_characters(LineKind kind, int token)
{
    switch (kind) {
    case LineKind::Header:
        return token == 1 ? 19 : token == 2 ? 10 : 0;
    case LineKind::Elements1:
        return token == 3 ? 18 : 0;  // the epoch, read whole from the epoch field
    case LineKind::Elements2:
        return token >= 2 && token <= 7 ? 19 : 0;
    case LineKind::Physical:
        return token >= 2 && token <= 6 ? 19 : 0;
    default:
        return 0;
    }
}

LineKind kind_of(char first)
{
    switch (first) {
    case '0': return LineKind::Header;
    case '1': return LineKind::Elements1;
    case '2': return LineKind::Elements2;
    case '3': return LineKind::Physical;
    default: return LineKind::Name;
    }
}

// the number truncated toward zero, held inside the 32-bit range
std::int32_t truncate_to_int32(double value)
{
    if (std::isnan(value)) return 0;
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), lowest, highest));
}

struct LineTokens {
    char text[used_tokens][longest_kept_text + 1];
    int length[used_tokens];
    // An element line as written, spaces included, for the motion model that reads by column.
    char line[element_line_length];
    int line_length;

    void clear()
    {
        std::memset(text, 0, sizeof text);
        std::memset(length, 0, sizeof length);
        std::memset(line, 0, sizeof line);
        line_length = 0;
    }
    void keep_in_line(char c)
    {
        if (line_length < element_line_length - 1) line[line_length++] = c;
    }
    double number(int token) const { return read_decimal(text[token]); }
};

bool is_element_line(LineKind kind)
{
    return kind == LineKind::Elements1 || kind == LineKind::Elements2;
}

// Stores the fields of a finished data line into the scene state or the current body.
void apply_line(LineKind kind, const LineTokens& tokens, Body& body)
{
    switch (kind) {
    case LineKind::Header:
        view_distance = tokens.number(1);
        scene_scale = view_distance * 6.25e-6;
        time_step = truncate_to_int32(tokens.number(2));
        break;
    case LineKind::Elements1:
        body.epoch = tokens.number(3);
        std::memcpy(body.element_lines[0], tokens.line, element_line_length);
        break;
    case LineKind::Elements2:
        std::memcpy(body.element_lines[1], tokens.line, element_line_length);
        body.iota = tokens.number(2);
        body.ohm = tokens.number(3);
        body.e = tokens.number(4) * 1e-7;  // written as digits after an implied decimal point
        body.omega = tokens.number(5);
        body.M = tokens.number(6);
        body.n = tokens.number(7);
        break;
    case LineKind::Physical:
        body.mass = tokens.number(2);
        body.radius = tokens.number(3);
        body.colour.x = tokens.number(4);
        body.colour.y = tokens.number(5);
        body.colour.z = tokens.number(6);
        break;
    default:
        break;
    }
}

}  // namespace

std::int32_t load_orbit_file(const char* path, int* open_error)
{
    std::memset(body_table[0].name, 0, name_length);
    if (open_error) *open_error = 0;

    int problem = 0;
    std::FILE* file = open_input_file(path, problem);
    if (!file) {
        if (open_error) *open_error = problem;
        return 0;
    }

    std::int32_t counted = 0;
    int current = 0;
    int token = 0;
    LineKind kind = LineKind::None;
    int name_characters = 0;
    int byte_before = EOF;  // nothing read yet: a space at the very start still counts
    LineTokens tokens;
    tokens.clear();

    std::int64_t bytes_read = 0;
    errno = 0;
    for (int b = std::getc(file); b != EOF; byte_before = b, b = std::getc(file)) {
        if (++bytes_read > scene_file_byte_limit) {
            problem = input_file_too_large;
            break;
        }
        Body& body = body_table[current];
        if (b >= 33 && b <= 126) {
            const char c = static_cast<char>(b);
            if (token == 0) {
                if (kind == LineKind::None) {
                    kind = kind_of(c);
                    if (kind == LineKind::Name) {
                        std::memset(body.name, 0, name_length);
                        name_characters = 0;
                    }
                }
                if (kind == LineKind::Name && name_characters < name_length)
                    body.name[name_characters++] = c;
            } else if (kind == LineKind::Physical && token == 1) {
                // The motion kind takes effect as it is read: the last 0, 1 or 2 decides.
                if (c == '0') body.motion = Keplerian;
                if (c == '1') body.motion = Integrated;
                if (c == '2') body.motion = Sgp4;
            } else if (token < used_tokens && tokens.length[token] < kept_characters(kind, token)) {
                tokens.text[token][tokens.length[token]++] = c;
            }
            if (is_element_line(kind)) tokens.keep_in_line(c);
        } else if (b == ' ') {
            // A run of spaces counts once; tokens past the last field all count as one.
            if (byte_before != ' ' && token < used_tokens) ++token;
            if (is_element_line(kind)) tokens.keep_in_line(' ');
        } else if (b == '\n' || b == '\r') {
            // A carriage return ends a line as a line feed does, for files with old Mac line
            // ends; before a line feed it ends a line the feed then finds empty, which changes
            // nothing, so Windows line ends read as before.
            if (kind != LineKind::None && kind != LineKind::Name) apply_line(kind, tokens, body);
            if (kind == LineKind::Physical) {
                if (counted >= max_bodies) break;  // a 32nd body: stored in record 31, not counted
                ++counted;
                ++current;
                std::memset(body_table[current].name, 0, name_length);
            }
            token = 0;
            kind = LineKind::None;
            tokens.clear();
        }
    }

    // getc gives EOF for a failed read too; only the error flag tells the two apart.
    if (problem == 0 && std::ferror(file)) problem = errno != 0 ? errno : EIO;
    std::fclose(file);
    if (open_error) *open_error = problem;
    return problem == 0 ? counted : 0;
}
