// SPDX-License-Identifier: MIT
// Fuzzes the plain TLE reader and the SGP4 model behind it. Every input must give either no body
// and an untouched table and catalogue, or the Earth and up to 30 satellites of the SGP4 kind
// with printable names and terminated lines, and a catalogue of every set that read, the
// first 30 of them those bodies; and every set that reads must propagate to a finite place or
// to one of the model's failures, never to NaN. A model that carries its resonance state from
// call to call, out, back and across its epoch, must answer each time as a fresh copy does.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "model/catalogue.h"
#include "model/scene.h"
#include "model/start_state.h"
#include "model/tle_file.h"
#include "orbit/sgp4_place.h"
#include "tests/fuzz/require.h"

namespace {

Body before[body_table_size];

bool finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)looks_like_tle_file(text);

    restore_start_state();
    std::memcpy(static_cast<void*>(before), body_table, sizeof body_table);
    const TleFileResult result = read_tle_file(text);

    if (result.count == 0) {
        require(std::memcmp(static_cast<const void*>(before), body_table, sizeof body_table) == 0,
                "a file without a good set writes nothing");
        require(catalogue.empty(), "nor a catalogue");
        return 0;
    }
    require(result.count >= 2 && result.count <= catalogue_bodies + 1, "the Earth and 1 - 30 satellites");
    require(static_cast<std::size_t>(result.satellites) == catalogue.size(), "every set that read is in the catalogue");
    require(result.satellites >= result.count - 1, "every body shown is a set that read");
    require(result.skipped.size() <= tle_problems_named && result.problems >= static_cast<std::int64_t>(result.skipped.size()),
            "a few problems named, all counted");
    for (std::size_t k = 0; k < catalogue.size(); ++k) {
        const CatalogueSatellite& satellite = catalogue[k];
        require(std::memchr(satellite.name, 0, sizeof satellite.name) != nullptr, "catalogue names are terminated");
        for (const char c : std::string_view(satellite.name)) require(c >= 32 && c <= 126, "catalogue names are printable");
        require(read_catalogue_number_text(satellite.elements.catalogue_text) == satellite.elements.catalogue_number,
                "the published number reads back as the number");
        require(static_cast<int>(satellite.orbit_class) < orbit_class_count, "a known orbit class");
        if (k + 1 < static_cast<std::size_t>(result.count))
            require(std::string_view(satellite.name) ==
                        std::string_view(body_table[k + 1].name, strnlen(body_table[k + 1].name, name_length)),
                    "the first satellites are the bodies");
    }
    require(std::isfinite(view_distance) && view_distance >= 60000.0, "the view distance is sane");
    for (int i = 1; i < result.count; ++i) {
        const Body& body = body_table[i];
        require(body.motion == Sgp4, "satellites move by SGP4");
        for (const char c : std::string_view(body.name, strnlen(body.name, name_length)))
            require(c >= 32 && c <= 126, "names are printable");
        for (const auto& line : body.element_lines)
            require(std::memchr(line, 0, element_line_length) != nullptr, "element lines are terminated");

        Sgp4Model model;
        TleProblem why;
        if (!sgp4_model_from_lines(body, model, why)) continue;
        const Sgp4Model fresh = model;
        // Fixed times, then times of the input's own choosing within a year of the epoch, each
        // out, on, back and across it from the last. (A fresh copy integrates from the epoch
        // every time: farther out, the inputs would crawl.)
        std::uint32_t state = 2166136261u;
        for (std::size_t k = 0; k < size; ++k) state = (state ^ data[k]) * 16777619u;
        const auto chosen = [&state] {
            state = state * 1664525u + 1013904223u;
            return (static_cast<double>(state) / 4294967296.0 - 0.5) * 2.0 * 525960.0;
        };
        const double first = chosen(), second = chosen();
        for (const double minutes : {0.0, -1440.0, 720.5, 525960.0, 525960.0 - 2200.0, first, first + 731.0,
                                     first - 50000.0, second, -second}) {
            Vector3 position{1, 2, 3}, velocity{4, 5, 6};
            const Sgp4Result r = sgp4_propagate(model, minutes, position, velocity);
            require(finite(position) && finite(velocity), "no NaN or infinity is ever written");
            if (r != Sgp4Result::Ok)
                require(position.x == 1 && velocity.x == 4, "a failure leaves the outputs as they were");
            Sgp4Model from_epoch = fresh;
            Vector3 position0{1, 2, 3}, velocity0{4, 5, 6};
            require(sgp4_propagate(from_epoch, minutes, position0, velocity0) == r &&
                        std::memcmp(&position, &position0, sizeof position) == 0 &&
                        std::memcmp(&velocity, &velocity0, sizeof velocity) == 0,
                    "the kept resonance state answers as the integration from the epoch");
        }
    }
    return 0;
}
