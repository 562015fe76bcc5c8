// SPDX-License-Identifier: MIT
// The Windows form of register_dialog_template. The build has already written every template
// into the module's resources, from the same data (write_resources.cpp), so there is nothing
// to make known; a module built without one is a fault of the build, which DialogBoxParamA
// would only show as a dialog that never opens.
#include <cstdio>

#include "platform/platform.h"

void register_dialog_template(HINSTANCE instance, const DialogTemplate* dialog_template)
{
    if (!FindResourceA(instance, dialog_template->name, RT_DIALOG))
        std::fprintf(stderr, "varnolt: the program was built without its dialog %s\n", dialog_template->name);
}
