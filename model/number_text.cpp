// SPDX-License-Identifier: MIT
#include "model/number_text.h"

#include <charconv>
#include <limits>

namespace {

bool is_space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

double read_decimal(const char* text)
{
    const char* p = text;
    while (is_space(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');

    // Mantissa: digits, optionally a point and more digits; at least one digit in all.
    const char* mantissa = p;
    std::int64_t leading_digits = 0;  // digits before the point, leading zeros excluded
    bool nonzero_seen = false;
    std::int64_t first_nonzero_after_point = 0;
    while (is_digit(*p)) {
        if (*p != '0') nonzero_seen = true;
        if (nonzero_seen) ++leading_digits;
        ++p;
    }
    bool any_digit = p > mantissa;
    if (*p == '.') {
        ++p;
        std::int64_t place = 0;
        while (is_digit(*p)) {
            ++place;
            if (*p != '0' && !nonzero_seen) {
                nonzero_seen = true;
                first_nonzero_after_point = place;
            }
            ++p;
            any_digit = true;
        }
    }
    if (!any_digit) return 0.0;

    // An exponent counts only when at least one digit follows the e and its sign.
    std::int64_t exponent = 0;
    const char* end = p;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        bool exponent_negative = false;
        if (*q == '+' || *q == '-') exponent_negative = (*q++ == '-');
        if (is_digit(*q)) {
            while (is_digit(*q)) {
                if (exponent < 100000000) exponent = exponent * 10 + (*q - '0');
                ++q;
            }
            if (exponent_negative) exponent = -exponent;
            end = q;
        }
    }

    double value = 0.0;
    const auto [stop, error] = std::from_chars(mantissa, end, value, std::chars_format::general);
    (void)stop;
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: strtod gives HUGE_VAL or 0.
        const std::int64_t magnitude =
            leading_digits > 0 ? leading_digits + exponent : exponent - first_nonzero_after_point;
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

std::int32_t read_integer(const char* text)
{
    const char* p = text;
    while (is_space(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    std::int64_t value = 0;
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    while (is_digit(*p)) {
        if (value < limit) value = value * 10 + (*p - '0');
        ++p;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

namespace {

// A text whose form the caller has checked, correctly rounded: false beyond a double's range.
bool convert_checked(std::string_view text, double& value)
{
    // from_chars takes no '+'
    const std::string_view number = text[0] == '+' ? text.substr(1) : text;
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
    if (error != std::errc{} || end != number.data() + number.size()) return false;
    value = parsed;
    return true;
}

}  // namespace

bool read_decimal_text(std::string_view text, double& value)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::size_t digits = 0;
    for (; i < text.size() && is_digit(text[i]); ++i) ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && is_digit(text[i]); ++i) ++digits;
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        const std::size_t exponent_from = i;
        while (i < text.size() && is_digit(text[i])) ++i;
        if (i == exponent_from) return false;
    }
    // the checks above have turned away "inf", "nan" and hexadecimal
    return i == text.size() && convert_checked(text, value);
}

bool read_plain_decimal(std::string_view text, double& value)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const std::size_t digits_from = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    if (i == digits_from) return false;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fraction_from = ++i;
        while (i < text.size() && is_digit(text[i])) ++i;
        if (i == fraction_from) return false;
    }
    // from_chars would take "inf", "nan" and exponents, which the checks above have turned away
    return i == text.size() && convert_checked(text, value);
}
