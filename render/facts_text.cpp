// SPDX-License-Identifier: MIT
// The facts text under the clock.
#include "render/facts_text.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/maths.h"
#include "orbit/geodetic.h"
#include "orbit/sidereal.h"
#include "orbit/vector.h"
#include "render/resources.h"

namespace {

constexpr double seconds_per_day = 86400.0;

// The lines stand under the clock, whose cells start 8 pixels in and whose baseline lies 20
// pixels below the top, one line every 16 pixels.
constexpr int facts_left = 8;
constexpr int first_baseline_below_top = 36;
constexpr int line_spacing = 16;

}  // namespace

void add_facts_line(FactsText& facts, const float* rgb, const char* format, ...)
{
    if (facts.count >= facts_most_lines) return;
    FactsLine& line = facts.lines[facts.count++];
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line.text, sizeof line.text, format, arguments);
    va_end(arguments);
    if (rgb) std::memcpy(line.rgb, rgb, sizeof line.rgb);
}

void grouped_number(double value, int decimals, char* out, int size)
{
    if (size <= 0) return;
    if (!std::isfinite(value)) {
        std::snprintf(out, static_cast<std::size_t>(size), "?");
        return;
    }
    char plain[64];
    std::snprintf(plain, sizeof plain, "%.*f", decimals, std::fabs(value));
    const char* point = std::strchr(plain, '.');
    const int whole = point ? static_cast<int>(point - plain) : static_cast<int>(std::strlen(plain));
    // a value that rounds to zero keeps no sign
    const bool negative = value < 0.0 && std::strspn(plain, "0.") != std::strlen(plain);
    std::string text = negative ? "-" : "";
    for (int i = 0; i < whole; ++i) {
        if (i > 0 && (whole - i) % 3 == 0) text += ',';
        text += plain[i];
    }
    if (point) text += point;
    std::snprintf(out, static_cast<std::size_t>(size), "%s", text.c_str());
}

void add_satellite_facts(FactsText& facts, const SelectedSatellite& satellite)
{
    float name_rgb[3];
    label_colour(satellite.colour, name_rgb);
    if (satellite.catalogue[0] != '\0')
        add_facts_line(facts, name_rgb, "%s  catalogue %s", satellite.name, satellite.catalogue);
    else
        add_facts_line(facts, name_rgb, "%s", satellite.name);

    const Vector3& p = satellite.position;
    if (satellite.placed && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) {
        const GeodeticPoint place = geodetic_of_earth_fixed(earth_fixed_of_scene(p, satellite.seconds));
        const double latitude = degrees(place.latitude);
        const double longitude = degrees(place.longitude);
        add_facts_line(facts, nullptr, "latitude %.2f %c  longitude %.2f %c", std::fabs(latitude),
                       latitude < 0.0 ? 'S' : 'N', std::fabs(longitude), longitude < 0.0 ? 'W' : 'E');
        char altitude[32];
        grouped_number(place.height, 1, altitude, sizeof altitude);
        add_facts_line(facts, nullptr, "altitude %s km  speed %.3f km/s", altitude, vec3_length(satellite.velocity));
    } else {
        add_facts_line(facts, nullptr, "%s", satellite.why_unplaced[0] != '\0' ? satellite.why_unplaced : "decayed");
    }

    if (std::isfinite(satellite.epoch_seconds)) {
        const double age = (satellite.seconds - satellite.epoch_seconds) / seconds_per_day;
        char days[32];
        grouped_number(std::fabs(age), 1, days, sizeof days);
        if (age >= 0.0)
            add_facts_line(facts, nullptr, "element set %s days old", days);
        else
            add_facts_line(facts, nullptr, "element set %s days ahead of the clock", days);
    }
}

int facts_text_boxes(const FactsText& facts, int window_height, ScreenBox* boxes)
{
    for (int k = 0; k < facts.count; ++k) {
        const int baseline = window_height - (first_baseline_below_top + line_spacing * k);
        boxes[k] = text_box(facts_left, baseline, static_cast<int>(std::strlen(facts.lines[k].text)));
    }
    return facts.count;
}

void draw_facts_text(const FactsText& facts, unsigned int font_base)
{
    if (facts.count == 0) return;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int height = viewport[3];
    // Window pixels straight through: the raster position is taken under a projection that
    // maps eye coordinates onto them.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, viewport[2], 0.0, height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    for (int k = 0; k < facts.count; ++k) {
        glColor3fv(facts.lines[k].rgb);
        // half a pixel in, so rounding cannot move the cell by one
        glRasterPos2d(facts_left + 0.5, height - (first_baseline_below_top + line_spacing * k) + 0.5);
        draw_text(font_base, facts.lines[k].text);
    }
    glEnable(GL_LIGHTING);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
