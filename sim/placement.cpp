// SPDX-License-Identifier: MIT
// Placing the bodies from their elements, and what each placement gave: the drawing leaves out
// a body without a place, and the facts text says why it has none.
#include "sim/placement.h"

#include "model/scene.h"
#include "orbit/kepler.h"
#include "orbit/sgp4_place.h"

namespace {

// The SGP4 state of each record whose motion is Sgp4, started by the reset from its satellite's
// record or its element lines (sgp4_model_of_body); a record that gives no model is not placed
// by SGP4 (it stays put).
Sgp4Model sgp4_models[body_table_size];
bool sgp4_ready[body_table_size] = {};

// Counts the resets and edits: what a body's placement gives may have changed at each.
std::uint64_t placement_revision = 0;

void start_sgp4_models()
{
    for (int j = 0; j < body_table_size; ++j) {
        TleProblem why;
        sgp4_ready[j] = j < body_count && body_table[j].motion == Sgp4 &&
                        sgp4_model_of_body(j, sgp4_models[j], why);
    }
}

// Why each body has no place at the clock's time, Ok while it has one (mirrored in
// body_unplaced, which the drawing reads).
Sgp4Result placement_results[body_table_size] = {};

// Notes whether a placement gave the body a place. A body that comes back after a time
// without one starts its trail afresh where it is, rather than from where it was last seen.
void note_placement(int j, Sgp4Result result)
{
    Body& body = body_table[j];
    const bool placed = result == Sgp4Result::Ok;
    if (placed && body_unplaced[j]) {
        for (Vector3& sample : body.trail) sample = body.position;
    }
    placement_results[j] = result;
    body_unplaced[j] = !placed;
}

// the result of a Kepler placement in the model's terms: elements with no orbit
Sgp4Result kepler_result(bool placed)
{
    return placed ? Sgp4Result::Ok : Sgp4Result::InvalidElements;
}

}  // namespace

const Sgp4Model* sgp4_model_of(int index)
{
    return index >= 0 && index < body_table_size && sgp4_ready[index] ? &sgp4_models[index] : nullptr;
}

Sgp4Result placement_result_of(int index)
{
    return index >= 0 && index < body_table_size ? placement_results[index] : Sgp4Result::Ok;
}

std::uint64_t placement_revision_now()
{
    return placement_revision;
}

void start_placement()
{
    ++placement_revision;
    start_sgp4_models();
    for (int j = 0; j < body_table_size; ++j) {
        body_unplaced[j] = false;
        placement_results[j] = Sgp4Result::Ok;
    }
}

void start_edited_placement(int index)
{
    ++placement_revision;
    // A kind set by the dialog may be new to this record: its model starts now.
    if (body_table[index].motion == Sgp4 && !sgp4_ready[index]) {
        TleProblem why;
        sgp4_ready[index] = sgp4_model_of_body(index, sgp4_models[index], why);
    }
}

void place_bodies(double seconds)
{
    const double now = placement_days(seconds);
    for (int j = 1; j < body_count; ++j) {
        Body& body = body_table[j];
        if (body.motion == Keplerian) {
            note_placement(j, kepler_result(propagate_kepler(body, now)));
        } else if (body.motion == Sgp4) {
            note_placement(j, sgp4_ready[j] ? place_by_sgp4(sgp4_models[j], body, seconds)
                                            : Sgp4Result::NotInitialised);
        }
    }
}

Sgp4Result place_from_elements(int j, double seconds)
{
    Body& body = body_table[j];
    if (body.motion == Sgp4)
        return sgp4_ready[j] ? place_by_sgp4(sgp4_models[j], body, seconds) : Sgp4Result::NotInitialised;
    return kepler_result(propagate_kepler(body, placement_days(seconds)));
}

void note_reset_placement(int j, Sgp4Result result)
{
    note_placement(j, body_table[j].motion == Integrated ? Sgp4Result::Ok : result);
}
