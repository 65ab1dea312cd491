/*
 * Checks the block compressor by its output bytes and by decoding them again with
 * DecompressTexture. CompressForTest adds guard bytes behind the blocks, so a write past the
 * expected size shows. PadByHand computes the edge padding a second way, pixel by pixel over the
 * whole image, and compressing its result must give the same bytes as compressing the unpadded
 * image. The remaining tests cover block sizes, empty images and the error on a smooth gradient.
 */
#include "Runtime/Graphics/Compression/DXTCompression.h"

#include "Runtime/Graphics/Compression/TextureDecompression.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// RGBA32 pixels whose every value differs, so a wrong padding shows in the blocks.
std::vector<uint8_t> DXTTestPattern(int width, int height)
{
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t((i * 37 + (i / 4) * 11) & 0xFF);
    return pixels;
}

std::vector<uint8_t> CompressForTest(int width, int height, const std::vector<uint8_t>& pixels, bool alpha, bool highQuality = false)
{
    const size_t blocks = size_t((width + 3) / 4) * size_t((height + 3) / 4);
    // The 16 extra bytes keep the value 0xCD unless the compressor writes too far. An empty image
    // has no blocks, so its buffer consists of these bytes alone.
    std::vector<uint8_t> out(blocks * (alpha ? 16 : 8) + 16, 0xCD);
    CompressImageDXT(width, height, pixels.data(), out.data(), alpha, highQuality);
    return out;
}

// The padded image of whole blocks that the compressor is to see: missing columns take the
// pixel two to the left (a single column repeats), missing rows repeat from the block's top.
std::vector<uint8_t> PadByHand(int width, int height, const std::vector<uint8_t>& pixels)
{
    const int paddedWidth = (width + 3) & ~3, paddedHeight = (height + 3) & ~3;
    std::vector<uint8_t> padded(size_t(paddedWidth) * size_t(paddedHeight) * 4);
    for (int y = 0; y < paddedHeight; ++y)
    {
        const int blockTop = y & ~3;
        const int rows = std::min(4, height - blockTop);
        // Steps up by the number of real rows in the block until it lands inside the image. With
        // height 5 the last block has one row, so y = 7 goes 6, 5, 4; with height 7 it has three,
        // so y = 7 goes straight to 4.
        int sy = y;
        while (sy >= height)
            sy -= rows;
        for (int x = 0; x < paddedWidth; ++x)
        {
            const int blockLeft = x & ~3;
            const int columns = std::min(4, width - blockLeft);
            int sx = x;
            // With width 6, x = 6 and 7 read columns 4 and 5. With width 5 the block has a single
            // column, so x = 5 to 7 read column 4.
            if (x >= width)
                sx = columns == 1 ? blockLeft : x - 2;
            while (sx >= width)
                sx -= 2;
            std::memcpy(&padded[size_t(y * paddedWidth + x) * 4], &pixels[size_t(sy * width + sx) * 4], 4);
        }
    }
    return padded;
}
}

TEST(DXTCompression, OnePixelFillsTheWholeBlock)
{
    // Pure red survives 5:6:5 rounding unchanged, which allows an exact comparison after decoding.
    const std::vector<uint8_t> pixel = { 255, 0, 0, 255 };
    const std::vector<uint8_t> dxt1 = CompressForTest(1, 1, pixel, false);
    std::vector<uint8_t> decoded(64, 0);
    ASSERT_TRUE(DecompressTexture(kTexFormatDXT1, 4, 4, 0, dxt1.data(), 4, 4, decoded.data()));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(0, std::memcmp(pixel.data(), &decoded[size_t(i) * 4], 4)) << i;

    // Alpha 128 also comes back exactly, because DXT5 stores its two alpha endpoints as full
    // bytes.
    const std::vector<uint8_t> translucent = { 0, 0, 255, 128 };
    const std::vector<uint8_t> dxt5 = CompressForTest(1, 1, translucent, true);
    ASSERT_TRUE(DecompressTexture(kTexFormatDXT5, 4, 4, 0, dxt5.data(), 4, 4, decoded.data()));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(0, std::memcmp(translucent.data(), &decoded[size_t(i) * 4], 4)) << i;
}

TEST(DXTCompression, EdgeBlocksArePaddedFromTheImage)
{
    // The sizes leave 1, 2 or 3 pixels over in a direction, including images smaller than one
    // block in both.
    struct Case { int width, height; };
    const Case cases[] = { { 6, 6 }, { 3, 5 }, { 1, 2 }, { 5, 1 }, { 7, 3 } };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> pixels = DXTTestPattern(c.width, c.height);
        const std::vector<uint8_t> padded = PadByHand(c.width, c.height, pixels);
        // Both calls yield equally long buffers, since rounding the size up to whole blocks does
        // not change the block count: 6x6 and 8x8 are both 2 x 2 blocks.
        for (bool alpha : { false, true })
            EXPECT_EQ(CompressForTest((c.width + 3) & ~3, (c.height + 3) & ~3, padded, alpha), CompressForTest(c.width, c.height, pixels, alpha))
                << c.width << "x" << c.height << (alpha ? " DXT5" : " DXT1");
    }
}

TEST(DXTCompression, BlockSizeFollowsTheAlphaChoice)
{
    const std::vector<uint8_t> pixels = DXTTestPattern(8, 4);
    const std::vector<uint8_t> dxt1 = CompressForTest(8, 4, pixels, false);
    const std::vector<uint8_t> dxt5 = CompressForTest(8, 4, pixels, true);
    // 8x4 pixels are two blocks, 16 bytes as DXT1 and 32 as DXT5. Byte 15 must have been written
    // and the first guard byte must not.
    EXPECT_NE(0xCD, dxt1[15]);
    EXPECT_EQ(0xCD, dxt1[16]);
    EXPECT_EQ(0xCD, dxt5[32]);
    // A zero width or height returns before the first block, leaving the buffer as it was.
    const std::vector<uint8_t> none = CompressForTest(0, 4, pixels, true);
    EXPECT_EQ(0xCD, none[0]);
    const std::vector<uint8_t> noRows = CompressForTest(4, 0, pixels, true);
    EXPECT_EQ(0xCD, noRows[0]);
}

TEST(DXTCompression, BothQualitiesStayCloseToASmoothImage)
{
    std::vector<uint8_t> pixels(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // No value wraps: red peaks at 180, green at 90, and alpha falls from 255 to 135.
            uint8_t* p = &pixels[size_t(y * 16 + x) * 4];
            // colours along one line through colour space, as a block's palette is
            p[0] = uint8_t(x * 4 + y * 8);
            p[1] = uint8_t(x * 2 + y * 4);
            p[2] = 128;
            p[3] = uint8_t(255 - x * 8);
        }
    for (bool highQuality : { false, true })
    {
        const std::vector<uint8_t> blocks = CompressForTest(16, 16, pixels, true, highQuality);
        std::vector<uint8_t> decoded(pixels.size());
        ASSERT_TRUE(DecompressTexture(kTexFormatDXT5, 16, 16, 0, blocks.data(), 16, 16, decoded.data()));
        // Holds the largest difference over all pixels and all four channels, so one bad block
        // cannot hide in an average.
        int worst = 0;
        for (size_t i = 0; i < pixels.size(); ++i)
            worst = std::max(worst, std::abs(int(pixels[i]) - int(decoded[i])));
        EXPECT_LE(worst, 8) << (highQuality ? "high quality" : "normal");
    }
}
