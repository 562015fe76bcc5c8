// SPDX-License-Identifier: MIT
// Frame pacing on the real-time clock: a frame only when the picture would change.
#pragma once

#include <cstdint>

// How many milliseconds the message loop may wait for input before the next tick is due; 0
// when it is due now. On the per-tick clock always 0: a tick on every idle pass, as fast as the
// machine draws. On the real-time clock a frame is drawn only when the picture changes: at most
// 60 a second while the view turns, zooms or the window's size, the clock's speed, its time or
// the scene changes; otherwise when the clock label's second turns over or the fastest body
// has moved a pixel on the screen, and at least once a second.
std::uint32_t milliseconds_until_next_tick();

// the real-time tick's note of what its frame shows, against which the next is measured
void note_drawn_frame();
