// SPDX-License-Identifier: MIT
// Notes for the user drawn in the window: what loading the scene had to say, where nobody sees
// the program's standard error (a Windows program started from the Start menu). A few lines of
// the frame's font at the bottom right, over everything else, wrapped to the window's width,
// kept until the program puts them away.
#pragma once

#include <string>
#include <vector>

#include "render/labels.h"

constexpr int window_notes_most_lines = 12;  // the first ones of a longer list; the rest counted

// the notes to show from the next frame on, replacing any shown; none clears them
void show_window_notes(const std::vector<std::string>& notes);
void clear_window_notes();
bool window_notes_shown();

// the box the notes take in a client area of that size, for the names to keep clear of; false
// when there are none
bool window_notes_box(int width, int height, ScreenBox& box);
// draws them, unlit; the matrices and the state it changes are put back as they were
void draw_window_notes(int width, int height, unsigned int font_base);
