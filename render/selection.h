// SPDX-License-Identifier: MIT
// Where the frame asks for the selected satellite, which it draws with its facts under the
// clock, its ground track and its footprint. The frame does not reach into the body table for
// these; whoever owns the selection describes it in the plain record of
// model/selected_satellite.h, and the frame asks for it once a frame.
#pragma once

#include "model/selected_satellite.h"

// Fills the record for the satellite selected now; false when none is selected.
using SelectedSatelliteSource = bool (*)(SelectedSatellite& out);
// Where the frame asks; null (the start) draws no facts, track or footprint.
void set_selected_satellite_source(SelectedSatelliteSource source);
SelectedSatelliteSource selected_satellite_source();
