// SPDX-License-Identifier: MIT
// The frame's order: what is drawn first, under which transform, and what keeps off what.
#include "render/frame.h"

#include <GL/gl.h>

#include "model/maths.h"
#include "model/scene.h"
#include "platform/platform.h"
#include "render/bodies.h"
#include "render/catalogue_points.h"
#include "render/clock_label.h"
#include "render/facts_text.h"
#include "render/gl_check.h"
#include "render/ground_track.h"
#include "render/labels.h"
#include "render/map_view.h"
#include "render/observer_facts.h"
#include "render/observer_marker.h"
#include "render/selection.h"
#include "render/window_message.h"
#include "render/sky_view.h"
#include "render/window_notes.h"

namespace {

const GLfloat clock_red[] = {1.0f, 0.0f, 0.0f, 1.0f};

// What no name may cover this frame: the clock, the facts text, the catalogue's legend and the
// window's message and its notes, in window pixels.
constexpr int most_reserved_boxes = 1 + facts_most_lines + 1 + 1 + 1;
static_assert(most_reserved_boxes <= max_kept_clear);

// the globe: the scene under the view's turn and scale with the selected satellite's track and
// footprint, the observer's marker, the catalogue and the bodies
void draw_globe(const SelectedSatellite* selected, const Observer* observer)
{
    glPushMatrix();
    // rotation_angle is in radians, glRotatef takes degrees
    glRotatef(static_cast<GLfloat>(rotation_angle * 180.0 / pi),
              static_cast<GLfloat>(rotation_axis.x), static_cast<GLfloat>(rotation_axis.y),
              static_cast<GLfloat>(rotation_axis.z));
    const auto scale = static_cast<GLfloat>(scene_scale);
    glScalef(scale, scale, scale);
    // the track and footprint before the bodies, whose names are drawn last, over everything
    if (selected) {
        draw_ground_track(*selected, static_cast<double>(sim_time));
        draw_footprint(*selected, static_cast<double>(sim_time));
    }
    if (observer) draw_observer_marker(*observer, static_cast<double>(sim_time));
    // the catalogue's points before the bodies too; the depth test keeps what hides what
    draw_catalogue_points();
    draw_bodies();
    glMaterialfv(GL_FRONT, GL_DIFFUSE, clock_red);
    glPopMatrix();
}

}  // namespace

void render_frame()
{
    draw_scene();
    SwapBuffers(wglGetCurrentDC());
}

void draw_scene()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The selected satellite and its facts come first: the names must keep off the text.
    SelectedSatellite selected;
    const SelectedSatelliteSource source = selected_satellite_source();
    const bool have_selected = source && source(selected);
    const Observer* const observer = viewer_observer();
    FactsText facts;
    if (have_selected) {
        add_satellite_facts(facts, selected);
        if (observer) add_observer_facts(facts, selected, *observer);
    }
    const int height = client_rect.bottom - client_rect.top;
    ScreenBox reserved[most_reserved_boxes];
    reserved[0] = clock_label_box(height);
    int reserved_count = 1 + facts_text_boxes(facts, height, reserved + 1);
    if (catalogue_legend_box(reserved[reserved_count])) ++reserved_count;
    const int width = client_rect.right - client_rect.left;
    if (window_message_box(width, height, reserved[reserved_count])) ++reserved_count;
    if (window_notes_box(width, height, reserved[reserved_count])) ++reserved_count;
    keep_names_clear_of(reserved, reserved_count, have_selected ? selected.body_index : -1);

    // The view chosen, in this one place: only what is drawn of the scene differs, and the
    // texts over it are the same in every view.
    if (view_mode == ViewMode::Map || view_mode == ViewMode::Sky) {
        // a click then finds what the flat view drew, not the globe's bodies of an earlier frame
        clear_drawn_bodies();
        FlatViewFrame flat;
        flat.selected = have_selected ? &selected : nullptr;
        flat.observer = observer;
        flat.seconds = static_cast<double>(sim_time);
        flat.reserved = reserved;
        flat.reserved_count = reserved_count;
        flat.width = width;
        flat.height = height;
        if (view_mode == ViewMode::Map) draw_map_view(flat);
        else draw_sky_view(flat);
        // the clock is lit red, as the globe leaves its material
        glMaterialfv(GL_FRONT, GL_DIFFUSE, clock_red);
    } else {
        forget_plotted_points();
        draw_globe(have_selected ? &selected : nullptr, observer);
    }

    count_clock_refresh();
    draw_clock_label();
    draw_facts_text(facts, font_list_base);
    draw_catalogue_overlay();
    draw_window_message(font_list_base);
    draw_window_notes(width, height, font_list_base);
    glFlush();
    check_gl_errors("a frame");
}
