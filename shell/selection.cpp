// SPDX-License-Identifier: MIT
// Choosing one satellite of the catalogue: Find by name or number, and a click on its point.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "model/catalogue.h"
#include "model/scene.h"
#include "render/catalogue_points.h"
#include "shell/shell.h"

namespace {

HWND find_owner = nullptr;          // the main window a Find dialog repaints
std::int32_t body_when_opened = 0;  // selected_body when it opened

// Chooses what the text names; what it was, for the dialog to say.
std::string choose_named(std::string_view typed)
{
    char said[96] = {};
    if (!catalogue.empty()) {
        const std::int32_t found = find_catalogue_satellite(typed);
        if (found < 0) return "no satellite by that name or number";
        // The text on its way to a name may have named one of the bodies first: that choice
        // was only on the way, and the elements dialog goes back to its own body.
        if (found >= catalogue_bodies && selected_body != body_when_opened) select_body(body_when_opened);
        choose_catalogue_satellite(find_owner, found);
        const CatalogueSatellite& satellite = catalogue[static_cast<std::size_t>(found)];
        std::snprintf(said, sizeof said, "%s  %s", satellite.name, satellite.elements.catalogue_text);
        return said;
    }
    const std::int32_t body = find_body_by_name(typed);
    if (body < 0) return "no body by that name";
    select_body(body);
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
    // one of the first thirty is its body too: the body is selected first, as UP and DOWN do
    if (index >= 0 && index < catalogue_bodies && index + 1 < body_count && index < static_cast<int>(catalogue.size()))
        select_body(index + 1);
    choose_catalogue_index(index);
    if (window) InvalidateRect(window, nullptr, FALSE);
}

INT_PTR CALLBACK find_dialog_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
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

bool choose_catalogue_point_at(HWND window, int x, int y)
{
    if (catalogue.empty()) return false;
    const int point = catalogue_point_at(x, y);
    if (point < 0) return false;
    choose_catalogue_satellite(window, point);
    return true;
}
