// SPDX-License-Identifier: MIT
// The open-file chooser (FLTK's native chooser: the desktop's own where GTK is there,
// FLTK's otherwise), the current directory, and message boxes.
#include "platform/internal.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int message_font_size = 14;  // pixels
constexpr int message_margin = 20;     // pixels from the box's edges to the text
constexpr int screen_margin = 40;      // pixels the box leaves free at each edge of the screen
// FLTK draws a left-aligned label this far inside its widget on either side (pixels); the
// widget is made that much wider than its text, or lines that fit when measured wrap when drawn.
constexpr int label_inset = 3;

// One platform pattern as FLTK's chooser takes it. FLTK compares letters without regard to
// case already, so "*.TXT" lists default.txt as it stands.
std::string pattern_for_chooser(const std::string& pattern)
{
    // "*.*" matches names without a dot too
    return pattern == "*.*" ? "*" : pattern;
}

// The platform's filter pairs as FLTK's chooser takes them, and which pair each of its
// filters stands for.
struct ChooserFilters {
    std::string text;               // one filter a line: the name, a tab, the patterns
    std::vector<DWORD> pair_of;     // the 1-based pair of each line
    DWORD all_files_pair = 0;       // the pair that lists every file, left to the chooser; 0: none
    int count() const { return static_cast<int>(pair_of.size()); }
    // the chooser's own "All Files" comes after the lines
    DWORD pair_at(int index) const
    {
        return index >= 0 && index < count() ? pair_of[static_cast<std::size_t>(index)] : all_files_pair;
    }
};

// "Orbit File (*.TXT)\0*.TXT\0All Files (*.*)\0*.*\0\0" in FLTK's form ("{a,b}" for several
// patterns). Both of FLTK's choosers list an "All Files" of their own after the filters given,
// so a pair that lists every file is not given again: the list shows it once.
ChooserFilters filters_for_chooser(const char* pairs)
{
    ChooserFilters out;
    DWORD pair = 0;
    const char* p = pairs;
    while (p && *p) {
        std::string name = p;
        p += std::strlen(p) + 1;
        if (!*p) break;  // a name without patterns ends the list
        std::string patterns = p;
        p += std::strlen(p) + 1;
        ++pair;
        std::vector<std::string> parts;
        std::size_t start = 0;
        while (start <= patterns.size()) {
            const std::size_t end = std::min(patterns.find(';', start), patterns.size());
            std::string part = patterns.substr(start, end - start);
            part.erase(0, part.find_first_not_of(' '));
            part.erase(part.find_last_not_of(' ') + 1);
            if (!part.empty()) parts.push_back(pattern_for_chooser(part));
            start = end + 1;
        }
        if (parts.empty()) continue;
        if (std::all_of(parts.begin(), parts.end(), [](const std::string& part) { return part == "*"; })) {
            if (out.all_files_pair == 0) out.all_files_pair = pair;
            continue;
        }
        std::string joined = parts.size() == 1 ? parts.front() : "{";
        if (parts.size() > 1) {
            for (std::size_t i = 0; i < parts.size(); ++i) joined += (i ? "," : "") + parts[i];
            joined += "}";
        }
        // FLTK's chooser shows the name followed by the patterns in parentheses, and later
        // finds the patterns in the first parentheses of that: the name must bring none
        if (const std::size_t open = name.rfind(" ("); open != std::string::npos && name.back() == ')')
            name.erase(open);
        for (char& c : name) {
            if (c == '(') c = '[';
            if (c == ')') c = ']';
        }
        out.text += name + " \t" + joined + "\n";
        out.pair_of.push_back(pair);
    }
    return out;
}

void deactivate_owner(HWND handle, bool& deactivated)
{
    PlatformWindow* owner = window_object(handle);
    deactivated = owner && owner->top && owner->top->active();
    if (deactivated) owner->top->deactivate();
}

void reactivate_owner(HWND handle, bool deactivated)
{
    PlatformWindow* owner = window_object(handle);
    if (deactivated && owner) owner->top->activate();
}

// One chooser, shown and gone: the path chosen, or "" when it was cancelled. filter_index
// (from 0) is the filter shown first, and becomes the one chosen with the path.
std::string show_chooser(const char* title, const std::string& filters, int filter_count, int& filter_index,
                         const std::string& folder)
{
    std::string chosen;
    {
        Fl_Native_File_Chooser chooser(Fl_Native_File_Chooser::BROWSE_FILE);
        chooser.title(title);
        if (filter_count > 0) {
            chooser.filter(filters.c_str());
            chooser.filter_value(std::min(filter_index, filter_count - 1));
        }
        chooser.directory(folder.c_str());
        if (run_chooser(chooser) == 0 && chooser.filename()) chosen = chooser.filename();
        if (!chosen.empty() && filter_count > 0) filter_index = chooser.filter_value();
    }
    // after the chooser's end, which destroys its window
    flush_desktop_toolkit();
    return chosen;
}

bool fits(const std::string& text, DWORD size)
{
    return text.size() + 1 <= size;
}

DWORD last_chooser_error = 0;  // what CommDlgExtendedError reports

}  // namespace

BOOL GetOpenFileNameA(OPENFILENAMEA* request)
{
    last_chooser_error = 0;
    if (!request || !request->lpstrFile || request->nMaxFile == 0 || !open_display()) return FALSE;
    const ChooserFilters filters = filters_for_chooser(request->lpstrFilter);
    const int filter_count = filters.count();
    const char* title = request->lpstrTitle ? request->lpstrTitle : "Open";
    std::error_code error;
    std::string folder = request->lpstrInitialDir && *request->lpstrInitialDir ? request->lpstrInitialDir
                                                                                : fs::current_path(error).string();
    // the chooser opens on the requested pair's filter; on its own "All Files" it cannot
    const auto requested = std::find(filters.pair_of.begin(), filters.pair_of.end(), request->nFilterIndex);
    int filter_index = requested == filters.pair_of.end() ? 0 : static_cast<int>(requested - filters.pair_of.begin());

    bool owner_deactivated = false;
    deactivate_owner(request->hwndOwner, owner_deactivated);
    BOOL result = FALSE;
    for (;;) {
        const std::string chosen = show_chooser(title, filters.text, filter_count, filter_index, folder);
        if (chosen.empty()) break;  // cancelled
        const fs::path path = fs::absolute(chosen, error);

        // a name typed into the chooser need not exist: refuse it and ask again
        const char* refusal = nullptr;
        if ((request->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !fs::is_directory(path.parent_path(), error))
            refusal = "Path does not exist.\nCheck the path and try again.";
        else if ((request->Flags & OFN_FILEMUSTEXIST) && (!fs::exists(path, error) || fs::is_directory(path, error)))
            refusal = "File not found.\nCheck the file name and try again.";
        if (refusal) {
            MessageBoxA(request->hwndOwner, (path.string() + "\n" + refusal).c_str(), title, MB_OK);
            if (fs::is_directory(path.parent_path(), error)) folder = path.parent_path().string();
            continue;
        }

        const std::string full = path.string();
        if (!fits(full, request->nMaxFile)) {
            // the platform fails a path the buffer cannot hold, and says how much it needs
            last_chooser_error = FNERR_BUFFERTOOSMALL;
            if (request->nMaxFile >= sizeof(WORD)) {
                const WORD needed = static_cast<WORD>(std::min<std::size_t>(full.size() + 1, 0xFFFF));
                std::memcpy(request->lpstrFile, &needed, sizeof needed);
            }
            break;
        }
        std::memcpy(request->lpstrFile, full.c_str(), full.size() + 1);
        const std::string name = path.filename().string();
        request->nFileOffset = static_cast<WORD>(full.size() - name.size());
        const std::size_t dot = name.rfind('.');
        request->nFileExtension =
            static_cast<WORD>(dot == std::string::npos ? full.size() : request->nFileOffset + dot + 1);
        if (request->lpstrFileTitle && fits(name, request->nMaxFileTitle))
            std::memcpy(request->lpstrFileTitle, name.c_str(), name.size() + 1);
        if (filter_count > 0 && filters.pair_at(filter_index) != 0) request->nFilterIndex = filters.pair_at(filter_index);
        // the platform's dialog leaves the current directory at the chosen file's folder
        fs::current_path(path.parent_path(), error);
        result = TRUE;
        break;
    }
    reactivate_owner(request->hwndOwner, owner_deactivated);
    return result;
}

DWORD CommDlgExtendedError()
{
    return last_chooser_error;
}

DWORD GetCurrentDirectoryA(DWORD size, char* buffer)
{
    std::error_code error;
    const std::string folder = fs::current_path(error).string();
    if (error) return 0;
    // too small a buffer learns the size it needs, terminating zero included
    if (!buffer || !fits(folder, size)) return static_cast<DWORD>(folder.size() + 1);
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return static_cast<DWORD>(folder.size());
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT)
{
    const char* title = caption ? caption : "Error";
    if (!open_display()) {
        // nowhere to show it: keep the message where someone may still read it
        std::fprintf(stderr, "%s: %s\n", title, text ? text : "");
        return 0;
    }
    // The label is made first, to be measured as it will be drawn: each line as it stands,
    // and wrapped only where the widest would not fit on the screen.
    Fl_Group::current(nullptr);
    auto* message = new Fl_Box(message_margin, 15, 10, 10);
    message->labelsize(message_font_size);
    message->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_TOP);
    set_label(message, text ? text : "", FL_HELVETICA);
    int text_width = 0;
    int text_height = 0;
    message->measure_label(text_width, text_height);
    const int widest_text = std::max(200, Fl::w() - 2 * screen_margin - 2 * message_margin - 2 * label_inset);
    if (text_width > widest_text) {
        message->align(message->align() | FL_ALIGN_WRAP);
        text_width = widest_text;
        text_height = 0;
        message->measure_label(text_width, text_height);
    }
    const int label_width = text_width + 2 * label_inset;
    const int width = std::max(label_width + 2 * message_margin, 220);
    const int height = text_height + 80;

    bool closed = false;
    auto close = [](Fl_Widget*, void* data) { *static_cast<bool*>(data) = true; };
    Fl_Group::current(nullptr);
    auto* box_window = new Fl_Window(std::max(0, (Fl::w() - width) / 2), std::max(0, (Fl::h() - height) / 2),
                                     width, height);
    box_window->copy_label(title);
    box_window->callback(close, &closed);
    message->resize(message_margin, 15, width - 2 * message_margin, text_height);
    box_window->add(message);
    auto* ok = new Fl_Return_Button((width - 90) / 2, height - 45, 90, 28, "OK");
    ok->callback(close, &closed);
    box_window->end();

    bool owner_deactivated = false;
    deactivate_owner(owner, owner_deactivated);
    box_window->show();
    const bool answered = run_modal_loop([&closed] { return closed; });
    reactivate_owner(owner, owner_deactivated);
    box_window->hide();
    Fl::delete_widget(box_window);
    // off the screen now, not when the display is next pumped
    XFlush(fl_display);
    return answered ? IDOK : 0;
}
