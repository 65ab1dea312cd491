/*
 * Checks BlitImage, ClearImage, ChooseScaleFormat and the half-float conversions against expected
 * bytes and values. Small helpers turn one pixel or a list of floats into raw bytes and back, so a
 * conversion case is one table row: input format, input bytes, output format, output bytes. The
 * scaling tests lay images over local buffers and compare the pixels written. Tests that read
 * logged errors or run unsupported format pairs use a fixture derived from LogCapture. Expected
 * multi-byte values are listed low byte first, so the tables assume a little-endian machine.
 */
#include "Runtime/Graphics/Images/ImageBlitter.h"

#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// One pixel of the source format blitted into one pixel of the destination format.
std::vector<uint8_t> ConvertOnePixel(int sourceFormat, const std::vector<uint8_t>& pixel, int destinationFormat)
{
    // Padded to 16 bytes, the size of an RGBAFloat pixel and the row size passed below, so a short
    // pixel from a table still backs the whole row.
    std::vector<uint8_t> source = pixel;
    source.resize(16, 0);
    // The 0xCD fill marks bytes the blit did not write; one left inside the pixel shows up as a
    // mismatch in the caller's comparison.
    std::vector<uint8_t> destination(16, 0xCD);
    ImageReference target(1, 1, 16, TextureFormat(destinationFormat), destination.data());
    target.BlitImage(ImageReference(1, 1, 16, TextureFormat(sourceFormat), source.data()), ImageReference::kBlitCopy);
    // Only the bytes of one destination pixel are returned, so the unused rest of the 16 does not
    // reach a comparison.
    destination.resize(size_t(GetBytesFromTextureFormat(destinationFormat)));
    return destination;
}

std::vector<uint8_t> FloatBytes(std::initializer_list<float> values)
{
    // The bit patterns are copied in host byte order: 1.0f becomes 00 00 80 3F on a little-endian
    // machine.
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

std::vector<float> ToFloats(const std::vector<uint8_t>& bytes)
{
    // The division drops trailing bytes that do not fill a whole float.
    std::vector<float> values(bytes.size() / 4);
    std::memcpy(values.data(), bytes.data(), values.size() * 4);
    return values;
}

uint32_t BitsOf(float f)
{
    // memcpy reads the representation without breaking aliasing rules. ConvertFloatToHalf takes
    // these bits, and comparing them tells -0 from +0, which == on floats cannot.
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

// TEST_F takes the fixture's name as the suite name. LogCapture supplies Errors() and s_Callbacks,
// which the tests below read or clear.
class Blitter : public LogCapture {};
}

TEST(BlitterConversion, IntegerFormatsWidenByReplicationAndNarrowByTruncation)
{
    struct Case { int from; std::vector<uint8_t> pixel; int to; std::vector<uint8_t> expected; };
    // Widening repeats the high bits: the bytes 41 08 are 0x0841, fields 1, 2, 1, and each widens
    // to 8 (1 << 3, 2 << 2, 1 << 3), while 31 becomes 255. Narrowing drops the low bits: 200, 100,
    // 50 give 25, 25, 6, which pack to 0xCB26. A source without alpha reads as 255, and Alpha8
    // gives black colour channels.
    const Case cases[] = {
        { kTexFormatRGB565, { 0x41, 0x08 }, kTexFormatARGB32, { 255, 8, 8, 8 } },
        { kTexFormatRGB565, { 0xFF, 0xFF }, kTexFormatRGB24, { 255, 255, 255 } },
        { kTexFormatRGB565, { 0x41, 0x08 }, kTexFormatBGRA32, { 8, 8, 8, 255 } },
        { kTexFormatAlpha8, { 0x80 }, kTexFormatRGBA32, { 0, 0, 0, 0x80 } },
        { kTexFormatAlpha8, { 0x80 }, kTexFormatRGB565, { 0, 0 } },
        { kTexFormatAlpha8, { 0x80 }, kTexFormatARGB4444, { 0x00, 0x80 } },
        { kTexFormatARGB4444, { 0x7A, 0x1F }, kTexFormatARGB32, { 0x11, 0xFF, 0x77, 0xAA } },
        { kTexFormatARGB4444, { 0x7A, 0x1F }, kTexFormatRGBA4444, { 0xA1, 0xF7 } },
        { kTexFormatARGB4444, { 0x7A, 0x1F }, kTexFormatRGB565, { 0xB5, 0xFB } },
        { kTexFormatRGB24, { 200, 100, 50 }, kTexFormatRGB565, { 0x26, 0xCB } },
        { kTexFormatRGB24, { 200, 100, 50 }, kTexFormatARGB4444, { 0x63, 0xFC } },
        { kTexFormatRGB24, { 200, 100, 50 }, kTexFormatAlpha8, { 255 } },
        { kTexFormatRGBA32, { 1, 2, 3, 4 }, kTexFormatBGRA32, { 3, 2, 1, 4 } },
        { kTexFormatRGBA32, { 1, 2, 3, 4 }, kTexFormatARGB32, { 4, 1, 2, 3 } },
        { kTexFormatRGBA32, { 1, 2, 3, 4 }, kTexFormatAlpha8, { 4 } },
        { kTexFormatRGBA32, { 1, 2, 3, 4 }, kTexFormatBGR24, { 3, 2, 1 } },
        { kTexFormatRGBA4444, { 0x34, 0x12 }, kTexFormatARGB32, { 0x44, 0x11, 0x22, 0x33 } },
        { kTexFormatRGBA4444, { 0x34, 0x12 }, kTexFormatRGBA32, { 0x11, 0x22, 0x33, 0x44 } },
        { kTexFormatBGR24, { 1, 2, 3 }, kTexFormatRGBA32, { 3, 2, 1, 255 } },
        { kTexFormatARGB32, { 0x9F, 0x12, 0x34, 0x56 }, kTexFormatRGBA4444, { 0x59, 0x13 } },
    };
    // The formats are streamed because the loop shares one source line; without them a failure
    // would not tell which pair broke.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ConvertOnePixel(c.from, c.pixel, c.to)) << c.from << " -> " << c.to;
}

TEST(BlitterConversion, EveryIntegerPairMatchesTheRouteThroughARGB32)
{
    // Each of the nine formats is both source and destination, the same format on both sides
    // included, which makes 81 pairs.
    const int formats[] = { kTexFormatAlpha8, kTexFormatARGB4444, kTexFormatRGB24, kTexFormatRGBA32, kTexFormatARGB32,
                            kTexFormatRGB565, kTexFormatBGR24, kTexFormatRGBA4444, kTexFormatBGRA32 };
    // Four bytes serve every format here: a narrower one reads only the first one, two or three.
    // The values differ, so a swapped channel changes the result.
    const std::vector<uint8_t> pixel = { 0x5A, 0xC3, 0x96, 0x2D };
    for (int from : formats)
    {
        // Every field of these formats fits in 8 bits, so ARGB32 holds the widened pixel without
        // loss. Narrowing from it must therefore equal the direct conversion; a direct path that
        // rounds or fills missing channels differently fails here.
        const std::vector<uint8_t> wide = ConvertOnePixel(from, pixel, kTexFormatARGB32);
        for (int to : formats)
            EXPECT_EQ(ConvertOnePixel(kTexFormatARGB32, wide, to), ConvertOnePixel(from, pixel, to)) << from << " -> " << to;
    }
}

TEST(BlitterConversion, FloatAndIntegerMeetThroughBytes)
{
    // Values are clamped to 0..1 and then rounded: 1.5 gives 255, -0.2 gives 0, and 0.5 x 255 =
    // 127.5 gives 128, where truncation would give 127.
    EXPECT_EQ((std::vector<uint8_t>{ 255, 0, 128, 255 }), ConvertOnePixel(kTexFormatRGBAFloat, FloatBytes({ 1.5f, -0.2f, 0.5f, 1.0f }), kTexFormatRGBA32));
    // The channels RFloat lacks read as 1.0, so green, blue and alpha become 255; red is 63.75,
    // rounded to 64.
    EXPECT_EQ((std::vector<uint8_t>{ 64, 255, 255, 255 }), ConvertOnePixel(kTexFormatRFloat, FloatBytes({ 0.25f }), kTexFormatRGBA32));
    // Alpha 0.25 becomes the byte 64, and 64 >> 4 = 4 lands in the top four bits: 0x4000. Scaling
    // straight to 4 bits with truncation would give 3.
    EXPECT_EQ((std::vector<uint8_t>{ 0x00, 0x40 }), ConvertOnePixel(kTexFormatRGBAFloat, FloatBytes({ 0.0f, 0.0f, 0.0f, 0.25f }), kTexFormatARGB4444));
    // Bytes widen by a multiplication with a rounded 1/255, so the expected values repeat that
    // constant and allow for float rounding; only the zero is compared exactly.
    const std::vector<float> fromBytes = ToFloats(ConvertOnePixel(kTexFormatRGBA32, { 255, 0, 51, 128 }, kTexFormatRGBAFloat));
    EXPECT_FLOAT_EQ(255 * 0.003921569f, fromBytes[0]);
    EXPECT_EQ(0.0f, fromBytes[1]);
    EXPECT_FLOAT_EQ(51 * 0.003921569f, fromBytes[2]);
    EXPECT_FLOAT_EQ(128 * 0.003921569f, fromBytes[3]);
    // Red 255 becomes exactly 1.0, whose half is 0x3C00; a value slightly below 1 would have to
    // round back up to it.
    EXPECT_EQ((std::vector<uint8_t>{ 0x00, 0x3C }), ConvertOnePixel(kTexFormatRGB24, { 255, 0, 0 }, kTexFormatRHalf));
}

TEST(BlitterConversion, FloatFormatsCopyChannelsByMeaning)
{
    // The ARGBFloat pixel stores alpha first, so 0.25 moves from the first place to the last while
    // the three colours move up by one.
    EXPECT_EQ((std::vector<float>{ 1.0f, 0.0f, 0.5f, 0.25f }),
              ToFloats(ConvertOnePixel(kTexFormatARGBFloat, FloatBytes({ 0.25f, 1.0f, 0.0f, 0.5f }), kTexFormatRGBAFloat)));
    EXPECT_EQ((std::vector<float>{ 0.5f, 1.0f, 1.0f, 1.0f }), ToFloats(ConvertOnePixel(kTexFormatRFloat, FloatBytes({ 0.5f }), kTexFormatRGBAFloat)));
    // RGBFloat has no alpha, so 1.0 is put in front. Colours above 1 pass through unclamped,
    // unlike on the way to bytes.
    EXPECT_EQ((std::vector<float>{ 1.0f, 3.0f, 4.0f, 5.0f }),
              ToFloats(ConvertOnePixel(kTexFormatRGBFloat, FloatBytes({ 3.0f, 4.0f, 5.0f }), kTexFormatARGBFloat)));
    EXPECT_EQ((std::vector<float>{ 2.0f, 3.0f }), ToFloats(ConvertOnePixel(kTexFormatRGBAFloat, FloatBytes({ 2.0f, 3.0f, 4.0f, 5.0f }), kTexFormatRGFloat)));
    // 16-bit to 16-bit keeps the bits, a NaN payload included
    EXPECT_EQ((std::vector<uint8_t>{ 0x01, 0x7E }), ConvertOnePixel(kTexFormatRGBAHalf, { 0x01, 0x7E, 0, 0x3C, 0, 0, 0, 0 }, kTexFormatRHalf));
    // 0xC000 is -2.0 and passes unchanged; the three missing channels are filled with 0x3C00, the
    // half for 1.0.
    EXPECT_EQ((std::vector<uint8_t>{ 0x00, 0xC0, 0x00, 0x3C, 0x00, 0x3C, 0x00, 0x3C }), ConvertOnePixel(kTexFormatRHalf, { 0x00, 0xC0 }, kTexFormatRGBAHalf));
    EXPECT_EQ((std::vector<float>{ -2.0f, 0.5f }), ToFloats(ConvertOnePixel(kTexFormatRGHalf, { 0x00, 0xC0, 0x00, 0x38 }, kTexFormatRGFloat)));
    EXPECT_EQ((std::vector<uint8_t>{ 0x00, 0x3C, 0x00, 0x00 }), ConvertOnePixel(kTexFormatRGFloat, FloatBytes({ 1.0f, 0.0f }), kTexFormatRGHalf));
}

TEST(BlitterHalf, FloatToHalfRoundsHalfUpAndSaturates)
{
    struct Case { float value; uint16_t half; };
    // Ties go up in magnitude: 1.00048828125 is 1 + 2^-11, midway between 0x3C00 and 0x3C01, and
    // gives 0x3C01, where rounding to even would give 0x3C00. A carry may move into the exponent:
    // 2047.5 rounds to 2048, 0x6800. 65520 is midway between 65504, the largest finite half, and
    // 65536, so it becomes infinity. 2^-24 is the smallest subnormal, 0x0001, and 1e-9 falls to 0.
    const Case cases[] = {
        { 1.0f, 0x3C00 }, { 65520.0f, 0x7C00 }, { 1e-9f, 0 }, { -2.0f, 0xC000 }, { 65504.0f, 0x7BFF }, { 0.5f, 0x3800 },
        { 6.103515625e-05f, 0x0400 }, { 5.9604644775390625e-08f, 0x0001 }, { -5.9604644775390625e-08f, 0x8001 },
        { 1.0009765625f, 0x3C01 }, { 1.00048828125f, 0x3C01 }, { 1.000244140625f, 0x3C00 }, { 0.0f, 0 }, { -0.0f, 0 },
        { std::numeric_limits<float>::infinity(), 0x7C00 }, { -std::numeric_limits<float>::infinity(), 0xFC00 }, { 1e10f, 0x7C00 },
        { 32768.0f, 0x7800 }, { 2047.5f, 0x6800 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.half, ConvertFloatToHalf(BitsOf(c.value))) << c.value;
    // For a NaN only the exponent bits and the top mantissa bit are checked; the sign and the rest
    // of the payload are left open.
    EXPECT_EQ(0x7E00, ConvertFloatToHalf(0x7FC00000) & 0x7E00);
}

TEST(BlitterHalf, HalfToFloatIsExact)
{
    struct Case { uint16_t half; float value; };
    // Every finite half has an exact float, subnormals included: 0x03FF, the largest of them, is
    // 1023 x 2^-24.
    const Case cases[] = {
        { 0x3C00, 1.0f }, { 0x0001, 5.9604644775390625e-08f }, { 0x8001, -5.9604644775390625e-08f }, { 0x7BFF, 65504.0f }, { 0xC000, -2.0f },
        { 0xFC00, -std::numeric_limits<float>::infinity() }, { 0x03FF, 6.0975551605224609e-05f },
    };
    for (const Case& c : cases)
    {
        // Bits are compared rather than values, so the widened float must match exactly, sign
        // included.
        EXPECT_EQ(BitsOf(c.value), BitsOf(ConvertHalfToFloat(c.half))) << c.half;
        // Since widening loses nothing, narrowing the result must return the starting half, which
        // ties the two functions together.
        EXPECT_EQ(c.half, ConvertFloatToHalf(BitsOf(ConvertHalfToFloat(c.half)))) << c.half;
    }
    // A NaN compares unequal to everything, itself included, so it needs isnan instead of a table
    // row.
    EXPECT_TRUE(std::isnan(ConvertHalfToFloat(0x7E01)));
    // negative zero widens exactly but, like every zero, narrows to +0
    EXPECT_EQ(BitsOf(-0.0f), BitsOf(ConvertHalfToFloat(0x8000)));
    EXPECT_EQ(0, ConvertFloatToHalf(BitsOf(ConvertHalfToFloat(0x8000))));
}

TEST(BlitterScale, Alpha8ScalesByMode)
{
    struct Case { int mode; std::vector<uint8_t> source; int width; std::vector<uint8_t> expected; };
    // Enlarging bilinearly keeps the end pixels on the ends. The results equal 255 x w / 256
    // rounded down for weights w = 0, 85, 170, 255, which is why the last pixel is 254 and not
    // 255. Halving four pixels blends each pair: (0 + 255) / 2 gives 127 and (100 + 50) / 2 gives
    // 75. Nearest takes the second of each pair, 255 and 50.
    const Case cases[] = {
        { ImageReference::kBlitBilinear, { 0, 255 }, 4, { 0, 84, 169, 254 } },
        { ImageReference::kBlitNearest, { 0, 255 }, 4, { 0, 0, 255, 255 } },
        { ImageReference::kBlitBilinear, { 0, 255, 100, 50 }, 2, { 127, 75 } },
        { ImageReference::kBlitNearest, { 0, 255, 100, 50 }, 2, { 255, 50 } },
        { ImageReference::kBlitBilinear, { 10, 20, 30 }, 1, { 20 } },
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> source = c.source;
        // The destination has exactly one byte per pixel, and its width doubles as the row size.
        std::vector<uint8_t> destination(size_t(c.width), 0);
        ImageReference target(c.width, 1, c.width, kTexFormatAlpha8, destination.data());
        target.BlitImage(ImageReference(int(source.size()), 1, int(source.size()), kTexFormatAlpha8, source.data()), ImageReference::BlitMode(c.mode));
        EXPECT_EQ(c.expected, destination) << "mode " << c.mode << " to " << c.width;
    }
}

TEST(BlitterScale, VerticalBilinearUsesTheRowBelow)
{
    // The same two values as in the horizontal case, now stacked. The expected bytes are the same
    // too, so both axes must use the same steps and weights.
    uint8_t source[2] = { 0, 255 };
    uint8_t destination[4] = {};
    ImageReference target(1, 4, 1, kTexFormatAlpha8, destination);
    target.BlitImage(ImageReference(1, 2, 1, kTexFormatAlpha8, source), ImageReference::kBlitBilinear);
    const uint8_t expected[4] = { 0, 84, 169, 254 };
    EXPECT_EQ(0, std::memcmp(expected, destination, 4));
}

TEST(BlitterScale, PackedSamplersWeighEveryFieldWithTheirOwnBits)
{
    uint8_t source[4] = { 0x00, 0x00, 0xFF, 0xFF };
    uint8_t destination[8] = {};
    ImageReference target(4, 1, 8, kTexFormatRGB565, destination);
    target.BlitImage(ImageReference(2, 1, 4, kTexFormatRGB565, source), ImageReference::kBlitBilinear);
    // The weights have 5 bits here: 0, 10, 21, 31. For w = 10 red and blue are 31 x 10 / 32 = 9
    // and green is 63 x 10 / 32 = 19, which pack to 0x4A69. At w = 31 they reach 30 and 61, so the
    // last pixel stays just below white.
    const uint16_t expected[4] = { 0x0000, 0x4A69, 0xA534, 0xF7BE };
    // The two bytes are joined low byte first, so a failure prints the packed pixel rather than
    // half of it.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], destination[2 * i] | destination[2 * i + 1] << 8) << i;

    // White in ARGB4444 has all four fields at 15, so one weight gives the same digit four times.
    uint8_t source4444[4] = { 0x00, 0x00, 0xFF, 0xFF };
    uint8_t destination4444[8] = {};
    ImageReference target4444(4, 1, 8, kTexFormatARGB4444, destination4444);
    target4444.BlitImage(ImageReference(2, 1, 4, kTexFormatARGB4444, source4444), ImageReference::kBlitBilinear);
    // 4-bit weights 0, 5, 10, 15: 15 x w / 16 = 0, 4, 9, 14
    const uint16_t expected4444[4] = { 0x0000, 0x4444, 0x9999, 0xEEEE };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected4444[i], destination4444[2 * i] | destination4444[2 * i + 1] << 8) << i;
}

TEST(BlitterScale, DifferentFormatsScaleInTheWorkFormat)
{
    uint8_t source[4] = { 0x00, 0x00, 0xFF, 0xFF };
    uint8_t destination[16] = {};
    ImageReference target(4, 1, 16, kTexFormatRGBA32, destination);
    target.BlitImage(ImageReference(2, 1, 4, kTexFormatRGB565, source), ImageReference::kBlitBilinear);
    // These are the 8-bit results, so the source was widened to RGBA32 before it was scaled.
    // Scaling in RGB565 first would give 9 for the second pixel's red, which widens to 74 instead
    // of 84.
    const uint8_t values[4] = { 0, 84, 169, 254 };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(values[i], destination[4 * i]);
        EXPECT_EQ(values[i], destination[4 * i + 1]);
        EXPECT_EQ(values[i], destination[4 * i + 2]);
        // RGB565 has no alpha, so both source pixels count as opaque and every blend between them
        // must stay at 255.
        EXPECT_EQ(255, destination[4 * i + 3]);
    }
}

TEST(BlitterScale, ChooseScaleFormatFollowsModeAndWidths)
{
    uint8_t pixels[64] = {};
    // Every image shares one buffer; only widths and formats vary. One 32-byte row holds the
    // widest case, 4 pixels of 4 bytes.
    const auto image = [&pixels](int width, int format) { return ImageReference(width, 1, 32, TextureFormat(format), pixels); };
    struct Case { int sourceWidth, sourceFormat, destinationWidth, destinationFormat, mode, expected; };
    // Nearest takes the format of the wider image: the destination's for 2 to 4, the source's for
    // 4 to 2, so the conversion runs on the smaller number of pixels. In the bilinear rows RGB565
    // is kept when the destination is RGBA4444, while RGB24 and Alpha8 give way to destinations
    // that also have the channels they lack.
    const Case cases[] = {
        { 2, kTexFormatRGBA32, 4, kTexFormatRGB565, ImageReference::kBlitNearest, kTexFormatRGB565 },
        { 4, kTexFormatRGBA32, 2, kTexFormatRGB565, ImageReference::kBlitNearest, kTexFormatRGBA32 },
        { 4, kTexFormatRGB565, 2, kTexFormatRGB565, ImageReference::kBlitBilinear, kTexFormatRGB565 },
        { 4, kTexFormatRGB565, 2, kTexFormatRGBA4444, ImageReference::kBlitBilinear, kTexFormatRGB565 },
        { 4, kTexFormatRGB24, 2, kTexFormatBGRA32, ImageReference::kBlitBilinear, kTexFormatBGRA32 },
        { 4, kTexFormatAlpha8, 2, kTexFormatARGB4444, ImageReference::kBlitBilinear, kTexFormatARGB4444 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ChooseScaleFormat(image(c.sourceWidth, c.sourceFormat), image(c.destinationWidth, c.destinationFormat), c.mode))
            << c.sourceFormat << " -> " << c.destinationFormat;
}

TEST(BlitterScale, CopyModeTakesTheOverlapOnly)
{
    std::vector<uint8_t> source(16);
    // Values 1 to 16 make every source pixel unique, so the result shows which row and column each
    // byte came from.
    for (size_t i = 0; i < 16; ++i)
        source[i] = uint8_t(i + 1);
    std::vector<uint8_t> destination(16, 0xEE);
    ImageReference target(2, 8, 2, kTexFormatAlpha8, destination.data());
    target.BlitImage(ImageReference(4, 4, 4, kTexFormatAlpha8, source.data()), ImageReference::kBlitCopy);
    // 4 x 4 into 2 x 8 overlaps in 2 columns and 4 rows. Each row takes its first two pixels and
    // the source then advances by its full 4 bytes: 1 2, 5 6, 9 10, 13 14. The lower four rows
    // keep the 0xEE fill.
    const std::vector<uint8_t> expected = { 1, 2, 5, 6, 9, 10, 13, 14, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE };
    EXPECT_EQ(expected, destination);
}

TEST_F(Blitter, FloatScalingIsBilinearBetweenRGBAFloatImages)
{
    std::vector<uint8_t> source = FloatBytes({ 0, 0, 0, 0, 1, 1, 1, 1 });
    std::vector<uint8_t> destination(48, 0);
    ImageReference target(3, 1, 48, kTexFormatRGBAFloat, destination.data());
    // Nearest is requested, yet the middle pixel must be 0.5: between RGBAFloat images of
    // different sizes the blend is used whatever the mode.
    target.BlitImage(ImageReference(2, 1, 32, kTexFormatRGBAFloat, source.data()), ImageReference::kBlitNearest);
    const std::vector<float> values = ToFloats(destination);
    const float expected[3] = { 0.0f, 0.5f, 1.0f };
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(expected[i], values[size_t(i * 4 + c)]);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Blitter, UnsupportedFloatScalingLogsAndLeavesTheDestination)
{
    struct Case { int sourceFormat, destinationFormat; const char* message; };
    // A null message marks a pair that must be refused without a log entry: RHalf to RGHalf. The
    // others must log exactly one error each.
    const Case cases[] = {
        { kTexFormatRHalf, kTexFormatRHalf, "Bilinear floating-point blitter is only supported for RGBA float formats" },
        { kTexFormatRGBAFloat, kTexFormatARGBFloat, "Bilinear floating-point blitter is not supported for different pixel formats" },
        { kTexFormatRHalf, kTexFormatRGHalf, nullptr },
        { kTexFormatRGBA32, kTexFormatRGBAHalf, "Bilinear floating-point blitter is only supported for RGBA float formats" },
        { kTexFormatRFloat, kTexFormatRGBA32, "Bilinear floating-point blitter is only supported for RGBA float formats" },
    };
    for (const Case& c : cases)
    {
        // Each case compares the full list of errors, so messages captured for the previous case
        // have to go first.
        s_Callbacks.clear();
        std::vector<uint8_t> source(256, 0);
        std::vector<uint8_t> destination(256, 0x55);
        // The sizes differ, 2 x 2 to 3 x 3, which forces the scaling path; at equal sizes no
        // scaling would be needed.
        ImageReference target(3, 3, 64, TextureFormat(c.destinationFormat), destination.data());
        target.BlitImage(ImageReference(2, 2, 64, TextureFormat(c.sourceFormat), source.data()), ImageReference::kBlitBilinear);
        // All 256 bytes are checked, including row padding and the space after the third row, so a
        // partly written image fails as well.
        for (uint8_t b : destination)
            ASSERT_EQ(0x55, b) << c.sourceFormat << " -> " << c.destinationFormat;
        const std::vector<std::string> errors = Errors();
        if (c.message == nullptr)
            EXPECT_TRUE(errors.empty());
        else
            EXPECT_EQ(std::vector<std::string>{ c.message }, errors) << c.sourceFormat << " -> " << c.destinationFormat;
    }
}

TEST_F(Blitter, ClearWritesTheChosenChannels)
{
    struct Case { int format; std::vector<uint8_t> before; int mode; std::vector<uint8_t> after; };
    // Bit 0 of the mode selects colour and bit 1 alpha; channels not selected keep their old bits.
    // RGB565 packs 255, 128, 64 as 31, 32, 8, which is 0xFC08. In RGBA4444 mode 1 writes F, 8, 4
    // and leaves alpha 0: 0xF840. Mode 2 on RGB24 and mode 1 on Alpha8 find no channel to write
    // and change nothing.
    const Case cases[] = {
        { kTexFormatRGB565, { 0, 0 }, 1, { 0x08, 0xFC } },
        { kTexFormatRGB24, { 1, 2, 3 }, 2, { 1, 2, 3 } },
        { kTexFormatRGB24, { 1, 2, 3 }, 3, { 255, 128, 64 } },
        { kTexFormatARGB32, { 1, 2, 3, 4 }, 2, { 32, 2, 3, 4 } },
        { kTexFormatRGBA4444, { 0x00, 0x00 }, 1, { 0x40, 0xF8 } },
        { kTexFormatAlpha8, { 9 }, 1, { 9 } },
        { kTexFormatBGRA32, { 1, 2, 3, 4 }, 3, { 64, 128, 255, 32 } },
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> pixels = c.before;
        ImageReference image(1, 1, int(pixels.size()), TextureFormat(c.format), pixels.data());
        image.ClearImage(ColorRGBA32(255, 128, 64, 32), c.mode);
        EXPECT_EQ(c.after, pixels) << c.format << " mode " << c.mode;
    }
    // This has to come before the float clear below, which logs an error on purpose.
    EXPECT_TRUE(Errors().empty());
    std::vector<uint8_t> floats = FloatBytes({ 0.5f, 0.5f, 0.5f, 0.5f });
    // The copy is taken before the clear, because a refused clear must leave the floats bit for
    // bit as they were.
    const std::vector<uint8_t> before = floats;
    ImageReference image(1, 1, 16, kTexFormatRGBAFloat, floats.data());
    image.ClearImage(ColorRGBA32(255, 255, 255, 255), 3);
    EXPECT_EQ(before, floats);
    EXPECT_EQ(std::vector<std::string>{ "Clearing float images not supported in player" }, Errors());
}

TEST_F(Blitter, EveryPairAndModeStaysInsideTheDestination)
{
    const int formats[] = { 1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23 };
    // The sizes pair up as growing, shrinking, equal and single-pixel images, with odd widths
    // among them.
    const int sizes[][2] = { { 3, 2 }, { 5, 3 }, { 1, 1 } };
    for (int from : formats)
        for (int to : formats)
            for (int mode = 0; mode <= 3; ++mode)
                for (const auto& sourceSize : sizes)
                    for (const auto& destinationSize : sizes)
                    {
                        // Rows are packed without padding, so a write past the last row lands
                        // directly in the guard bytes.
                        const int sourceRow = sourceSize[0] * GetBytesFromTextureFormat(from);
                        const int destinationRow = destinationSize[0] * GetBytesFromTextureFormat(to);
                        // Repeated 0x3C bytes form finite values in the float and half formats
                        // too, so no NaN or infinity enters the blends.
                        std::vector<uint8_t> source(size_t(sourceRow * sourceSize[1]), 0x3C);
                        const size_t used = size_t(destinationRow * destinationSize[1]);
                        // The 64 extra bytes of 0xA5 are the guard. The image is told only about
                        // its used part, so whatever the blit does with the pair, they must
                        // survive.
                        std::vector<uint8_t> destination(used + 64, 0xA5);
                        ImageReference target(destinationSize[0], destinationSize[1], destinationRow, TextureFormat(to), destination.data());
                        target.BlitImage(ImageReference(sourceSize[0], sourceSize[1], sourceRow, TextureFormat(from), source.data()),
                                         ImageReference::BlitMode(mode));
                        for (size_t i = used; i < destination.size(); ++i)
                            ASSERT_EQ(0xA5, destination[i]) << from << " -> " << to << " mode " << mode;
                    }
}

TEST_F(Blitter, PackedLumaChromaCopiesOnlyToItself)
{
    // YUY2 stores two bytes per pixel, so four pixels fill the 8 bytes.
    uint8_t source[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    uint8_t same[8] = {};
    ImageReference target(4, 1, 8, kTexFormatYUY2, same);
    target.BlitImage(ImageReference(4, 1, 8, kTexFormatYUY2, source), ImageReference::kBlitCopy);
    EXPECT_EQ(0, std::memcmp(source, same, 8));
    uint8_t rgba[16] = {};
    ImageReference other(4, 1, 16, kTexFormatRGBA32, rgba);
    other.BlitImage(ImageReference(4, 1, 8, kTexFormatYUY2, source), ImageReference::kBlitCopy);
    // The buffer started as zeros and the source holds none, so all zeros means that nothing was
    // copied across.
    for (uint8_t b : rgba)
        EXPECT_EQ(0, b);
    // Clearing is refused for this format as well: target still holds the copied bytes, which must
    // equal the source afterwards.
    target.ClearImage(ColorRGBA32(9, 9, 9, 9), 3);
    EXPECT_EQ(0, std::memcmp(source, same, 8));
}
