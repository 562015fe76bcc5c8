// SPDX-License-Identifier: MIT
// The selected satellite when it is one of the catalogue's beyond the bodies: described for the
// frame as a body is, from the catalogue's elements and a model of the program's thread.
#include <cmath>
#include <cstdio>

#include "model/catalogue.h"
#include "sim/catalogue_motion.h"
#include "sim/satellites.h"
#include "sim/clock.h"

bool describe_selected_satellite(SelectedSatellite& out)
{
    const std::int32_t index = selected_catalogue_index();
    // one of the first thirty is its body, with its body's facts
    if (index < catalogue_bodies) return describe_selected_body(out);
    const CatalogueSatellite& satellite = catalogue[static_cast<std::size_t>(index)];
    const CatalogueFix fix = selected_catalogue_fix(clock_seconds());
    out = SelectedSatellite{};
    std::snprintf(out.name, sizeof out.name, "%s", satellite.name);
    std::snprintf(out.catalogue, sizeof out.catalogue, "%s", satellite.elements.catalogue_text);
    out.seconds = fix.seconds;
    out.placed = fix.result == Sgp4Result::Ok;
    std::snprintf(out.why_unplaced, sizeof out.why_unplaced, "%s",
                  has_decayed(fix.result) ? "decayed" : sgp4_result_text(fix.result));
    out.position = fix.scene_km;
    out.velocity = fix.scene_km_s;
    describe_sgp4_orbit(*fix.model, out);
    const std::uint8_t* rgb = orbit_class_colours[static_cast<int>(satellite.orbit_class)];
    out.colour = Vector3{rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0};
    out.body_index = -1;
    out.place_at = place_catalogue_satellite_at;
    out.key = index;
    out.revision = catalogue_choice_revision();
    return true;
}
