// SPDX-License-Identifier: MIT
// Fuzzes the element set message readers, every encoding on the same bytes, and the writers
// behind them. Whatever the bytes, a reader names a few problems and counts them all, and every
// set it keeps has a number from 1 to 999,999,999, a printable name of at most 32 bytes and
// finite figures; read in blocks of 1 byte it keeps the same sets as in one block; and each set,
// written in each message form, reads back to the same record to the bit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "model/omm_file.h"
#include "model/printable_text.h"
#include "model/set_writer.h"
#include "model/tle_file.h"
#include "tests/fuzz/require.h"

namespace {

void check(const OmmSets& sets)
{
    require(sets.skipped.size() <= tle_problems_named && sets.problems >= static_cast<std::int64_t>(sets.skipped.size()),
            "a few problems named, all counted");
    for (const CatalogueSatellite& s : sets.satellites) {
        const TleRecord& r = s.elements;
        require(r.catalogue_number >= 1 && r.catalogue_number <= 999999999, "a number from 1 to 999,999,999");
        const std::string_view name(s.name, strnlen(s.name, sizeof s.name));
        require(!name.empty() && name.size() <= name_length && printable_text(name) == name, "a printable name");
        for (const double v : {r.epoch_days_since_1970, r.epoch_day, r.ndot, r.nddot, r.bstar, r.inclination, r.raan,
                               r.eccentricity, r.arg_perigee, r.mean_anomaly, r.mean_motion})
            require(std::isfinite(v), "finite figures");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)omm_encoding_of(text);
    for (const OmmEncoding encoding : {OmmEncoding::Csv, OmmEncoding::Xml, OmmEncoding::Json, OmmEncoding::Kvn}) {
        OmmSets whole;
        read_omm(encoding, bytes_of_text(text), whole);
        check(whole);
        OmmSets bytewise;
        read_omm(encoding, bytes_of_text(text, 1), bytewise);
        require(bytewise.satellites.size() == whole.satellites.size() && bytewise.problems == whole.problems,
                "the same sets in blocks of one byte");
        for (const CatalogueSatellite& s : whole.satellites) {
            for (const SetFormat format : {SetFormat::OmmCsv, SetFormat::OmmXml, SetFormat::OmmJson, SetFormat::OmmKvn}) {
                const SetWriting writing{format, 0};
                std::string written = set_file_head(writing);
                std::string why;
                require(write_set(writing, s, 0, written, why), "a message form holds every set");
                written += set_file_tail(writing);
                const OmmSets back = read_omm_text(written);
                require(back.satellites.size() == 1 && back.problems == 0, "a written set reads back");
                require(std::memcmp(&back.satellites[0].elements, &s.elements, sizeof s.elements) == 0 &&
                            std::strcmp(back.satellites[0].name, s.name) == 0,
                        "to the same record");
            }
        }
    }
    return 0;
}
