// SPDX-License-Identifier: MIT
// List boxes: a column of text lines in a dialog, of which the user selects one with the mouse
// or the arrow keys, built on FLTK's browser. The program fills and reads it with the LB_
// messages; a list box of the LBS_NOTIFY style tells its dialog of the user's choices with
// LBN_SELCHANGE and LBN_DBLCLK, which a choice made by the program never sends.
#include "platform/internal.h"

#include <FL/Fl_Hold_Browser.H>

#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// dialog units between the tab stops of a list box that sets none of its own
constexpr int default_tab_stop = 32;
// the columns a list box of evenly spaced stops is split into; far more than a line can hold
constexpr int evenly_spaced_columns = 64;

void no_callback(Fl_Widget*, void*) {}

class ListBox : public Fl_Hold_Browser {
public:
    ListBox(int x, int y, int width, int height) : Fl_Hold_Browser(x, y, width, height) {}
    HWND control = nullptr;  // the control's handle, which finds nothing once it is gone
    DWORD style = 0;
    int base_x = 1;                  // pixels per four dialog units across
    std::vector<int> column_pixels;  // FLTK's column widths, ended by a 0
    std::vector<std::string> texts;  // the lines as the program gave them, in the list's order

    // FLTK draws the rest of a line in the wrong places after an empty column, so an empty
    // column is shown as a blank; the program reads back what it gave
    std::string shown(const std::string& text) const
    {
        if (column_pixels.empty()) return text;
        std::string out;
        char before = '\t';
        for (const char c : text) {
            if (c == '\t' && before == '\t') out += ' ';
            out += c;
            before = c;
        }
        if (before == '\t') out += ' ';
        return out;
    }

    void insert_line(int place, const char* text)
    {
        texts.insert(texts.begin() + place, text);
        insert(place + 1, shown(texts[static_cast<std::size_t>(place)]).c_str());
    }

    int handle(int event) override
    {
        const int before = value();
        // the second press of a double click, on a line rather than below the last one
        const bool double_click = event == FL_PUSH && Fl::event_button() == FL_LEFT_MOUSE &&
                                  Fl::event_clicks() > 0 && find_item(Fl::event_y()) != nullptr;
        const HWND handle = control;
        const int used = Fl_Hold_Browser::handle(event);
        if (!window_object(handle) || !(style & LBS_NOTIFY)) return used;
        if (value() != before && value() > 0) notify_parent(handle, LBN_SELCHANGE);
        if (double_click && value() > 0) notify_parent(handle, LBN_DBLCLK);
        return used;
    }

    // the stops in dialog units from the left edge, ascending
    void set_tab_stops(const std::vector<int>& stops)
    {
        column_pixels.clear();
        int left = 0;
        for (const int stop : stops) {
            const int at = static_cast<int>(std::lround(static_cast<double>(stop) * base_x / 4.0));
            column_pixels.push_back(std::max(1, at - left));
            left = at;
        }
        column_pixels.push_back(0);
        column_widths(column_pixels.data());
        for (std::size_t i = 0; i < texts.size(); ++i) text(static_cast<int>(i) + 1, shown(texts[i]).c_str());
        redraw();
    }

    void set_even_tab_stops(int spacing)
    {
        std::vector<int> stops;
        for (int i = 1; i <= evenly_spaced_columns; ++i) stops.push_back(i * spacing);
        set_tab_stops(stops);
    }
};

ListBox* list_of(PlatformWindow* control)
{
    return static_cast<ListBox*>(control->widget);
}

// wParam as the list's 0-based index; -1 travels as the largest WPARAM
int index_of(WPARAM wParam)
{
    const auto index = static_cast<std::intptr_t>(wParam);
    return index < INT_MIN || index > INT_MAX ? INT_MIN : static_cast<int>(index);
}

const char* text_of(LPARAM lParam)
{
    return lParam ? reinterpret_cast<const char*>(lParam) : "";
}

// where a sorted list takes a new line: after every line that does not sort after it
int sorted_place(ListBox* list, const char* text)
{
    int place = 0;
    while (place < list->size() && strcasecmp(list->texts[static_cast<std::size_t>(place)].c_str(), text) <= 0)
        ++place;
    return place;
}

}  // namespace

// ---- shared within the layer ----

Fl_Widget* make_list_box(PlatformWindow* item, DWORD style, int x, int y, int width, int height, Fl_Font face,
                         int pixels, int base_x)
{
    auto* list = new ListBox(x, y, width, height);
    list->control = item->handle;
    list->style = style;
    list->base_x = std::max(1, base_x);
    list->textfont(face);
    list->textsize(pixels);
    list->box((style & WS_BORDER) ? FL_DOWN_BOX : FL_FLAT_BOX);
    list->color(FL_BACKGROUND2_COLOR);
    // the lines are the program's text as it is: no '@' formatting
    list->format_char(0);
    list->column_char('\t');
    if (style & LBS_USETABSTOPS) list->set_even_tab_stops(default_tab_stop);
    uchar bars = 0;
    if (style & WS_VSCROLL) bars |= Fl_Browser_::VERTICAL;
    if (style & WS_HSCROLL) bars |= Fl_Browser_::HORIZONTAL;
    list->has_scrollbar(bars);
    list->when(FL_WHEN_NEVER);
    list->callback(no_callback);
    return list;
}

LRESULT list_box_message(PlatformWindow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    ListBox* list = list_of(control);
    const int count = list->size();
    const int index = index_of(wParam);
    const bool in_list = index >= 0 && index < count;
    switch (message) {
    case LB_ADDSTRING: {
        const int place = (list->style & LBS_SORT) ? sorted_place(list, text_of(lParam)) : count;
        list->insert_line(place, text_of(lParam));
        return place;
    }
    case LB_INSERTSTRING: {
        if (index != -1 && (index < 0 || index > count)) return LB_ERR;
        const int place = index == -1 ? count : index;
        list->insert_line(place, text_of(lParam));
        return place;
    }
    case LB_DELETESTRING:
        if (!in_list) return LB_ERR;
        list->remove(index + 1);
        list->texts.erase(list->texts.begin() + index);
        return count - 1;
    case LB_RESETCONTENT:
        list->clear();
        list->texts.clear();
        return 0;
    case LB_GETCOUNT:
        return count;
    case LB_SETCURSEL:
        if (index == -1) {
            list->deselect();
            return LB_ERR;  // as there: -1 clears the selection and answers LB_ERR
        }
        if (!in_list) return LB_ERR;
        list->value(index + 1);
        list->make_visible(index + 1);
        return index;
    case LB_GETCURSEL:
        return list->value() > 0 ? list->value() - 1 : LB_ERR;
    case LB_GETTEXT: {
        if (!in_list || !lParam) return LB_ERR;
        const std::string& text = list->texts[static_cast<std::size_t>(index)];
        std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
    }
    case LB_GETTEXTLEN:
        return in_list ? static_cast<LRESULT>(list->texts[static_cast<std::size_t>(index)].size()) : LB_ERR;
    case LB_SETITEMDATA:
        if (!in_list) return LB_ERR;
        list->data(index + 1, reinterpret_cast<void*>(lParam));
        return TRUE;
    case LB_GETITEMDATA:
        return in_list ? reinterpret_cast<LRESULT>(list->data(index + 1)) : LB_ERR;
    case LB_GETTOPINDEX:
        return count > 0 ? list->topline() - 1 : 0;
    case LB_SETTOPINDEX:
        if (!in_list) return LB_ERR;
        list->topline(index + 1);
        return 0;
    case LB_SETTABSTOPS: {
        if (!(list->style & LBS_USETABSTOPS)) return FALSE;
        const auto* given = reinterpret_cast<const int*>(lParam);
        if (wParam == 0 || !given) {
            list->set_even_tab_stops(default_tab_stop);
            return TRUE;
        }
        if (wParam == 1) {
            if (given[0] <= 0) return FALSE;
            list->set_even_tab_stops(given[0]);
            return TRUE;
        }
        // a stop behind the one before it is refused, and the stops stay as they were
        std::vector<int> stops(given, given + std::min<WPARAM>(wParam, 1024));
        for (std::size_t i = 0; i < stops.size(); ++i)
            if (stops[i] <= 0 || (i > 0 && stops[i] <= stops[i - 1])) return FALSE;
        list->set_tab_stops(stops);
        return TRUE;
    }
    default:
        return 0;
    }
}
