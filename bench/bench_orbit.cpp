// SPDX-License-Identifier: MIT
// Kepler placement and the gravity step, each beside a baseline of the same transcendental
// calls (sin, cos, pow, sqrt) on the same inputs, measured in the same run; the SGP4 model
// beside satellite.js on the same sets and minutes, in alternate rounds of one run; and a
// catalogue's tick, 10,000 mixed sets placed by SGP4 on one thread and on the worker pool, one
// at a time and in the batch form, beside satellite.js on the same sets. The
// last lines give the ratios and the allocations made inside the timed loops. The passes of a
// catalogue over one observer, and the one search for the next pass that the viewer makes for
// its selected satellite, beside the same facts from what the viewer keeps. The Passes window's
// "all" over a catalogue of 10,000 for three days, searched on the pool and listed, beside the
// same search on one thread.
//
// usage: bench_orbit [--satellite_js=HARNESS] [benchmark options]
// HARNESS is bench/sgp4_satellite_js.mjs copied beside a node_modules folder that holds
// satellite.js (./run.sh bench sets that up); without it the SGP4 rows show our figures alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <map>
#include <new>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/tle_generator.h"
#include "model/maths.h"
#include "model/catalogue.h"
#include "model/scene.h"
#include "model/start_state.h"
#include "model/tle_file.h"
#include "model/tle_lines.h"
#include "orbit/gravity.h"
#include "orbit/kepler.h"
#include "orbit/look_angles.h"
#include "orbit/passes.h"
#include "orbit/sgp4.h"
#include "orbit/sgp4_batch.h"
#include "orbit/sgp4_place.h"
#include "orbit/simd_level.h"
#include "render/observer_facts.h"
#include "bench/satellite_js.h"
#include "shell/shell.h"
#include "sim/catalogue_motion.h"
#include "sim/pass_table.h"
#include "sim/worker_pool.h"

namespace {

long allocations = 0;  // operator new calls since the program started

}  // namespace

// Counting replacements of the global allocation functions. GCC cannot see that the pointer
// freed here came from the malloc below, and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

constexpr int time_count = 64;  // the placement cycles through this many times

double radians(double degrees)
{
    return degrees / 180.0 * pi;
}

// What one placement hands to sin, cos, pow and sqrt.
struct TranscendentalInputs {
    double w, O, I;     // the three angles, each to sin and cos
    double pow_base;    // raised to 2/3
    double sqrt_input;  // 1 - e^2
    double iterates[kepler_iterations];  // each to sin
    double E;           // the final anomaly, to sin and cos
};

TranscendentalInputs inputs_of(const Body& b, double t)
{
    TranscendentalInputs in;
    in.w = radians(b.omega);
    in.O = radians(b.ohm);
    in.I = radians(b.iota);
    in.pow_base = std::sqrt(gravitational_constant * earth_mass) * (1.0 / (2.0 * pi)) *
                  (seconds_per_day / b.n);
    in.sqrt_input = 1.0 - b.e * b.e;
    const double A = radians(b.M) + b.n * 2.0 * pi * (t - epoch_to_days(b, b.epoch_calendar));
    double E = A;
    for (int i = 0; i < kepler_iterations; ++i) {
        in.iterates[i] = E;
        E = std::sin(E) * b.e + A;
    }
    in.E = E;
    return in;
}

double time_of(int k)
{
    return 20000.0 + k * 0.0137;  // days: some 20 minutes apart
}

void BM_PropagateKepler(benchmark::State& state)
{
    restore_start_state();
    Body body = body_table[1];
    int k = 0;
    const long before = allocations;
    for (auto _ : state) {
        propagate_kepler(body, time_of(k));
        benchmark::DoNotOptimize(body.position);
        k = (k + 1) % time_count;
    }
    state.counters["allocations"] = static_cast<double>(allocations - before);
}
BENCHMARK(BM_PropagateKepler);

void BM_PropagateKeplerBaseline(benchmark::State& state)
{
    restore_start_state();
    std::vector<TranscendentalInputs> inputs;
    for (int k = 0; k < time_count; ++k) inputs.push_back(inputs_of(body_table[1], time_of(k)));
    int k = 0;
    for (auto _ : state) {
        const TranscendentalInputs& in = inputs[k];
        double sum = std::sin(in.w) + std::cos(in.w) + std::sin(in.O) + std::cos(in.O) +
                     std::sin(in.I) + std::cos(in.I) + std::pow(in.pow_base, 2.0 / 3.0) +
                     std::sqrt(in.sqrt_input) + std::sin(in.E) + std::cos(in.E);
        for (double E : in.iterates) sum += std::sin(E);
        benchmark::DoNotOptimize(sum);
        k = (k + 1) % time_count;
    }
}
BENCHMARK(BM_PropagateKeplerBaseline);

// The same calls again, but with the five sines chained as Kepler's equation chains them: each
// waits for the one before, which the baseline's independent calls do not. The difference
// between the two baselines is the price of that order alone.
void BM_PropagateKeplerChainedBaseline(benchmark::State& state)
{
    restore_start_state();
    std::vector<TranscendentalInputs> inputs;
    for (int k = 0; k < time_count; ++k) inputs.push_back(inputs_of(body_table[1], time_of(k)));
    const double e = body_table[1].e;
    int k = 0;
    for (auto _ : state) {
        const TranscendentalInputs& in = inputs[k];
        double sum = std::sin(in.w) + std::cos(in.w) + std::sin(in.O) + std::cos(in.O) +
                     std::sin(in.I) + std::cos(in.I) + std::pow(in.pow_base, 2.0 / 3.0) +
                     std::sqrt(in.sqrt_input);
        const double A = in.iterates[0];
        double E = A;
        for (int i = 0; i < kepler_iterations; ++i) E = std::sin(E) * e + A;
        sum += std::sin(E) + std::cos(E);
        benchmark::DoNotOptimize(sum);
        k = (k + 1) % time_count;
    }
}
BENCHMARK(BM_PropagateKeplerChainedBaseline);

// 31 bodies on orbits of many kinds, every third one moved by gravity, as after a reset.
struct GravityScene {
    Vector3 position[31], gravity_position[31], velocity[31];
};

GravityScene gravity_scene()
{
    restore_start_state();
    body_count = 31;
    speed = 16;
    body_table[0].motion = Integrated;
    for (int i = 1; i < 31; ++i) {
        Body& b = body_table[i];
        b.motion = i % 3 == 0 ? Integrated : Keplerian;
        b.mass = i % 5 == 0 ? 7.3e22 : 1000.0 * i;
        b.n = 1.0 + 0.5 * i;
        b.e = 0.01 * (i % 7);
        b.iota = 7.0 * i;
        b.ohm = 13.0 * i;
        b.omega = 29.0 * i;
        b.M = 31.0 * i;
        propagate_kepler(b, 20000.0);
        b.gravity_position = b.position;
        const Vector3 now = b.position;
        propagate_kepler(b, 20000.0 + 1.0 / 86400);
        b.velocity = Vector3{b.position.x - now.x, b.position.y - now.y, b.position.z - now.z};
    }
    GravityScene saved;
    for (int i = 0; i < 31; ++i) {
        saved.position[i] = body_table[i].position;
        saved.gravity_position[i] = body_table[i].gravity_position;
        saved.velocity[i] = body_table[i].velocity;
    }
    return saved;
}

void BM_IntegrateGravity31(benchmark::State& state)
{
    const GravityScene start = gravity_scene();
    int steps = 0;
    const long before = allocations;
    for (auto _ : state) {
        integrate_gravity();
        // Every 1000 steps (16000 s) the scene goes back to its start, so that no run drifts
        // into collisions or escapes; the copy costs a few nanoseconds per step.
        if (++steps == 1000) {
            steps = 0;
            for (int i = 0; i < 31; ++i) {
                body_table[i].position = start.position[i];
                body_table[i].gravity_position = start.gravity_position[i];
                body_table[i].velocity = start.velocity[i];
            }
        }
    }
    benchmark::DoNotOptimize(body_table[5].velocity);
    state.counters["allocations"] = static_cast<double>(allocations - before);
    restore_start_state();
}
BENCHMARK(BM_IntegrateGravity31);

// One square root per pair, of the squared distances of the start scene.
void BM_IntegrateGravity31Baseline(benchmark::State& state)
{
    const GravityScene start = gravity_scene();
    std::vector<double> squared;
    for (int s = 0; s < 31; ++s) {
        for (int r = s + 1; r < 31; ++r) {
            const Vector3& a = start.gravity_position[s];
            const Vector3& b = start.gravity_position[r];
            squared.push_back((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                              (a.z - b.z) * (a.z - b.z));
        }
    }
    for (auto _ : state) {
        double sum = 0.0;
        for (double d2 : squared) sum += std::sqrt(d2);
        benchmark::DoNotOptimize(sum);
    }
    restore_start_state();
}
BENCHMARK(BM_IntegrateGravity31Baseline);

// The two sets of the SGP4 rows: the space station in 2018 (near-earth, 92 minutes) and a
// geostationary satellite in 2018 (deep space, synchronous resonance). The deep set's column 69
// is mended: the copy it came from carried wrong checksums on both lines.
const char* const sgp4_sets[2][2] = {
    {"1 25544U 98067A   18184.80969102  .00001614  00000-0  31745-4 0  9993",
     "2 25544  51.6414 295.8524 0003435 262.6267 204.2868 15.54005638121106"},
    {"1 28626U 05008A   18020.50190044 -.00000269  00000-0  00000+0 0  9998",
     "2 28626   0.0191 301.3919 0002426 153.0283 171.2290  1.00271105 47560"},
};
constexpr int sgp4_minutes = 1440;  // propagations at minutes 0 - 1439 in turn

Sgp4Model sgp4_model(int set)
{
    TleRecord record;
    TleProblem why;
    Sgp4Model model{};
    if (!read_tle_lines(sgp4_sets[set][0], sgp4_sets[set][1], record, why) ||
        sgp4_init(record, model) != Sgp4Result::Ok) {
        std::fprintf(stderr, "bench_orbit: SGP4 set %d refused: %s\n", set, why.text);
        std::exit(1);
    }
    return model;
}

void propagate_sgp4_set(benchmark::State& state, int set)
{
    const Sgp4Model model = sgp4_model(set);
    Vector3 r, v;
    int minute = 0;
    int failures = 0;
    const long before = allocations;
    for (auto _ : state) {
        failures += sgp4_propagate(model, minute, r, v) != Sgp4Result::Ok;
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(v);
        minute = minute + 1 == sgp4_minutes ? 0 : minute + 1;
    }
    state.counters["allocations"] = static_cast<double>(allocations - before);
    state.counters["failures"] = failures;
}

void BM_Sgp4NearEarth(benchmark::State& state)
{
    propagate_sgp4_set(state, 0);
}
BENCHMARK(BM_Sgp4NearEarth);

void BM_Sdp4DeepSpace(benchmark::State& state)
{
    propagate_sgp4_set(state, 1);
}
BENCHMARK(BM_Sdp4DeepSpace);

// A twelve-hour orbit (Molniya 3-8, from the verification set) whose resonance is integrated
// in 720-minute steps: at its epoch, and 30 years on, each call a minute after the last.
const char* const half_day_set[2] = {
    "1 09880U 77021A   06176.56157475  .00000421  00000-0  10000-3 0  9814",
    "2 09880  64.5968 349.3786 7069051 270.0229  16.3320  2.00813614112380",
};
constexpr double thirty_years = 30 * 365.25 * 1440.0;  // minutes

void propagate_half_day_from(benchmark::State& state, double first_minute)
{
    TleRecord record;
    TleProblem why;
    Sgp4Model model{};
    if (!read_tle_lines(half_day_set[0], half_day_set[1], record, why) || sgp4_init(record, model) != Sgp4Result::Ok) {
        state.SkipWithError("the twelve-hour set is refused");
        return;
    }
    // the first call out there, as a viewer's first frame makes it, is not timed
    Vector3 r, v;
    int failures = sgp4_propagate(model, first_minute, r, v) != Sgp4Result::Ok;
    int minute = 0;
    for (auto _ : state) {
        failures += sgp4_propagate(model, first_minute + minute, r, v) != Sgp4Result::Ok;
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(v);
        minute = minute + 1 == sgp4_minutes ? 0 : minute + 1;
    }
    state.counters["failures"] = failures;
}

void BM_Sdp4HalfDayAtEpoch(benchmark::State& state)
{
    propagate_half_day_from(state, 0.0);
}
BENCHMARK(BM_Sdp4HalfDayAtEpoch);

void BM_Sdp4HalfDayThirtyYearsOut(benchmark::State& state)
{
    propagate_half_day_from(state, thirty_years);
}
BENCHMARK(BM_Sdp4HalfDayThirtyYearsOut);

// ---- A catalogue's tick: every satellite placed once, as the viewer's workers place them ----

constexpr int catalogue_size = 10000;
constexpr double catalogue_epoch_minutes = 0.0;  // the generated sets' epoch
constexpr double catalogue_tick_minutes = 16.0 / 60.0;  // a tick at the start speed

struct CatalogueTick {
    std::vector<Sgp4Model> models;
    Sgp4Batch batch;              // the same models, in the batch form
    std::vector<Vector3> places;  // scene frame, km
    double minutes = catalogue_epoch_minutes;
    int failures = 0;
};

CatalogueTick& catalogue_tick()
{
    static CatalogueTick tick = [] {
        CatalogueTick t;
        restore_start_state();
        read_tle_file(tle_generator::file_of(catalogue_size, 26, 354.5));
        for (const CatalogueSatellite& satellite : catalogue) {
            Sgp4Model model{};
            sgp4_init(satellite.elements, model);
            t.models.push_back(model);
        }
        restore_start_state();
        sgp4_batch_of_models(t.batch, t.models.data(), t.models.size());
        t.places.resize(t.models.size());
        return t;
    }();
    return tick;
}

void place_slice(CatalogueTick& t, std::size_t first, std::size_t last)
{
    for (std::size_t i = first; i < last; ++i) {
        Vector3 position, velocity;
        if (sgp4_propagate(t.models[i], t.minutes, position, velocity) == Sgp4Result::Ok)
            t.places[i] = turned_by_obliquity(position);
    }
}

void BM_CatalogueTickOneThread(benchmark::State& state)
{
    CatalogueTick& t = catalogue_tick();
    t.minutes = catalogue_epoch_minutes;
    for (auto _ : state) {
        t.minutes += catalogue_tick_minutes;
        place_slice(t, 0, t.models.size());
        benchmark::DoNotOptimize(t.places.data());
    }
}
BENCHMARK(BM_CatalogueTickOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// The batch's blocks from first to last, each satellite's place turned into the scene as above.
void place_blocks(CatalogueTick& t, std::size_t first, std::size_t last)
{
    for (std::size_t b = first; b < last; ++b) {
        Sgp4BlockPlaces out;
        sgp4_batch_place_at_minutes(t.batch, b, t.minutes, out);
        for (int lane = 0; lane < sgp4_block_lanes; ++lane)
            if (out.index[lane] >= 0 && out.result[lane] == Sgp4Result::Ok)
                t.places[static_cast<std::size_t>(out.index[lane])] =
                    turned_by_obliquity(Vector3{out.x[lane], out.y[lane], out.z[lane]});
    }
}

// the batch at the level of the argument (SimdLevel), or at the one the processor is given
void BM_CatalogueTickOneThreadBatch(benchmark::State& state)
{
    CatalogueTick& t = catalogue_tick();
    const auto level = state.range(0) < 0 ? chosen_simd_level() : static_cast<SimdLevel>(state.range(0));
    if (!sgp4_batch_use_level(t.batch, level)) {
        state.SkipWithError("the processor lacks the level");
        return;
    }
    state.SetLabel(simd_level_name(level));
    t.minutes = catalogue_epoch_minutes;
    for (auto _ : state) {
        t.minutes += catalogue_tick_minutes;
        place_blocks(t, 0, sgp4_batch_blocks(t.batch));
        benchmark::DoNotOptimize(t.places.data());
    }
    sgp4_batch_use_level(t.batch, chosen_simd_level());
}
BENCHMARK(BM_CatalogueTickOneThreadBatch)->Arg(-1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CatalogueTickOneThreadBatch)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CatalogueTickPoolBatch(benchmark::State& state)
{
    CatalogueTick& t = catalogue_tick();
    static WorkerPool pool(default_worker_count());
    state.counters["workers"] = pool.workers();
    t.minutes = catalogue_epoch_minutes;
    auto slice = [&t](std::size_t first, std::size_t last) { place_blocks(t, first, last); };
    for (auto _ : state) {
        t.minutes += catalogue_tick_minutes;
        pool.run_over(sgp4_batch_blocks(t.batch), slice);
        benchmark::DoNotOptimize(t.places.data());
    }
}
BENCHMARK(BM_CatalogueTickPoolBatch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CatalogueTickPool(benchmark::State& state)
{
    CatalogueTick& t = catalogue_tick();
    static WorkerPool pool(default_worker_count());
    state.counters["workers"] = pool.workers();
    t.minutes = catalogue_epoch_minutes;
    auto slice = [&t](std::size_t first, std::size_t last) { place_slice(t, first, last); };
    for (auto _ : state) {
        t.minutes += catalogue_tick_minutes;
        pool.run_over(t.models.size(), slice);
        benchmark::DoNotOptimize(t.places.data());
    }
}
BENCHMARK(BM_CatalogueTickPool)->Unit(benchmark::kMillisecond)->UseRealTime();

// A catalogue of 1,000 low satellites: the space station's set of 2018 with its plane, its
// place in it and its height spread as a catalogue spreads them, 300 to 900 km, at inclinations
// from 28 to 99 degrees.
std::vector<Sgp4Model> low_catalogue()
{
    TleRecord base;
    TleProblem why;
    if (!read_tle_lines(sgp4_sets[0][0], sgp4_sets[0][1], base, why)) std::exit(1);
    const double inclinations[] = {28.5, 51.6, 65.0, 74.0, 82.5, 97.5, 98.7};
    std::vector<Sgp4Model> models;
    for (int k = 0; k < 1000; ++k) {
        TleRecord r = base;
        r.inclination = inclinations[k % 7];
        r.raan = std::fmod(k * 37.3, 360.0);
        r.mean_anomaly = std::fmod(k * 113.7, 360.0);
        r.mean_motion = 14.2 + 1.5 * (k % 10) / 9.0;  // revolutions per day
        Sgp4Model m{};
        if (sgp4_init(r, m) != Sgp4Result::Ok) std::exit(1);
        models.push_back(m);
    }
    return models;
}

const Observer paris = observer_at(GeodeticPoint{48.8566 * pi / 180.0, 2.3522 * pi / 180.0, 0.035});
constexpr double pass_day_start = 1530662400.0;  // 2018-07-04T00:00:00Z, a day after the set's epoch

// every pass of every satellite over one day, on this thread
void BM_Passes1000LowSatellitesOneDay(benchmark::State& state)
{
    const std::vector<Sgp4Model> models = low_catalogue();
    std::vector<Pass> passes;
    for (auto _ : state) {
        passes.clear();
        for (const Sgp4Model& m : models)
            find_passes(pass_body_of_sgp4(m), paris, pass_day_start, pass_day_start + seconds_per_day, 0.0, passes);
        benchmark::DoNotOptimize(passes.data());
    }
    state.counters["passes"] = static_cast<double>(passes.size());
}
BENCHMARK(BM_Passes1000LowSatellitesOneDay)->Unit(benchmark::kMillisecond);

// the same on the catalogue's pool: each slice of satellites keeps its passes in a list of its
// own, as the workers keep to buffers of their own
void BM_Passes1000LowSatellitesOneDayPool(benchmark::State& state)
{
    const std::vector<Sgp4Model> models = low_catalogue();
    static WorkerPool pool(default_worker_count());
    state.counters["workers"] = pool.workers();
    std::atomic<std::size_t> found{0};
    auto slice = [&](std::size_t first, std::size_t last) {
        std::vector<Pass> passes;
        for (std::size_t i = first; i < last; ++i)
            find_passes(pass_body_of_sgp4(models[i]), paris, pass_day_start, pass_day_start + seconds_per_day, 0.0,
                        passes);
        found += passes.size();
    };
    for (auto _ : state) {
        found = 0;
        pool.run_over(models.size(), slice);
    }
    state.counters["passes"] = static_cast<double>(found.load());
}
BENCHMARK(BM_Passes1000LowSatellitesOneDayPool)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the same satellites placed once a minute over the day, the finest search that
// stepping alone could afford, and still some 30 s from each event.
void BM_Passes1000BaselineEveryMinute(benchmark::State& state)
{
    const std::vector<Sgp4Model> models = low_catalogue();
    for (auto _ : state) {
        double sum = 0.0;
        for (const Sgp4Model& m : models) {
            Vector3 r, v;
            for (int minute = 0; minute < 1440; ++minute) {
                sgp4_propagate(m, sgp4_minutes_at(m, pass_day_start + 60.0 * minute), r, v);
                sum += r.x;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Passes1000BaselineEveryMinute)->Unit(benchmark::kMillisecond);

// ---- The Passes window's "all" ----

constexpr int pass_window_satellites = 10000;
constexpr double pass_window_days = 3.0;

// the mixed catalogue of the catalogue's tick, as a TLE file gives it, every satellite searched
void load_pass_window_catalogue()
{
    const TleFileResult file = read_tle_file(tle_generator::file_of(pass_window_satellites, 18, 184.5));
    if (file.count <= 0 || catalogue.size() != static_cast<std::size_t>(pass_window_satellites)) std::exit(1);
    body_count = file.count;
}

PassTableRequest pass_window_request()
{
    PassTableRequest request;
    request.observer = paris;
    request.start = pass_day_start;
    request.end = pass_day_start + pass_window_days * seconds_per_day;
    request.all = true;
    return request;
}

// The window's work from the button to the list's lines: the search on the catalogue's
// workers, the rows in order, and their text.
void BM_PassWindowAll10000ThreeDays(benchmark::State& state)
{
    load_pass_window_catalogue();
    std::size_t rows = 0, lines = 0;
    for (auto _ : state) {
        start_pass_table(pass_window_request());
        wait_for_pass_table();
        rows = pass_table_rows().size();
        lines = pass_list_lines().size();
        benchmark::DoNotOptimize(lines);
    }
    drop_pass_table();
    state.counters["passes"] = static_cast<double>(rows);
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["workers"] = catalogue_workers().workers();
}
BENCHMARK(BM_PassWindowAll10000ThreeDays)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// the same search, the satellites one after another on this thread, without the text
void BM_PassWindowAll10000ThreeDaysOneThread(benchmark::State& state)
{
    load_pass_window_catalogue();
    const PassTableRequest request = pass_window_request();
    std::vector<Sgp4Model> models(catalogue.size());
    std::size_t found = 0;
    for (auto _ : state) {
        std::vector<Pass> passes;
        for (std::size_t i = 0; i < catalogue.size(); ++i) {
            if (sgp4_init(catalogue[i].elements, models[i]) != Sgp4Result::Ok) continue;
            find_passes(pass_body_of_sgp4(models[i]), request.observer, request.start, request.end, 0.0, passes);
        }
        found = passes.size();
        benchmark::DoNotOptimize(passes.data());
    }
    state.counters["passes"] = static_cast<double>(found);
}
BENCHMARK(BM_PassWindowAll10000ThreeDaysOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// ---- The viewer's next pass ----

// The selected satellites of the viewer's search: the space station over Montreal, a Molniya
// orbit over London and the geostationary satellite over Montreal, each near its epoch, and
// the Molniya orbit twelve years after its epoch, where every placement of it integrates its
// resonance from the epoch.
struct ViewedSatellite {
    const char* what;
    const char* line1;
    const char* line2;
    double seconds;          // the clock's time
    double latitude_deg, longitude_deg;
};
const ViewedSatellite viewed[] = {
    {"low orbit (the space station over Montreal)", sgp4_sets[0][0], sgp4_sets[0][1], 1530689400.0, 45.5017, -73.5673},
    {"deep orbit (Molniya 1-36 over London)", "1 09880U 77021A   06176.56157475  .00000421  00000-0  10000-3 0  9814",
     "2 09880  64.5968 349.3786 7069051 270.0229  16.3320  2.00813614112380", 1151280000.0, 51.4778, -0.0015},
    {"geostationary orbit (Intelsat 10-02 over Montreal)", sgp4_sets[1][0], sgp4_sets[1][1], 1530689400.0, 45.5017,
     -73.5673},
    {"deep orbit twelve years from its epoch (Molniya 1-36 over Montreal)",
     "1 09880U 77021A   06176.56157475  .00000421  00000-0  10000-3 0  9814",
     "2 09880  64.5968 349.3786 7069051 270.0229  16.3320  2.00813614112380", 1530689400.0, 45.5017, -73.5673},
};
Sgp4Model viewed_model{};

bool place_viewed(std::int64_t, double seconds, Vector3& scene_km)
{
    Vector3 r, v;
    if (sgp4_propagate(viewed_model, sgp4_minutes_at(viewed_model, seconds), r, v) != Sgp4Result::Ok) return false;
    scene_km = turned_by_obliquity(r);
    return true;
}

// the record the viewer's frame is given for the satellite at its time
SelectedSatellite viewed_record(const ViewedSatellite& v)
{
    TleRecord record;
    TleProblem why;
    if (!read_tle_lines(v.line1, v.line2, record, why) || sgp4_init(record, viewed_model) != Sgp4Result::Ok) std::exit(1);
    SelectedSatellite s;
    s.seconds = v.seconds;
    Vector3 r, velocity;
    s.placed = sgp4_propagate(viewed_model, sgp4_minutes_at(viewed_model, s.seconds), r, velocity) == Sgp4Result::Ok;
    s.position = turned_by_obliquity(r);
    s.period_seconds = 2.0 * pi / viewed_model.no_kozai * 60.0;
    s.eccentricity = viewed_model.ecco;
    s.place_at = place_viewed;
    s.revision = 1;
    return s;
}

// The observer's lines of the facts text; with `search`, the observer moves by a metre every
// time, which makes the viewer search again as for a new observer.
void viewer_facts(benchmark::State& state, int which, bool search)
{
    const ViewedSatellite& v = viewed[which];
    static std::uint64_t revision = 0;
    SelectedSatellite s = viewed_record(v);
    s.revision = ++revision;  // nothing kept from another row
    GeodeticPoint place{v.latitude_deg * pi / 180.0, v.longitude_deg * pi / 180.0, 0.0};
    const Observer observers[2] = {observer_at(place), observer_at({place.latitude, place.longitude, 0.001})};
    int k = 0;
    for (auto _ : state) {
        FactsText facts;
        add_observer_facts(facts, s, observers[search ? (k ^= 1) : 0]);
        benchmark::DoNotOptimize(facts.count);
    }
}
void BM_ViewerPassSearchLow(benchmark::State& state) { viewer_facts(state, 0, true); }
void BM_ViewerPassSearchDeep(benchmark::State& state) { viewer_facts(state, 1, true); }
void BM_ViewerPassSearchGeostationary(benchmark::State& state) { viewer_facts(state, 2, true); }
void BM_ViewerPassSearchDeepFarFromEpoch(benchmark::State& state) { viewer_facts(state, 3, true); }
void BM_ViewerFactsKeptLow(benchmark::State& state) { viewer_facts(state, 0, false); }
BENCHMARK(BM_ViewerPassSearchLow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewerPassSearchDeep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewerPassSearchGeostationary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewerPassSearchDeepFarFromEpoch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewerFactsKeptLow)->Unit(benchmark::kMicrosecond);

// How many placements the search makes per satellite-day, counted by a place that counts.
double placements_per_satellite_day()
{
    static long placed = 0;
    const std::vector<Sgp4Model> models = low_catalogue();
    std::vector<Pass> passes;
    for (const Sgp4Model& m : models) {
        PassBody body = pass_body_of_sgp4(m);
        body.place = [](const void* model, double seconds, Vector3& position) {
            ++placed;
            Vector3 velocity;
            const Sgp4Model& s = *static_cast<const Sgp4Model*>(model);
            return sgp4_propagate(s, sgp4_minutes_at(s, seconds), position, velocity) == Sgp4Result::Ok;
        };
        find_passes(body, paris, pass_day_start, pass_day_start + seconds_per_day, 0.0, passes);
    }
    return static_cast<double>(placed) / static_cast<double>(models.size());
}

// Keeps each benchmark's time per iteration for the closing lines: the median when the run is
// repeated (--benchmark_repetitions), otherwise the one measurement.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // a benchmark with arguments by its function and arguments: "BM_X/3"
            const std::string name = run.run_name.function_name +
                                     (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            const double ns = run.iterations > 0 ? run.real_accumulated_time * 1e9 /
                                                       static_cast<double>(run.iterations)
                                                 : 0.0;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                // an aggregate's time is already per iteration, in its time unit
                nanoseconds_[name] = run.GetAdjustedRealTime() /
                                     benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
                from_median_[name] = true;
            } else if (run.run_type == Run::RT_Iteration && !from_median_[name] && ns > 0.0) {
                nanoseconds_[name] = ns;
                samples_[name].push_back(ns);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void print_ratios() const
    {
        compare("propagate_kepler, against its calls made independently", "BM_PropagateKepler",
                "BM_PropagateKeplerBaseline", "ratio at most 1.5");
        compare("propagate_kepler, against its calls chained as the iteration chains them",
                "BM_PropagateKepler", "BM_PropagateKeplerChainedBaseline", "ratio at most 1.5");
        compare("integrate_gravity, 31 bodies, against its square roots", "BM_IntegrateGravity31",
                "BM_IntegrateGravity31Baseline", "under 5000 ns");
        const auto pool = nanoseconds_.find("BM_CatalogueTickPool");
        const auto one = nanoseconds_.find("BM_CatalogueTickOneThread");
        if (pool != nanoseconds_.end() && one != nanoseconds_.end())
            std::printf("RESULT SGP4 of 10000 mixed catalogue sets per tick, on the pool of %d workers | %.2f ms | 1 thread %.2f ms | %.2f | at most 0.5\n",
                        default_worker_count(), pool->second * 1e-6, one->second * 1e-6, pool->second / one->second);
        const auto passes = nanoseconds_.find("BM_Passes1000LowSatellitesOneDay");
        const auto every_minute = nanoseconds_.find("BM_Passes1000BaselineEveryMinute");
        if (passes != nanoseconds_.end() && every_minute != nanoseconds_.end())
            std::printf("RESULT passes of 1,000 low satellites over one day for one observer, one thread, "
                        "against placing them once a minute | %.3f ms per satellite-day | %.3f ms | %.2f | "
                        "under 1 ms per satellite-day\n",
                        passes->second / 1e9, every_minute->second / 1e9, passes->second / every_minute->second);
        const auto passes_pool = nanoseconds_.find("BM_Passes1000LowSatellitesOneDayPool");
        if (passes != nanoseconds_.end() && passes_pool != nanoseconds_.end())
            std::printf("RESULT passes of 1,000 low satellites over one day for one observer, on the pool of %d "
                        "workers, against one thread | %.3f ms per satellite-day | %.3f ms | %.2f | "
                        "under 1 ms per satellite-day\n",
                        default_worker_count(), passes_pool->second / 1e9, passes->second / 1e9,
                        passes_pool->second / passes->second);
        const auto window_all = nanoseconds_.find("BM_PassWindowAll10000ThreeDays");
        const auto window_one = nanoseconds_.find("BM_PassWindowAll10000ThreeDaysOneThread");
        if (window_all != nanoseconds_.end() && window_one != nanoseconds_.end())
            std::printf("RESULT the Passes window's all, 10,000 satellites over three days, searched on the pool of "
                        "%d workers and listed, against the search on one thread | %.0f ms | %.0f ms | %.2f | "
                        "within a second\n",
                        default_worker_count(), window_all->second / 1e6, window_one->second / 1e6,
                        window_all->second / window_one->second);
        const auto kept = nanoseconds_.find("BM_ViewerFactsKeptLow");
        const char* const searches[] = {"BM_ViewerPassSearchLow", "BM_ViewerPassSearchDeep",
                                        "BM_ViewerPassSearchGeostationary", "BM_ViewerPassSearchDeepFarFromEpoch"};
        for (std::size_t k = 0; k < std::size(searches); ++k) {
            const auto search = nanoseconds_.find(searches[k]);
            if (search == nanoseconds_.end() || kept == nanoseconds_.end()) continue;
            std::printf("RESULT the viewer's search for the next pass, %s, against its facts from what it keeps "
                        "| %.3f ms | %.2f us | %.0f | none, for the record: a frame at 60 fps has 16.7 ms\n",
                        viewed[k].what, search->second / 1e6, kept->second / 1e3, search->second / kept->second);
        }
    }

    // every time a benchmark ran, in ns per iteration, in the order of the runs
    const std::vector<double>& samples(const std::string& name) { return samples_[name]; }

    static double median_of(std::vector<double> values)
    {
        if (values.empty()) return 0.0;
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
    }

private:
    void compare(const char* what, const std::string& measured, const std::string& baseline,
                 const char* goal) const
    {
        const auto m = nanoseconds_.find(measured);
        const auto b = nanoseconds_.find(baseline);
        if (m == nanoseconds_.end() || b == nanoseconds_.end()) return;
        // one row of the table ./run.sh bench prints: what | measured | baseline | ratio | goal
        std::printf("RESULT %s | %.1f ns | %.1f ns | %.2f | %s\n", what, m->second, b->second,
                    m->second / b->second, goal);
    }

    std::map<std::string, double> nanoseconds_;
    std::map<std::string, bool> from_median_;
    std::map<std::string, std::vector<double>> samples_;
};

constexpr int sgp4_rounds = 9;              // alternate rounds of ours and satellite.js's
constexpr double satellite_js_seconds = 0.5; // of each satellite.js round
constexpr int satellite_js_processes = 3;     // started, of which the fastest is kept
const char* const sgp4_names[2] = {"near", "deep"};
const char* const sgp4_benchmarks[2] = {"BM_Sgp4NearEarth", "BM_Sdp4DeepSpace"};
const char* const sgp4_rows[2] = {
    "sgp4_propagate, near-earth (25544), against satellite.js's sgp4",
    "sgp4_propagate, deep space (28626, resonant), against satellite.js's sgp4",
};

// The largest distance between our positions and satellite.js's over the benchmark's minutes, km;
// negative when satellite.js gave no position somewhere.
double worst_difference(SatelliteJs& js, int set)
{
    const Sgp4Model model = sgp4_model(set);
    double worst = 0.0;
    for (int minute = 0; minute < sgp4_minutes; ++minute) {
        Vector3 r, v, theirs;
        Vector3 their_v;
        if (sgp4_propagate(model, minute, r, v) != Sgp4Result::Ok) return -1.0;
        const std::string answer = js.ask(std::string("at ") + sgp4_names[set] + " " + std::to_string(minute));
        if (std::sscanf(answer.c_str(), "%lf %lf %lf %lf %lf %lf", &theirs.x, &theirs.y, &theirs.z,
                        &their_v.x, &their_v.y, &their_v.z) != 6)
            return -1.0;
        worst = std::max(worst, std::sqrt((r.x - theirs.x) * (r.x - theirs.x) + (r.y - theirs.y) * (r.y - theirs.y) +
                                          (r.z - theirs.z) * (r.z - theirs.z)));
    }
    return worst;
}

// The two twelve-hour benchmarks in alternate rounds, each round's pair under the same load;
// the row is the median of the rounds' ratios.
void run_far_from_epoch_rounds(RatioReporter& reporter)
{
    constexpr int rounds = 5;
    const char* const names[2] = {"BM_Sdp4HalfDayThirtyYearsOut", "BM_Sdp4HalfDayAtEpoch"};
    std::vector<double> times[2], ratios;
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            const std::size_t before = reporter.samples(names[k]).size();
            benchmark::RunSpecifiedBenchmarks(&reporter, std::string("^") + names[k] + "$");
            if (reporter.samples(names[k]).size() > before) times[k].push_back(reporter.samples(names[k]).back());
        }
        if (times[0].size() == times[1].size() && !times[0].empty())
            ratios.push_back(times[0].back() / times[1].back());
    }
    if (ratios.empty()) return;
    std::printf("RESULT sgp4_propagate, twelve-hour resonance (09880) 30 years from its epoch, against at its epoch"
                " | %.1f ns | %.1f ns | %.2f | ratio at most 3\n",
                RatioReporter::median_of(times[0]), RatioReporter::median_of(times[1]),
                RatioReporter::median_of(ratios));
}

// The satellite.js process of the SGP4 rows, with the two sets and the catalogue's file; null
// (and why in unavailable) without it. Now and then node settles on much slower code for a whole
// process (see the harness), so a few processes are started and the one that warmed up fastest
// is kept: the baseline is satellite.js at its best.
std::unique_ptr<SatelliteJs> start_satellite_js(const std::string& harness, const std::string& catalogue_file,
                                                std::string& unavailable)
{
    std::vector<std::string> lines;
    for (const auto& set : sgp4_sets) lines.insert(lines.end(), {set[0], set[1]});
    if (!catalogue_file.empty()) lines.push_back(catalogue_file);
    unavailable = "satellite.js not installed";
    std::unique_ptr<SatelliteJs> js;
    for (int attempt = 0; !harness.empty() && attempt < satellite_js_processes; ++attempt) {
        auto started = std::make_unique<SatelliteJs>(harness, lines);
        if (!started->ok()) {
            unavailable = "satellite.js unavailable";
            std::printf("satellite.js: %s\n", started->problem().c_str());
            break;
        }
        std::printf("satellite.js process %d warmed up at %.1f ns (near), %.1f ns (deep), %.1f ns (the "
                    "catalogue) per call\n",
                    attempt + 1, started->warm_ns(0), started->warm_ns(1), started->warm_ns(2));
        const auto total = [](const SatelliteJs& j) { return j.warm_ns(0) + j.warm_ns(1) + j.warm_ns(2); };
        if (!js || total(*started) < total(*js)) js = std::move(started);
    }
    return js;
}

// Ours and satellite.js's in alternate rounds, then one row per set with the medians.
void run_sgp4_rounds(RatioReporter& reporter, SatelliteJs* js, const std::string& unavailable)
{

    // Each round's pair is measured back to back under the same load, so the ratio is taken per
    // round and the median of the rounds' ratios is the row's.
    std::vector<double> ours[2], theirs[2], ratios[2];
    for (int round = 0; round < sgp4_rounds; ++round) {
        for (int set = 0; set < 2; ++set) {
            const std::size_t before = reporter.samples(sgp4_benchmarks[set]).size();
            benchmark::RunSpecifiedBenchmarks(&reporter, std::string("^") + sgp4_benchmarks[set] + "$");
            const std::vector<double>& runs = reporter.samples(sgp4_benchmarks[set]);
            if (runs.size() == before) continue;
            ours[set].push_back(runs.back());
            if (!js) continue;
            const std::string answer = js->ask(std::string("time ") + sgp4_names[set] + " " +
                                               std::to_string(satellite_js_seconds));
            const double ns = std::atof(answer.c_str());
            std::printf("round %d, %s: ours %.1f ns, satellite.js %.1f ns per call\n", round + 1,
                        sgp4_names[set], ours[set].back(), ns);
            if (!(ns > 0.0)) continue;
            theirs[set].push_back(ns);
            ratios[set].push_back(ours[set].back() / ns);
        }
    }
    for (int set = 0; set < 2; ++set) {
        const double our_median = RatioReporter::median_of(ours[set]);
        if (ratios[set].empty()) {
            std::printf("RESULT %s | %.1f ns | %s | - | ratio at most 0.2\n", sgp4_rows[set], our_median,
                        unavailable.c_str());
            continue;
        }
        std::printf("RESULT %s | %.1f ns | %.1f ns | %.3f | ratio at most 0.2\n", sgp4_rows[set], our_median,
                    RatioReporter::median_of(theirs[set]), RatioReporter::median_of(ratios[set]));
    }
    if (!js) return;
    for (int set = 0; set < 2; ++set) {
        const double worst = worst_difference(*js, set);
        if (worst < 0.0)
            std::printf("RESULT sgp4 %s positions against satellite.js's, minutes 0 - 1439 | no comparison "
                        "| - | - | under 1 m |\n", sgp4_names[set]);
        else
            std::printf("RESULT sgp4 %s positions against satellite.js's, minutes 0 - 1439 | %.3f mm apart at "
                        "most | - | - | under 1 m\n", sgp4_names[set], worst * 1e6);
    }
}

// A catalogue's tick on one thread: the batch, the scalar model and satellite.js's on the same
// 10,000 sets in alternate rounds, each round's three under the same load; the rows give the
// medians of the rounds' ratios. Then the batch at every level the processor runs, for the
// record, and on the pool.
void run_catalogue_rounds(RatioReporter& reporter, SatelliteJs* js, const std::string& unavailable)
{
    const std::string batch = "BM_CatalogueTickOneThreadBatch/-1";
    const std::string scalar = "BM_CatalogueTickOneThread";
    std::vector<double> batch_ns, scalar_ns, theirs_ns, to_scalar, to_theirs, scalar_to_theirs;
    for (int round = 0; round < sgp4_rounds; ++round) {
        for (const std::string& name : {batch, scalar})
            benchmark::RunSpecifiedBenchmarks(&reporter, "^" + name + "(/real_time)?$");
        const std::vector<double>& b = reporter.samples(batch);
        const std::vector<double>& s = reporter.samples(scalar);
        if (b.empty() || s.empty()) return;
        batch_ns.push_back(b.back());
        scalar_ns.push_back(s.back());
        to_scalar.push_back(b.back() / s.back());
        if (!js) continue;
        const double ns = std::atof(js->ask("time catalogue " + std::to_string(satellite_js_seconds)).c_str());
        if (!(ns > 0.0)) continue;
        theirs_ns.push_back(ns * catalogue_size);
        to_theirs.push_back(b.back() / (ns * catalogue_size));
        scalar_to_theirs.push_back(s.back() / (ns * catalogue_size));
        std::printf("round %d, the catalogue: batch %.3f ms, scalar %.3f ms, satellite.js %.3f ms per tick\n",
                    round + 1, b.back() * 1e-6, s.back() * 1e-6, ns * catalogue_size * 1e-6);
    }
    const SimdLevel level = chosen_simd_level();
    const auto median = RatioReporter::median_of;
    const double per = 1.0 / catalogue_size;
    std::printf("RESULT SGP4 of %d mixed catalogue sets per tick, 1 thread, batch (%s, %d lanes) | %.3f ms | scalar "
                "%.3f ms | %.3f | at most 0.35\n",
                catalogue_size, simd_level_name(level), simd_lanes(level), median(batch_ns) * 1e-6,
                median(scalar_ns) * 1e-6, median(to_scalar));
    if (to_theirs.empty()) {
        std::printf("RESULT SGP4 of %d mixed catalogue sets per tick, 1 thread, batch, ns per propagation against "
                    "satellite.js | %.1f ns | %s | - | at most 0.06\n",
                    catalogue_size, median(batch_ns) * per, unavailable.c_str());
    } else {
        std::printf("RESULT SGP4 of %d mixed catalogue sets per tick, 1 thread, batch, ns per propagation against "
                    "satellite.js on the same sets | %.1f ns | %.1f ns | %.3f | at most 0.06\n",
                    catalogue_size, median(batch_ns) * per, median(theirs_ns) * per, median(to_theirs));
        std::printf("RESULT SGP4 of %d mixed catalogue sets per tick, 1 thread, scalar, ns per propagation against "
                    "satellite.js on the same sets | %.1f ns | %.1f ns | %.3f | none, for the record\n",
                    catalogue_size, median(scalar_ns) * per, median(theirs_ns) * per, median(scalar_to_theirs));
    }
    for (int l = 0; l <= static_cast<int>(processor_simd_level()); ++l) {
        const std::string name = "BM_CatalogueTickOneThreadBatch/" + std::to_string(l);
        benchmark::RunSpecifiedBenchmarks(&reporter, "^" + name + "(/real_time)?$");
        if (reporter.samples(name).empty()) continue;
        const double ns = reporter.samples(name).back();
        std::printf("RESULT SGP4 of %d mixed catalogue sets per tick, 1 thread, batch at %s (%d lanes) | %.3f ms | "
                    "scalar %.3f ms | %.3f | none, for the record\n",
                    catalogue_size, simd_level_name(static_cast<SimdLevel>(l)), simd_lanes(static_cast<SimdLevel>(l)),
                    ns * 1e-6, median(scalar_ns) * 1e-6, ns / median(scalar_ns));
    }
    benchmark::RunSpecifiedBenchmarks(&reporter, "^BM_CatalogueTickPoolBatch(/real_time)?$");
    const std::vector<double>& pool = reporter.samples("BM_CatalogueTickPoolBatch");
    if (!pool.empty())
        std::printf("RESULT SGP4 of %d mixed catalogue sets per tick, batch on the pool of %d workers | %.3f ms | 1 "
                    "thread %.3f ms | %.3f | none, for the record\n",
                    catalogue_size, default_worker_count(), pool.back() * 1e-6, median(batch_ns) * 1e-6,
                    pool.back() / median(batch_ns));
}

}  // namespace

int main(int argc, char** argv)
{
    // our own option first: Google Benchmark refuses arguments it does not know
    std::string harness;
    const std::string option = "--satellite_js=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind(option, 0) == 0)
            harness = argument.substr(option.size());
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    signal(SIGPIPE, SIG_IGN);  // a harness that died answers "", not with the end of this program

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // colour only on a terminal, so that a saved run reads cleanly
    RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                                 : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(
        &reporter, "^BM_(PropagateKepler|IntegrateGravity|CatalogueTick(OneThread|Pool)$|Passes1000|PassWindow|Viewer)");
    reporter.print_ratios();
    run_far_from_epoch_rounds(reporter);
    std::printf("the pass search placed each satellite %.0f times a day\n", placements_per_satellite_day());

    // satellite.js reads the catalogue's sets from a file of their own
    char catalogue_file[] = "/tmp/varnolt-bench-catalogue-XXXXXX";
    const int descriptor = mkstemp(catalogue_file);
    if (descriptor >= 0) {
        const std::string text = tle_generator::file_of(catalogue_size, 26, 354.5);
        const bool written = write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        close(descriptor);
        if (!written) catalogue_file[0] = '\0';
    }
    std::string unavailable;
    const std::unique_ptr<SatelliteJs> js =
        start_satellite_js(harness, descriptor >= 0 ? catalogue_file : "", unavailable);
    if (descriptor >= 0) unlink(catalogue_file);
    run_sgp4_rounds(reporter, js.get(), unavailable);
    run_catalogue_rounds(reporter, js.get(), unavailable);
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
