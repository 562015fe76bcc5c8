// SPDX-License-Identifier: MIT
#include "orbit/sgp4_place.h"

#include <cstdio>

#include "model/catalogue.h"
#include "orbit/kepler.h"

namespace {

bool start_model(const TleRecord& record, Sgp4Model& model, TleProblem& why)
{
    const Sgp4Result result = sgp4_init(record, model);
    if (result == Sgp4Result::Ok) return true;
    why = TleProblem{};
    std::snprintf(why.text, sizeof why.text, "model refuses it: %s", sgp4_result_text(result));
    return false;
}

}  // namespace

bool sgp4_model_from_lines(const Body& body, Sgp4Model& model, TleProblem& why)
{
    TleRecord record;
    if (!read_tle_lines(body.element_lines[0], body.element_lines[1], record, why)) return false;
    return start_model(record, model, why);
}

bool sgp4_model_of_body(int index, Sgp4Model& model, TleProblem& why)
{
    if (const CatalogueSatellite* satellite = catalogue_satellite_of_body(index))
        return start_model(satellite->elements, model, why);
    return index >= 0 && index < body_table_size && sgp4_model_from_lines(body_table[index], model, why);
}

double sgp4_minutes_at(const Sgp4Model& model, double seconds)
{
    return sgp4_minutes_from_epoch(model.epoch_days_since_1970, seconds);
}

double sgp4_minutes_from_epoch(double epoch_days_since_1970, double seconds)
{
    // The epoch in seconds first, so that the difference of two large numbers is taken once.
    return (seconds - epoch_days_since_1970 * seconds_per_day) / 60.0;
}

Sgp4Result place_by_sgp4(const Sgp4Model& model, Body& body, double seconds)
{
    Vector3 position;
    Vector3 velocity;
    const Sgp4Result result = sgp4_propagate(model, sgp4_minutes_at(model, seconds), position, velocity);
    if (result == Sgp4Result::Ok) body.position = turned_by_obliquity(position);
    return result;
}
