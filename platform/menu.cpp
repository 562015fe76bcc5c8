// SPDX-License-Identifier: MIT
// Menus: a menu bar of command items and drop-down popups, shown in a frame's menu strip.
// Choosing an item posts WM_COMMAND with its identifier to the frame; an item given a check
// mark shows FLTK's toggle box, and one of a radio group FLTK's radio button, set as the
// program last asked.
//
// FLTK takes a bar as one flat list of items in which a submenu's items follow its title and
// end with an empty item; the list is built again from our menus after every change.
#include "platform/internal.h"

#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>

#include <algorithm>
#include <string>
#include <vector>

struct PlatformMenu {
    struct Item {
        UINT_PTR id = 0;         // command items
        HMENU popup = nullptr;   // popup items: the menu shown under them
        std::string label;       // as FLTK takes it
        Fl_Labeltype type = FL_NORMAL_LABEL;
        bool has_mark = false;   // CheckMenuItem has been called on it
        bool radio = false;      // CheckMenuRadioItem made it one of a group
        bool checked = false;
    };
    std::vector<Item> items;
    std::vector<PlatformMenu*> holders;    // the menus it is a popup of
    std::vector<PlatformWindow*> windows;  // the frames showing it as their bar
    // As a bar: FLTK's flat list, ending with an empty item, and the item each entry shows
    // (null for the empty items that end a list).
    std::vector<Fl_Menu_Item> fltk_items;
    std::vector<const Item*> sources;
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
    if (item.popup) return FL_SUBMENU;
    if (item.radio) return FL_MENU_RADIO | (item.checked ? FL_MENU_VALUE : 0);
    return item.has_mark ? FL_MENU_TOGGLE | (item.checked ? FL_MENU_VALUE : 0) : 0;
}

// whether `inner` is `outer` or lies somewhere in the popups it holds
bool holds(const PlatformMenu& outer, const PlatformMenu* inner)
{
    if (&outer == inner) return true;
    for (const auto& item : outer.items)
        if (item.popup && holds(*item.popup, inner)) return true;
    return false;
}

// the bar's user data is its frame's handle
void item_chosen(Fl_Widget* bar, void* id)
{
    // FLTK turns a toggle's mark over as it is chosen, and a radio item's group with it; the
    // marks are the program's to change
    PlatformWindow* window = window_object(static_cast<HWND>(bar->user_data()));
    if (window && window->menu) {
        PlatformMenu& menu = *window->menu;
        for (std::size_t i = 0; i < menu.sources.size() && i < menu.fltk_items.size(); ++i)
            if (menu.sources[i]) menu.fltk_items[i].flags = item_flags(*menu.sources[i]);
    }
    if (!window || window->destroying) return;
    const auto identifier = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(id));
    enqueue_message(window->handle, WM_COMMAND, MAKEWPARAM(identifier, 0), 0);
}

void add_flat_items(PlatformMenu& bar, const PlatformMenu& menu)
{
    for (const auto& item : menu.items) {
        Fl_Menu_Item entry{};
        entry.text = item.label.c_str();
        entry.labeltype_ = static_cast<uchar>(item.type);
        entry.flags = item_flags(item);
        if (!item.popup) {
            entry.callback_ = item_chosen;
            entry.user_data_ = reinterpret_cast<void*>(item.id);
        }
        bar.fltk_items.push_back(entry);
        bar.sources.push_back(&item);
        if (item.popup) {
            add_flat_items(bar, *item.popup);
            bar.fltk_items.push_back(Fl_Menu_Item{});
            bar.sources.push_back(nullptr);
        }
    }
}

void rebuild_items(PlatformMenu& bar)
{
    bar.fltk_items.clear();
    bar.sources.clear();
    add_flat_items(bar, bar);
    bar.fltk_items.push_back(Fl_Menu_Item{});
    bar.sources.push_back(nullptr);
}

void show_in(PlatformWindow* window, PlatformMenu& menu)
{
    window->menu_bar->menu(menu.fltk_items.data());
    layout_frame(window);
    window->menu_bar->redraw();
}

// after a change to menu: every bar that shows it, itself or through its holders, shows it anew
void menu_changed(PlatformMenu& menu)
{
    if (!menu.windows.empty()) {
        rebuild_items(menu);
        for (PlatformWindow* window : menu.windows) show_in(window, menu);
    }
    for (PlatformMenu* holder : menu.holders) menu_changed(*holder);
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
        rebuild_items(*menu);
        show_in(window, *menu);
    } else {
        window->menu_bar->menu(nullptr);
        layout_frame(window);
    }
}

// Frees a menu that no frame shows and no menu holds, and the popups that only it held.
void free_if_unused(HMENU menu)
{
    if (!menu->windows.empty() || !menu->holders.empty()) return;
    auto& menus = live_menus();
    menus.erase(std::remove(menus.begin(), menus.end(), menu), menus.end());
    for (auto& item : menu->items) {
        if (!item.popup) continue;
        auto& holders = item.popup->holders;
        holders.erase(std::remove(holders.begin(), holders.end(), menu), holders.end());
        free_if_unused(item.popup);
    }
    delete menu;
}

struct FoundItem {
    PlatformMenu* menu = nullptr;  // the menu or popup that holds it
    std::size_t index = 0;
};

// the item with that command id, in the menu or the popups it holds, depth first
FoundItem find_by_command(PlatformMenu& menu, UINT id)
{
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        auto& item = menu.items[i];
        if (item.popup) {
            if (const FoundItem inside = find_by_command(*item.popup, id); inside.menu) return inside;
        } else if (item.id == id) {
            return FoundItem{&menu, i};
        }
    }
    return {};
}

FoundItem find_item(PlatformMenu& menu, UINT item, UINT flags)
{
    if (flags & MF_BYPOSITION) return item < menu.items.size() ? FoundItem{&menu, item} : FoundItem{};
    return find_by_command(menu, item);
}

HMENU new_menu()
{
    auto* menu = new PlatformMenu;
    live_menus().push_back(menu);
    return menu;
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
    // A window's menu goes with it, as the platform's does, and its popups with the menu: the
    // handles are dead afterwards.
    free_if_unused(menu);
}

// ---- the platform calls ----

HMENU CreateMenu()
{
    return new_menu();
}

HMENU CreatePopupMenu()
{
    return new_menu();
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, const char* text)
{
    // command items and popups only: no separators, bitmaps, or checked and greyed states
    if (!menu_alive(menu) || (flags != MF_STRING && flags != MF_POPUP) || !text) return FALSE;
    HMENU popup = nullptr;
    if (flags == MF_POPUP) {
        popup = reinterpret_cast<HMENU>(id);
        // a menu inside itself would have no end
        if (!menu_alive(popup) || holds(*popup, menu)) return FALSE;
    }
    PlatformMenu::Item item;
    item.id = popup ? 0 : id;
    item.popup = popup;
    item.label = menu_label(text, item.type);
    menu->items.push_back(std::move(item));
    if (popup) popup->holders.push_back(menu);
    // the labels may have moved with the vector: point FLTK at them again
    menu_changed(*menu);
    return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    constexpr DWORD no_such_item = 0xFFFFFFFF;
    if (!menu_alive(menu)) return no_such_item;
    const FoundItem found = find_item(*menu, item, check);
    if (!found.menu || found.menu->items[found.index].popup) return no_such_item;
    auto& marked = found.menu->items[found.index];
    const DWORD before = marked.checked ? MF_CHECKED : MF_UNCHECKED;
    marked.has_mark = true;
    marked.checked = (check & MF_CHECKED) != 0;
    menu_changed(*found.menu);
    return before;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags)
{
    if (!menu_alive(menu) || check < first || check > last) return FALSE;
    const FoundItem start = find_item(*menu, first, flags);
    if (!start.menu) return FALSE;
    PlatformMenu& group_menu = *start.menu;
    auto in_group = [&](std::size_t index) {
        const auto& item = group_menu.items[index];
        if (item.popup) return false;
        if (flags & MF_BYPOSITION) return index >= first && index <= last;
        return item.id >= first && item.id <= last;
    };
    auto is_check = [&](std::size_t index) {
        return (flags & MF_BYPOSITION) ? index == check : group_menu.items[index].id == check;
    };
    bool check_found = false;
    for (std::size_t i = 0; i < group_menu.items.size(); ++i) check_found = check_found || (in_group(i) && is_check(i));
    if (!check_found) return FALSE;
    for (std::size_t i = 0; i < group_menu.items.size(); ++i) {
        if (!in_group(i)) continue;
        auto& item = group_menu.items[i];
        item.radio = true;
        item.checked = is_check(i);
    }
    menu_changed(group_menu);
    return TRUE;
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
