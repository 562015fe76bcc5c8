// SPDX-License-Identifier: MIT
// Fuzzes the batch form of the SGP4 model against the scalar model. The input is read as up to
// sixteen element sets of eight numbers each (the epoch, B*, the inclination, the node, the
// eccentricity, the argument of perigee, the mean anomaly and the mean motion, taken from the
// input's bytes into the ranges the element lines can hold, and sometimes beyond them), then the
// times to place them at. Every level the processor runs must give, for every set in the batch,
// the scalar baseline build's result and, for a place, its very numbers, at every time, out and
// back; and the branch found without a model must be the model's.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "orbit/sgp4.h"
#include "orbit/sgp4_batch.h"
#include "orbit/sgp4_terms.h"
#include "orbit/simd_level.h"
#include "tests/fuzz/require.h"

namespace {

// Reads the input as numbers in [0, 1), eight bytes at a time; 0.5 once it runs out.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    double unit()
    {
        if (at + 8 > size) return 0.5;
        std::uint64_t bits = 0;
        std::memcpy(&bits, data + at, 8);
        at += 8;
        return static_cast<double>(bits >> 11) * 0x1.0p-53;
    }
    bool left() const { return at + 8 <= size; }
};

TleRecord record_from(Reader& in)
{
    TleRecord r;
    r.epoch_days_since_1970 = 20000.0 + 4000.0 * in.unit();
    r.bstar = (in.unit() - 0.5) * std::pow(10.0, 8.0 * in.unit() - 9.0);
    r.inclination = 181.0 * in.unit() - 0.5;  // a little past both ends, which the model refuses
    r.raan = 360.0 * in.unit();
    r.eccentricity = in.unit() < 0.2 ? in.unit() : std::pow(in.unit(), 4.0);
    r.arg_perigee = 360.0 * in.unit();
    r.mean_anomaly = 360.0 * in.unit();
    const double kind = in.unit();
    // low orbits, the deep ones, and the two resonances' neighbourhoods
    r.mean_motion = kind < 0.4 ? 11.0 + 6.0 * in.unit()
                    : kind < 0.6 ? 0.95 + 0.1 * in.unit()
                    : kind < 0.8 ? 1.9 + 0.25 * in.unit()
                                 : 0.1 + 20.0 * in.unit();
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in{data, size};
    std::vector<Sgp4Model> models;
    while (models.size() < 16 && in.left()) {
        Sgp4Model m;
        const TleRecord r = record_from(in);
        const Sgp4Result result = sgp4_init(r, m);
        Sgp4Branch branch{};
        require(sgp4_branch_of(r, branch) == (result != Sgp4Result::InvalidElements), "the branch is found where init works");
        if (result == Sgp4Result::Ok) require(branch == sgp4_branch(m), "the branch found is the model's");
        models.push_back(m);
    }
    std::vector<double> times;
    while (times.size() < 6 && in.left()) {
        const double u = in.unit();
        // mostly within days, now and then anywhere in the model's range and past it
        times.push_back(u < 0.1 ? (in.unit() - 0.5) * 2.2 * sgp4_max_minutes : (u - 0.55) * 40000.0);
    }
    times.push_back(0.0);

    const SimdLevel levels[] = {SimdLevel::Generic, SimdLevel::Sse2, SimdLevel::Avx2, SimdLevel::Avx512};
    for (const SimdLevel level : levels) {
        Sgp4Batch batch;
        sgp4_batch_of_models(batch, models.data(), models.size());
        if (!sgp4_batch_use_level(batch, level)) continue;
        std::vector<Sgp4Model> scalar = models;
        for (const double t : times) {
            for (std::size_t b = 0; b < sgp4_batch_blocks(batch); ++b) {
                Sgp4BlockPlaces out;
                sgp4_batch_place_at_minutes(batch, b, t, out);
                for (int lane = 0; lane < sgp4_block_lanes; ++lane) {
                    const int i = out.index[lane];
                    if (i < 0) continue;
                    require(i < static_cast<int>(models.size()) && models[static_cast<std::size_t>(i)].ready,
                            "only the models the theory accepted are in the batch");
                    Vector3 r, v;
                    const Sgp4Result expected =
                        sgp4_terms::baseline::propagate(scalar[static_cast<std::size_t>(i)], t, r, v);
                    require(out.result[lane] == expected, "the batch's result is the scalar model's");
                    if (expected != Sgp4Result::Ok) continue;
                    require(out.x[lane] == r.x && out.y[lane] == r.y && out.z[lane] == r.z && out.vx[lane] == v.x &&
                                out.vy[lane] == v.y && out.vz[lane] == v.z,
                            "the batch's place is the scalar baseline build's to the bit");
                }
            }
        }
    }
    return 0;
}
