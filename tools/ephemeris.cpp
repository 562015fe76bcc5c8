// SPDX-License-Identifier: MIT
// varnolt-ephemeris: prints where the bodies of an orbit file or a file of element sets stand at
// given UTC times, or at times counted from each body's epoch, as CSV: placed exactly as the
// viewer places them, with their velocities, so that positions can be checked against other
// programs and against published verification sets. Or, with --passes, the table of passes over
// an observer; or, with --write, the file's sets in another form.
//
// The usage text is tools/ephemeris_usage.cpp, the rows tools/ephemeris_rows.cpp, the pass
// table tools/ephemeris_passes.cpp and --write tools/ephemeris_write.cpp; this file reads the
// command line and the file.

#include <cstdio>
#include <string>
#include <vector>

#include "model/load_progress.h"
#include "model/maths.h"
#include "model/printable_text.h"
#include "model/scene_file.h"
#include "net/fetch.h"
#include "orbit/geodetic.h"
#include "orbit/look_angles.h"
#include "tools/ephemeris_args.h"
#include "tools/ephemeris_output.h"
#include "tools/ephemeris_passes.h"
#include "tools/ephemeris_plans.h"
#include "tools/ephemeris_rows.h"
#include "tools/ephemeris_usage.h"
#include "tools/ephemeris_write.h"

using namespace ephemeris;

namespace {

int fail_reading(const std::string& path, int error)
{
    std::fprintf(stderr, "%s: cannot read '%s': %s\n", program, printable_text(scene_file_display_name(path)).c_str(),
                 input_file_problem(error));
    return 1;
}

// The file to read for FILE: itself, or for a URL its copy in the cache, fetched when it is
// not current; "" (with the line said) when a URL has no copy to read.
std::string local_file(const EphemerisRequest& request)
{
    if (!is_web_address(request.path)) return request.path;
    FetchRequest fetch;
    fetch.url = request.path;
    fetch.refresh = request.refresh;
    fetch.body_reads = [](const std::string& path, std::string& why) { return scene_file_reads(path.c_str(), why); };
    fetch.progress = progress_on_stderr(program, request.path);
    const FetchResult result = fetch_url(fetch);
    // A current copy needs no word; an older one standing in, or none, does.
    if (result.state != CopyState::Fresh) std::fprintf(stderr, "%s: %s\n", program, result.line.c_str());
    return result.path;
}

// how notes name FILE: as given ("standard input" for -), and a URL without a password it may
// hold
std::string file_name(const EphemerisRequest& request)
{
    return is_web_address(request.path) ? url_for_display(request.path) : scene_file_display_name(request.path);
}

// Loads the file, noting its progress and what it had to say; false (with the exit status)
// when it could not be read.
bool load(const EphemerisRequest& request, SceneFileReport& report, int& status)
{
    const std::string path = local_file(request);
    if (path.empty()) {
        status = 1;
        return false;
    }
    const std::string name = file_name(request);
    ProgressLine progress;
    progress.program = program;
    progress.file = printable_text(name);
    report = load_scene_file(path.c_str(), [&progress](std::int64_t read, std::int64_t total, std::int64_t sets) {
        note_progress(progress, read, total, sets);
    });
    finish_progress(progress, report.satellites);
    if (report.problem != 0) {
        status = fail_reading(name, report.problem);
        return false;
    }
    for (const std::string& note : report.notes) print_note(name, note);
    if (report.notes_left_out > 0)
        print_note(name, "... and " + std::to_string(report.notes_left_out) + " more");
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const EphemerisRequest request = parse_ephemeris_args(argc, argv);
    if (request.action == EphemerisAction::Help || request.action == EphemerisAction::Version) {
        std::fputs(request.action == EphemerisAction::Help ? usage_text : "varnolt-ephemeris " VARNOLT_VERSION "\n",
                   stdout);
        return finish_output();
    }
    if (request.action == EphemerisAction::Error) {
        std::fprintf(stderr, "%s: %s\n", program, usage_error_text(program, request.error).c_str());
        return 2;
    }

    SceneFileReport report;
    int status = 0;
    if (!load(request, report, status)) return status;
    const std::string name = file_name(request);
    if (request.write) {
        // its notes name FILE as the others do
        EphemerisRequest named = request;
        named.path = name;
        return write_sets(named, report);
    }
    const char* const unplaced_note = request.passes ? "; it has no passes" : "; its rows have empty coordinates";
    const std::vector<BodyPlan> plans =
        report.tle ? satellite_plans(name, unplaced_note) : body_plans(name, report.count, unplaced_note);
    if (plans.empty())
        std::fprintf(stderr, "%s: '%s' has no body beside the centre; only the header is printed\n",
                     program, printable_text(name).c_str());

    const Observer observer = observer_at(GeodeticPoint{radians(request.observer.latitude_deg),
                                                        radians(request.observer.longitude_deg),
                                                        request.observer.height_m / 1000.0});
    if (request.passes) return print_pass_table(request, plans, observer);
    return print_rows(request, plans, request.has_observer ? &observer : nullptr);
}
