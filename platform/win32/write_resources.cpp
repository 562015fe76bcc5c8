// SPDX-License-Identifier: MIT
// Writes the Windows resources of a program from the program's own resource data, on the build
// machine while the Windows programs are cross-built: every dialog template and icon that
// register_resources registers (the very data the Linux layer builds its dialogs and shows its
// icons from, so that each has one source). The program's resource script includes them beside
// its manifest and version (platform/win32/program.rc.in).
//
//   write_resources SCRIPT ICON_FOLDER
//
// writes the resources' script to SCRIPT and each icon to ICON_FOLDER/NAME.ico.
// It is compiled against the Linux declarations of the platform: it only reads the data.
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

// An icon file of one image of the icon's own size: 32 bits a pixel with their alpha, and the
// mask that older Windows draws by.
std::vector<std::uint8_t> icon_file(const IconPixels& icon)
{
    const int width = icon.width;
    const int height = icon.height;
    const std::uint32_t colour_bytes = static_cast<std::uint32_t>(width * height * 4);
    const int mask_row_bytes = (width + 31) / 32 * 4;  // 1 bit a pixel, rows of whole 32-bit words
    const std::uint32_t mask_bytes = static_cast<std::uint32_t>(mask_row_bytes * height);
    const std::uint32_t image_bytes = 40 + colour_bytes + mask_bytes;

    std::vector<std::uint8_t> out;
    put16(out, 0);  // icon directory: reserved, type 1 (icon), one image
    put16(out, 1);
    put16(out, 1);
    // width and height (0 is 256), colours (none: true colour), reserved
    out.insert(out.end(), {static_cast<std::uint8_t>(width & 0xFF), static_cast<std::uint8_t>(height & 0xFF), 0, 0});
    put16(out, 1);   // planes
    put16(out, 32);  // bits a pixel
    put32(out, image_bytes);
    put32(out, 6 + 16);  // where the image starts
    // The image's bitmap header: its height counts the colour rows and the mask rows.
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(2 * height));
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);  // no compression
    put32(out, colour_bytes + mask_bytes);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    // Bitmap rows run from the bottom up, pixels as blue, green, red, alpha.
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = icon.rgba + 4 * (y * width + x);
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    for (int y = height - 1; y >= 0; --y)
        for (int byte = 0; byte < mask_row_bytes; ++byte) {
            std::uint8_t bits = 0;
            for (int b = 0; b < 8; ++b) {
                const int x = byte * 8 + b;
                if (x >= width || icon.rgba[4 * (y * width + x) + 3] == 0) bits |= static_cast<std::uint8_t>(0x80 >> b);
            }
            out.push_back(bits);
        }
    return out;
}

struct NamedIcon {
    std::string name;
    const IconPixels* pixels;
};
std::vector<NamedIcon> icons;

}  // namespace

void register_dialog_template(HINSTANCE, const DialogTemplate* dialog_template)
{
    templates.push_back(dialog_template);
}

void register_icon_resource(HINSTANCE, const char* name, const IconPixels* pixels)
{
    icons.push_back({name, pixels});
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_resources SCRIPT ICON_FOLDER\n");
        return 2;
    }
    register_resources(nullptr);

    std::ofstream script(argv[1]);
    // The texts are UTF-8, as the data holds them; the resource compiler stores them as UTF-16.
    script << "// Written by write_resources from the program's resource data; do not edit.\n"
           << "#pragma code_page(65001)\n\n";
    bool written = true;
    for (const NamedIcon& icon : icons) {
        const std::string file = std::string(argv[2]) + "/" + icon.name + ".ico";
        const std::vector<std::uint8_t> bytes = icon_file(*icon.pixels);
        std::ofstream icon_out(file, std::ios::binary);
        icon_out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        icon_out.close();
        if (!icon_out) {
            std::fprintf(stderr, "write_resources: cannot write %s\n", file.c_str());
            written = false;
        }
        script << icon.name << " ICON " << quoted(file) << "\n";
    }
    script << "\n";
    for (const DialogTemplate* t : templates) write_dialog(script, *t);

    script.close();
    if (!script) {
        std::fprintf(stderr, "write_resources: cannot write %s\n", argv[1]);
        written = false;
    }
    return written ? 0 : 1;
}
