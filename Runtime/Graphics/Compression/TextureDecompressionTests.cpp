/*
 * Checks the software decoder with hand-made blocks, along with its warning texts and the test for
 * unsupported formats. ColorBlock gives the four pixels of a row the four palette indices, so one
 * decoded row shows a whole palette, and DecodeBlock turns a single block into 16 pixels to
 * compare. Expected colours are exact, which pins the rounding of the interpolated entries as
 * well. The capability test alters the global GraphicsCaps and has to put it back.
 */
#include "Runtime/Graphics/Compression/TextureDecompression.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace
{
typedef std::array<uint8_t, 4> Pixel;

// The 16 RGBA32 pixels of one decoded block, row by row.
std::vector<Pixel> DecodeBlock(TextureFormat format, const std::vector<uint8_t>& block)
{
    std::vector<uint8_t> pixels(64, 0xCD);
    EXPECT_TRUE(DecompressTexture(format, 4, 4, 0, block.data(), 4, 4, pixels.data()));
    std::vector<Pixel> result(16);
    for (size_t i = 0; i < 16; ++i)
        std::memcpy(result[i].data(), pixels.data() + 4 * i, 4);
    return result;
}

// A colour block whose pixels 0 to 3 of each row take indices 0, 1, 2, 3.
std::vector<uint8_t> ColorBlock(uint16_t c0, uint16_t c1)
{
    // Endpoints are stored low byte first. 0xE4 is 11 10 01 00 in binary, and the lowest pair
    // belongs to the leftmost pixel.
    return { uint8_t(c0), uint8_t(c0 >> 8), uint8_t(c1), uint8_t(c1 >> 8), 0xE4, 0xE4, 0xE4, 0xE4 };
}

class DecompressionWarnings : public LogCapture {};
}

TEST(Decompression, DXT1PalettesFollowTheEndpointOrder)
{
    struct Case { uint16_t c0, c1; Pixel expected[4]; };
    // White over black gives four colours. Equal endpoints and a smaller first endpoint both give
    // the three colour palette with a transparent last entry, where (0 + 255) >> 1 is 127. In the
    // last case 0x0841 expands to 8 in each channel, and the interpolated values 16 / 3 and 8 / 3
    // round down to 5 and 2.
    const Case cases[] = {
        { 0xFFFF, 0x0000, { { 255, 255, 255, 255 }, { 0, 0, 0, 255 }, { 170, 170, 170, 255 }, { 85, 85, 85, 255 } } },
        { 0xF800, 0xF800, { { 255, 0, 0, 255 }, { 255, 0, 0, 255 }, { 255, 0, 0, 255 }, { 0, 0, 0, 0 } } },
        { 0x001F, 0x07E0, { { 0, 0, 255, 255 }, { 0, 255, 0, 255 }, { 0, 127, 127, 255 }, { 0, 0, 0, 0 } } },
        { 0x0841, 0x0000, { { 8, 8, 8, 255 }, { 0, 0, 0, 255 }, { 5, 5, 5, 255 }, { 2, 2, 2, 255 } } },
    };
    for (const Case& c : cases)
    {
        const std::vector<Pixel> pixels = DecodeBlock(kTexFormatDXT1, ColorBlock(c.c0, c.c1));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(c.expected[i & 3], pixels[size_t(i)]) << std::hex << c.c0 << " " << c.c1 << " pixel " << i;
    }
}

TEST(Decompression, DXT3HasExplicitAlphaAndFourColours)
{
    // The first row reads as 0x008F, lowest four bits first: 15, 8, 0, 0, hence alpha 255, 136, 0,
    // 0. The last row is 0xF000, which makes pixel 15 opaque.
    std::vector<uint8_t> block = { 0x8F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0 };
    // In this endpoint order a DXT1 block would have three colours and a transparent entry. DXT3
    // must still interpolate 85 and 170.
    const std::vector<uint8_t> color = ColorBlock(0x0000, 0xFFFF);
    block.insert(block.end(), color.begin(), color.end());
    const std::vector<Pixel> pixels = DecodeBlock(kTexFormatDXT3, block);
    EXPECT_EQ((Pixel{ 0, 0, 0, 255 }), pixels[0]);
    EXPECT_EQ((Pixel{ 255, 255, 255, 136 }), pixels[1]);
    EXPECT_EQ((Pixel{ 85, 85, 85, 0 }), pixels[2]);
    EXPECT_EQ((Pixel{ 170, 170, 170, 255 }), pixels[15]);
}

TEST(Decompression, DXT5AlphaPalettes)
{
    struct Case { uint8_t a0, a1; uint8_t expected[8]; };
    // The three rows cover a0 > a1 with six steps between, a0 < a1 with four steps and the fixed 0
    // and 255, and equal endpoints, which follow the second rule.
    const Case cases[] = {
        { 255, 0, { 255, 0, 219, 182, 146, 109, 73, 36 } },
        { 0, 255, { 0, 255, 51, 102, 153, 204, 0, 255 } },
        { 100, 100, { 100, 100, 100, 100, 100, 100, 0, 255 } },
    };
    // Read low byte first, the three index bytes are 0xFAC688, which is 76543210 in octal, one
    // digit per pixel.
    for (const Case& c : cases)
    {
        // indices 0 to 7 in pixels 0 to 7 and again in pixels 8 to 15
        std::vector<uint8_t> block = { c.a0, c.a1, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA };
        // The colour part is opaque white, so an alpha other than 255 can come from the alpha part
        // alone.
        const std::vector<uint8_t> color = ColorBlock(0xFFFF, 0xFFFF);
        block.insert(block.end(), color.begin(), color.end());
        const std::vector<Pixel> pixels = DecodeBlock(kTexFormatDXT5, block);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(c.expected[i & 7], pixels[size_t(i)][3]) << int(c.a0) << " " << int(c.a1) << " pixel " << i;
    }
}

TEST(Decompression, BlocksLandAtTheirPlaceInWideDestinations)
{
    // a 6x6 DXT1 image of 2 x 2 blocks: white, black, red, blue
    std::vector<uint8_t> blocks;
    // Equal endpoints with all indices 0 make a block of one solid colour.
    for (uint16_t c : { 0xFFFF, 0x0000, 0xF800, 0x001F })
    {
        const uint8_t block[8] = { uint8_t(c), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 8), 0, 0, 0, 0 };
        blocks.insert(blocks.end(), block, block + 8);
    }
    std::vector<uint8_t> too(7 * 8 * 4, 0);
    // A destination of 7 would hold the 6 image pixels but not the two whole blocks, so both
    // directions are refused.
    EXPECT_FALSE(DecompressTexture(kTexFormatDXT1, 6, 6, 0, blocks.data(), 7, 8, too.data()));
    EXPECT_FALSE(DecompressTexture(kTexFormatDXT1, 6, 6, 0, blocks.data(), 8, 7, too.data()));
    std::vector<uint8_t> pixels(10 * 8 * 4, 0);
    // The destination is wider than the blocks, so a row is 10 pixels or 40 bytes long. The mip
    // level of 3 must make no difference.
    ASSERT_TRUE(DecompressTexture(kTexFormatDXT1, 6, 6, 3, blocks.data(), 10, 8, pixels.data()));
    const auto at = [&pixels](int x, int y) { return Pixel{ pixels[size_t(y * 40 + x * 4)], pixels[size_t(y * 40 + x * 4 + 1)], pixels[size_t(y * 40 + x * 4 + 2)], pixels[size_t(y * 40 + x * 4 + 3)] }; };
    // The points lie at block corners, where a misplaced block would show first. (7, 4) is outside
    // the 6x6 image but inside its last block, and column 8 lies beyond the blocks and stays
    // untouched.
    EXPECT_EQ((Pixel{ 255, 255, 255, 255 }), at(3, 3));
    EXPECT_EQ((Pixel{ 0, 0, 0, 255 }), at(4, 0));
    EXPECT_EQ((Pixel{ 255, 0, 0, 255 }), at(0, 7));
    EXPECT_EQ((Pixel{ 0, 0, 255, 255 }), at(7, 4));
    EXPECT_EQ((Pixel{ 0, 0, 0, 0 }), at(8, 0));
}

TEST(Decompression, OnlyDXTFormatsDecode)
{
    const uint8_t block[16] = {};
    uint8_t pixels[64];
    // The fill value proves that a refused format leaves the destination alone.
    std::memset(pixels, 0xCD, sizeof(pixels));
    // Crunched DXT1 is refused too: it has to be unpacked to plain DXT blocks before this decoder
    // can read it.
    for (TextureFormat format : { kTexFormatETC_RGB4, kTexFormatRGBA32, kTexFormatDXT1Crunched, kTexFormatASTC_RGB_4x4 })
        EXPECT_FALSE(DecompressTexture(format, 4, 4, 0, block, 4, 4, pixels));
    for (uint8_t b : pixels)
        EXPECT_EQ(0xCD, b);
}

TEST_F(DecompressionWarnings, NameTheFormatFamily)
{
    struct Case { TextureFormat format; const char* line; };
    // Several cases use the last format of a range, where a wrong bound would show. The final one
    // belongs to no family and falls through to the line with the number.
    const Case cases[] = {
        { kTexFormatDXT3, "WARNING: DXT texture format is not supported, decompressing texture\n" },
        { kTexFormatPVRTC_RGBA4, "WARNING: PVRTC texture format is not supported, decompressing texture\n" },
        { kTexFormatETC_RGB4, "WARNING: ETC texture format is not supported, decompressing texture\n" },
        { kTexFormatATC_RGBA8, "WARNING: ATC texture format is not supported, decompressing texture\n" },
        { kTexFormatEAC8bppB, "WARNING: EAC texture format is not supported, decompressing texture\n" },
        { kTexFormatETC2_RGBA8, "WARNING: ETC2 texture format is not supported, decompressing texture\n" },
        { kTexFormatASTC_RGBA_12x12, "WARNING: ASTC texture format is not supported, decompressing texture\n" },
        { kTexFormatDXT5Crunched, "WARNING: Crunch texture format is not supported, decompressing texture\n" },
        { kTexFormatRGBA32, "WARNING: Compressed texture format (4) is not supported, decompressing texture\n" },
    };
    for (const Case& c : cases)
    {
        // Without this the lines of earlier cases would stay in the capture.
        s_Console.clear();
        LogSoftwareDecompressionWarning(c.format);
        EXPECT_EQ(1u, ConsoleLinesContaining(c.line)) << c.format;
    }
}

TEST(Decompression, UnsupportedFollowsTheDeviceCapabilities)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capabilities are global, so the old values are kept for restoring at the end; otherwise
    // later tests would see a changed device.
    const bool dxt5 = caps.supportsTextureFormat[kTexFormatDXT5];
    const bool rgba = caps.supportsTextureFormat[kTexFormatRGBA32];
    // With both formats switched off, the differing answers below can come only from one being
    // compressed and the other not.
    caps.supportsTextureFormat[kTexFormatDXT5] = false;
    caps.supportsTextureFormat[kTexFormatRGBA32] = false;
    EXPECT_TRUE(IsCompressedFormatUnsupported(kTexFormatDXT5));
    EXPECT_FALSE(IsCompressedFormatUnsupported(kTexFormatRGBA32));
    caps.supportsTextureFormat[kTexFormatDXT5] = true;
    EXPECT_FALSE(IsCompressedFormatUnsupported(kTexFormatDXT5));
    caps.supportsTextureFormat[kTexFormatDXT5] = dxt5;
    caps.supportsTextureFormat[kTexFormatRGBA32] = rgba;
}
