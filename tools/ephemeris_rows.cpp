// SPDX-License-Identifier: MIT
// The ephemeris tool's rows: each body placed as the viewer places it, in the scene's frame
// and in the frame of its elements, with velocities, the point under it and the look from an
// observer.
#include "tools/ephemeris_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "model/maths.h"
#include "model/scene.h"
#include "orbit/doppler.h"
#include "orbit/geodetic.h"
#include "orbit/kepler.h"
#include "orbit/sgp4_place.h"
#include "orbit/sidereal.h"
#include "tools/ephemeris_output.h"

namespace ephemeris {

namespace {

constexpr int angle_decimals = 6;  // degrees to 0.1 m on the ground
constexpr int shift_decimals = 3;  // hertz to the millihertz, as far as the range rate's digits go

// Where one body stands at one time, in both frames; NaN components where it has no place.
struct Placement {
    Vector3 scene{unplaced, unplaced, unplaced};            // km
    Vector3 element{unplaced, unplaced, unplaced};          // km
    Vector3 scene_velocity{unplaced, unplaced, unplaced};   // km/s
    Vector3 element_velocity{unplaced, unplaced, unplaced}; // km/s
};

// Half the interval of the central difference that gives a Kepler body's velocity, seconds.
// Short enough that the curvature of even a low orbit changes the difference by under a
// micrometre per second; long enough that the rounding of the placement's angles hardly shows.
constexpr double velocity_half_interval = 0.1;

// A body of kind 0 or 1 at t days since 1970, by the viewer's Kepler placement.
Placement kepler_placement(const Body& body, double t)
{
    Placement out;
    // The placement leaves a position it cannot compute as it was, so it starts as NaN.
    Body placed = body;
    placed.position = out.scene;
    propagate_kepler(placed, t);
    out.scene = placed.position;
    kepler_element_frame_position(body, t, out.element);

    // The difference is divided by the time that truly lies between the two days rounded to
    // doubles, not by the interval asked for: some 10^4 days hold a time only to 0.3 us.
    const double before = t - velocity_half_interval / seconds_per_day;
    const double after = t + velocity_half_interval / seconds_per_day;
    Vector3 p0, p1;
    if (kepler_element_frame_position(body, before, p0) && kepler_element_frame_position(body, after, p1)) {
        const double seconds = (after - before) * seconds_per_day;
        out.element_velocity =
            Vector3{(p1.x - p0.x) / seconds, (p1.y - p0.y) / seconds, (p1.z - p0.z) / seconds};
        out.scene_velocity = turned_by_obliquity(out.element_velocity);
    }
    return out;
}

// A body of kind 2 at minutes since its model's epoch: TEME is its frame of the elements, and
// the scene sees it turned as place_by_sgp4 turns it.
Placement sgp4_placement(const Sgp4Model& model, double minutes)
{
    Placement out;
    Vector3 position, velocity;
    if (sgp4_propagate(model, minutes, position, velocity) != Sgp4Result::Ok) return out;
    out.element = position;
    out.element_velocity = velocity;
    out.scene = turned_by_obliquity(position);
    out.scene_velocity = turned_by_obliquity(velocity);
    return out;
}

// The columns every row ends with: the geodetic point under the body, and with an observer
// the look from it; empty where the body has no place.
std::string earth_columns(const Placement& place, double seconds, const Observer* observer, double frequency_hz)
{
    const Vector3& p = place.element;
    const bool placed = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    const std::string no_shift = frequency_hz > 0.0 ? "," : "";
    if (!placed) return observer ? ",,,,,,," + no_shift : ",,,";
    // The frame of the elements is the model's frame for every kind: TEME for SGP4, the
    // equatorial frame of the Kepler elements, which the scene treats alike.
    const double gmst = greenwich_sidereal(seconds / seconds_per_day);
    const GeodeticPoint under = sub_point(p, gmst);
    std::string out = "," + number_text(degrees(under.latitude), angle_decimals) + "," +
                      number_text(degrees(under.longitude), angle_decimals) + "," +
                      number_text(under.height, position_decimals);
    if (!observer) return out;
    const Vector3& v = place.element_velocity;
    if (!(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))) return out + ",,,," + no_shift;
    const LookAngles look = look_angles(*observer, p, v, gmst);
    out += "," + number_text(degrees(look.azimuth), angle_decimals) + "," +
           number_text(degrees(look.elevation), angle_decimals) + "," +
           number_text(look.range, position_decimals) + "," + number_text(look.range_rate, velocity_decimals);
    if (frequency_hz > 0.0) out += "," + number_text(doppler_at(frequency_hz, look.range_rate).shift_hz, shift_decimals);
    return out;
}

// one body's row at one time
void print_row(const std::string& time, const BodyPlan& plan, const Placement& place, double place_seconds,
               const Observer* observer, double frequency_hz, std::string& row)
{
    row = time;
    row += ',';
    row += std::to_string(plan.index);
    row += ',';
    row += csv_field(plan.name);
    row += ',';
    row += components(place.scene, position_decimals);
    row += ',';
    row += components(place.element, position_decimals);
    row += ',';
    row += components(place.scene_velocity, velocity_decimals);
    row += ',';
    row += components(place.element_velocity, velocity_decimals);
    row += earth_columns(place, place_seconds, observer, frequency_hz);
    row += ',';
    row += csv_field(plan.catalogue_number);
    row += '\n';
    std::fwrite(row.data(), 1, row.size(), stdout);
}

}  // namespace

int print_rows(const EphemerisRequest& request, const std::vector<BodyPlan>& plans, const Observer* observer)
{
    std::string row;
    std::fputs("time,index,name,scene_x_km,scene_y_km,scene_z_km,"
               "element_x_km,element_y_km,element_z_km,"
               "scene_vx_km_s,scene_vy_km_s,scene_vz_km_s,"
               "element_vx_km_s,element_vy_km_s,element_vz_km_s,"
               "latitude_deg,longitude_deg,altitude_km", stdout);
    std::fputs(observer ? ",azimuth_deg,elevation_deg,range_km,range_rate_km_s" : "", stdout);
    const double frequency_hz = observer && request.has_frequency ? request.frequency_mhz * 1e6 : 0.0;
    // the catalogue number stays last, as the message forms publish it
    std::fputs(frequency_hz > 0.0 ? ",doppler_hz,catalogue_number\n" : ",catalogue_number\n", stdout);
    const std::int64_t first_offset = std::llround(request.since_epoch_minutes * 60e6);  // us
    // One precision for the whole column: the finest that any time of the run needs. Every
    // time is a first time and whole steps on from it.
    int digits = request.count > 1 ? fraction_digits_needed(request.step) : 0;
    if (!request.since_epoch) digits = std::max(digits, fraction_digits_needed(request.start));
    else
        for (const BodyPlan& plan : plans) {
            std::int64_t own = 0;
            if (std::isfinite(plan.epoch_days) && microseconds_from_days(plan.epoch_days, own))
                digits = std::max(digits, fraction_digits_needed(own + first_offset));
        }
    for (std::int64_t k = 0; k < request.count; ++k) {
        const std::int64_t steps = request.step * k;  // microseconds; the parser bounds it
        const std::int64_t at = request.start + steps;
        const double seconds = seconds_of(at);
        const double minutes_after_epoch = request.since_epoch_minutes + static_cast<double>(steps) / 60e6;
        const std::string utc_time = request.since_epoch ? std::string() : format_utc_time(at, digits);

        for (const BodyPlan& plan : plans) {
            Placement place;
            std::string time = utc_time;
            double place_seconds = seconds;  // the time the body is placed at
            if (request.since_epoch) {
                std::int64_t own = 0;
                if (std::isfinite(plan.epoch_days) && microseconds_from_days(plan.epoch_days, own) &&
                    own + first_offset + steps >= earliest_ephemeris_time &&
                    own + first_offset + steps <= latest_ephemeris_time) {
                    time = format_utc_time(own + first_offset + steps, digits);
                    place_seconds = seconds_of(own + first_offset + steps);
                    if (plan.sgp4) place = sgp4_placement(plan.model, minutes_after_epoch);
                    else place = kepler_placement(*plan.body, plan.epoch_days + minutes_after_epoch / 1440.0);
                }
            } else if (plan.sgp4) {
                if (plan.ready) place = sgp4_placement(plan.model, sgp4_minutes_at(plan.model, seconds));
            } else {
                place = kepler_placement(*plan.body, placement_days(seconds));
            }
            print_row(time, plan, place, place_seconds, observer, frequency_hz, row);
        }
        if (std::ferror(stdout)) break;
    }
    return finish_output();
}

}  // namespace ephemeris
