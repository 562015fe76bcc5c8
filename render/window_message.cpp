// SPDX-License-Identifier: MIT
// The line at the foot of the window: where it stands, and drawing it.
#include "render/window_message.h"

#include <GL/gl.h>

#include <cstring>
#include <string>

#include "render/catalogue_points.h"
#include "render/resources.h"

namespace {

constexpr int message_left = 8;             // client pixels
constexpr int message_bottom_baseline = 8;  // as the legend's first line, when there is none
constexpr int gap_above_legend = 6;
constexpr int glyph_advance = 10;           // pixels a character

char message[window_message_size] = {};
bool message_is_problem = false;

const GLfloat message_grey[] = {0.8f, 0.8f, 0.8f};
const GLfloat problem_orange[] = {1.0f, 0.6f, 0.2f};

int message_baseline()
{
    ScreenBox legend;
    return catalogue_legend_box(legend) ? legend.top + gap_above_legend : message_bottom_baseline;
}

// the line as it fits a window of that width: cut with "..." where it would run off the edge
std::string fitted(int width)
{
    const int room = (width - 2 * message_left) / glyph_advance;
    std::string text = message;
    if (room <= 3) return "";
    if (static_cast<int>(text.size()) > room) text = text.substr(0, static_cast<std::size_t>(room - 3)) + "...";
    return text;
}

}  // namespace

void set_window_message(const char* text, bool problem)
{
    std::strncpy(message, text ? text : "", sizeof message - 1);
    message[sizeof message - 1] = '\0';
    message_is_problem = problem;
}

const char* window_message()
{
    return message;
}

bool window_message_box(int width, int, ScreenBox& out)
{
    const std::string text = fitted(width);
    if (text.empty()) return false;
    out = text_box(message_left, message_baseline(), static_cast<int>(text.size()));
    return true;
}

void draw_window_message(unsigned int font_base)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const std::string text = fitted(viewport[2]);
    if (text.empty()) return;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, viewport[2], 0.0, viewport[3], -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glColor3fv(message_is_problem ? problem_orange : message_grey);
    // half a pixel in, so rounding cannot move the cell by one
    glRasterPos2d(message_left + 0.5, message_baseline() + 0.5);
    draw_text(font_base, text.c_str());
    glEnable(GL_LIGHTING);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
