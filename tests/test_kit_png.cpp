// SPDX-License-Identifier: MIT
// The test kit's screenshots: what it writes reads back as the same pixels through the
// program's own decoder, and what it cannot write it says so.
#include "render/image_file.h"
#include "tests/kit/testkit.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KitPng, WritesPixelsThatReadBackTheSame)
{
    testkit::Image image;
    image.width = 3;
    image.height = 2;
    // rows from the top; values at both ends of a channel and between, no two pixels alike
    image.rgb = {255, 0, 0, 0, 128, 255, 1, 2, 3,   //
                 0, 0, 0, 255, 255, 255, 200, 100, 50};
    TempDir folder;
    const std::string path = (folder.path() / "six.png").string();
    ASSERT_TRUE(testkit::write_png(image, path));

    DecodedImage read;
    std::string why;
    ASSERT_TRUE(read_image_file(path.c_str(), read, why)) << why;
    EXPECT_EQ(read.width, 3);
    EXPECT_EQ(read.height, 2);
    EXPECT_EQ(read.rgb, image.rgb);
}

TEST(KitPng, RefusesWhatItCannotWrite)
{
    TempDir folder;
    const std::string path = (folder.path() / "none.png").string();
    testkit::Image empty;
    EXPECT_FALSE(testkit::write_png(empty, path));

    testkit::Image short_of_pixels;
    short_of_pixels.width = 2;
    short_of_pixels.height = 2;
    short_of_pixels.rgb = {1, 2, 3};
    EXPECT_FALSE(testkit::write_png(short_of_pixels, path));

    testkit::Image one;
    one.width = 1;
    one.height = 1;
    one.rgb = {9, 9, 9};
    EXPECT_FALSE(testkit::write_png(one, (folder.path() / "no-such-folder" / "one.png").string()));
}

}  // namespace
