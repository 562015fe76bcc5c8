// SPDX-License-Identifier: MIT
// The clock label: its text, how often the text is refreshed, and where it stands.
#pragma once

#include "model/types.h"
#include "render/labels.h"

// the clock label for a calendar record: "UTC Sat Dec 01 09:05:07 2001\n"; out holds 100 bytes
void format_clock_text(const CalendarRecord& calendar, char* out);
// the label as the latest refresh left it (empty until the first)
const char* current_clock_text();
// empties the label and restarts its refresh count, refreshed as the speed says (for tests)
void reset_clock_label();
// Off, the label is refreshed every speed + 2 frames (every 62 above speed 60, every frame
// for a negative speed); on, every frame: for a clock whose frames come when its second
// turns over, not as fast as the machine draws.
void refresh_clock_label_every_frame(bool on);

// one frame's turn of the cadence: the text is formed again from sim_tm when it is due
void count_clock_refresh();
// draws the label at its fixed place near the client area's top-left corner, lit like the
// names; the matrices in force are kept
void draw_clock_label();
// the cells the label covers in a client area of that height, as wide as its longest text
ScreenBox clock_label_box(int client_height);
