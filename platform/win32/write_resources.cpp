// Writes the Windows resources of a program from the program's own resource data, on the build
// machine while the Windows programs are cross-built: every dialog template that
// register_resources registers (the very data the Linux layer builds its dialogs from, so the
// layout has one source) and the icon ICON1. The program's resource script includes them
// beside its manifest and version (platform/win32/program.rc.in).
//
//   write_resources SCRIPT ICON
//
// writes the resources' script to SCRIPT and the icon to ICON.
// It is compiled against the Linux declarations of the platform: it only reads the data.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"

// the one the program defines beside its templates (shell/resources.cpp)
void register_resources(HINSTANCE instance);

namespace {

std::vector<const DialogTemplate*> templates;

// a string as the resource compiler reads it: a backslash starts an escape, and a quote
// inside the string is doubled
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += "\"\"";
        else if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else out += c;
    }
    return out + "\"";
}

std::string hex(DWORD value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

void write_dialog(std::ostream& out, const DialogTemplate& t)
{
    out << t.name << " DIALOG " << t.x << ", " << t.y << ", " << t.width << ", " << t.height << "\n"
        << "STYLE " << hex(t.style) << "\n"
        << "CAPTION " << quoted(t.caption) << "\n"
        << "FONT " << t.font_points << ", " << quoted(t.font_name) << "\n"
        << "BEGIN\n";
    for (int i = 0; i < t.control_count; ++i) {
        const DialogControl& c = t.controls[i];
        out << "    CONTROL " << quoted(c.text) << ", " << c.id << ", " << quoted(c.class_name) << ", "
            << hex(c.style) << ", " << c.x << ", " << c.y << ", " << c.width << ", " << c.height << "\n";
    }
    out << "END\n\n";
}

void put16(std::vector<std::uint8_t>& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// ICON1: the Earth in the scene's blue with a yellow trail about it and a red body on the
// trail, 32 x 32 pixels in the 16 standard colours, on a transparent ground.
std::vector<std::uint8_t> icon_file()
{
    constexpr int size = 32;
    constexpr int transparent = -1;
    enum Colour { red = 9, yellow = 11, blue = 12, aqua = 14 };
    int pixels[size][size];  // [y from the top][x]
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - 16.0;
            const double dy = y + 0.5 - 16.0;
            const double earth = std::hypot(dx, dy);
            const double trail = std::hypot(dx / 14.5, dy / 5.5);
            const bool behind_earth = dy < 0.0;
            int colour = transparent;
            if (std::fabs(trail - 1.0) < 0.09 && !(behind_earth && earth < 9.0)) colour = yellow;
            else if (earth < 9.0) colour = std::hypot(dx + 3.5, dy + 3.5) < 3.5 ? aqua : blue;
            if (std::hypot(x + 0.5 - 27.5, y + 0.5 - 20.0) < 2.2) colour = red;
            pixels[y][x] = colour;
        }

    // The standard 16-colour palette, as blue, green, red, reserved.
    static const std::uint8_t palette[16][3] = {
        {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
        {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
        {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
    };
    constexpr std::uint32_t colour_bytes = size * size / 2;  // 4 bits a pixel
    constexpr std::uint32_t mask_bytes = size * size / 8;    // 1 bit a pixel, rows of 4 bytes
    constexpr std::uint32_t image_bytes = 40 + 16 * 4 + colour_bytes + mask_bytes;

    std::vector<std::uint8_t> out;
    put16(out, 0);  // icon directory: reserved, type 1 (icon), one image
    put16(out, 1);
    put16(out, 1);
    out.insert(out.end(), {size, size, 16, 0});  // width, height, colours, reserved
    put16(out, 1);                               // planes
    put16(out, 4);                               // bits a pixel
    put32(out, image_bytes);
    put32(out, 6 + 16);  // where the image starts
    // The image's bitmap header: its height counts the colour rows and the mask rows.
    put32(out, 40);
    put32(out, size);
    put32(out, 2 * size);
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);  // no compression
    put32(out, colour_bytes + mask_bytes);
    put32(out, 0);
    put32(out, 0);
    put32(out, 16);
    put32(out, 0);
    for (const auto& entry : palette) out.insert(out.end(), {entry[2], entry[1], entry[0], 0});
    // Bitmap rows run from the bottom up.
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; x += 2) {
            const int left = pixels[y][x] == transparent ? 0 : pixels[y][x];
            const int right = pixels[y][x + 1] == transparent ? 0 : pixels[y][x + 1];
            out.push_back(static_cast<std::uint8_t>(left << 4 | right));
        }
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; x += 8) {
            std::uint8_t bits = 0;
            for (int b = 0; b < 8; ++b)
                if (pixels[y][x + b] == transparent) bits |= static_cast<std::uint8_t>(0x80 >> b);
            out.push_back(bits);
        }
    return out;
}

}  // namespace

void register_dialog_template(HINSTANCE, const DialogTemplate* dialog_template)
{
    templates.push_back(dialog_template);
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_resources SCRIPT ICON\n");
        return 2;
    }
    register_resources(nullptr);

    const std::vector<std::uint8_t> icon = icon_file();
    std::ofstream icon_out(argv[2], std::ios::binary);
    icon_out.write(reinterpret_cast<const char*>(icon.data()), static_cast<std::streamsize>(icon.size()));

    std::ofstream script(argv[1]);
    // The texts are UTF-8, as the data holds them; the resource compiler stores them as UTF-16.
    script << "// Written by write_resources from the program's resource data; do not edit.\n"
           << "#pragma code_page(65001)\n\n"
           << "ICON1 ICON " << quoted(argv[2]) << "\n\n";
    for (const DialogTemplate* t : templates) write_dialog(script, *t);

    icon_out.close();
    script.close();
    if (!icon_out || !script) {
        std::fprintf(stderr, "write_resources: cannot write %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
