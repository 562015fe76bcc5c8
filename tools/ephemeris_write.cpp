// SPDX-License-Identifier: MIT
// Writing the file's sets, block by block as they are made, so that a catalogue of any size
// costs one block of output.
#include "tools/ephemeris_write.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/catalogue.h"
#include "model/tle_file.h"
#include "tools/ephemeris_output.h"

namespace ephemeris {

namespace {

constexpr std::size_t output_block = 65536;  // bytes gathered before they are written

// the sets of an orbit file: its bodies of kind 2, whose lines read; the others are named
std::vector<CatalogueSatellite> orbit_file_sets(const SceneFileReport& report, std::vector<std::string>& left_out)
{
    std::vector<CatalogueSatellite> sets;
    for (int i = 1; i < report.count; ++i) {
        const Body& body = body_table[i];
        const std::string name(body.name, strnlen(body.name, name_length));
        CatalogueSatellite s{};
        TleProblem why;
        if (body.motion != Sgp4) {
            left_out.push_back((name.empty() ? "body " + std::to_string(i) : name) +
                               ": moved by its Kepler elements, not by an element set; not written");
        } else if (read_tle_lines(body.element_lines[0], body.element_lines[1], s.elements, why)) {
            set_catalogue_name(s, name.empty() ? std::string_view(s.elements.catalogue_text) : std::string_view(name));
            s.orbit_class = orbit_class_of(s.elements);
            sets.push_back(s);
        }
        // lines that do not read were named by the loading
    }
    return sets;
}

}  // namespace

int write_sets(const EphemerisRequest& request, const SceneFileReport& report)
{
    std::vector<std::string> left_out;
    const std::vector<CatalogueSatellite> orbit_sets = report.tle ? std::vector<CatalogueSatellite>{}
                                                                  : orbit_file_sets(report, left_out);
    const std::vector<CatalogueSatellite>& sets = report.tle ? catalogue : orbit_sets;
    const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    const SetWriting writing{request.write_format, now.time_since_epoch().count()};

    std::string out = set_file_head(writing);
    std::int64_t written = 0;
    for (const CatalogueSatellite& satellite : sets) {
        std::string why;
        if (write_set(writing, satellite, written, out, why)) {
            ++written;
        } else {
            left_out.push_back(std::string(satellite.name) + ": " + why + "; not written");
        }
        if (out.size() >= output_block) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    out += set_file_tail(writing);
    std::fwrite(out.data(), 1, out.size(), stdout);

    for (std::size_t k = 0; k < left_out.size() && k < tle_problems_named; ++k) print_note(request.path, left_out[k]);
    if (left_out.size() > tle_problems_named)
        print_note(request.path, "... and " + std::to_string(left_out.size() - tle_problems_named) + " more not written");
    return finish_output();
}

}  // namespace ephemeris
