// SPDX-License-Identifier: MIT
// Labels in texts the usual face cannot show whole. FLTK draws a label in one font, with no
// fallback per character, so "ChoosePixelFormat 失敗" would lose its Japanese to empty boxes,
// and the faces that have the Japanese may lack the Latin letters. Such a label is drawn by a
// label type of our own, in runs: each run in the usual face where it has the characters,
// else in a face fontconfig finds for them.
#include "platform/internal.h"

#include <FL/Fl_Menu_Item.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#ifdef VARNOLT_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {

constexpr Fl_Labeltype mixed_label = FL_FREE_LABELTYPE;

struct Run {
    std::string text;
    Fl_Font font;
};

bool plain_ascii(const char* text)
{
    for (const char* p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80) return false;
    return true;
}

#ifdef VARNOLT_HAVE_FONTCONFIG
// FLTK's faces by the fontconfig family they stand for
const char* family_of(Fl_Font font)
{
    return font == FL_COURIER ? "monospace" : font == FL_TIMES ? "serif" : "sans";
}

FcPattern* best_match(const char* family, unsigned code)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (code) {
        FcCharSet* wanted = FcCharSetCreate();
        FcCharSetAddChar(wanted, code);
        FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
        FcCharSetDestroy(wanted);
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    return match;
}

bool has_char(FcPattern* match, unsigned code)
{
    FcCharSet* has = nullptr;
    return match && FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, code);
}

// the FLTK font made for a fontconfig family
Fl_Font font_for_family(const std::string& family)
{
    static std::map<std::string, Fl_Font> made;
    static std::deque<std::string> names;  // FLTK keeps the pointers; a deque never moves them
    if (const auto found = made.find(family); found != made.end()) return found->second;
    const auto font = static_cast<Fl_Font>(FL_FREE_FONT + static_cast<int>(made.size()));
    // FLTK's face names begin with the style: a space for the plain one
    names.push_back(" " + family);
    Fl::set_font(font, names.back().c_str());
    made.emplace(family, font);
    return font;
}

// usual when its face has the character, else a face that has it (usual when none does)
Fl_Font font_for_char(unsigned code, Fl_Font usual)
{
    static std::map<std::pair<int, unsigned>, Fl_Font> known;
    const auto key = std::pair{static_cast<int>(usual), code};
    if (const auto found = known.find(key); found != known.end()) return found->second;
    Fl_Font font = usual;
    FcPattern* plain = best_match(family_of(usual), 0);
    if (!has_char(plain, code)) {
        FcPattern* other = best_match(family_of(usual), code);
        FcChar8* family = nullptr;
        if (has_char(other, code) && FcPatternGetString(other, FC_FAMILY, 0, &family) == FcResultMatch)
            font = font_for_family(reinterpret_cast<const char*>(family));
        if (other) FcPatternDestroy(other);
    }
    if (plain) FcPatternDestroy(plain);
    known.emplace(key, font);
    return font;
}
#endif

std::vector<Run> runs_of(const char* begin, const char* end, Fl_Font usual)
{
    std::vector<Run> runs;
    for (const char* p = begin; p < end;) {
        int length = 1;
        Fl_Font font = usual;
        if (static_cast<unsigned char>(*p) >= 0x80) {
            const unsigned code = fl_utf8decode(p, end, &length);
            if (length < 1) length = 1;
#ifdef VARNOLT_HAVE_FONTCONFIG
            font = font_for_char(code, usual);
#else
            (void)code;
#endif
        }
        if (runs.empty() || runs.back().font != font) runs.push_back({"", font});
        runs.back().text.append(p, static_cast<std::size_t>(length));
        p += length;
    }
    return runs;
}

std::vector<std::string> lines_of(const char* text)
{
    std::vector<std::string> lines(1);
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\n') lines.emplace_back();
        else lines.back() += *p;
    }
    return lines;
}

int run_width(const std::vector<Run>& runs, int size)
{
    double width = 0;
    for (const Run& run : runs) {
        fl_font(run.font, size);
        width += fl_width(run.text.c_str());
    }
    return static_cast<int>(width + 0.5);
}

void measure_mixed(const Fl_Label* label, int& width, int& height)
{
    const std::vector<std::string> lines = lines_of(label->value);
    width = 0;
    for (const std::string& line : lines)
        width = std::max(width, run_width(runs_of(line.data(), line.data() + line.size(), label->font), label->size));
    fl_font(label->font, label->size);
    height = fl_height() * static_cast<int>(lines.size());
}

void draw_mixed(const Fl_Label* label, int x, int y, int width, int height, Fl_Align align)
{
    const std::vector<std::string> lines = lines_of(label->value);
    fl_font(label->font, label->size);
    const int line_height = fl_height();
    const int descent = fl_descent();
    const int block = line_height * static_cast<int>(lines.size());
    int top = y + (height - block) / 2;
    if (align & FL_ALIGN_TOP) top = y;
    else if (align & FL_ALIGN_BOTTOM) top = y + height - block;
    fl_color(label->color);  // already dimmed by FLTK for an inactive widget
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::vector<Run> runs = runs_of(line.data(), line.data() + line.size(), label->font);
        const int line_width = run_width(runs, label->size);
        int left = x + (width - line_width) / 2;
        if (align & FL_ALIGN_LEFT) left = x;
        else if (align & FL_ALIGN_RIGHT) left = x + width - line_width;
        const int baseline = top + line_height * static_cast<int>(i + 1) - descent;
        double pen = left;
        for (const Run& run : runs) {
            fl_font(run.font, label->size);
            fl_draw(run.text.c_str(), static_cast<int>(pen + 0.5), baseline);
            pen += fl_width(run.text.c_str());
        }
    }
}

// whether a text needs drawing in runs: some character the usual face lacks
bool needs_runs(const char* text, Fl_Font usual)
{
    if (!text || plain_ascii(text)) return false;
    const std::vector<Run> runs = runs_of(text, text + std::strlen(text), usual);
    return std::any_of(runs.begin(), runs.end(), [usual](const Run& run) { return run.font != usual; });
}

void register_mixed_label()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    Fl::set_labeltype(mixed_label, draw_mixed, measure_mixed);
}

}  // namespace

void set_label(Fl_Widget* widget, const char* text, Fl_Font usual)
{
    widget->labelfont(usual);
    if (needs_runs(text, usual)) {
        register_mixed_label();
        widget->labeltype(mixed_label);
        widget->copy_label(text);
    } else {
        widget->labeltype(FL_NORMAL_LABEL);
        widget->copy_label(literal_label(text).c_str());
    }
}

std::string menu_label(const char* text, Fl_Labeltype& type)
{
    if (needs_runs(text, FL_HELVETICA)) {
        register_mixed_label();
        type = mixed_label;
        return text;
    }
    type = FL_NORMAL_LABEL;
    return literal_label(text);
}
