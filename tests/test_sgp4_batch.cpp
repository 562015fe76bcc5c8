// SPDX-License-Identifier: MIT
// The batch form of the SGP4 model against the scalar model, its reference: at every level this
// processor runs, over the published verification set and over a catalogue of 10,000 mixed sets,
// the batch gives the scalar baseline build's very numbers, and so lies within a millimetre of
// the single call's build for the processor as well.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "model/tle_lines.h"
#include "orbit/sgp4.h"
#include "orbit/sgp4_batch.h"
#include "orbit/sgp4_place.h"
#include "orbit/sgp4_terms.h"
#include "orbit/simd_level.h"
#include "tests/support/sgp4_verification.h"
#include "tests/support/tle_generator.h"

namespace {

using namespace sgp4_verification;

constexpr double millimetre = 1e-6;  // km

using Propagate = Sgp4Result (*)(const Sgp4Model&, double, Vector3&, Vector3&);

// the levels this processor runs, each with the scalar build of the single call's
struct Level {
    SimdLevel level;
    Propagate single_call;
};

std::vector<Level> levels()
{
    std::vector<Level> out{{SimdLevel::Generic, sgp4_terms::baseline::propagate}};
    const SimdLevel processor = processor_simd_level();
    if (processor >= SimdLevel::Sse2) out.push_back({SimdLevel::Sse2, sgp4_terms::baseline::propagate});
    if (processor >= SimdLevel::Avx2) out.push_back({SimdLevel::Avx2, sgp4_terms::avx2::propagate});
    if (processor >= SimdLevel::Avx512) out.push_back({SimdLevel::Avx512, sgp4_terms::avx512::propagate});
    return out;
}

TleRecord read_or_fail(const std::string& line1, const std::string& line2)
{
    TleRecord r;
    TleProblem why;
    EXPECT_TRUE(read_tle_lines(line1, line2, r, why)) << why.text << "\n" << line1 << "\n" << line2;
    return r;
}

double distance(const Vector3& a, const Vector3& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

Vector3 position_of(const Sgp4BlockPlaces& out, int lane)
{
    return Vector3{out.x[lane], out.y[lane], out.z[lane]};
}

Vector3 velocity_of(const Sgp4BlockPlaces& out, int lane)
{
    return Vector3{out.vx[lane], out.vy[lane], out.vz[lane]};
}

// Worst differences between a batch and its scalar build.
struct Agreement {
    double position = 0.0, velocity = 0.0;  // km, km/s
    long compared = 0;
};

// One lane's answer against the scalar baseline build's at the same minutes, from the scalar
// model kept beside the batch (which moves its resonance state as the batch does): the same
// result, and where that is a place, the very numbers.
void compare(Sgp4Model& scalar, double minutes, const Sgp4BlockPlaces& out, int lane)
{
    Vector3 r{1, 2, 3}, v{4, 5, 6};
    const Sgp4Result expected = sgp4_terms::baseline::propagate(scalar, minutes, r, v);
    ASSERT_EQ(out.result[lane], expected) << "at " << minutes << " min: " << sgp4_result_text(expected)
                                          << " expected, " << sgp4_result_text(out.result[lane]) << " given";
    if (expected != Sgp4Result::Ok) return;
    ASSERT_EQ(out.x[lane], r.x) << minutes;
    ASSERT_EQ(out.y[lane], r.y) << minutes;
    ASSERT_EQ(out.z[lane], r.z) << minutes;
    ASSERT_EQ(out.vx[lane], v.x) << minutes;
    ASSERT_EQ(out.vy[lane], v.y) << minutes;
    ASSERT_EQ(out.vz[lane], v.z) << minutes;
}

// and against the single call's build for the level, within a millimetre
void compare_single_call(const Level& level, const Sgp4Model& model, double minutes, const Sgp4BlockPlaces& out,
                         int lane, Agreement& agreement)
{
    Sgp4Model fresh = model;
    Vector3 r, v;
    const Sgp4Result expected = level.single_call(fresh, minutes, r, v);
    ASSERT_EQ(out.result[lane], expected) << "at " << minutes << " min";
    if (expected != Sgp4Result::Ok) return;
    const double dr = distance(position_of(out, lane), r);
    const double dv = distance(velocity_of(out, lane), v);
    EXPECT_LE(dr, millimetre) << "position at " << minutes << " min";
    EXPECT_LE(dv, millimetre) << "velocity at " << minutes << " min, km/s";
    agreement.position = std::max(agreement.position, dr);
    agreement.velocity = std::max(agreement.velocity, dv);
    ++agreement.compared;
}

TEST(Sgp4Batch, EveryLevelGivesTheScalarModelsAnswersOverThePublishedRuns)
{
    const std::vector<VerificationSet> sets = read_sets();
    ASSERT_EQ(sets.size(), 33u);
    for (const Level& level : levels()) {
        SCOPED_TRACE(simd_level_name(level.level));
        Agreement agreement;
        for (const VerificationSet& set : sets) {
            SCOPED_TRACE("catalogue number " + std::to_string(set.catalogue));
            Sgp4Model model;
            const bool accepted = sgp4_init(read_or_fail(set.line1, set.line2), model) == Sgp4Result::Ok;
            Sgp4Batch batch;
            sgp4_batch_of_models(batch, &model, 1);
            // a model the theory refused at its epoch has no place in the batch
            ASSERT_EQ(sgp4_batch_blocks(batch), accepted ? 1u : 0u);
            if (!accepted) continue;
            ASSERT_TRUE(sgp4_batch_use_level(batch, level.level));
            Sgp4Model scalar = model;
            for (const double t : schedule(set)) {
                Sgp4BlockPlaces out;
                sgp4_batch_place_at_minutes(batch, 0, t, out);
                ASSERT_EQ(out.index[0], 0);
                for (int lane = 1; lane < sgp4_block_lanes; ++lane) ASSERT_EQ(out.index[lane], -1);
                compare(scalar, t, out, 0);
                compare_single_call(level, model, t, out, 0, agreement);
            }
        }
        EXPECT_GT(agreement.compared, 500);
        std::printf("%s: %ld places compared; from the single call's build, worst position %.3g mm, worst "
                    "velocity %.3g mm/s\n",
                    simd_level_name(level.level), agreement.compared, agreement.position * 1e6,
                    agreement.velocity * 1e6);
    }
}

// A catalogue of every kind: the generator's mix of low, medium, geostationary and highly
// eccentric sets, and as many drawn from the whole range the lines can hold, with drag, low
// perigees, orbits near the equator and near the poles, epochs years apart, some the model
// refuses and some that decay, or are carried off by their drag terms, within the times placed.
std::vector<Sgp4Model> mixed_catalogue(std::size_t count)
{
    std::vector<Sgp4Model> models;
    for (int i = 0; models.size() < count / 2; ++i) {
        const tle_generator::Set set = tle_generator::set_at(i, 26, 354.5);
        Sgp4Model m;
        sgp4_init(read_or_fail(set.line1, set.line2), m);
        models.push_back(m);
    }
    std::mt19937_64 random(29);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const TleRecord base = read_or_fail("1 25544U 98067A   18184.80969102  .00001614  00000-0  31745-4 0  9993",
                                        "2 25544  51.6414 295.8524 0003435 262.6267 204.2868 15.54005638121106");
    while (models.size() < count) {
        TleRecord r = base;
        r.epoch_days_since_1970 += 2000.0 * unit(random);
        r.eccentricity = models.size() % 5 == 0 ? 0.95 * unit(random) : std::pow(unit(random), 4.0);
        r.mean_motion = models.size() % 3 == 0 ? 0.9 + 1.3 * unit(random) : 0.5 + 16.0 * unit(random);
        r.bstar = (unit(random) - 0.5) * std::pow(10.0, 6.0 * unit(random) - 7.0);
        r.inclination = models.size() % 7 == 0 ? 5.0 * unit(random) : 180.0 * unit(random);
        r.raan = 360.0 * unit(random);
        r.arg_perigee = 360.0 * unit(random);
        r.mean_anomaly = 360.0 * unit(random);
        Sgp4Model m;
        sgp4_init(r, m);
        models.push_back(m);
    }
    return models;
}

// The drawn half holds orbits that magnify the last bits (retrograde and nearly equatorial, or
// nearly parabolic), where the single call's builds that fuse multiplications part from the
// baseline by a millimetre or two: the batch is held to the baseline's numbers everywhere, and
// to within a millimetre of the single call's build on the generator's half.
TEST(Sgp4Batch, ACatalogueOf10000MixedSetsGetsTheScalarModelsAnswersAtEveryLevel)
{
    const std::vector<Sgp4Model> models = mixed_catalogue(10000);
    int by_branch[sgp4_branch_count] = {};
    for (const Sgp4Model& m : models)
        if (m.ready) ++by_branch[static_cast<int>(sgp4_branch(m))];
    for (int b = 0; b < sgp4_branch_count; ++b) EXPECT_GT(by_branch[b], 50) << "branch " << b;

    // ticks of 16 s from the generator's epoch, then a day on, a month, time run back, a year
    constexpr double epoch = 1797768000.0;  // 2026-12-20 12:00 UTC
    const double times[] = {epoch, epoch + 16, epoch + 32, epoch + 86400, epoch + 30 * 86400.0, epoch - 2 * 86400.0,
                            epoch + 365 * 86400.0, epoch + 3600};
    for (const Level& level : levels()) {
        SCOPED_TRACE(simd_level_name(level.level));
        Sgp4Batch batch;
        sgp4_batch_of_models(batch, models.data(), models.size());
        ASSERT_TRUE(sgp4_batch_use_level(batch, level.level));
        std::vector<Sgp4Model> scalar = models;
        std::vector<int> seen(models.size(), 0);
        Agreement agreement;
        for (const double seconds : times) {
            for (std::size_t b = 0; b < sgp4_batch_blocks(batch); ++b) {
                Sgp4BlockPlaces out;
                sgp4_batch_place(batch, b, seconds, out);
                for (int lane = 0; lane < sgp4_block_lanes; ++lane) {
                    const int i = out.index[lane];
                    if (i < 0) continue;
                    ++seen[static_cast<std::size_t>(i)];
                    Sgp4Model& s = scalar[static_cast<std::size_t>(i)];
                    const double minutes = sgp4_minutes_at(s, seconds);
                    compare(s, minutes, out, lane);
                    if (i < static_cast<int>(models.size() / 2)) compare_single_call(level, s, minutes, out, lane, agreement);
                    if (::testing::Test::HasFatalFailure()) return;
                }
            }
        }
        // every model the theory accepted is placed once at every time, and no other
        for (std::size_t i = 0; i < models.size(); ++i)
            ASSERT_EQ(seen[i], models[i].ready ? static_cast<int>(std::size(times)) : 0) << i;
        std::printf("%s: the generator's sets from the single call's build: %ld places, worst position %.3g mm, "
                    "worst velocity %.3g mm/s\n",
                    simd_level_name(level.level), agreement.compared, agreement.position * 1e6,
                    agreement.velocity * 1e6);
    }
}

// The viewer empties a catalogue's blocks on its workers, each a range of them, before it puts
// the models: the batch must be the one laid out in one step, to the last lane of each branch.
TEST(Sgp4Batch, APlannedBatchEmptiedInPiecesOnThreadsIsTheLaidOutOne)
{
    const std::vector<Sgp4Model> all = mixed_catalogue(2003);
    std::vector<Sgp4Model> models;
    std::vector<Sgp4Branch> branches;
    for (const Sgp4Model& m : all)
        if (m.ready) {
            models.push_back(m);
            branches.push_back(sgp4_branch(m));
        }
    std::vector<std::uint32_t> laid_slots(models.size()), planned_slots(models.size());
    Sgp4Batch laid, planned;
    sgp4_batch_lay_out(laid, branches.data(), branches.size(), laid_slots.data());
    sgp4_batch_plan(planned, branches.data(), branches.size(), planned_slots.data());
    ASSERT_EQ(planned_slots, laid_slots);
    const std::size_t blocks = sgp4_batch_blocks(planned);
    ASSERT_EQ(blocks, sgp4_batch_blocks(laid));
    {
        std::vector<std::jthread> threads;
        for (std::size_t k = 0; k < 3; ++k)
            threads.emplace_back([&planned, k, blocks] { sgp4_batch_fill_stand_ins(planned, blocks * k / 3, blocks * (k + 1) / 3); });
    }
    // every lane as the one step leaves it, then with the models put
    const auto same_lanes = [&laid, &planned] {
        for (int b = 0; b < sgp4_branch_count; ++b) {
            const std::size_t doubles = (laid.first_block[b + 1] - laid.first_block[b]) * laid.stand_ins[b].size();
            if (doubles > 0 && std::memcmp(laid.fields[b], planned.fields[b], doubles * sizeof(double)) != 0)
                return false;
        }
        return laid.index == planned.index && laid.live == planned.live;
    };
    EXPECT_TRUE(same_lanes());
    for (std::size_t i = 0; i < models.size(); ++i) {
        sgp4_batch_put(laid, laid_slots[i], static_cast<std::int32_t>(i), models[i]);
        sgp4_batch_put(planned, planned_slots[i], static_cast<std::int32_t>(i), models[i]);
    }
    EXPECT_TRUE(same_lanes());
}

TEST(Sgp4Batch, TakesEachSetsBranchWithoutAModelAndPlacesOnlyWhatItHolds)
{
    // the branch found without a model is the one the model takes
    const std::vector<Sgp4Model> models = mixed_catalogue(2000);
    std::mt19937_64 random(7);
    for (int k = 0; k < 2000; ++k) {
        const tle_generator::Set set = tle_generator::set_at(k * 7, 26, 354.5);
        TleRecord r = read_or_fail(set.line1, set.line2);
        if (k % 2) r.mean_motion = 0.5 + 17.0 * std::uniform_real_distribution<double>(0.0, 1.0)(random);
        Sgp4Branch branch{};
        Sgp4Model m;
        const Sgp4Result result = sgp4_init(r, m);
        ASSERT_EQ(sgp4_branch_of(r, branch), result != Sgp4Result::InvalidElements);
        if (result == Sgp4Result::Ok) {
            ASSERT_EQ(branch, sgp4_branch(m)) << k;
        }
    }
    TleRecord no_orbit = read_or_fail(tle_generator::set_at(0, 26, 1.0).line1, tle_generator::set_at(0, 26, 1.0).line2);
    no_orbit.eccentricity = 1.5;
    Sgp4Branch branch{};
    EXPECT_FALSE(sgp4_branch_of(no_orbit, branch));

    // Three near-earth slots and one deep one: a deep model put into a near-earth slot, a model
    // the theory refused and a slot never filled answer nothing; the two filled ones answer as
    // their models do.
    const Sgp4Branch branches[] = {Sgp4Branch::NearEarth, Sgp4Branch::NearEarth, Sgp4Branch::DeepSpace,
                                   Sgp4Branch::NearEarth};
    std::uint32_t slots[4];
    Sgp4Batch batch;
    sgp4_batch_lay_out(batch, branches, 4, slots);
    ASSERT_EQ(sgp4_batch_blocks(batch), 2u);
    Sgp4Model near{}, deep{}, refused{};
    for (const Sgp4Model& m : models) {
        if (m.ready && sgp4_branch(m) == Sgp4Branch::NearEarth) near = m;
        if (m.ready && sgp4_branch(m) == Sgp4Branch::DeepSpace) deep = m;
    }
    ASSERT_TRUE(near.ready && deep.ready);
    sgp4_batch_put(batch, slots[0], 10, near);
    sgp4_batch_put(batch, slots[1], 11, deep);
    sgp4_batch_put(batch, slots[2], 12, deep);
    sgp4_batch_put(batch, slots[3], 13, refused);
    Sgp4BlockPlaces out;
    sgp4_batch_place_at_minutes(batch, 0, 30.0, out);
    Vector3 r, v;
    ASSERT_EQ(sgp4_propagate(near, 30.0, r, v), Sgp4Result::Ok);
    EXPECT_EQ(out.index[0], 10);
    EXPECT_EQ(out.result[0], Sgp4Result::Ok);
    EXPECT_LE(distance(position_of(out, 0), r), millimetre);
    EXPECT_EQ(out.index[1], 11);
    EXPECT_EQ(out.result[1], Sgp4Result::NotInitialised);
    EXPECT_EQ(out.index[2], 13);
    EXPECT_EQ(out.result[2], Sgp4Result::NotInitialised);
    for (int lane = 3; lane < sgp4_block_lanes; ++lane) EXPECT_EQ(out.index[lane], -1);
    sgp4_batch_place_at_minutes(batch, 1, 30.0, out);
    ASSERT_EQ(sgp4_propagate(deep, 30.0, r, v), Sgp4Result::Ok);
    EXPECT_EQ(out.index[0], 12);
    EXPECT_EQ(out.result[0], Sgp4Result::Ok);
    EXPECT_LE(distance(position_of(out, 0), r), millimetre);

    sgp4_batch_clear(batch);
    EXPECT_EQ(sgp4_batch_blocks(batch), 0u);
    EXPECT_EQ(sgp4_batch_bytes(batch), 0u);
}

// Times the model cannot take are refused for every lane at once, a resonant block's among
// them (whose integration would otherwise never end), and leave its state as it was.
TEST(Sgp4Batch, TimesOutOfRangeAreRefusedAndRunNothingLong)
{
    const std::vector<Sgp4Model> models = mixed_catalogue(400);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const Level& level : levels()) {
        Sgp4Batch batch;
        sgp4_batch_of_models(batch, models.data(), models.size());
        ASSERT_TRUE(sgp4_batch_use_level(batch, level.level));
        for (const double t : {nan, inf, -inf, sgp4_max_minutes * 1.01, -sgp4_max_minutes * 1.01}) {
            for (std::size_t b = 0; b < sgp4_batch_blocks(batch); ++b) {
                Sgp4BlockPlaces out;
                sgp4_batch_place_at_minutes(batch, b, t, out);
                for (int lane = 0; lane < sgp4_block_lanes; ++lane)
                    if (out.index[lane] >= 0) {
                        ASSERT_EQ(out.result[lane], Sgp4Result::TimeOutOfRange) << t;
                    }
            }
        }
        // and then, at a time it takes, each answers as a fresh model does
        for (std::size_t b = 0; b < sgp4_batch_blocks(batch); ++b) {
            Sgp4BlockPlaces out;
            sgp4_batch_place_at_minutes(batch, b, 10000.0, out);
            for (int lane = 0; lane < sgp4_block_lanes; ++lane) {
                if (out.index[lane] < 0) continue;
                Sgp4Model fresh = models[static_cast<std::size_t>(out.index[lane])];
                compare(fresh, 10000.0, out, lane);
            }
        }
    }
}

// Every build of the single call that this processor runs places the published runs within a
// millimetre of the baseline build's.
TEST(Sgp4Builds, EveryBuildOfTheSingleCallAgreesWithTheBaseline)
{
    for (const Level& level : levels()) {
        double worst = 0.0;
        for (const VerificationSet& set : read_sets()) {
            Sgp4Model model;
            if (sgp4_init(read_or_fail(set.line1, set.line2), model) != Sgp4Result::Ok) continue;
            for (const double t : schedule(set)) {
                Vector3 r0, v0, r, v;
                const Sgp4Result expected = sgp4_terms::baseline::propagate(model, t, r0, v0);
                ASSERT_EQ(level.single_call(model, t, r, v), expected) << set.catalogue << " at " << t;
                if (expected == Sgp4Result::Ok) worst = std::max(worst, distance(r, r0));
            }
        }
        EXPECT_LE(worst, millimetre) << simd_level_name(level.level);
    }
}

}  // namespace
