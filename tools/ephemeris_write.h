// SPDX-License-Identifier: MIT
// The ephemeris tool's --write: the file's element sets printed in another form, for a user who
// converts a file (a TLE file into a message, one encoding of a message into another).
#pragma once

#include <string>

#include "model/scene_file.h"
#include "tools/ephemeris_args.h"

namespace ephemeris {

// Prints every set of the loaded file in the request's format: the catalogue of a file of
// element sets, or the bodies of an orbit file that move by their element lines. A set the
// format cannot hold, and a body of no element set, is left out with a note (the first few
// named, the others counted). The exit status: 0, or 1 when writing failed.
int write_sets(const EphemerisRequest& request, const SceneFileReport& report);

}  // namespace ephemeris
