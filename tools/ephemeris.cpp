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

// Loads the file, noting its progress and what it had to say; false (with the exit status)
// when it could not be read.
bool load(const EphemerisRequest& request, SceneFileReport& report, int& status)
{
    ProgressLine progress;
    progress.program = program;
    progress.file = printable_text(scene_file_display_name(request.path));
    report = load_scene_file(request.path.c_str(), [&progress](std::int64_t read, std::int64_t total, std::int64_t sets) {
        note_progress(progress, read, total, sets);
    });
    finish_progress(progress, report.satellites);
    if (report.problem != 0) {
        status = fail_reading(request.path, report.problem);
        return false;
    }
    for (const std::string& note : report.notes) print_note(request.path, note);
    if (report.notes_left_out > 0)
        print_note(request.path, "... and " + std::to_string(report.notes_left_out) + " more");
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
    if (request.write) return write_sets(request, report);
    const char* const unplaced_note = request.passes ? "; it has no passes" : "; its rows have empty coordinates";
    const std::vector<BodyPlan> plans =
        report.tle ? satellite_plans(request.path, unplaced_note) : body_plans(request.path, report.count, unplaced_note);
    if (plans.empty())
        std::fprintf(stderr, "%s: '%s' has no body beside the centre; only the header is printed\n",
                     program, printable_text(scene_file_display_name(request.path)).c_str());

    const Observer observer = observer_at(GeodeticPoint{radians(request.observer.latitude_deg),
                                                        radians(request.observer.longitude_deg),
                                                        request.observer.height_m / 1000.0});
    if (request.passes) return print_pass_table(request, plans, observer);
    return print_rows(request, plans, request.has_observer ? &observer : nullptr);
}
