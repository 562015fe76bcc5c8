// SPDX-License-Identifier: MIT
// The notes in the window.
#include "render/window_notes.h"

#include <GL/gl.h>

#include <algorithm>

#include "render/camera.h"
#include "render/resources.h"

namespace {

constexpr int right_margin = 8;         // pixels from the client area's right edge to the text
constexpr int first_baseline = 8;       // the last line's baseline, pixels above the bottom
constexpr int line_spacing = 16;
constexpr int character_advance = 10;   // the font's cells, pixels apart
constexpr int least_characters = 8;     // a line is never cut shorter than this
const float note_rgb[3] = {1.0f, 0.85f, 0.45f};
constexpr const char* put_away_hint = "(a click in the window puts these notes away)";

std::vector<std::string> lines;  // the notes as drawn: the hint first, the notes after it

// the lines wrapped to what the width holds, at a space where there is one in the line's second
// half, each part after the first indented
std::vector<std::string> fitted_lines(int width)
{
    const auto room = static_cast<std::size_t>(std::max(least_characters, (width - 2 * right_margin) / character_advance));
    constexpr const char* indent = "  ";
    std::vector<std::string> fitted;
    for (const std::string& line : lines) {
        std::string rest = line;
        bool first = true;
        while (!rest.empty()) {
            const std::size_t fits = first ? room : room - 2;
            std::size_t cut = rest.size() <= fits ? rest.size() : rest.rfind(' ', fits);
            if (cut == std::string::npos || cut < fits / 2) cut = std::min(fits, rest.size());
            fitted.push_back((first ? "" : indent) + rest.substr(0, cut));
            rest.erase(0, cut);
            rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
            first = false;
        }
    }
    return fitted;
}

}  // namespace

void show_window_notes(const std::vector<std::string>& notes)
{
    lines.clear();
    if (notes.empty()) return;
    lines.push_back(put_away_hint);
    const std::size_t shown = std::min<std::size_t>(notes.size(), window_notes_most_lines);
    lines.insert(lines.end(), notes.begin(), notes.begin() + static_cast<std::ptrdiff_t>(shown));
    if (notes.size() > shown) lines.push_back("... and " + std::to_string(notes.size() - shown) + " more");
}

void clear_window_notes()
{
    lines.clear();
}

bool window_notes_shown()
{
    return !lines.empty();
}

bool window_notes_box(int width, int height, ScreenBox& box)
{
    if (lines.empty() || width <= 0 || height <= 0) return false;
    std::size_t longest = 0;
    const std::vector<std::string> fitted = fitted_lines(width);
    for (const std::string& line : fitted) longest = std::max(longest, line.size());
    const int count = static_cast<int>(fitted.size());
    const ScreenBox top_line = text_box(width - right_margin - static_cast<int>(longest) * character_advance,
                                        first_baseline + (count - 1) * line_spacing, static_cast<int>(longest));
    box = top_line;
    box.bottom = text_box(0, first_baseline, 1).bottom;
    return true;
}

void draw_window_notes(int width, int height, unsigned int font_base)
{
    if (lines.empty() || width <= 0 || height <= 0) return;
    const std::vector<std::string> fitted = fitted_lines(width);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    begin_client_pixels(width, height);
    glColor3fv(note_rgb);
    const int count = static_cast<int>(fitted.size());
    for (int k = 0; k < count; ++k) {
        // each line ends at the right margin; half a pixel in, so rounding cannot move a cell
        const int left = width - right_margin - static_cast<int>(fitted[k].size()) * character_advance;
        glRasterPos2d(left + 0.5, first_baseline + (count - 1 - k) * line_spacing + 0.5);
        draw_text(font_base, fitted[k].c_str());
    }
    end_client_pixels();
    glPopAttrib();
}
