// SPDX-License-Identifier: MIT
// Every shared variable of model/ back to its value before the program starts: the scene's
// (model/scene.h) and the catalogue's (model/catalogue.h). Tests and benchmarks call it in each
// fixture, so that no test sees what an earlier one left; the program itself never does. It
// sits above both headers, as the catalogue's satellites are bodies of the scene and not the
// other way round.
#pragma once

void restore_start_state();
