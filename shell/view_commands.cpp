// SPDX-License-Identifier: MIT
// The views and their keys: the View menu and G, M, S to choose the globe, the map or the sky;
// in the globe the wheel, + and - to zoom, Home to fit the Earth and the low orbits, F to face
// the selected satellite; on the map and the sky a click on a sub-point or a place in the sky.
//
// The choice of view changes only what is drawn: the clock, the selection, the dialogs and the
// files work the same in each.
#include <cstdint>

#include "model/catalogue.h"
#include "model/scene.h"
#include "render/plot_points.h"
#include "shell/shell.h"
#include "sim/facing.h"
#include "view/view.h"

namespace {

int command_of(ViewMode mode)
{
    switch (mode) {
    case ViewMode::Map:
        return command_view_map;
    case ViewMode::Sky:
        return command_view_sky;
    case ViewMode::Globe:
        break;
    }
    return command_view_globe;
}

// what only the globe does: its zoom and turn have no meaning on the map or in the sky
bool in_the_globe()
{
    return view_mode == ViewMode::Globe;
}

void zoom_and_repaint(HWND window, void (*zoom)())
{
    if (!in_the_globe()) return;
    zoom();
    InvalidateRect(window, nullptr, FALSE);
}

}  // namespace

void add_view_menu(HMENU bar)
{
    HMENU views = CreatePopupMenu();
    AppendMenuA(views, MF_STRING, command_view_globe, "Globe");
    AppendMenuA(views, MF_STRING, command_view_map, "Map");
    AppendMenuA(views, MF_STRING, command_view_sky, "Sky");
    CheckMenuRadioItem(views, command_view_globe, command_view_sky, command_of(view_mode), MF_BYCOMMAND);
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(views), "View");
}

void choose_view(HWND window, ViewMode mode)
{
    view_mode = mode;
    remembered_settings().view_mode = mode;
    if (HMENU bar = GetMenu(window))
        CheckMenuRadioItem(bar, command_view_globe, command_view_sky, command_of(mode), MF_BYCOMMAND);
    InvalidateRect(window, nullptr, FALSE);
}

bool on_view_key(HWND window, WPARAM virtual_key)
{
    switch (virtual_key) {
    case 'G':
        choose_view(window, ViewMode::Globe);
        return true;
    case 'M':
        choose_view(window, ViewMode::Map);
        return true;
    case 'S':
        choose_view(window, ViewMode::Sky);
        return true;
    case VK_HOME:
        zoom_and_repaint(window, fit_view_to_low_orbits);
        return true;
    case 'F':
        if (in_the_globe() && face_selected_satellite()) InvalidateRect(window, nullptr, FALSE);
        return true;
    default:
        return false;
    }
}

bool on_view_character(HWND window, WPARAM character)
{
    // + on the keypad or with Shift, and = beside it, which many press for it
    if (character == '+' || character == '=') {
        zoom_and_repaint(window, zoom_in);
        return true;
    }
    if (character == '-') {
        zoom_and_repaint(window, zoom_out);
        return true;
    }
    return false;
}

void on_mouse_wheel(HWND window, WPARAM wParam)
{
    if (!in_the_globe()) return;
    zoom_by_wheel(GET_WHEEL_DELTA_WPARAM(wParam));
    InvalidateRect(window, nullptr, FALSE);
}

bool on_flat_view_click(HWND window, int x, int y)
{
    if (in_the_globe()) return false;
    const PlotPick pick = plotted_point_at(x, y);
    if (pick.body > 0) {
        select_body(pick.body);
        choose_catalogue_index(-1);  // the body's own facts, whatever was chosen before
    } else if (pick.catalogue >= 0) {
        choose_catalogue_satellite(window, pick.catalogue);
    }
    return true;
}
