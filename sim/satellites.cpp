// SPDX-License-Identifier: MIT
// The selected body's description for the frame, and the census of a load.
#include "sim/satellites.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "model/catalogue.h"
#include "model/maths.h"
#include "model/printable_text.h"
#include "model/scene.h"
#include "orbit/kepler.h"
#include "orbit/sgp4_place.h"
#include "sim/clock.h"
#include "sim/placement.h"

namespace {

// Half the interval of the difference that gives a Kepler body's velocity, seconds: the
// placement has no velocity of its own.
constexpr double velocity_half_interval = 0.5;

// the name as the facts give it: UTF-8 stays, for the font to draw what it has of it
std::string name_of(const Body& body)
{
    return printable_text(std::string_view(body.name, strnlen(body.name, name_length)));
}

// The scene frame's velocity of a Kepler body, from its places either side of the time.
bool kepler_velocity(const Body& body, double seconds, Vector3& out)
{
    Vector3 before, after;
    if (!kepler_element_frame_position(body, placement_days(seconds - velocity_half_interval), before) ||
        !kepler_element_frame_position(body, placement_days(seconds + velocity_half_interval), after))
        return false;
    const double span = 2.0 * velocity_half_interval;
    out = turned_by_obliquity(
        Vector3{(after.x - before.x) / span, (after.y - before.y) / span, (after.z - before.z) / span});
    return true;
}

}  // namespace

// The failures by which the model says an orbit has come down: its drag terms carried the mean
// motion below zero, the mean eccentricity or the semi-latus rectum out of range, or the body
// below the surface. The others (lunar-solar terms out of range, a time too far, elements it
// never took) are no decay.
bool has_decayed(Sgp4Result result)
{
    return result == Sgp4Result::Decayed || result == Sgp4Result::MeanEccentricity ||
           result == Sgp4Result::NegativeMeanMotion || result == Sgp4Result::NegativeSemiLatusRectum;
}

std::string catalogue_text(const char* line1)
{
    std::string_view line(line1, strnlen(line1, element_line_length));
    if (line.size() < 2 || line[0] != '1' || line[1] != ' ') return {};
    line.remove_prefix(2);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    std::string token;
    for (const char c : line) {
        if (c == ' ') break;
        const auto b = static_cast<unsigned char>(c);
        if (b < 33 || b > 126) return {};
        token += c;
    }
    // "25544U": the classification letter follows the number without a space
    const std::size_t n = token.size();
    if (n >= 2 && std::isalpha(static_cast<unsigned char>(token[n - 1])) &&
        std::isdigit(static_cast<unsigned char>(token[n - 2])))
        token.pop_back();
    return token.size() < sizeof(SelectedSatellite::catalogue) ? token : std::string();
}

bool place_body_at(std::int64_t key, double seconds, Vector3& scene_km)
{
    if (key <= 0 || key >= body_count || key >= body_table_size) return false;
    const Body& body = body_table[key];
    if (body.motion == Sgp4) {
        const Sgp4Model* model = sgp4_model_of(static_cast<int>(key));
        if (!model) return false;
        Vector3 position, velocity;
        if (sgp4_propagate(*model, sgp4_minutes_at(*model, seconds), position, velocity) != Sgp4Result::Ok)
            return false;
        scene_km = turned_by_obliquity(position);
        return true;
    }
    if (body.motion != Keplerian) return false;
    Body placed = body;
    if (!propagate_kepler(placed, placement_days(seconds))) return false;
    scene_km = placed.position;
    return true;
}

void describe_sgp4_orbit(const Sgp4Model& model, SelectedSatellite& out)
{
    if (!model.ready) return;
    out.epoch_seconds = model.epoch_days_since_1970 * seconds_per_day;
    if (model.no_kozai > 0.0) out.period_seconds = 2.0 * pi / model.no_kozai * 60.0;
    out.eccentricity = model.ecco;
}

bool describe_selected_body(SelectedSatellite& out)
{
    const int index = selected_body;
    if (index <= 0 || index >= body_count || index >= body_table_size) return false;
    const Body& body = body_table[index];
    out = SelectedSatellite{};
    std::snprintf(out.name, sizeof out.name, "%s", name_of(body).c_str());
    // a satellite of the catalogue by the number its source writes, whether lines could hold it or not
    const CatalogueSatellite* satellite = catalogue_satellite_of_body(index);
    std::snprintf(out.catalogue, sizeof out.catalogue, "%s",
                  satellite ? satellite->elements.catalogue_text : catalogue_text(body.element_lines[0]).c_str());
    out.seconds = clock_seconds();
    out.placed = !body_unplaced[index];
    const Sgp4Result why = placement_result_of(index);
    std::snprintf(out.why_unplaced, sizeof out.why_unplaced, "%s",
                  has_decayed(why) ? "decayed" : sgp4_result_text(why));
    out.position = body.position;
    out.velocity = body.velocity;
    out.epoch_seconds = NAN;
    out.colour = body.colour;
    out.body_index = index;
    out.place_at = place_body_at;
    out.key = index;
    out.revision = placement_revision_now();

    if (body.motion == Sgp4) {
        const Sgp4Model* model = sgp4_model_of(index);
        if (model) {
            describe_sgp4_orbit(*model, out);
            Vector3 position, velocity;
            if (sgp4_propagate(*model, sgp4_minutes_at(*model, out.seconds), position, velocity) == Sgp4Result::Ok)
                out.velocity = turned_by_obliquity(velocity);
        }
    } else {
        const double epoch_days = epoch_to_days(body, body.epoch_calendar);
        if (std::isfinite(epoch_days)) out.epoch_seconds = epoch_days * seconds_per_day;
        // A body moved by gravity has left its elements behind: no track from them.
        if (body.motion == Keplerian) {
            if (body.n > 0.0 && std::isfinite(body.n)) out.period_seconds = seconds_per_day / body.n;
            out.eccentricity = body.e;
            Vector3 velocity;
            if (kepler_velocity(body, out.seconds, velocity)) out.velocity = velocity;
        }
    }
    return true;
}

PlacementCensus placement_census()
{
    PlacementCensus census;
    const double now = clock_seconds();
    for (int i = 1; i < body_count && i < body_table_size; ++i) {
        ++census.satellites;
        const Body& body = body_table[i];
        if (body_unplaced[i]) {
            (has_decayed(placement_result_of(i)) ? census.decayed : census.unplaced).push_back(name_of(body));
        }
        const Sgp4Model* model = body.motion == Sgp4 ? sgp4_model_of(i) : nullptr;
        if (!model) continue;
        ++census.element_sets;
        const double days = std::fabs(now - model->epoch_days_since_1970 * seconds_per_day) / seconds_per_day;
        if (!(days > old_set_days)) continue;
        if (census.old_sets == 0 || days < census.nearest_old_days) census.nearest_old_days = days;
        if (census.old_sets == 0 || days > census.farthest_old_days) census.farthest_old_days = days;
        if (++census.old_sets == 1) census.only_old_name = name_of(body);
    }
    return census;
}
