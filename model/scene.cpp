// SPDX-License-Identifier: MIT
// The process-wide scene state and its start values.
#include "model/scene.h"

#include <cmath>
#include <cstring>

Body body_table[body_table_size];
std::int32_t body_count = 0;
std::int32_t selected_body = 3;
std::int64_t sim_time = 0;
CalendarRecord sim_tm;
std::int32_t speed = 0;
std::int32_t time_step = 0;
double view_distance = 60000.0;
double scene_scale = 0.0;
Quaternion view_orientation;
Vector3 rotation_axis;
double rotation_angle = 0.0;
PixelRect client_rect;
ElementSet edit_elements;
std::uint32_t font_list_base = 0;
Vector3 view_eye;
Vector3 view_centre;
bool body_unplaced[body_table_size] = {};
ViewMode view_mode = ViewMode::Globe;
double sky_pass_rise = NAN;

void read_elements(const Body& body, ElementSet& out)
{
    // The head of a Body is laid out as an ElementSet (checked in scene.h).
    std::memcpy(static_cast<void*>(&out), &body, sizeof(ElementSet));
}

void write_elements(Body& body, const ElementSet& elements)
{
    std::memcpy(static_cast<void*>(&body), &elements, sizeof(ElementSet));
}

void restore_scene_start_state()
{
    for (Body& body : body_table) body = Body{};
    body_count = 0;
    selected_body = 3;
    sim_time = 0;
    sim_tm = CalendarRecord{};
    speed = 0;
    time_step = 0;
    view_distance = 60000.0;
    scene_scale = 0.0;
    view_orientation = Quaternion{};
    rotation_axis = Vector3{};
    rotation_angle = 0.0;
    client_rect = PixelRect{};
    edit_elements = ElementSet{};
    font_list_base = 0;
    view_eye = Vector3{};
    view_centre = Vector3{};
    for (bool& unplaced : body_unplaced) unplaced = false;
    view_mode = ViewMode::Globe;
    sky_pass_rise = NAN;
}
