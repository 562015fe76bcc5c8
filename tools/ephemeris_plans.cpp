// SPDX-License-Identifier: MIT
// The ephemeris tool's plan for each body: the record or catalogue entry it reads, its model
// and its epoch.
#include "tools/ephemeris_plans.h"

#include <cstring>

#include "model/catalogue.h"
#include "model/tle_file.h"
#include "orbit/kepler.h"
#include "orbit/sgp4_place.h"
#include "tools/ephemeris_args.h"
#include "tools/ephemeris_output.h"

namespace ephemeris {

namespace {

std::string body_name(const Body& body)
{
    return std::string(body.name, strnlen(body.name, name_length));
}

}  // namespace

std::vector<BodyPlan> body_plans(const std::string& path, int count, const char* unplaced_note)
{
    std::vector<BodyPlan> plans;
    for (int i = 1; i < count; ++i) {
        const Body& body = body_table[i];
        BodyPlan plan;
        plan.index = i;
        plan.name = body_name(body);
        plan.body = &body;
        plan.sgp4 = body.motion == Sgp4;
        if (!plan.sgp4) {
            plan.epoch_days = epoch_to_days(body, body.epoch_calendar);
        } else {
            TleProblem why;
            plan.ready = sgp4_model_from_lines(body, plan.model, why);
            TleRecord record;
            TleProblem unread;
            if (read_tle_lines(body.element_lines[0], body.element_lines[1], record, unread))
                plan.catalogue_number = record.catalogue_text;
            if (plan.ready) plan.epoch_days = plan.model.epoch_days_since_1970;
            // Lines that do not read were named by the loading; lines the model refuses were not.
            if (!plan.ready && why.fault == TleFault::None)
                print_note(path, (plan.name.empty() ? "body " + std::to_string(i) : plan.name) + ": " + why.text +
                                     unplaced_note);
        }
        plans.push_back(std::move(plan));
    }
    return plans;
}

std::vector<BodyPlan> satellite_plans(const std::string& path, const char* unplaced_note)
{
    std::vector<BodyPlan> plans(catalogue.size());
    std::size_t refused = 0;
    for (std::size_t k = 0; k < catalogue.size(); ++k) {
        BodyPlan& plan = plans[k];
        plan.index = static_cast<int>(k) + 1;
        plan.name = catalogue[k].name;
        plan.catalogue_number = catalogue[k].elements.catalogue_text;
        plan.sgp4 = true;
        const Sgp4Result result = sgp4_init(catalogue[k].elements, plan.model);
        plan.ready = result == Sgp4Result::Ok;
        if (plan.ready) {
            plan.epoch_days = plan.model.epoch_days_since_1970;
        } else if (++refused <= tle_problems_named) {
            print_note(path, plan.name + ": model refuses it: " + sgp4_result_text(result) + unplaced_note);
        }
    }
    if (refused > tle_problems_named)
        print_note(path, "... and " + std::to_string(refused - tle_problems_named) + " more the model refuses");
    return plans;
}

// The whole days and their fraction are converted apart, so that an epoch written to
// the eighth decimal of a day (0.864 ms) comes out as the exact microsecond it names.
bool microseconds_from_days(double days, std::int64_t& out)
{
    const double whole = std::floor(days);
    constexpr double earliest_day = earliest_ephemeris_seconds / 86400 - 1;
    constexpr double latest_day = latest_ephemeris_seconds / 86400 + 1;
    if (!(whole >= earliest_day && whole <= latest_day)) return false;
    const std::int64_t us = static_cast<std::int64_t>(whole) * 86400 * microseconds_per_second +
                            std::llround((days - whole) * seconds_per_day * 1e6);
    if (us < earliest_ephemeris_time || us > latest_ephemeris_time) return false;
    out = us;
    return true;
}

double seconds_of(std::int64_t microseconds)
{
    const std::int64_t whole = microseconds / microseconds_per_second;
    const std::int64_t fraction = microseconds % microseconds_per_second;
    return static_cast<double>(whole) + static_cast<double>(fraction) / 1e6;
}

}  // namespace ephemeris
