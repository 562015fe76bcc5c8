// SPDX-License-Identifier: MIT
// A few lines of text under the clock: the selected satellite's facts. The text is a list of
// lines that each part of the frame may add to; the frame reserves their place before it draws
// the names, so that no name covers them.
#pragma once

#include "render/labels.h"
#include "render/selection.h"

constexpr int facts_most_lines = 8;
constexpr int facts_line_length = 64;  // bytes, the terminating zero included

struct FactsLine {
    char text[facts_line_length] = {};
    float rgb[3] = {0.8f, 0.8f, 0.8f};
};
struct FactsText {
    int count = 0;
    FactsLine lines[facts_most_lines];
};

// adds a line, printf-style, cut to facts_line_length - 1 bytes, in rgb (0 - 1) or, when it is
// null, in the text's grey; a line past the last is dropped
void add_facts_line(FactsText& facts, const float* rgb, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// The satellite's lines: its name (in its name's colour) and catalogue number; its geodetic
// latitude and longitude and its altitude (WGS-84); its speed; the age of its element set at
// the clock's time. Where the model gives no place, "decayed" or the model's reason instead of
// the place and speed.
void add_satellite_facts(FactsText& facts, const SelectedSatellite& satellite);

// the box each line takes in a client area of that height; returns the count
int facts_text_boxes(const FactsText& facts, int window_height, ScreenBox* boxes);
// draws the lines under the clock, unlit; the matrices are put back as they were
void draw_facts_text(const FactsText& facts, unsigned int font_base);

// a number with commas between groups of three digits and the given decimals: "3,245.6"
void grouped_number(double value, int decimals, char* out, int size);
