// SPDX-License-Identifier: MIT
// The narrow way in for the GUI test kit (tests/kit/): the few facts of the layer's insides that
// a test needs and the platform's own calls do not give. The program never calls these; the kit
// is the only caller, and nothing of FLTK shows through.
#pragma once

#include "platform/platform.h"

struct _XDisplay;  // Xlib's Display, which the kit includes for itself

namespace test_seam {

// A new connection to DISPLAY for the caller alone, made as the layer makes its own (tried
// again for up to a second, safe from a server that drops it); null when none answered.
_XDisplay* connect_display();
// waits until the X server has handled everything the layer's own connection asked of it
void sync_layer_display();
// the X window of a frame's or dialog's top level; 0 for none
unsigned long top_level_window(HWND window);
// the X window of a frame's GL view, its client area; 0 for none
unsigned long client_window(HWND window);

}  // namespace test_seam
