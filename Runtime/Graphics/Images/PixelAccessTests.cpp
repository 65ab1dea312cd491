/*
 * Checks pixel reads and writes against hand-computed bytes, then wrapping, DXT decoding, bilinear
 * blending, block rectangles and mip chains on images of a few pixels. The fixture captures log
 * output, so the tests compare error texts as well as results, and clear the captured messages
 * between cases where each must log exactly one. Tables pair a format with raw bytes, mostly with
 * unequal channels so that a swapped order shows.
 */
#include "Runtime/Graphics/Images/PixelAccess.h"

#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
class PixelAccess : public LogCapture {};

// Gives the raw bytes of the floats in host order, the form in which LoadFloat and StoreFloats
// handle them.
std::vector<uint8_t> Floats(std::initializer_list<float> values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

// Takes half-float bit patterns, not values: 0x3C00 is 1.0, 0x3800 is 0.5, 0x3400 is 0.25 and
// 0xC000 is -2.0.
std::vector<uint8_t> Halves(std::initializer_list<uint16_t> values)
{
    std::vector<uint8_t> bytes(values.size() * 2);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

bool SameColor32(const ColorRGBA32& a, const ColorRGBA32& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// what labels the failing comparison in the test output.
void ExpectNear(const ColorRGBAf& expected, const ColorRGBAf& actual, float tolerance, const char* what)
{
    EXPECT_NEAR(expected.r, actual.r, tolerance) << what;
    EXPECT_NEAR(expected.g, actual.g, tolerance) << what;
    EXPECT_NEAR(expected.b, actual.b, tolerance) << what;
    EXPECT_NEAR(expected.a, actual.a, tolerance) << what;
}

// An 8x4 DXT1 image: a black block, then a red one.
std::vector<uint8_t> BlackAndRedDXT1()
{
    return { 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0 };
}
}

TEST_F(PixelAccess, ReadPixel32ByFormat)
{
    struct Case { int format; std::vector<uint8_t> pixel; ColorRGBA32 expected; };
    // The ARGB4444 bytes 0x7A, 0x1F form 0x1F7A, so a = 1, r = F, g = 7, b = A, and each digit is
    // doubled. The float rows cover clamping (1.5 to 255, -0.2 to 0) and rounding (0.5 to 128).
    const Case cases[] = {
        { kTexFormatAlpha8, { 0x40 }, ColorRGBA32(255, 255, 255, 0x40) },
        { kTexFormatARGB4444, { 0x7A, 0x1F }, ColorRGBA32(0xFF, 0x77, 0xAA, 0x11) },
        { kTexFormatRGB24, { 1, 2, 3 }, ColorRGBA32(1, 2, 3, 255) },
        { kTexFormatBGR24, { 1, 2, 3 }, ColorRGBA32(3, 2, 1, 255) },
        { kTexFormatRGBA32, { 1, 2, 3, 4 }, ColorRGBA32(1, 2, 3, 4) },
        { kTexFormatARGB32, { 1, 2, 3, 4 }, ColorRGBA32(2, 3, 4, 1) },
        { kTexFormatBGRA32, { 1, 2, 3, 4 }, ColorRGBA32(3, 2, 1, 4) },
        { kTexFormatRGB565, { 0x41, 0x08 }, ColorRGBA32(8, 8, 8, 255) },
        { kTexFormatRGBA4444, { 0x34, 0x12 }, ColorRGBA32(0x11, 0x22, 0x33, 0x44) },
        { kTexFormatRGBAFloat, Floats({ 1.5f, -0.2f, 0.5f, 1.0f }), ColorRGBA32(255, 0, 128, 255) },
        { kTexFormatARGBFloat, Floats({ 0.0f, 1.0f, 0.5f, 0.25f }), ColorRGBA32(255, 128, 64, 0) },
        { kTexFormatRHalf, Halves({ 0x3800 }), ColorRGBA32(128, 255, 255, 255) },
        { kTexFormatRGBAHalf, Halves({ 0x0000, 0x3C00, 0x3400, 0x3800 }), ColorRGBA32(0, 255, 64, 128) },
        { kTexFormatRGBFloat, Floats({ 0.0f, 0.2f, 1.0f }), ColorRGBA32(0, 51, 255, 255) },
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameColor32(c.expected, ReadPixel<ColorRGBA32>(c.pixel.data(), c.format))) << c.format;
    // Reading supported formats must not log, which also shows that no case fell through to the
    // white default.
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PixelAccess, ReadPixelFloatByFormat)
{
    struct Case { int format; std::vector<uint8_t> pixel; ColorRGBAf expected; };
    // RGB565 bytes 0x41, 0x08 hold 1 in each channel, hence 1/31 for red and blue but 1/63 for
    // green. The same two bytes are read as ARGB4444 and RGBA4444 to show the channel shift
    // between them. Values such as -7 and 8 show that floats are not clamped.
    const Case cases[] = {
        { kTexFormatRGB565, { 0x41, 0x08 }, ColorRGBAf(0.032258f, 0.031746f, 0.032258f, 1.0f) },
        { kTexFormatARGB4444, { 0x7A, 0x1F }, ColorRGBAf(1.0f, 0.466667f, 0.666667f, 0.066667f) },
        { kTexFormatRGBA4444, { 0x7A, 0x1F }, ColorRGBAf(0.066667f, 1.0f, 0.466667f, 0.666667f) },
        { kTexFormatRGBA32, { 255, 0, 51, 102 }, ColorRGBAf(1.0f, 0.0f, 0.2f, 0.4f) },
        { kTexFormatAlpha8, { 51 }, ColorRGBAf(1.0f, 1.0f, 1.0f, 0.2f) },
        { kTexFormatARGBFloat, Floats({ 4.0f, 1.0f, 2.0f, 3.0f }), ColorRGBAf(1.0f, 2.0f, 3.0f, 4.0f) },
        { kTexFormatRFloat, Floats({ -7.0f }), ColorRGBAf(-7.0f, 1.0f, 1.0f, 1.0f) },
        { kTexFormatRGFloat, Floats({ 2.0f, 3.0f }), ColorRGBAf(2.0f, 3.0f, 1.0f, 1.0f) },
        { kTexFormatRGHalf, Halves({ 0xC000, 0x3800 }), ColorRGBAf(-2.0f, 0.5f, 1.0f, 1.0f) },
        { kTexFormatRGBAFloat, Floats({ 5.0f, 6.0f, 7.0f, 8.0f }), ColorRGBAf(5.0f, 6.0f, 7.0f, 8.0f) },
    };
    for (const Case& c : cases)
        ExpectNear(c.expected, ReadPixel<ColorRGBAf>(c.pixel.data(), c.format), 0.001f, "read");
}

TEST_F(PixelAccess, WritePixel32ByFormat)
{
    // The top digits F, 8, 4 and 2 all differ, so a misplaced channel changes the packed formats
    // too: RGBA4444 gives 0xF842, stored as 0x42, 0xF8.
    const ColorRGBA32 color(0xF1, 0x82, 0x43, 0x24);
    struct Case { int format; std::vector<uint8_t> expected; };
    const Case cases[] = {
        { kTexFormatAlpha8, { 0x24 } },
        { kTexFormatARGB4444, { 0x84, 0x2F } },
        { kTexFormatRGB24, { 0xF1, 0x82, 0x43 } },
        { kTexFormatBGR24, { 0x43, 0x82, 0xF1 } },
        { kTexFormatRGBA32, { 0xF1, 0x82, 0x43, 0x24 } },
        { kTexFormatARGB32, { 0x24, 0xF1, 0x82, 0x43 } },
        { kTexFormatBGRA32, { 0x43, 0x82, 0xF1, 0x24 } },
        { kTexFormatRGB565, { 0x08, 0xF4 } },
        { kTexFormatRGBA4444, { 0x42, 0xF8 } },
        { kTexFormatRFloat, Floats({ 0xF1 * (1.0f / 255.0f) }) },
        { kTexFormatRGBFloat, Floats({ 0xF1 * (1.0f / 255.0f), 0x82 * (1.0f / 255.0f), 0x43 * (1.0f / 255.0f) }) },
    };
    for (const Case& c : cases)
    {
        // Filled with a marker so that the check on the byte just after the pixel can catch a
        // write that runs too far. The longest case takes 12 of the 16 bytes.
        std::vector<uint8_t> pixel(16, 0xCD);
        WritePixel(pixel.data(), c.format, color);
        EXPECT_EQ(c.expected, std::vector<uint8_t>(pixel.begin(), pixel.begin() + long(c.expected.size()))) << c.format;
        EXPECT_EQ(0xCD, pixel[c.expected.size()]) << c.format;
    }
    // half formats truncate: 255 / 255 is 1.0, 0x80 / 255 = 0.50196 gives 0x3804
    std::vector<uint8_t> half(8, 0);
    WritePixel(half.data(), kTexFormatRGHalf, ColorRGBA32(255, 0x80, 0, 0));
    EXPECT_EQ(Halves({ 0x3C00, 0x3804 }), std::vector<uint8_t>(half.begin(), half.begin() + 4));
}

TEST_F(PixelAccess, WritePixelFloatByFormat)
{
    // 0.5 and 0.25 separate rounding from truncation: in four bits they are 7.5 and 3.75, which
    // round to 8 and 4, so ARGB4444 becomes 0xFF84.
    const ColorRGBAf color(1.0f, 0.5f, 0.25f, 1.0f);
    struct Case { int format; std::vector<uint8_t> expected; };
    const Case cases[] = {
        { kTexFormatRGB565, { 0x08, 0xFC } },
        { kTexFormatAlpha8, { 255 } },
        { kTexFormatARGB4444, { 0x84, 0xFF } },
        { kTexFormatRGBA4444, { 0x4F, 0xF8 } },
        { kTexFormatRGBA32, { 255, 128, 64, 255 } },
        { kTexFormatBGR24, { 64, 128, 255 } },
        { kTexFormatARGBFloat, Floats({ 1.0f, 1.0f, 0.5f, 0.25f }) },
        { kTexFormatRGBAHalf, Halves({ 0x3C00, 0x3800, 0x3400, 0x3C00 }) },
        { kTexFormatRGFloat, Floats({ 1.0f, 0.5f }) },
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> pixel(16, 0xCD);
        WritePixel(pixel.data(), c.format, color);
        EXPECT_EQ(c.expected, std::vector<uint8_t>(pixel.begin(), pixel.begin() + long(c.expected.size()))) << c.format;
    }
    // Float formats keep values above 1, where an integer format would clamp 3.0.
    std::vector<uint8_t> unclamped(4, 0);
    WritePixel(unclamped.data(), kTexFormatRFloat, ColorRGBAf(3.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Floats({ 3.0f }), unclamped);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PixelAccess, UnsupportedFormatsLogAndLeaveTheOutput)
{
    // Both write overloads and one read are given formats they do not know. The pixel must keep
    // its bytes, and each call must log once, with the write text differing from the read text.
    uint8_t pixel[4] = { 1, 2, 3, 4 };
    WritePixel(pixel, kTexFormatR16, ColorRGBA32(9, 9, 9, 9));
    WritePixel(pixel, kTexFormatYUY2, ColorRGBAf(0, 0, 0, 0));
    EXPECT_EQ(1, pixel[0]);
    EXPECT_EQ(2, pixel[1]);
    ReadPixel<ColorRGBA32>(pixel, kTexFormatR16);
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(3u, errors.size());
    EXPECT_EQ("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats", errors[0]);
    EXPECT_EQ(errors[0], errors[1]);
    EXPECT_EQ("Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one of supported compressed formats.", errors[2]);
}

TEST_F(PixelAccess, GetImagePixelWrapsBeforeReading)
{
    // Only alpha varies, so its value names the texel: 10 and 11 in row 0, 12 and 13 in row 1.
    const uint8_t pixels[16] = { 0, 0, 0, 10, 0, 0, 0, 11, 0, 0, 0, 12, 0, 0, 0, 13 };
    struct Case { int wrap, x, y; uint8_t alpha; };
    // Repeat takes (5, -2) to (1, 0) and (-1, -1) to (1, 1); clamp takes (-1, 1) to (0, 1) and (7,
    // 7) to (1, 1).
    const Case cases[] = {
        { kTexWrapRepeat, 5, -2, 11 }, { kTexWrapClamp, -1, 1, 12 }, { kTexWrapClamp, 7, 7, 13 }, { kTexWrapRepeat, -1, -1, 13 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.alpha, (GetImagePixel<ColorRGBA32>(pixels, 2, 2, kTexFormatRGBA32, c.wrap, c.x, c.y).a)) << c.x << "," << c.y;
}

TEST_F(PixelAccess, DXTPixelsDecodeTheirBlock)
{
    const std::vector<uint8_t> blocks = BlackAndRedDXT1();
    // Column 5 lies in the second block. In the next check column 8 repeats to column 0, back in
    // the first block.
    EXPECT_TRUE(SameColor32(ColorRGBA32(255, 0, 0, 255), GetImagePixel<ColorRGBA32>(blocks.data(), 8, 4, kTexFormatDXT1, kTexWrapClamp, 5, 2)));
    EXPECT_TRUE(SameColor32(ColorRGBA32(0, 0, 0, 255), GetImagePixel<ColorRGBA32>(blocks.data(), 8, 4, kTexFormatDXT1, kTexWrapRepeat, 8, 3)));
    ColorRGBA32 block[4];
    // Columns 3 and 4 lie on either side of the block border, so both blocks are decoded and each
    // output row reads black, then red.
    ASSERT_TRUE(GetImagePixelBlock<ColorRGBA32>(blocks.data(), 8, 4, kTexFormatDXT1, 3, 1, 2, 2, block));
    EXPECT_EQ(0, block[0].r);
    EXPECT_EQ(255, block[1].r);
    EXPECT_EQ(0, block[2].r);
    EXPECT_EQ(255, block[3].r);
    ColorRGBAf floats[2];
    ASSERT_TRUE(GetImagePixelBlock<ColorRGBAf>(blocks.data(), 8, 4, kTexFormatDXT1, 3, 0, 2, 1, floats));
    EXPECT_EQ(0.0f, floats[0].r);
    EXPECT_EQ(1.0f, floats[1].r);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PixelAccess, OtherCompressedPixelsAreWhiteWithAMessage)
{
    const uint8_t blocks[16] = {};
    // Neither format can be read by pixel, so both paths must answer white, and the count of two
    // at the end shows that each logged once.
    EXPECT_TRUE(SameColor32(ColorRGBA32(255, 255, 255, 255), GetImagePixel<ColorRGBA32>(blocks, 4, 4, kTexFormatETC_RGB4, kTexWrapClamp, 0, 0)));
    const ColorRGBAf bilinear = GetImagePixelBilinear(blocks, 4, 4, kTexFormatPVRTC_RGB4, kTexWrapClamp, 0.5f, 0.5f);
    EXPECT_EQ(1.0f, bilinear.r);
    EXPECT_EQ(1.0f, bilinear.a);
    EXPECT_EQ(2u, Errors().size());
}

TEST_F(PixelAccess, BilinearSamplesBlendNeighbours)
{
    // In Alpha8 these are 0, 0.2, 0.4 and 1.0, with the first two in the top row.
    const uint8_t pixels[4] = { 0, 51, 102, 255 };
    // 0.5 * 2 = 1 lands exactly on texel (1, 1), so its clamped neighbours have no weight and the
    // result is that texel's 255.
    const ColorRGBAf exact = GetImagePixelBilinear(pixels, 2, 2, kTexFormatAlpha8, kTexWrapClamp, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(1.0f, exact.a);
    // 0.25 * 2 = 0.5 is halfway between 0 and 0.2 in the top row.
    const ColorRGBAf middle = GetImagePixelBilinear(pixels, 2, 2, kTexFormatAlpha8, kTexWrapClamp, 0.25f, 0.0f);
    EXPECT_FLOAT_EQ(0.1f, middle.a);
    // -0.25 lies half a texel left of texel 0, which repeats texel 1 there
    const ColorRGBAf wrapped = GetImagePixelBilinear(pixels, 2, 2, kTexFormatAlpha8, kTexWrapRepeat, -0.25f, 0.0f);
    EXPECT_FLOAT_EQ(0.1f, wrapped.a);
    const std::vector<uint8_t> blocks = BlackAndRedDXT1();
    // Lands at x = 3.5, between the black and the red block. The 2x2 square is inside the image,
    // so this goes through the block reader.
    const ColorRGBAf edge = GetImagePixelBilinear(blocks.data(), 8, 4, kTexFormatDXT1, kTexWrapClamp, 3.5f / 8.0f, 0.25f);
    EXPECT_FLOAT_EQ(0.5f, edge.r);
}

TEST_F(PixelAccess, GetBlockRefusesBadRectanglesWithTheLastFailingCheck)
{
    const uint8_t pixels[64] = {};
    ColorRGBA32 out[16];
    struct Case { int x, y, w, h; const char* message; };
    // The third case breaks two rules, a negative x and a bottom edge past the image, and expects
    // the message of the later check.
    const Case cases[] = {
        { 3, 0, 2, 1, "Texture rectangle is out of bounds (3 + 2 > 4)" },
        { -1, 0, 1, 1, "Texture rectangle is out of bounds (-1 < 0)" },
        { -1, 3, 1, 2, "Texture rectangle is out of bounds (3 + 2 > 4)" },
        { 0, 0, 0, 1, "Width and height must be positive" },
    };
    for (const Case& c : cases)
    {
        // Captured messages add up across calls, so they are dropped before each case to compare
        // against exactly one.
        s_Callbacks.clear();
        EXPECT_FALSE(GetImagePixelBlock<ColorRGBA32>(pixels, 4, 4, kTexFormatRGBA32, c.x, c.y, c.w, c.h, out));
        EXPECT_EQ(std::vector<std::string>{ c.message }, Errors());
    }
    s_Callbacks.clear();
    // ReadPixel can decode RGBA4444, yet the block reader refuses it, so this pins down the
    // narrower format list.
    EXPECT_FALSE(GetImagePixelBlock<ColorRGBA32>(pixels, 4, 4, kTexFormatRGBA4444, 0, 0, 1, 1, out));
    EXPECT_EQ(std::vector<std::string>{ "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one of supported compressed formats." }, Errors());
}

TEST_F(PixelAccess, GetBlockReadsRowsInMemoryOrder)
{
    const uint8_t pixels[6] = { 1, 2, 3, 4, 5, 6 };
    ColorRGBA32 out[4];
    // Takes the last two columns of a 3-wide image, so 4 must be skipped between the output rows.
    ASSERT_TRUE(GetImagePixelBlock<ColorRGBA32>(pixels, 3, 2, kTexFormatAlpha8, 1, 0, 2, 2, out));
    EXPECT_EQ(2, out[0].a);
    EXPECT_EQ(3, out[1].a);
    EXPECT_EQ(5, out[2].a);
    EXPECT_EQ(6, out[3].a);
}

TEST_F(PixelAccess, SetBlockChecksInOrderThenWrites)
{
    std::vector<uint8_t> pixels(64, 0);
    const ColorRGBAf colors[9] = {};
    struct Case { int format, x, y, w, h, count; const char* message; };
    // Each case passes the checks before its own, and several would fail later ones too, so the
    // expected message fixes the order. DXT1 with size zero reports the format, and 65536 x 65536
    // reports the array size because its count is not cut to 32 bits. BGRA32 passes everything up
    // to the final format check.
    const Case cases[] = {
        { kTexFormatDXT1, 0, 0, 0, 0, 0, "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats" },
        { kTexFormatRGBA32, 0, 0, 0, 1, 9, "Width and height must be positive" },
        { kTexFormatRGBA32, 0, 0, 3, 3, 8, "Array size must be at least width*height" },
        { kTexFormatRGBA32, 0, 0, 65536, 65536, 9, "Array size must be at least width*height" },
        { kTexFormatRGBA32, 2, 0, 3, 3, 9, "Texture rectangle is out of bounds" },
        { kTexFormatBGRA32, 0, 0, 1, 1, 9, "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats" },
    };
    for (const Case& c : cases)
    {
        s_Callbacks.clear();
        EXPECT_FALSE(SetImagePixelBlock(pixels.data(), 4, 4, c.format, c.x, c.y, c.w, c.h, c.count, colors));
        EXPECT_EQ(std::vector<std::string>{ c.message }, Errors());
    }
    // None of the refused calls may have touched the image.
    for (uint8_t b : pixels)
        ASSERT_EQ(0, b);
    const ColorRGBAf written[2] = { ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), ColorRGBAf(0.0f, 1.0f, 0.0f, 0.5f) };
    // One column, two rows, starting at (1, 2). Rows are 16 bytes, so the pixels land at 2 * 16 +
    // 4 and 3 * 16 + 4, and alpha 0.5 is stored as 128.
    ASSERT_TRUE(SetImagePixelBlock(pixels.data(), 4, 4, kTexFormatRGBA32, 1, 2, 1, 2, 2, written));
    const uint8_t first[4] = { 255, 0, 0, 255 }, second[4] = { 0, 255, 0, 128 };
    EXPECT_EQ(0, std::memcmp(first, pixels.data() + 2 * 16 + 4, 4));
    EXPECT_EQ(0, std::memcmp(second, pixels.data() + 3 * 16 + 4, 4));
}

TEST_F(PixelAccess, SetImagePixelWrapsAndWritesAtTheRowPitch)
{
    uint8_t pixels[12] = {};
    // Two pixels per row but a pitch of 6 leaves four bytes of padding. (3, -1) repeats to (1, 1),
    // which is byte 7; stepping by width would hit byte 3.
    ImageReference image(2, 2, 6, kTexFormatAlpha8, pixels);
    SetImagePixel(image, 3, -1, kTexWrapRepeat, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(255, pixels[6 + 1]);
}

TEST_F(PixelAccess, DecompressBlockRegionWidensToWholeBlocks)
{
    const std::vector<uint8_t> blocks = BlackAndRedDXT1();
    // The rectangle fits in the second block, so only that block is decoded and pixel 0 of the
    // region is image pixel (4, 0), which is red.
    DecodedBlockRegion region = DecompressBlockRegion(blocks.data(), 8, 4, kTexFormatDXT1, 5, 1, 2, 2);
    ASSERT_NE(nullptr, region.pixels);
    EXPECT_EQ(4, region.blockSize);
    EXPECT_EQ(4, region.width);
    EXPECT_EQ(255, region.pixels[0]);
    // The region is owned by the caller, and it must be freed before the variable is reused.
    TOLVA_FREE(kMemTempAlloc, region.pixels);
    // Columns 2 to 5 touch both blocks, so the width grows to 8. Byte 4 * 3 is the red channel of
    // column 3 and 4 * 4 that of column 4.
    region = DecompressBlockRegion(blocks.data(), 8, 4, kTexFormatDXT1, 2, 0, 4, 1);
    ASSERT_NE(nullptr, region.pixels);
    EXPECT_EQ(8, region.width);
    EXPECT_EQ(0, region.pixels[4 * 3]);
    EXPECT_EQ(255, region.pixels[4 * 4]);
    TOLVA_FREE(kMemTempAlloc, region.pixels);
}

TEST_F(PixelAccess, CreateMipMapAveragesLevelByLevel)
{
    // Level 0 takes four bytes, level 1 two and level 2 one; 0xEE marks bytes still to be filled.
    // The pairs give 127 (from 127.5) and 75, and the last byte is the mean of those two, 101, not
    // of the four originals.
    uint8_t chain[7] = { 0, 255, 100, 50, 0xEE, 0xEE, 0xEE };
    CreateMipMap(chain, 4, 1, 1, kTexFormatAlpha8);
    EXPECT_EQ(127, chain[4]);
    EXPECT_EQ(75, chain[5]);
    EXPECT_EQ(101, chain[6]);
}

TEST_F(PixelAccess, CreateMipMapOfAVolumeUsesSlicePairs)
{
    // 2x2x3: slices of 0, 200 and 100; level 1 (1x1x1) comes from the first two slices only
    std::vector<uint8_t> chain = { 0, 0, 0, 0, 200, 200, 200, 200, 100, 100, 100, 100, 0xEE };
    // The first level holds 3 slices of 4 bytes, so level 1 starts at byte 12, and (0 + 200) / 2 =
    // 100. Including the third slice in equal parts would give the same 100, so the value alone
    // does not tell the two apart.
    CreateMipMap(chain.data(), 2, 2, 3, kTexFormatAlpha8);
    EXPECT_EQ(100, chain[12]);
}
