// Choosing one satellite: Find by name or number, and a click on its point.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "model/catalogue.h"
#include "model/scene.h"
#include "render/catalogue_points.h"
#include "shell/shell.h"

namespace {

// A press that moves further than this before its release is a drag, not a click (pixels).
constexpr int click_slack = 3;

struct Press {
    bool down = false;
    bool dragged = false;
    int x = 0;
    int y = 0;
};
Press press;

HWND find_owner = nullptr;          // the main window a Find dialog repaints
std::int32_t body_when_opened = 0;  // selected_body when it opened

int x_of(LPARAM position)
{
    return LOWORD(static_cast<std::uintptr_t>(position));
}

int y_of(LPARAM position)
{
    return HIWORD(static_cast<std::uintptr_t>(position));
}

// Chooses what the text names; what it was, for the dialog to say.
std::string choose_named(std::string_view typed)
{
    char said[96] = {};
    if (!catalogue.empty()) {
        const std::int32_t found = find_catalogue_satellite(typed);
        if (found < 0) return "no satellite by that name or number";
        // The text on its way to a name may have named one of the bodies first: that choice
        // was only on the way, and the elements dialog goes back to its own body.
        if (found >= catalogue_bodies && selected_body != body_when_opened) {
            selected_body = body_when_opened;
            select_body_of_new_scene();
        }
        choose_catalogue_satellite(find_owner, found);
        const CatalogueSatellite& satellite = catalogue[static_cast<std::size_t>(found)];
        std::snprintf(said, sizeof said, "%s  %s", satellite.name, satellite.elements.catalogue_text);
        return said;
    }
    const std::int32_t body = find_body_by_name(typed);
    if (body < 0) return "no body by that name";
    selected_body = body;
    select_body_of_new_scene();
    if (find_owner) InvalidateRect(find_owner, nullptr, FALSE);
    std::snprintf(said, sizeof said, "%.*s, body %d", name_length, body_table[body].name, static_cast<int>(body));
    return said;
}

void find_and_choose(HWND dialog)
{
    char text[field_buffer_size] = {};
    GetDlgItemTextA(dialog, id_find_text, text, sizeof text);
    const bool blank = std::strspn(text, " ") == std::strlen(text);
    SetDlgItemTextA(dialog, id_find_result, blank ? "" : choose_named(text).c_str());
}

}  // namespace

void choose_catalogue_satellite(HWND window, int index)
{
    catalogue_selection = index >= 0 && index < static_cast<int>(catalogue.size()) ? index : -1;
    if (catalogue_selection >= 0 && catalogue_selection < catalogue_bodies && catalogue_selection + 1 < body_count) {
        selected_body = catalogue_selection + 1;
        select_body_of_new_scene();
    }
    if (window) InvalidateRect(window, nullptr, FALSE);
}

INT_PTR find_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        find_owner = reinterpret_cast<HWND>(lParam);
        body_when_opened = selected_body;
        return 1;  // the keyboard goes to the text at once
    }
    if (message != WM_COMMAND) return 0;
    if (wParam == IDCANCEL) {
        EndDialog(dialog, 0);
        return 1;
    }
    if (LOWORD(wParam) == id_find_text && HIWORD(wParam) == EN_CHANGE) {
        find_and_choose(dialog);
        return 1;
    }
    return 0;
}

void note_left_press(LPARAM position)
{
    press = Press{true, false, x_of(position), y_of(position)};
}

void note_pointer_move(WPARAM flags, LPARAM position)
{
    if (!press.down || !(flags & MK_LBUTTON)) return;
    if (std::abs(x_of(position) - press.x) > click_slack || std::abs(y_of(position) - press.y) > click_slack)
        press.dragged = true;
}

void on_left_button_up(HWND window, LPARAM position)
{
    const bool click = press.down && !press.dragged && std::abs(x_of(position) - press.x) <= click_slack &&
                       std::abs(y_of(position) - press.y) <= click_slack;
    press = Press{};
    if (!click || catalogue.empty()) return;
    choose_catalogue_satellite(window, catalogue_point_at(x_of(position), y_of(position)));
}
