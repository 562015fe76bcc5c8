// SPDX-License-Identifier: MIT
#include "model/observer_text.h"

#include "model/number_text.h"

const char* parse_observer_place(std::string_view text, ObserverPlace& out)
{
    static const char* const form =
        "expected LAT,LON or LAT,LON,HEIGHT_M in degrees and metres, like 52.37,4.9,-2";
    double values[3] = {0.0, 0.0, 0.0};
    std::size_t count = 0;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        const std::string_view field =
            text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
        if (count == 3 || !read_plain_decimal(field, values[count])) return form;
        ++count;
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
    if (count < 2) return form;
    if (!(values[0] >= -90.0 && values[0] <= 90.0)) return "the latitude must lie from -90 to 90 degrees";
    if (!(values[1] >= -180.0 && values[1] <= 180.0))
        return "the longitude must lie from -180 to 180 degrees (east positive)";
    if (!(values[2] >= min_observer_height_m && values[2] <= max_observer_height_m))
        return "the height must lie from -1000 to 100000 metres";
    out = ObserverPlace{values[0], values[1], values[2]};
    return nullptr;
}
