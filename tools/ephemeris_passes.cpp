// SPDX-License-Identifier: MIT
// The ephemeris tool's pass table: rise, culmination and set of each pass, found one body at a
// time by the same search the viewer's facts text uses.
#include "tools/ephemeris_passes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "model/maths.h"
#include "orbit/passes.h"
#include "tools/ephemeris_output.h"

namespace ephemeris {

namespace {

constexpr int event_angle_decimals = 3;  // the pass table's degrees, to the 0.001 its events hold

// A time of the pass table, seconds since 1970, in the TIME form to the millisecond.
std::string event_time(double seconds)
{
    const std::int64_t ms = std::llround(seconds * 1000.0);
    std::int64_t whole = ms / 1000;
    std::int64_t fraction = ms % 1000;
    if (fraction < 0) {  // floor division: a time before 1970 lies in the second before its count
        fraction += 1000;
        --whole;
    }
    std::string text = format_utc_time(whole * microseconds_per_second);
    char digits[8];
    std::snprintf(digits, sizeof digits, ".%03d", static_cast<int>(fraction));
    text.insert(text.size() - 1, digits);
    return text;
}

struct TablePass {
    std::size_t plan;  // the body's plan
    Pass pass;
};

}  // namespace

int print_pass_table(const EphemerisRequest& request, const std::vector<BodyPlan>& plans,
                     const Observer& observer)
{
    const double start = seconds_of(request.start);
    const double end = seconds_of(request.start + request.pass_span);
    std::vector<TablePass> table;
    std::vector<Pass> found;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const BodyPlan& plan = plans[i];
        if (plan.sgp4 && !plan.ready) continue;
        const PassBody body = plan.sgp4 ? pass_body_of_sgp4(plan.model) : pass_body_of_kepler(*plan.body);
        found.clear();
        find_passes(body, observer, start, end, radians(request.min_elevation_deg), found);
        for (const Pass& pass : found) table.push_back(TablePass{i, pass});
    }
    std::stable_sort(table.begin(), table.end(), [](const TablePass& a, const TablePass& b) {
        return a.pass.rise < b.pass.rise || (a.pass.rise == b.pass.rise && a.pass.culmination < b.pass.culmination);
    });

    std::fputs("index,name,rise_time,rise_azimuth_deg,culmination_time,max_elevation_deg,"
               "set_time,set_azimuth_deg,sunlit,observer_dark,visible_from,visible_until,"
               "visible_max_elevation_deg\n", stdout);
    std::string row;
    for (const TablePass& entry : table) {
        const Pass& p = entry.pass;
        const BodyPlan& plan = plans[entry.plan];
        row = std::to_string(plan.index) + "," + csv_field(plan.name) + ",";
        if (p.has_rise) row += event_time(p.rise) + "," + number_text(degrees(p.rise_azimuth), event_angle_decimals);
        else row += ",";
        row += "," + event_time(p.culmination) + "," + number_text(degrees(p.max_elevation), event_angle_decimals) + ",";
        if (p.has_set) row += event_time(p.set) + "," + number_text(degrees(p.set_azimuth), event_angle_decimals);
        else row += ",";
        row += p.sunlit ? ",true" : ",false";
        row += p.observer_dark ? ",true," : ",false,";
        if (p.visible)
            row += event_time(p.visible_from) + "," + event_time(p.visible_until) + "," +
                   number_text(degrees(p.visible_max_elevation), event_angle_decimals);
        else
            row += ",,";
        row += "\n";
        std::fwrite(row.data(), 1, row.size(), stdout);
        if (std::ferror(stdout)) break;
    }
    return finish_output();
}

}  // namespace ephemeris
