// One frame: the projection and camera, every body with its name and trail, the clock label,
// and the buffer swap.
#pragma once

#include "model/types.h"

// viewport, 20-degree perspective and the look-at camera from view_eye to view_centre
void set_projection(int width, int height);
// true when a camera this far from the centre, km, sees it: beyond the near plane and inside
// the far plane (never for NaN or an infinity)
bool view_distance_is_usable(double distance_km);
// draw_scene, then SwapBuffers on the current device context
void render_frame();
// clear, the scene under rotation and scale, then the clock label
void draw_scene();
// each body's list, name and trail
void draw_bodies();

// a projection and modelview that map straight onto client pixels, y counted from the bottom
// (the ones before are kept); end_client_pixels puts them back
void begin_client_pixels(int width, int height);
void end_client_pixels();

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

// how many client pixels one kilometre of the scene's drawing covers, square to the line of
// sight at that distance from the eye (kilometres), at the client area's height
double pixels_per_kilometre(double distance_from_eye);
