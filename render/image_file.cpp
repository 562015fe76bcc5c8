// SPDX-License-Identifier: MIT
// The decoder is stb_image, built here and nowhere else; it only ever sees bytes already read,
// through the careful open of every input file (no folders, devices or pipes) and a size limit.
#include "render/image_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "model/input_file.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS largest_image_side
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wtype-limits"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

constexpr long long largest_image_file = 64LL * 1024 * 1024;  // bytes

bool read_bytes(const char* path, std::vector<unsigned char>& bytes, std::string& why)
{
    int error = 0;
    std::FILE* file = open_input_file(path, error);
    if (!file) {
        why = input_file_problem(error);
        return false;
    }
    unsigned char chunk[65536];
    std::size_t got = 0;
    errno = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (static_cast<long long>(bytes.size() + got) > largest_image_file) {
            std::fclose(file);
            why = "larger than 64 MB";
            return false;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    const bool failed = std::ferror(file) != 0;
    const int read_error = errno;
    std::fclose(file);
    if (failed) {
        why = std::strerror(read_error != 0 ? read_error : EIO);
        return false;
    }
    return true;
}

}  // namespace

bool read_image_file(const char* path, DecodedImage& out, std::string& why)
{
    std::vector<unsigned char> bytes;
    if (!read_bytes(path, bytes, why)) return false;
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(largest_image_file)) {
        why = "empty file";
        return false;
    }
    const int size = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels)) {
        why = "not a JPEG or PNG picture";
        return false;
    }
    if (width < 1 || height < 1 || width > largest_image_side || height > largest_image_side) {
        why = "the picture is larger than 16384 pixels across";
        return false;
    }
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 3);
    if (!pixels) {
        why = std::string("cannot be decoded: ") + stbi_failure_reason();
        return false;
    }
    out.width = width;
    out.height = height;
    out.rgb.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    stbi_image_free(pixels);
    return true;
}
