// SPDX-License-Identifier: MIT
// The start values of model/'s shared variables, for tests.
#include "model/start_state.h"

#include "model/catalogue.h"
#include "model/scene.h"

void restore_start_state()
{
    restore_scene_start_state();
    replace_catalogue({});
}
