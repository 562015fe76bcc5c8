// SPDX-License-Identifier: MIT
// The ephemeris tool's rows: where each body stands at each time of the request.
#pragma once

#include <vector>

#include "orbit/look_angles.h"
#include "tools/ephemeris_args.h"
#include "tools/ephemeris_plans.h"

namespace ephemeris {

// The header and one row per time and body, placed exactly as the viewer places them, with
// the look from the observer when there is one; the exit status, as finish_output gives it.
int print_rows(const EphemerisRequest& request, const std::vector<BodyPlan>& plans, const Observer* observer);

}  // namespace ephemeris
