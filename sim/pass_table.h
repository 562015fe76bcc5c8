// SPDX-License-Identifier: MIT
// The table of passes that the Passes window lists: every pass over an observer in a span of
// time, of the selected satellite or of every satellite of the scene, found by the search the
// facts text and the ephemeris tool use (orbit/passes.h), on the catalogue's workers.
//
// A search is handed out and runs while the program's thread goes on; the thread asks how far
// it is and, once it is done, takes the rows. The workers touch only the search's own copies
// of the satellites' elements and their own lists of passes; nothing of the scene.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "orbit/look_angles.h"
#include "orbit/passes.h"

struct PassTableRequest {
    Observer observer;
    double start = 0.0;          // seconds since 1970
    double end = 0.0;
    double min_elevation = 0.0;  // radians, 0 to under pi/2
    bool all = false;            // every satellite of the scene; else the selected one
};

// A satellite of the table, as the scene held it when the search began.
struct PassTableSatellite {
    std::string name;     // printable
    std::string number;   // its catalogue number as text; empty for a body of the table
    bool in_catalogue = false;
    std::int32_t index = 0;  // in the catalogue, or in the body table
};

struct PassTableRow {
    std::int32_t satellite = 0;  // in pass_table_satellites()
    Pass pass;
};

// Starts a search; one still under way is dropped first. false, with nothing started, when
// there is nothing to search: no satellite selected (or, with all, none in the scene).
bool start_pass_table(const PassTableRequest& request);
// whether a search was started and has not been dropped
bool pass_table_started();
// how far the search is, 0 - 1 (1 once it is done)
double pass_table_progress();
// true once the search is done; its rows are then there to take, until the next start
bool pass_table_done();
// waits until the search is done (for tests and benchmarks; the window never waits)
void wait_for_pass_table();
// Drops the search under way: the workers leave the satellites they have not begun, and the
// rows are emptied.
void drop_pass_table();

// the satellites searched, in the scene's order
const std::vector<PassTableSatellite>& pass_table_satellites();
// Once done: every pass found, in the order of their rises (the search's start for a pass
// under way then), then of their highest points, the satellites in the scene's order between
// equals: the ephemeris tool's order. Empty before.
const std::vector<PassTableRow>& pass_table_rows();
// the request of the search started last
const PassTableRequest& pass_table_request();
