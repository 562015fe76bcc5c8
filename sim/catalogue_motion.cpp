// SPDX-License-Identifier: MIT
// The catalogue's motion on the worker pool.
//
// The satellites' models are one batch (orbit/sgp4_batch.h), grouped by the branch of the theory
// each takes; each satellite also has its orbit class and a slot in the workers' buffer, all of
// this file's own. A job gives every worker whole slices of the batch's blocks, so each block is
// propagated by one thread at a time (a resonant block keeps its integrator's state from one call
// to the next). The program's thread touches these only while no job is in hand: it waits for
// the workers first.
#include "sim/catalogue_motion.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "model/catalogue.h"
#include "model/maths.h"
#include "model/scene.h"
#include "orbit/kepler.h"
#include "orbit/sgp4.h"
#include "orbit/sgp4_batch.h"
#include "orbit/sgp4_place.h"
#include "orbit/vector.h"
#include "sim/worker_pool.h"

namespace {

constexpr std::uint8_t placed_alpha = 255;
constexpr std::uint8_t no_branch = 0xff;  // elements that describe no orbit

struct CatalogueMotion {
    Sgp4Batch batch;                          // the models the theory accepted, propagated by the workers
    std::vector<std::uint8_t> classes;        // each satellite's orbit class
    std::vector<CataloguePoint> prepared;     // the workers' buffer
    double prepared_seconds = 0.0;            // the time the prepared places are for
    bool in_hand = false;                     // the workers are at it, or done and not yet taken
    std::size_t ready = 0;                    // models the theory accepted
    std::uint64_t revision = 0;               // of the catalogue the models are of
    double fastest = 0.0;                     // the places drawn: their largest speed over depth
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

// What a job reads: filled by the program's thread before the job is handed out. The thread
// that places the job's last block chooses, under the view when there is one, the points a
// frame would draw of the places.
struct PlacingJob {
    double seconds = 0.0;
    std::vector<CataloguePoint>* out = nullptr;
    bool viewed = false;
    CatalogueView view;
    std::atomic<std::size_t> blocks_done{0};
    // for the real-time clock's pacing: the eye's distance from the centre and the scene's
    // scale, and the largest speed over depth ahead of the eye of the points past the bodies'
    double eye = 0.0, scale = 0.0;
    std::atomic<double> fastest{0.0};
};
PlacingJob placing;
CatalogueChoice choice;       // the workers' choice of the places they are making
std::vector<std::int32_t> owners;  // their working space for it
CatalogueChoice made_choice;  // theirs of the places now drawn, until the tick offers it

// What the start's jobs read and write: each satellite's branch, then its slot in the batch.
struct StartingJob {
    std::vector<std::uint8_t> branches;
    std::vector<std::uint32_t> slots;
};
StartingJob starting;

// Declared last, so that it is ended (its workers joined) before the buffers above are freed.
std::unique_ptr<WorkerPool> pool;

void place_blocks(PlacingJob& job, std::size_t first, std::size_t last);

// the batch's blocks first to last placed at the job's time; the last of the job's to finish
// makes the choice
void place_slice(void* context, std::size_t first, std::size_t last)
{
    PlacingJob& job = *static_cast<PlacingJob*>(context);
    place_blocks(job, first, last);
    const std::size_t done = job.blocks_done.fetch_add(last - first, std::memory_order_acq_rel) + (last - first);
    if (job.viewed && done == sgp4_batch_blocks(motion.batch)) {
        // the points of the satellites that are also bodies are the frame's to add, once the tick
        // has put them on their bodies
        const std::size_t count = job.out->size();
        choose_catalogue_points(job.view, job.out->data(), std::min<std::size_t>(catalogue_bodies, count), count, false,
                                choice, owners);
    }
}

// a larger speed over depth into the job's
void note_fastest(PlacingJob& job, double fastest)
{
    double known = job.fastest.load(std::memory_order_relaxed);
    while (fastest > known && !job.fastest.compare_exchange_weak(known, fastest, std::memory_order_relaxed)) {
    }
}

// each satellite's point written
void place_blocks(PlacingJob& job, std::size_t first, std::size_t last)
{
    CataloguePoint* out = job.out->data();
    double fastest = 0.0;
    for (std::size_t b = first; b < last; ++b) {
        Sgp4BlockPlaces places;
        sgp4_batch_place(motion.batch, b, job.seconds, places);
        for (int lane = 0; lane < sgp4_block_lanes; ++lane) {
            const std::int32_t i = places.index[lane];
            if (i < 0) continue;
            CataloguePoint& point = out[i];
            const std::uint8_t* colour = orbit_class_colours[motion.classes[static_cast<std::size_t>(i)]];
            point.colour[0] = colour[0];
            point.colour[1] = colour[1];
            point.colour[2] = colour[2];
            point.colour[3] = 0;
            if (places.result[lane] != Sgp4Result::Ok) continue;
            const Vector3 scene = turned_by_obliquity(Vector3{places.x[lane], places.y[lane], places.z[lane]});
            point.position[0] = static_cast<float>(scene.x);
            point.position[1] = static_cast<float>(scene.y);
            point.position[2] = static_cast<float>(scene.z);
            point.colour[3] = placed_alpha;
            if (i < catalogue_bodies) continue;
            const double depth = job.eye - std::sqrt(scene.x * scene.x + scene.y * scene.y + scene.z * scene.z) * job.scale;
            const double speed =
                std::sqrt(places.vx[lane] * places.vx[lane] + places.vy[lane] * places.vy[lane] + places.vz[lane] * places.vz[lane]);
            fastest = std::max(fastest, depth > 0.0 ? speed / depth : HUGE_VAL);
        }
    }
    note_fastest(job, fastest);
}

// each satellite's branch, found from its elements alone
void branch_slice(void*, std::size_t first, std::size_t last)
{
    for (std::size_t i = first; i < last; ++i) {
        Sgp4Branch branch{};
        starting.branches[i] =
            sgp4_branch_of(catalogue[i].elements, branch) ? static_cast<std::uint8_t>(branch) : no_branch;
    }
}

// the batch's blocks emptied, before any model is put
void fill_slice(void*, std::size_t first, std::size_t last)
{
    sgp4_batch_fill_stand_ins(motion.batch, first, last);
}

// each satellite's model, put into its slot
void start_slice(void*, std::size_t first, std::size_t last)
{
    for (std::size_t i = first; i < last; ++i) {
        if (starting.branches[i] == no_branch) continue;
        Sgp4Model model;
        sgp4_init(catalogue[i].elements, model);
        sgp4_batch_put(motion.batch, starting.slots[i], static_cast<std::int32_t>(i), model);
    }
}

// the job placing the workers' buffer at seconds, with the view to choose under when one is given
void set_placing(double seconds, const CatalogueView* view)
{
    placing.seconds = seconds;
    placing.out = &motion.prepared;
    placing.viewed = view != nullptr;
    if (view) placing.view = *view;
    placing.blocks_done.store(0, std::memory_order_relaxed);
    placing.eye = vec3_length(vec3_sub(view_eye, view_centre));
    placing.scale = std::fabs(scene_scale);
    placing.fastest.store(0.0, std::memory_order_relaxed);
    choice.made = false;
}

void hand_out_placing(double seconds, const CatalogueView* view)
{
    set_placing(seconds, view);
    pool->start(sgp4_batch_blocks(motion.batch), place_slice, &placing);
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

// The models of the catalogue: each satellite's branch on the workers, the batch laid out by
// them and emptied on the workers, then each model started on the workers and put into its
// slot.
void start_models()
{
    const std::size_t count = catalogue.size();
    starting.branches.assign(count, no_branch);
    pool->run(count, branch_slice, nullptr);
    std::vector<Sgp4Branch> branches;
    branches.reserve(count);
    for (const std::uint8_t b : starting.branches)
        if (b != no_branch) branches.push_back(static_cast<Sgp4Branch>(b));
    std::vector<std::uint32_t> slots(branches.size());
    sgp4_batch_plan(motion.batch, branches.data(), branches.size(), slots.data());
    pool->run(sgp4_batch_blocks(motion.batch), fill_slice, nullptr);
    starting.slots.assign(count, 0);
    for (std::size_t i = 0, k = 0; i < count; ++i)
        if (starting.branches[i] != no_branch) starting.slots[i] = slots[k++];
    pool->run(count, start_slice, nullptr);
    starting = StartingJob{};
    motion.ready = 0;
    for (const std::uint8_t live : motion.batch.live) motion.ready += live;
}

// A satellite that is also a body is drawn where the body is: the body may have been given
// other elements in the dialog, and its sphere and point must not part. A body with no place
// now is not drawn, and neither is its point.
void put_points_on_bodies()
{
    const int shared = std::min<int>({catalogue_bodies, body_count - 1, static_cast<int>(catalogue_points.size())});
    for (int i = 0; i < shared; ++i) {
        const Vector3& at = body_table[i + 1].position;
        CataloguePoint& point = catalogue_points[static_cast<std::size_t>(i)];
        point.position[0] = static_cast<float>(at.x);
        point.position[1] = static_cast<float>(at.y);
        point.position[2] = static_cast<float>(at.z);
        point.colour[3] = body_unplaced[i + 1] ? 0 : placed_alpha;
    }
}

void free_all()
{
    choice = CatalogueChoice{};
    made_choice = CatalogueChoice{};
    std::vector<std::int32_t>().swap(owners);
    sgp4_batch_clear(motion.batch);
    std::vector<std::uint8_t>().swap(motion.classes);
    std::vector<CataloguePoint>().swap(motion.prepared);
    motion.ready = 0;
    motion.revision = 0;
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

    // The same catalogue again (the reset after the window's set-up follows the one at the
    // start): its models stand, and only its places are made anew.
    if (motion.revision != catalogue_revision() || motion.classes.size() != count) {
        motion.classes.resize(count);
        for (std::size_t i = 0; i < count; ++i) motion.classes[i] = static_cast<std::uint8_t>(catalogue[i].orbit_class);
        start_models();
        motion.revision = catalogue_revision();
    }
    // a satellite the batch does not hold (elements that describe no orbit) is never placed
    motion.prepared.assign(count, CataloguePoint{});
    catalogue_points.assign(count, CataloguePoint{});
    place_catalogue(seconds, seconds);
}

void place_catalogue(double seconds, double next_seconds, const CatalogueView* view)
{
    if (motion.prepared.empty() || motion.prepared.size() != catalogue_points.size()) return;
    if (!take_prepared(seconds)) {
        set_placing(seconds, view);
        pool->run(sgp4_batch_blocks(motion.batch), place_slice, &placing);
    }
    catalogue_points.swap(motion.prepared);
    put_points_on_bodies();
    motion.fastest = placing.fastest.load(std::memory_order_relaxed);
    std::swap(made_choice, choice);
    hand_out_placing(next_seconds, view);
}

CatalogueChoice& catalogue_choice_made()
{
    return made_choice;
}

double catalogue_speed_over_depth()
{
    return catalogue_points.empty() ? 0.0 : motion.fastest;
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
