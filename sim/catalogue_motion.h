// SPDX-License-Identifier: MIT
// Placing the catalogue: every satellite by the SGP4 model, on the worker pool.
//
// The places are computed one tick ahead: while the program's thread draws a frame, the workers
// compute the next tick's places into a buffer of their own; at the next tick the program's
// thread swaps it in as catalogue_points. Places prepared for a time further than
// catalogue_time_tolerance from the tick's (the dialog moved the clock, the real-time clock ran
// faster or slower than guessed) are not used: the tick then waits for the places at its own
// time. The workers touch only the models, classes and buffers of this part; nothing of the
// scene.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/types.h"
#include "orbit/sgp4.h"
#include "render/catalogue_choice.h"

// How far, in simulated seconds, the prepared places may lie from the tick's time and still be
// drawn: a low satellite moves about 8 km in that time, a tenth of a pixel at the shipped
// view, and the clock label shows whole seconds.
constexpr double catalogue_time_tolerance = 1.0;

// Starts the models from the catalogue's elements (on the pool) and places every satellite at
// seconds since 1970; an empty catalogue stops everything and frees the models. The reset
// calls it after the table's bodies are placed.
void start_catalogue_motion(double seconds);

// Makes catalogue_points the places at seconds, then sets the workers on the places at
// next_seconds, the time the next tick is expected at. The points of the satellites that are
// also bodies are put where those bodies are, so that a point always sits on its sphere. With a
// view (the last frame's), the workers then choose under it the points of theirs that a frame
// would draw (render/catalogue_choice.h): the next frame's, unless its view is another.
void place_catalogue(double seconds, double next_seconds, const CatalogueView* view = nullptr);
// The choice the workers made of the places that place_catalogue has just made catalogue_points
// (its made is false when they made none), for the tick to offer the frame; what is put in its
// place becomes theirs for the next choice.
CatalogueChoice& catalogue_choice_made();
// For the real-time clock's pacing: the largest speed (km/s of simulated time) over the depth
// ahead of the eye (km, scene's scale) of the catalogue's points past its bodies at the places
// drawn now; HUGE_VAL when one is at the eye or behind it, 0 with none.
double catalogue_speed_over_depth();

// The satellite a click or Find chose among the catalogue, and where it is.
struct CatalogueFix {
    std::int32_t index = -1;  // in the catalogue; -1 when none is chosen
    Sgp4Result result = Sgp4Result::NotInitialised;  // the model's answer at that time
    double seconds = 0.0;     // the time of the place, seconds since 1970
    Vector3 scene_km;         // the place in the scene's frame, when result is Ok
    Vector3 scene_km_s;       // its velocity there
    Vector3 teme_km;          // the model's own position and velocity, in its frame (TEME)
    Vector3 teme_km_s;
    double epoch_seconds = 0.0;   // of its element set, seconds since 1970
    double period_seconds = 0.0;  // of one revolution; 0 when the model has none
    // the program's thread's model of it, for what else it tells of the orbit; it stands
    // until another satellite is chosen or placed (null when none is chosen)
    const Sgp4Model* model = nullptr;
};
// where the chosen satellite is at seconds since 1970, from a model of the program's thread's
// own (the workers' copies are theirs)
CatalogueFix selected_catalogue_fix(double seconds);
// where satellite `index` of the catalogue stands at seconds since 1970 (scene frame, km), by a
// model of the program's thread; false where the model gives no place
bool place_catalogue_satellite_at(std::int64_t index, double seconds, Vector3& scene_km);
// changes whenever the chosen satellite or the catalogue does
std::uint64_t catalogue_choice_revision();

// whether the model places the set at all (at its epoch), for the view's fit to a TLE file's
// orbits (model/tle_file.h)
bool sgp4_places_elements(const TleRecord& elements);

// the workers' pool, started on the first catalogue and kept for the life of the program; null
// until then
class WorkerPool;
WorkerPool* catalogue_pool();
// the same pool, started now when no catalogue has started it yet: for other work the program
// hands the workers (a pass table), which waits for the catalogue's places in hand first
WorkerPool& catalogue_workers();

// waits for the workers and frees the models and buffers (for tests)
void stop_catalogue_motion();
// satellites with a model that the SGP4 theory accepted (for tests and messages)
std::size_t catalogue_models_ready();
