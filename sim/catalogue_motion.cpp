// The catalogue's motion on the worker pool.
//
// Each satellite has a model, a colour and a slot in the workers' buffer, all of this file's
// own. A job gives every worker whole slices of satellites, so each model is propagated by one
// thread at a time (the model may keep state from one call to the next). The program's thread
// touches these only while no job is in hand: it waits for the workers first.
#include "sim/catalogue_motion.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "model/catalogue.h"
#include "model/maths.h"
#include "model/scene.h"
#include "orbit/kepler.h"
#include "orbit/sgp4.h"
#include "orbit/sgp4_place.h"
#include "sim/worker_pool.h"

namespace {

constexpr std::uint8_t placed_alpha = 255;

struct CatalogueMotion {
    std::vector<Sgp4Model> models;            // one per satellite, propagated by the workers
    std::vector<std::uint8_t> colours;        // three a satellite: its class's colour
    std::vector<CataloguePoint> prepared;     // the workers' buffer
    double prepared_seconds = 0.0;            // the time the prepared places are for
    bool in_hand = false;                     // the workers are at it, or done and not yet taken
    std::size_t ready = 0;                    // models the theory accepted
};
CatalogueMotion motion;

// The chosen satellite's own model, for the program's thread: the workers' copy is theirs.
struct SelectionModel {
    std::int32_t index = -1;
    Sgp4Model model{};
    std::uint64_t revision = 1;  // counts the models started here
};
SelectionModel selection;

// the program's thread's model of satellite index, started anew when another is asked for
const Sgp4Model& own_model(std::int32_t index)
{
    if (selection.index != index) {
        selection.index = index;
        ++selection.revision;
        if (sgp4_init(catalogue[static_cast<std::size_t>(index)].elements, selection.model) != Sgp4Result::Ok)
            selection.model = Sgp4Model{};
    }
    return selection.model;
}

// a new catalogue: the model kept belongs to none of it
void forget_own_model()
{
    selection.index = -1;
    ++selection.revision;
}

// What a job reads: filled by the program's thread before the job is handed out.
struct PlacingJob {
    double seconds = 0.0;
    std::vector<CataloguePoint>* out = nullptr;
};
PlacingJob placing;

// Declared last, so that it is ended (its workers joined) before the buffers above are freed.
std::unique_ptr<WorkerPool> pool;

void place_slice(void* context, std::size_t first, std::size_t last)
{
    const PlacingJob& job = *static_cast<const PlacingJob*>(context);
    CataloguePoint* out = job.out->data();
    for (std::size_t i = first; i < last; ++i) {
        Sgp4Model& model = motion.models[i];
        CataloguePoint& point = out[i];
        const std::uint8_t* colour = &motion.colours[3 * i];
        point.colour[0] = colour[0];
        point.colour[1] = colour[1];
        point.colour[2] = colour[2];
        point.colour[3] = 0;
        Vector3 position;
        Vector3 velocity;
        if (sgp4_propagate(model, sgp4_minutes_at(model, job.seconds), position, velocity) != Sgp4Result::Ok)
            continue;
        const Vector3 scene = turned_by_obliquity(position);
        point.position[0] = static_cast<float>(scene.x);
        point.position[1] = static_cast<float>(scene.y);
        point.position[2] = static_cast<float>(scene.z);
        point.colour[3] = placed_alpha;
    }
}

void start_slice(void*, std::size_t first, std::size_t last)
{
    for (std::size_t i = first; i < last; ++i) {
        if (sgp4_init(catalogue[i].elements, motion.models[i]) != Sgp4Result::Ok) motion.models[i] = Sgp4Model{};
    }
}

void hand_out_placing(double seconds)
{
    placing = PlacingJob{seconds, &motion.prepared};
    pool->start(motion.prepared.size(), place_slice, &placing);
    motion.in_hand = true;
    motion.prepared_seconds = seconds;
}

// waits for the job in hand; true when it placed the satellites within the tolerance of seconds
bool take_prepared(double seconds)
{
    if (!motion.in_hand) return false;
    pool->wait();
    motion.in_hand = false;
    return std::fabs(motion.prepared_seconds - seconds) <= catalogue_time_tolerance;
}

// A satellite that is also a body is drawn where the body is: the body may have been given
// other elements in the dialog, and its sphere and point must not part.
void put_points_on_bodies()
{
    const int shared = std::min<int>({catalogue_bodies, body_count - 1, static_cast<int>(catalogue_points.size())});
    for (int i = 0; i < shared; ++i) {
        const Vector3& at = body_table[i + 1].position;
        CataloguePoint& point = catalogue_points[static_cast<std::size_t>(i)];
        point.position[0] = static_cast<float>(at.x);
        point.position[1] = static_cast<float>(at.y);
        point.position[2] = static_cast<float>(at.z);
        point.colour[3] = placed_alpha;
    }
}

void free_all()
{
    std::vector<Sgp4Model>().swap(motion.models);
    std::vector<std::uint8_t>().swap(motion.colours);
    std::vector<CataloguePoint>().swap(motion.prepared);
    motion.ready = 0;
}

}  // namespace

void start_catalogue_motion(double seconds)
{
    take_prepared(seconds);
    forget_own_model();
    const std::size_t count = catalogue.size();
    if (count == 0) {
        free_all();
        std::vector<CataloguePoint>().swap(catalogue_points);
        return;
    }
    catalogue_workers();

    motion.models.assign(count, Sgp4Model{});
    motion.colours.resize(3 * count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* colour = orbit_class_colours[static_cast<int>(catalogue[i].orbit_class)];
        std::copy(colour, colour + 3, &motion.colours[3 * i]);
    }
    pool->run(count, start_slice, nullptr);
    motion.ready = static_cast<std::size_t>(
        std::count_if(motion.models.begin(), motion.models.end(), [](const Sgp4Model& m) { return m.ready; }));

    motion.prepared.assign(count, CataloguePoint{});
    catalogue_points.assign(count, CataloguePoint{});
    place_catalogue(seconds, seconds);
}

void place_catalogue(double seconds, double next_seconds)
{
    if (motion.prepared.empty() || motion.prepared.size() != catalogue_points.size()) return;
    if (!take_prepared(seconds)) {
        placing = PlacingJob{seconds, &motion.prepared};
        pool->run(motion.prepared.size(), place_slice, &placing);
    }
    catalogue_points.swap(motion.prepared);
    put_points_on_bodies();
    hand_out_placing(next_seconds);
}

CatalogueFix selected_catalogue_fix(double seconds)
{
    CatalogueFix fix;
    fix.index = selected_catalogue_index();
    fix.seconds = seconds;
    if (fix.index < 0) return fix;
    const Sgp4Model& model = own_model(fix.index);
    fix.model = &model;
    fix.epoch_seconds = model.epoch_days_since_1970 * seconds_per_day;
    if (model.ready && model.no_kozai > 0.0) fix.period_seconds = two_pi / model.no_kozai * 60.0;
    fix.result = sgp4_propagate(model, sgp4_minutes_at(model, seconds), fix.teme_km, fix.teme_km_s);
    if (fix.result == Sgp4Result::Ok) {
        fix.scene_km = turned_by_obliquity(fix.teme_km);
        fix.scene_km_s = turned_by_obliquity(fix.teme_km_s);
    }
    return fix;
}

bool place_catalogue_satellite_at(std::int64_t index, double seconds, Vector3& scene_km)
{
    if (index < 0 || index >= static_cast<std::int64_t>(catalogue.size())) return false;
    const Sgp4Model& model = own_model(static_cast<std::int32_t>(index));
    Vector3 position, velocity;
    if (sgp4_propagate(model, sgp4_minutes_at(model, seconds), position, velocity) != Sgp4Result::Ok) return false;
    scene_km = turned_by_obliquity(position);
    return true;
}

bool sgp4_places_elements(const TleRecord& elements)
{
    Sgp4Model model;
    return sgp4_init(elements, model) == Sgp4Result::Ok;
}

std::uint64_t catalogue_choice_revision()
{
    return selection.revision;
}

WorkerPool* catalogue_pool()
{
    return pool.get();
}

WorkerPool& catalogue_workers()
{
    if (!pool) pool = std::make_unique<WorkerPool>(default_worker_count());
    return *pool;
}

void stop_catalogue_motion()
{
    take_prepared(0.0);
    forget_own_model();
    free_all();
}

std::size_t catalogue_models_ready()
{
    return motion.ready;
}
