// SPDX-License-Identifier: MIT
// One line of text at the foot of the window, set by the shell: how far a download has come, or
// why it failed. It stays until the shell sets another or clears it.
#pragma once

#include "render/labels.h"

constexpr int window_message_size = 200;  // bytes kept, the terminating zero included

// the line to show ("" shows none); a problem is drawn in orange, anything else in the text's
// grey. Characters the font lacks are the shell's to leave out.
void set_window_message(const char* text, bool problem);
// the line shown now, "" for none
const char* window_message();

// where the line stands in a client area of that size: at the bottom left, above the
// catalogue's legend when there is one, cut with "..." to the window's width; false when there
// is no line
bool window_message_box(int width, int height, ScreenBox& out);
// draws the line, unlit, in window pixels; the matrices are put back as they were
void draw_window_message(unsigned int font_base);
