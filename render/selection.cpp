// SPDX-License-Identifier: MIT
#include "render/selection.h"

namespace {

SelectedSatelliteSource source = nullptr;

}  // namespace

void set_selected_satellite_source(SelectedSatelliteSource given)
{
    source = given;
}

SelectedSatelliteSource selected_satellite_source()
{
    return source;
}
