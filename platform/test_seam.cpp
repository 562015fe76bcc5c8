// SPDX-License-Identifier: MIT
// The test kit's way in: the X windows behind our handles and the layer's own connection.
#include "platform/test_seam.h"

#include "platform/internal.h"

namespace test_seam {

_XDisplay* connect_display()
{
    return ::connect_display();
}

void sync_layer_display()
{
    if (fl_display) XSync(fl_display, False);
}

unsigned long top_level_window(HWND handle)
{
    const PlatformWindow* window = window_object(handle);
    if (!window || !window->top) return 0;
    return fl_xid(window->top);
}

unsigned long client_window(HWND handle)
{
    const PlatformWindow* window = window_object(handle);
    if (!window || !window->view) return 0;
    return fl_xid(window->view);
}

}  // namespace test_seam
