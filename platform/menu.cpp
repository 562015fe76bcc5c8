// Menus: a menu bar of command items shown in a frame's menu strip. Choosing an item posts
// WM_COMMAND with its identifier to the frame; an item given a check mark shows FLTK's toggle
// box, set as the program last asked.
#include "platform/internal.h"

#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>

#include <algorithm>
#include <string>
#include <vector>

struct PlatformMenu {
    struct Item {
        UINT_PTR id;
        std::string label;  // as FLTK takes it
        Fl_Labeltype type;
        bool has_mark = false;  // CheckMenuItem has been called on it
        bool checked = false;
    };
    std::vector<Item> items;
    std::vector<Fl_Menu_Item> fltk_items;  // rebuilt after every change; ends with an empty item
    std::vector<PlatformWindow*> windows;  // the frames showing it
};

namespace {

std::vector<HMENU>& live_menus()
{
    static std::vector<HMENU> menus;
    return menus;
}

bool menu_alive(HMENU menu)
{
    const auto& menus = live_menus();
    return menu && std::find(menus.begin(), menus.end(), menu) != menus.end();
}

int item_flags(const PlatformMenu::Item& item)
{
    return item.has_mark ? FL_MENU_TOGGLE | (item.checked ? FL_MENU_VALUE : 0) : 0;
}

// the bar's user data is its frame's handle
void item_chosen(Fl_Widget* bar, void* id)
{
    // FLTK turns a toggle's mark over as it is chosen; the mark is the program's to change
    auto* chosen = const_cast<Fl_Menu_Item*>(static_cast<Fl_Menu_*>(bar)->mvalue());
    const PlatformWindow* window = window_object(static_cast<HWND>(bar->user_data()));
    if (chosen && window && window->menu) {
        const auto& items = window->menu->items;
        const auto index = static_cast<std::size_t>(chosen - window->menu->fltk_items.data());
        if (index < items.size()) chosen->flags = item_flags(items[index]);
    }
    if (!window || window->destroying) return;
    const auto identifier = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(id));
    enqueue_message(window->handle, WM_COMMAND, MAKEWPARAM(identifier, 0), 0);
}

void rebuild_items(PlatformMenu& menu)
{
    menu.fltk_items.clear();
    for (const auto& item : menu.items) {
        Fl_Menu_Item entry{};
        entry.text = item.label.c_str();
        entry.labeltype_ = static_cast<uchar>(item.type);
        entry.flags = item_flags(item);
        entry.callback_ = item_chosen;
        entry.user_data_ = reinterpret_cast<void*>(item.id);
        menu.fltk_items.push_back(entry);
    }
    menu.fltk_items.push_back(Fl_Menu_Item{});
}

void show_in(PlatformWindow* window, PlatformMenu& menu)
{
    window->menu_bar->menu(menu.fltk_items.data());
    layout_frame(window);
    window->menu_bar->redraw();
}

void attach_menu(PlatformWindow* window, HMENU menu)
{
    if (window->menu && window->menu != menu) {
        auto& others = window->menu->windows;
        others.erase(std::remove(others.begin(), others.end(), window), others.end());
    }
    window->menu = menu;
    if (menu) {
        if (std::find(menu->windows.begin(), menu->windows.end(), window) == menu->windows.end())
            menu->windows.push_back(window);
        show_in(window, *menu);
    } else {
        window->menu_bar->menu(nullptr);
        layout_frame(window);
    }
}

}  // namespace

// ---- shared within the layer ----

void detach_menus(PlatformWindow* window)
{
    if (window->menu_bar) window->menu_bar->menu(nullptr);
    HMENU menu = window->menu;
    if (!menu) return;
    window->menu = nullptr;
    auto& windows = menu->windows;
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
    // A window's menu goes with it, as the platform's does: the handle is dead afterwards.
    if (windows.empty()) {
        auto& menus = live_menus();
        menus.erase(std::remove(menus.begin(), menus.end(), menu), menus.end());
        delete menu;
    }
}

// ---- the platform calls ----

HMENU CreateMenu()
{
    auto* menu = new PlatformMenu;
    rebuild_items(*menu);
    live_menus().push_back(menu);
    return menu;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, const char* text)
{
    // command items only: no pop-ups, separators, or checked and greyed states
    if (!menu_alive(menu) || flags != MF_STRING || !text) return FALSE;
    Fl_Labeltype type = FL_NORMAL_LABEL;
    std::string label = menu_label(text, type);
    menu->items.push_back({id, std::move(label), type});
    // the labels may have moved with the vector: point FLTK at them again
    rebuild_items(*menu);
    for (PlatformWindow* window : menu->windows) show_in(window, *menu);
    return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    constexpr DWORD no_such_item = 0xFFFFFFFF;
    if (!menu_alive(menu)) return no_such_item;
    auto& items = menu->items;
    auto found = items.end();
    if (check & MF_BYPOSITION) {
        if (item < items.size()) found = items.begin() + item;
    } else {
        found = std::find_if(items.begin(), items.end(), [item](const PlatformMenu::Item& i) { return i.id == item; });
    }
    if (found == items.end()) return no_such_item;
    const DWORD before = found->checked ? MF_CHECKED : MF_UNCHECKED;
    found->has_mark = true;
    found->checked = (check & MF_CHECKED) != 0;
    rebuild_items(*menu);
    for (PlatformWindow* window : menu->windows) show_in(window, *menu);
    return before;
}

BOOL SetMenu(HWND handle, HMENU menu)
{
    PlatformWindow* window = window_object(handle);
    if (!window || window->kind != WindowKind::frame || window->destroying) return FALSE;
    if (menu && !menu_alive(menu)) return FALSE;
    attach_menu(window, menu);
    // the client area moved under the strip; during creation WM_SIZE comes after WM_CREATE
    if (window->reported_width >= 0) report_size_changes();
    return TRUE;
}

HMENU GetMenu(HWND handle)
{
    const PlatformWindow* window = window_object(handle);
    return window && window->kind == WindowKind::frame ? window->menu : nullptr;
}
