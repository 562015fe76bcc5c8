// SPDX-License-Identifier: MIT
// Reading a picture file (JPEG or PNG) into a plain buffer of pixels, so that the rest of the
// program never sees the decoder.
#pragma once

#include <string>
#include <vector>

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // rows from the top, three bytes a pixel
};

constexpr int largest_image_side = 16384;  // pixels; an Earth map needs far fewer

// Reads the file at path. false, with why set to a short reason, when it cannot be opened or
// read, is not a JPEG or PNG picture, or is larger than largest_image_side either way.
bool read_image_file(const char* path, DecodedImage& out, std::string& why);
