// SPDX-License-Identifier: MIT
// Decodes a PNG picture on the build machine into a C++ source that defines its pixels as an
// IconPixels record (platform/icon_resource.h), so that the programs need no decoder of their
// own for their icon and take the very picture the desktop shows.
//
//   write_icon_pixels PICTURE.png SOURCE.cpp SYMBOL
//
// writes SOURCE.cpp, which defines `extern const IconPixels SYMBOL`.
#include <cstdio>
#include <fstream>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: write_icon_pixels PICTURE.png SOURCE.cpp SYMBOL\n");
        return 2;
    }
    int width = 0, height = 0, channels = 0;
    unsigned char* rgba = stbi_load(argv[1], &width, &height, &channels, 4);
    if (!rgba) {
        std::fprintf(stderr, "write_icon_pixels: cannot decode %s: %s\n", argv[1], stbi_failure_reason());
        return 1;
    }
    const std::string symbol = argv[3];
    std::ofstream out(argv[2]);
    out << "// Written by write_icon_pixels from " << argv[1] << "; do not edit.\n"
        << "#include \"platform/platform.h\"\n\n"
        << "namespace {\n\nconst unsigned char rgba[] = {";
    for (int i = 0; i < width * height * 4; ++i) out << (i % 16 == 0 ? "\n    " : " ") << int{rgba[i]} << ",";
    out << "\n};\n\n}  // namespace\n\n"
        << "extern const IconPixels " << symbol << " = {" << width << ", " << height << ", rgba};\n";
    stbi_image_free(rgba);
    out.close();
    if (!out) {
        std::fprintf(stderr, "write_icon_pixels: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
