// SPDX-License-Identifier: MIT
// The ephemeris tool's table of passes over an observer.
#pragma once

#include <vector>

#include "orbit/look_angles.h"
#include "tools/ephemeris_args.h"
#include "tools/ephemeris_plans.h"

namespace ephemeris {

// Every body's passes over the observer from the request's start for its span, printed in the
// order of their rise (the table's start for a pass under way then); the exit status, as
// finish_output gives it.
int print_pass_table(const EphemerisRequest& request, const std::vector<BodyPlan>& plans, const Observer& observer);

}  // namespace ephemeris
