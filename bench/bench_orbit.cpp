// Kepler placement and the gravity step, each beside a baseline of the same transcendental
// calls (sin, cos, pow, sqrt) on the same inputs, measured in the same run. The last lines give
// the ratios and the allocations made inside the timed loops.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "model/scene.h"
#include "orbit/gravity.h"
#include "orbit/kepler.h"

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

constexpr double pi = 3.141592653589793;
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

// Keeps each benchmark's time per iteration for the closing lines: the median when the run is
// repeated (--benchmark_repetitions), otherwise the one measurement.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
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
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // colour only on a terminal, so that a saved run reads cleanly
    RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                                 : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}
