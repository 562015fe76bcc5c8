// The test kit's PNG writer, byte for byte against a file made with zlib's own checksums.
#include "platform/testkit.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

TEST(PlatformTestkit, WritesAPngWithStoredBlocksAndRightChecksums)
{
    testkit::Image image;
    image.width = 2;
    image.height = 1;
    image.rgb = {255, 0, 0, 0, 128, 255};
    TempDir folder;
    const std::string path = (folder.path() / "two.png").string();
    ASSERT_TRUE(testkit::write_png(image, path));

    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> written{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const std::vector<unsigned char> expected{
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A,                                      // signature
        0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00,  // IHDR
        0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x7B, 0x40, 0xE8, 0xDD,                    // 2 x 1 RGB
        0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0x01, 0x01, 0x07, 0x00, 0xF8,  // IDAT
        0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x80, 0xFF, 0x08, 0x00, 0x02, 0x7F, 0xD5, 0x70,
        0x6E, 0xAA,
        0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82,              // IEND
    };
    EXPECT_EQ(written, expected);

    testkit::Image empty;
    EXPECT_FALSE(testkit::write_png(empty, path));
}

}  // namespace
