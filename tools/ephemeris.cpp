// varnolt-ephemeris: prints where the bodies of an orbit file or a TLE file stand at given UTC
// times, or at times counted from each body's epoch, as CSV: placed exactly as the viewer places
// them, with their velocities, so that positions can be checked against other programs and
// against published verification sets.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "model/catalogue.h"
#include "model/load_progress.h"
#include "model/printable_text.h"
#include "model/scene_file.h"
#include "model/scene.h"
#include "model/tle_file.h"
#include "orbit/kepler.h"
#include "orbit/look_angles.h"
#include "orbit/passes.h"
#include "orbit/sgp4.h"
#include "orbit/sgp4_place.h"
#include "orbit/sidereal.h"
#include "tools/ephemeris_args.h"

namespace {

const char* const program = "varnolt-ephemeris";

const char* const usage_text =
    "Usage: varnolt-ephemeris FILE --at TIME\n"
    "       varnolt-ephemeris FILE --from TIME --step SECONDS --count N\n"
    "       varnolt-ephemeris FILE --since-epoch MINUTES [--step SECONDS --count N]\n"
    "       varnolt-ephemeris FILE --passes --observer LAT,LON[,HEIGHT_M] --from TIME --days D\n"
    "                         [--min-elevation DEG]\n"
    "       varnolt-ephemeris --help\n"
    "\n"
    "Prints, as CSV, where the bodies of FILE stand at the given times, placed as the viewer\n"
    "places them, and with --observer where to look for them from a place on the ground; or,\n"
    "with --passes, when they pass over that place. FILE is an orbit file or a plain TLE file\n"
    "(two element lines for each satellite, or a name line and two element lines).\n"
    "\n"
    "  --at TIME              one UTC time\n"
    "  --from TIME            the first UTC time of a series\n"
    "  --since-epoch MINUTES  every body at its own epoch plus MINUTES, the way verification\n"
    "                         sets are given (a decimal number, may be negative); with --step\n"
    "                         and --count, the first time of a series for every body\n"
    "  --step SECONDS         seconds from one time of a series to the next: may be negative,\n"
    "                         and fractional to the microsecond (at most 6 decimals)\n"
    "  --count N              how many times the series has, 1 to 1000000\n"
    "  --observer LAT,LON[,HEIGHT_M]\n"
    "                         a place on the ground: its geodetic latitude and longitude in\n"
    "                         degrees (north and east positive, -90 to 90 and -180 to 180)\n"
    "                         and its height in metres above the WGS-84 ellipsoid (-1000 to\n"
    "                         100000; 0 when left out), for example 52.37,4.9,-2; every row\n"
    "                         then also gives the look at each body from there\n"
    "  --passes               print the table of passes over the observer instead (below)\n"
    "  --days D               how long the pass table runs from --from, in days (a decimal\n"
    "                         number above 0, at most 366)\n"
    "  --min-elevation DEG    the elevation a pass must reach, at which it rises and sets:\n"
    "                         degrees from 0 up to, but not including, 90 (0 when left out)\n"
    "  -h, --help             show this text and exit\n"
    "\n"
    "TIME is in UTC, written YYYY-MM-DDTHH:MM:SSZ, for example 2026-12-20T12:00:00Z, or with a\n"
    "fraction of the second of 1 to 6 digits, for example 2026-12-20T12:00:00.25Z.\n"
    "\n"
    "The output starts with a header row; then comes one row per time and body, for the bodies\n"
    "from the second one in the file on (the first is the centre, drawn at the origin):\n"
    "  time                 the UTC time, written as TIME, with a fraction only where the time\n"
    "                       has one; with --since-epoch, the body's own time\n"
    "  index                the body's place in the file, counted from 0\n"
    "  name                 the body's name\n"
    "  scene_x_km ...       its position in the viewer's scene, kilometres\n"
    "  element_x_km ...     the same position in the frame of the elements: for kinds 0 and 1\n"
    "                       the frame before the viewer's turn by the obliquity (23.4368\n"
    "                       degrees about x), for kind 2 the model's frame, TEME\n"
    "  scene_vx_km_s ...    its velocity in the viewer's scene, kilometres per second\n"
    "  element_vx_km_s ...  the same velocity in the frame of the elements\n"
    "  latitude_deg, longitude_deg, altitude_km\n"
    "                       the point under the body on the WGS-84 ellipsoid: its geodetic\n"
    "                       latitude and longitude (east positive, -180 to 180) in degrees,\n"
    "                       and the body's height above the ellipsoid in kilometres\n"
    "With --observer, the rows go on with the look at the body from the observer:\n"
    "  azimuth_deg          its direction, degrees from north through east (0 - 360)\n"
    "  elevation_deg        its height above the observer's horizon, degrees (below it when\n"
    "                       negative)\n"
    "  range_km             its distance from the observer, kilometres\n"
    "  range_rate_km_s      how fast that distance grows, kilometres per second\n"
    "\n"
    "With --passes, the output is one row per pass of a body over the observer, in the order\n"
    "of their rises (a pass under way at --from counts as rising then):\n"
    "  index, name          the body, as above\n"
    "  rise_time            when it rises to --min-elevation; empty when it is that high\n"
    "                       already at --from\n"
    "  rise_azimuth_deg     where it rises, degrees from north through east; empty with the time\n"
    "  culmination_time     when it stands highest between --from and the table's end\n"
    "  max_elevation_deg    how high it stands then, degrees\n"
    "  set_time             when it falls below --min-elevation again; empty when it is still\n"
    "                       up at the table's end\n"
    "  set_azimuth_deg      where it sets; empty with the time\n"
    "  sunlit               true when the body is in sunlight at culmination\n"
    "  observer_dark        true when the Sun is then more than 6 degrees below the observer's\n"
    "                       horizon\n"
    "  visible_from, visible_until\n"
    "                       the part of the pass that is visible (below); both empty when no\n"
    "                       part of it is\n"
    "  visible_max_elevation_deg\n"
    "                       how high the body stands in that part, degrees; empty with them\n"
    "A body is visible, one the eye can see if it is bright enough, while it stands above\n"
    "--min-elevation, outside the Earth's umbra (in sunlight) and the Sun stands more than 6\n"
    "degrees below the observer's horizon (past civil twilight), all three at once. Where a\n"
    "long pass has more than one such part, the columns give the first. The table's times are\n"
    "written as TIME to the millisecond: rises, sets, culminations and the ends of the visible\n"
    "part are found to a few milliseconds, the highest elevations to 0.001 degree.\n"
    "\n"
    "Limits: the angles are geometric, along the straight line to the body, with no refraction\n"
    "(which lifts a body on the horizon by about half a degree: it rises seconds before the\n"
    "table says) and no light time. The Earth turns by the mean sidereal angle, with UT1\n"
    "taken as UTC (they differ by under a second). The Earth's shadow is its umbra, the cone\n"
    "that touches the Sun and the Earth's equatorial radius; its half-lit fringe counts as\n"
    "sunlight and the atmosphere's widening of it is left out, which moves its edge by a few\n"
    "seconds of a pass. The Sun comes from a formula good to about 0.01 degree: the end of\n"
    "twilight, where the Sun's height changes by a quarter of a degree a minute or less, can\n"
    "lie a few seconds from a precise ephemeris's.\n"
    "\n"
    "Each body is placed by the motion kind of its physical line:\n"
    "  0 and 1   by Kepler's equation from its elements, as the viewer places kind 0 (kind 1,\n"
    "            which the viewer moves by gravity, is placed from its elements too); the\n"
    "            velocity is the placement's own motion: the difference of its places 0.1 s\n"
    "            before and 0.1 s after, over the time between them\n"
    "  2         by the SGP4/SDP4 model from its two element lines, position and velocity\n"
    "            both from the model; every satellite of a TLE file is of this kind\n"
    "With --since-epoch, a body's epoch is the one its placement counts from: the epoch of its\n"
    "elements for kinds 0 and 1, the model's epoch for kind 2.\n"
    "\n"
    "A body that has no position at a time gets a row with empty coordinates, and no pass\n"
    "then: elements that give no orbit (a mean motion of 0 or below, an eccentricity of 1 or\n"
    "above), element lines that do not read as an element set or that the model refuses, or a\n"
    "time at which the model fails (a decayed orbit, for example). With --since-epoch, a body\n"
    "without an epoch, or whose time falls outside the years 0000 to 9999, gets an empty time\n"
    "as well.\n"
    "What FILE holds that cannot be used is named on standard error, one line each.\n"
    "\n"
    "Example, on the scene installed with the viewer:\n"
    "  varnolt-ephemeris " VARNOLT_INSTALLED_SCENE " --from 2026-12-20T12:00:00Z --step 600 --count 6\n"
    "and for every satellite of a TLE file of your own, its first 90 minutes from its epoch:\n"
    "  varnolt-ephemeris satellites.tle --since-epoch 0 --step 60 --count 90\n"
    "and the passes over Amsterdam of the next two days that reach 10 degrees:\n"
    "  varnolt-ephemeris satellites.tle --passes --observer 52.37,4.9 \\\n"
    "      --from 2026-12-20T12:00:00Z --days 2 --min-elevation 10\n"
    "\n"
    "Exit status: 0 done, 1 the file could not be read or the output not written,\n"
    "2 bad usage.\n";

// a field as CSV carries it: quoted, with inner quotes doubled, when it holds a comma, a quote
// or a line break
std::string csv_field(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// the three components with the given decimals, or three empty fields when one is not finite
std::string components(const Vector3& v, int decimals)
{
    if (!(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))) return ",,";
    char text[3 * 340];  // %.9f of the largest double takes 319 characters
    std::snprintf(text, sizeof text, "%.*f,%.*f,%.*f", decimals, v.x, decimals, v.y, decimals, v.z);
    return text;
}

constexpr int position_decimals = 6;  // kilometres to the millimetre
constexpr int velocity_decimals = 9;  // kilometres per second to the micrometre per second

constexpr double unplaced = NAN;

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

// How a body is placed: its model for kind 2 (ready false when its lines give none), and its
// epoch for --since-epoch, as days since 1970 (NaN when it has none). A body of an orbit file
// is its record of the table; a satellite of a TLE file is one of the catalogue, however many.
struct BodyPlan {
    int index = 0;                 // its place in the file, the centre being 0
    std::string name;
    const Body* body = nullptr;    // of an orbit file
    bool sgp4 = false;
    bool ready = false;
    Sgp4Model model{};
    double epoch_days = unplaced;
};

// Days since 1970 as whole microseconds, or false when they lie outside the years 0000 to
// 9999. The whole days and their fraction are converted apart, so that an epoch written to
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

// seconds since 1970 of a time in microseconds: exact for whole seconds, as the clock gives them
double seconds_of(std::int64_t microseconds)
{
    const std::int64_t whole = microseconds / microseconds_per_second;
    const std::int64_t fraction = microseconds % microseconds_per_second;
    return static_cast<double>(whole) + static_cast<double>(fraction) / 1e6;
}

std::string body_name(const Body& body)
{
    return std::string(body.name, strnlen(body.name, name_length));
}

void print_note(const std::string& path, const std::string& note)
{
    std::fprintf(stderr, "%s: %s: %s\n", program, printable_text(path).c_str(), printable_text(note).c_str());
}

// the bodies of an orbit file from the second on, as the table holds them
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

// every satellite of a TLE file, in file order, numbered from 1 as the table numbers them; the
// first few the model refuses are named, the others counted
std::vector<BodyPlan> satellite_plans(const std::string& path, const char* unplaced_note)
{
    std::vector<BodyPlan> plans(catalogue.size());
    std::size_t refused = 0;
    for (std::size_t k = 0; k < catalogue.size(); ++k) {
        BodyPlan& plan = plans[k];
        plan.index = static_cast<int>(k) + 1;
        plan.name = catalogue[k].name;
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

// flushes the output; the exit status: 0, or 1 (with a line saying why) when writing failed
int finish_output()
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: writing the output failed: %s\n", program, std::strerror(errno));
        return 1;
    }
    return 0;
}

int fail_reading(const std::string& path, int error)
{
    std::fprintf(stderr, "%s: cannot read '%s': %s\n", program, printable_text(path).c_str(),
                 scene_file_problem(error));
    return 1;
}

constexpr double degree = 3.141592653589793 / 180.0;  // radians
constexpr int angle_decimals = 6;        // degrees to 0.1 m on the ground
constexpr int event_angle_decimals = 3;  // the pass table's degrees, to the 0.001 its events hold

std::string number_text(double value, int decimals)
{
    char text[340];  // %.9f of the largest double takes 319 characters
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The columns every row ends with: the geodetic point under the body, and with an observer
// the look from it; empty where the body has no place.
std::string earth_columns(const Placement& place, double seconds, const Observer* observer)
{
    const Vector3& p = place.element;
    const bool placed = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    if (!placed) return observer ? ",,,,,,," : ",,,";
    // The frame of the elements is the model's frame for every kind: TEME for SGP4, the
    // equatorial frame of the Kepler elements, which the scene treats alike.
    const double gmst = greenwich_sidereal(seconds / seconds_per_day);
    const GeodeticPoint under = sub_point(p, gmst);
    std::string out = "," + number_text(under.latitude / degree, angle_decimals) + "," +
                      number_text(under.longitude / degree, angle_decimals) + "," +
                      number_text(under.height, position_decimals);
    if (!observer) return out;
    const Vector3& v = place.element_velocity;
    if (!(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))) return out + ",,,,";
    const LookAngles look = look_angles(*observer, p, v, gmst);
    return out + "," + number_text(look.azimuth / degree, angle_decimals) + "," +
           number_text(look.elevation / degree, angle_decimals) + "," +
           number_text(look.range, position_decimals) + "," + number_text(look.range_rate, velocity_decimals);
}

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

// The pass table: every body's passes over the observer, found one body at a time, printed in
// the order of their rise (the table's start for a pass under way then).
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
        find_passes(body, observer, start, end, request.min_elevation_deg * degree, found);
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
        if (p.has_rise) row += event_time(p.rise) + "," + number_text(p.rise_azimuth / degree, event_angle_decimals);
        else row += ",";
        row += "," + event_time(p.culmination) + "," + number_text(p.max_elevation / degree, event_angle_decimals) + ",";
        if (p.has_set) row += event_time(p.set) + "," + number_text(p.set_azimuth / degree, event_angle_decimals);
        else row += ",";
        row += p.sunlit ? ",true" : ",false";
        row += p.observer_dark ? ",true," : ",false,";
        if (p.visible)
            row += event_time(p.visible_from) + "," + event_time(p.visible_until) + "," +
                   number_text(p.visible_max_elevation / degree, event_angle_decimals);
        else
            row += ",,";
        row += "\n";
        std::fwrite(row.data(), 1, row.size(), stdout);
        if (std::ferror(stdout)) break;
    }
    return finish_output();
}

}  // namespace

int main(int argc, char** argv)
{
    const EphemerisRequest request = parse_ephemeris_args(argc, argv);
    if (request.action == EphemerisAction::Help) {
        std::fputs(usage_text, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (request.action == EphemerisAction::Error) {
        std::fprintf(stderr, "%s: %s (see %s --help)\n", program, request.error.c_str(), program);
        return 2;
    }

    const Observer observer_place = observer_at(GeodeticPoint{request.observer.latitude_deg * degree,
                                                              request.observer.longitude_deg * degree,
                                                              request.observer.height_m / 1000.0});

    ProgressLine progress;
    progress.program = program;
    progress.file = printable_text(request.path);
    const SceneFileReport report =
        load_scene_file(request.path.c_str(), [&progress](std::int64_t read, std::int64_t total, std::int64_t sets) {
            note_progress(progress, read, total, sets);
        });
    finish_progress(progress, report.satellites);
    if (report.problem != 0) return fail_reading(request.path, report.problem);
    for (const std::string& note : report.notes) print_note(request.path, note);
    if (report.notes_left_out > 0)
        print_note(request.path, "... and " + std::to_string(report.notes_left_out) + " more");
    const char* const unplaced_note = request.passes ? "; it has no passes" : "; its rows have empty coordinates";
    const std::vector<BodyPlan> plans =
        report.tle ? satellite_plans(request.path, unplaced_note) : body_plans(request.path, report.count, unplaced_note);
    if (plans.empty())
        std::fprintf(stderr, "%s: '%s' has no body beside the centre; only the header is printed\n",
                     program, printable_text(request.path).c_str());

    const Observer* const observer = request.has_observer ? &observer_place : nullptr;
    if (request.passes) return print_pass_table(request, plans, observer_place);

    std::string row;
    std::fputs("time,index,name,scene_x_km,scene_y_km,scene_z_km,"
               "element_x_km,element_y_km,element_z_km,"
               "scene_vx_km_s,scene_vy_km_s,scene_vz_km_s,"
               "element_vx_km_s,element_vy_km_s,element_vz_km_s,"
               "latitude_deg,longitude_deg,altitude_km", stdout);
    std::fputs(observer ? ",azimuth_deg,elevation_deg,range_km,range_rate_km_s\n" : "\n", stdout);
    const std::int64_t first_offset = std::llround(request.since_epoch_minutes * 60e6);  // us
    for (std::int64_t k = 0; k < request.count; ++k) {
        const std::int64_t steps = request.step * k;  // microseconds; the parser bounds it
        const std::int64_t at = request.start + steps;
        const double seconds = seconds_of(at);
        const double minutes_after_epoch = request.since_epoch_minutes + static_cast<double>(steps) / 60e6;
        const std::string utc_time = request.since_epoch ? std::string() : format_utc_time(at);

        for (const BodyPlan& plan : plans) {
            Placement place;
            std::string time = utc_time;
            double place_seconds = seconds;  // the time the body is placed at
            if (request.since_epoch) {
                std::int64_t own = 0;
                if (std::isfinite(plan.epoch_days) && microseconds_from_days(plan.epoch_days, own) &&
                    own + first_offset + steps >= earliest_ephemeris_time &&
                    own + first_offset + steps <= latest_ephemeris_time) {
                    time = format_utc_time(own + first_offset + steps);
                    place_seconds = seconds_of(own + first_offset + steps);
                    if (plan.sgp4) place = sgp4_placement(plan.model, minutes_after_epoch);
                    else place = kepler_placement(*plan.body, plan.epoch_days + minutes_after_epoch / 1440.0);
                }
            } else if (plan.sgp4) {
                if (plan.ready) place = sgp4_placement(plan.model, sgp4_minutes_at(plan.model, seconds));
            } else {
                place = kepler_placement(*plan.body, placement_days(seconds));
            }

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
            row += earth_columns(place, place_seconds, observer);
            row += '\n';
            std::fwrite(row.data(), 1, row.size(), stdout);
        }
        if (std::ferror(stdout)) break;
    }
    return finish_output();
}
