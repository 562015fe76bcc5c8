// SPDX-License-Identifier: MIT
// The clock label's text and cadence: formed from sim_tm like the C library's calendar text,
// and refreshed once every few frames, as the speed says, not on every frame.
#include "render/clock_label.h"

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "model/scene.h"
#include "render/camera.h"
#include "render/resources.h"

namespace {

// The clock label's first character cell starts this far from the client area's left edge,
// and its baseline lies this far below the top, whatever the window's size (pixels).
constexpr int clock_left = 8;
constexpr int clock_baseline_below_top = 20;

constexpr std::size_t clock_text_size = 100;  // bytes
// Up to this speed the label is refreshed every speed + 2 frames; above it every 62, so that
// at a high speed the label keeps up with the bodies instead of standing still for minutes.
constexpr std::int32_t clock_refresh_limit = 60;  // frames

char clock_text[clock_text_size] = {};
int clock_refresh_count = 0;  // frames since the label was last refreshed
bool clock_every_frame = false;

const char* const weekday_names[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const month_names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

void format_clock_text(const CalendarRecord& calendar, char* out)
{
    const bool weekday_known = calendar.tm_wday >= 0 && calendar.tm_wday < 7;
    const bool month_known = calendar.tm_mon >= 0 && calendar.tm_mon < 12;
    std::snprintf(out, clock_text_size, "UTC %s %s %02d %02d:%02d:%02d %4lld\n",
                  weekday_known ? weekday_names[calendar.tm_wday] : "???",
                  month_known ? month_names[calendar.tm_mon] : "???", calendar.tm_mday,
                  calendar.tm_hour, calendar.tm_min, calendar.tm_sec,
                  static_cast<long long>(calendar.tm_year) + 1900);
}

const char* current_clock_text()
{
    return clock_text;
}

void reset_clock_label()
{
    std::memset(clock_text, 0, sizeof clock_text);
    clock_refresh_count = 0;
    clock_every_frame = false;
}

void refresh_clock_label_every_frame(bool on)
{
    clock_every_frame = on;
}

void count_clock_refresh()
{
    if (clock_every_frame || clock_refresh_count > std::min(speed, clock_refresh_limit)) {
        format_clock_text(sim_tm, clock_text);
        clock_refresh_count = 0;
    } else if (clock_refresh_count < INT_MAX) {
        ++clock_refresh_count;
    }
}

// The clock stands at a fixed place in the client area: its raster position is taken in eye
// space, under a projection that maps it straight onto client pixels, and with the normal
// that faces the viewer there, so it is lit like the names. Both matrices are put back
// before returning.
void draw_clock_label()
{
    const int width = client_rect.right - client_rect.left;
    const int height = client_rect.bottom - client_rect.top;
    if (width <= 0 || height <= 0) return;

    begin_client_pixels(width, height);
    glNormal3f(0.0f, 0.0f, 1.0f);
    // half a pixel in, so rounding cannot move the cell by one
    glRasterPos2d(clock_left + 0.5, height - clock_baseline_below_top + 0.5);
    end_client_pixels();

    draw_text(font_list_base, clock_text);
}

ScreenBox clock_label_box(int client_height)
{
    const int characters = std::max(static_cast<int>(std::strlen(clock_text)), 29);
    return text_box(clock_left, client_height - clock_baseline_below_top, characters);
}
