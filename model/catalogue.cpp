// SPDX-License-Identifier: MIT
// The catalogue of a TLE file, its orbit classes and the search of Find.
#include "model/catalogue.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "model/printable_text.h"

std::vector<CatalogueSatellite> catalogue;
std::vector<CataloguePoint> catalogue_points;
std::int32_t orbit_class_counts[orbit_class_count] = {};
std::int32_t catalogue_selection = -1;
std::int32_t catalogue_selection_body = 0;

namespace {

constexpr double eccentric_from = 0.25;           // eccentricity
constexpr double low_from = 11.25;                // revolutions per day: 128 minutes
constexpr double geostationary_lowest = 0.9;      // revolutions per day
constexpr double geostationary_highest = 1.1;

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_letters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool begins_with_letters(std::string_view name, std::string_view part)
{
    return same_letters(name.substr(0, part.size()), part);
}

bool contains_letters(std::string_view name, std::string_view part)
{
    for (std::size_t at = 0; at + part.size() <= name.size(); ++at)
        if (same_letters(name.substr(at, part.size()), part)) return true;
    return false;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

const std::uint8_t orbit_class_colours[orbit_class_count][3] = {
    {90, 190, 255},   // low: sky blue
    {90, 255, 120},   // medium: green
    {255, 110, 255},  // geostationary: magenta
    {255, 160, 50},   // highly eccentric: orange
};

OrbitClass orbit_class_of(const TleRecord& elements)
{
    if (elements.eccentricity >= eccentric_from) return OrbitClass::HighlyEccentric;
    if (elements.mean_motion >= low_from) return OrbitClass::Low;
    if (elements.mean_motion >= geostationary_lowest && elements.mean_motion <= geostationary_highest)
        return OrbitClass::Geostationary;
    return OrbitClass::Medium;
}

const char* orbit_class_name(OrbitClass orbit_class)
{
    switch (orbit_class) {
    case OrbitClass::Low: return "low";
    case OrbitClass::Medium: return "medium";
    case OrbitClass::Geostationary: return "geostationary";
    case OrbitClass::HighlyEccentric: return "highly eccentric";
    }
    return "";
}

void choose_catalogue_index(std::int32_t index)
{
    catalogue_selection = index >= 0 && index < static_cast<std::int32_t>(catalogue.size()) ? index : -1;
    catalogue_selection_body = selected_body;
}

std::int32_t selected_catalogue_index()
{
    const std::int32_t chosen = catalogue_selection;
    if (chosen < 0 || chosen >= static_cast<std::int32_t>(catalogue.size())) return -1;
    return selected_body == catalogue_selection_body ? chosen : -1;
}

const CatalogueSatellite* catalogue_satellite_of_body(int index)
{
    if (index < 1 || index > catalogue_bodies || index >= body_count || static_cast<std::size_t>(index) > catalogue.size())
        return nullptr;
    const CatalogueSatellite& satellite = catalogue[static_cast<std::size_t>(index) - 1];
    // a table that an orbit file or the dialog has written since is no longer the catalogue's
    const Body& body = body_table[index];
    if (body.motion != Sgp4 || std::strncmp(body.name, satellite.name, name_length) != 0) return nullptr;
    return &satellite;
}

namespace {
std::uint64_t replacements = 0;  // catalogues made so far
}  // namespace

std::uint64_t catalogue_revision()
{
    return replacements;
}

void replace_catalogue(std::vector<CatalogueSatellite>&& satellites)
{
    ++replacements;
    // swapped out, so that the old catalogue's memory goes with the temporary
    std::vector<CatalogueSatellite>(std::move(satellites)).swap(catalogue);
    std::vector<CataloguePoint>().swap(catalogue_points);
    for (std::int32_t& count : orbit_class_counts) count = 0;
    for (const CatalogueSatellite& satellite : catalogue) ++orbit_class_counts[static_cast<int>(satellite.orbit_class)];
    catalogue_selection = -1;
}

void set_catalogue_name(CatalogueSatellite& satellite, std::string_view name)
{
    // U+FFFE and U+FFFF are no characters, and XML refuses them: a name that is written out as
    // a message must read back
    const std::string printable = printable_text(trimmed(name));
    std::string shown;
    for (std::size_t at = 0; at < printable.size(); ++at) {
        const bool non_character = printable[at] == '\xEF' && at + 2 < printable.size() && printable[at + 1] == '\xBF' &&
                                   (printable[at + 2] == '\xBE' || printable[at + 2] == '\xBF');
        shown += non_character ? '?' : printable[at];
        if (non_character) at += 2;
    }
    std::size_t length = std::min<std::size_t>(shown.size(), name_length);
    // back to the first byte of the character that the cut would split
    if (length < shown.size())
        while (length > 0 && (static_cast<unsigned char>(shown[length]) & 0xC0) == 0x80) --length;
    // and without the spaces the cut may leave at its end
    while (length > 0 && shown[length - 1] == ' ') --length;
    std::memset(satellite.name, 0, sizeof satellite.name);
    std::memcpy(satellite.name, shown.data(), length);
}

std::int32_t read_catalogue_number_text(std::string_view text)
{
    text = trimmed(text);
    // Leading zeros do not count, however many there are ("0000025544" is 25544); the last
    // digit stays, so that "000" is still the number 0.
    while (text.size() > 1 && text.front() == '0' && text[1] >= '0' && text[1] <= '9') text.remove_prefix(1);
    if (text.empty() || text.size() > 9) return -1;
    std::int32_t number = 0;
    std::size_t first_digit = 0;
    if (const int letter = alpha5_letter_value(text.front()); letter >= 0) {
        if (text.size() != 5) return -1;
        number = letter;
        first_digit = 1;
    }
    for (std::size_t i = first_digit; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        number = number * 10 + (text[i] - '0');  // at most 9 digits: no overflow
    }
    return number;
}

std::int32_t find_catalogue_satellite(std::string_view text)
{
    text = trimmed(text);
    if (text.empty()) return -1;
    const auto count = static_cast<std::int32_t>(catalogue.size());
    if (const std::int32_t number = read_catalogue_number_text(text); number >= 0) {
        for (std::int32_t i = 0; i < count; ++i)
            if (catalogue[i].elements.catalogue_number == number) return i;
    }
    for (std::int32_t i = 0; i < count; ++i)
        if (begins_with_letters(catalogue[i].name, text)) return i;
    for (std::int32_t i = 0; i < count; ++i)
        if (contains_letters(catalogue[i].name, text)) return i;
    return -1;
}

std::int32_t find_body_by_name(std::string_view text)
{
    text = trimmed(text);
    if (text.empty()) return -1;
    const auto name_of = [](std::int32_t i) {
        return std::string_view(body_table[i].name, strnlen(body_table[i].name, name_length));
    };
    for (std::int32_t i = 0; i < body_count; ++i)
        if (begins_with_letters(name_of(i), text)) return i;
    for (std::int32_t i = 0; i < body_count; ++i)
        if (contains_letters(name_of(i), text)) return i;
    return -1;
}
