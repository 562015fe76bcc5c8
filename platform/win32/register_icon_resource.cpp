// SPDX-License-Identifier: MIT
// The Windows form of register_icon_resource. The build has already written every icon into
// the module's resources, from the same pixels (write_resources.cpp), so there is nothing to
// make known; a module built without one is a fault of the build, which would only show as a
// window with the system's default icon.
#include <cstdio>

#include "platform/platform.h"

void register_icon_resource(HINSTANCE instance, const char* name, const IconPixels*)
{
    if (!FindResourceA(instance, name, RT_GROUP_ICON))
        std::fprintf(stderr, "varnolt: the program was built without its icon %s\n", name);
}
