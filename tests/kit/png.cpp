// SPDX-License-Identifier: MIT
// Screenshots as PNG through Debian's stb_image_write, built here and nowhere else.
#include "tests/kit/testkit.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wtype-limits"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <cstdio>

namespace testkit {

namespace {

struct Output {
    std::FILE* file = nullptr;
    bool failed = false;
};

void write_to_file(void* context, void* data, int size)
{
    auto* out = static_cast<Output*>(context);
    if (std::fwrite(data, 1, static_cast<std::size_t>(size), out->file) != static_cast<std::size_t>(size))
        out->failed = true;
}

}  // namespace

bool write_png(const Image& image, const std::string& path)
{
    constexpr int channels = 3;
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * channels)
        return false;
    // the writer's own stdio would drop a failed write or close unseen: a short file is no screenshot
    Output out{std::fopen(path.c_str(), "wb")};
    if (!out.file) return false;
    const int encoded = stbi_write_png_to_func(write_to_file, &out, image.width, image.height, channels,
                                               image.rgb.data(), image.width * channels);
    const bool closed = std::fclose(out.file) == 0;
    return encoded != 0 && !out.failed && closed;
}

}  // namespace testkit
