// SPDX-License-Identifier: MIT
// What the viewer tells its user, and where. Everything goes where it always has: standard
// error, and standard output for --help and --version. A Windows program of the graphical
// kind started from the Start menu or the Explorer has neither stream, and what it writes
// there nobody reads: it then also shows an error at start in a message box, and the notes a
// load has in the window, until a click there puts them away.
//
// The notes of the start are held until the window is being set up: where no window can be
// made, the one line that says why is all the user needs to read.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "render/window_notes.h"
#include "shell/shell.h"

namespace {

constexpr const char* program_name = "varnolt";
constexpr const char* box_caption = "OpenGL Varnolt";

std::vector<std::string> notes_for_the_window;
bool window_set_up = false;
std::vector<std::string> held_notes;

void give_note(const std::string& line)
{
    std::fprintf(stderr, "%s: %s\n", program_name, line.c_str());
    if (standard_stream_attached(2)) return;
    notes_for_the_window.push_back(line);
    show_window_notes(notes_for_the_window);
}

// A terminal's text, laid out in columns of a fixed-width font, for a box that wraps lines to
// its own width in a font of its own: each line indented as the continuation of the one before
// joins it, so that the box wraps whole sentences.
std::string as_paragraphs(const std::string& text)
{
    constexpr std::size_t continuation_indent = 5;  // spaces; an option's line starts with 2
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        const std::size_t words = line.find_first_not_of(' ');
        const bool continues = words != std::string::npos && words >= continuation_indent && !out.empty() &&
                               out.back() != '\n';
        if (continues) out += " " + line.substr(words);
        else out += (out.empty() ? "" : "\n") + line;
        at = end + 1;
    }
    return out;
}

}  // namespace

void tell_start_error(const std::string& line)
{
    std::fprintf(stderr, "%s: %s\n", program_name, line.c_str());
    if (!standard_stream_attached(2)) MessageBoxA(nullptr, line.c_str(), box_caption, MB_OK | MB_ICONERROR);
}

void tell_note(const std::string& line)
{
    if (window_set_up) give_note(line);
    else held_notes.push_back(line);
}

void release_held_notes()
{
    window_set_up = true;
    for (const std::string& line : held_notes) give_note(line);
    held_notes.clear();
}

void put_notes_away()
{
    if (notes_for_the_window.empty()) return;
    notes_for_the_window.clear();
    clear_window_notes();
}

bool show_output(const std::string& text, const std::string& box_text)
{
    if (!standard_stream_attached(1)) {
        MessageBoxA(nullptr, as_paragraphs(box_text).c_str(), box_caption, MB_OK | MB_ICONINFORMATION);
        return true;
    }
    // A full disk or a closed pipe shows only once the buffer is written out.
    errno = 0;
    const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    if (!written)
        std::fprintf(stderr, "%s: writing the output failed: %s\n", program_name,
                     std::strerror(errno != 0 ? errno : EIO));
    return written;
}
