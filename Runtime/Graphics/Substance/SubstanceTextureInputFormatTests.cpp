/*
 * Checks the conversion of RGBA texels to each accepted format, also with one vector as both input
 * and output, and the refusal of unknown formats and wrong sizes.
 */
#include "Runtime/Graphics/Substance/SubstanceTextureInputFormat.h"

#include <gtest/gtest.h>

// Two texels, (200, 100, 50, 255) and (1, 2, 4, 8), in each format the kit asks for; worked by
// hand: luminance (200 + 100 + 50) / 3 = 116 and 7 / 3 = 2, at 16 bits 350 x 256 / 3 = 29866
// (0x74AA) and 7 x 256 / 3 = 597 (0x0255); 16-bit channels c x 257.
TEST(SubstanceTextureInputFormat, TexturePixelsAreConvertedToTheFormatAsked)
{
    const std::vector<uint8_t> rgba = {200, 100, 50, 255, 1, 2, 4, 8};
    struct Case
    {
        uint8_t format;
        std::vector<uint8_t> expected;
    };
    // 16-bit values are listed low byte first, so 0xAA, 0x74 stands for 0x74AA.
    const Case cases[] = {
        {0, {200, 100, 50, 255, 1, 2, 4, 8}},
        {8, {200, 100, 50, 1, 2, 4}},
        {12, {116, 2}},
        {16, {200, 200, 100, 100, 50, 50, 255, 255, 1, 1, 2, 2, 4, 4, 8, 8}},
        {24, {200, 200, 100, 100, 50, 50, 1, 1, 2, 2, 4, 4}},
        {28, {0xAA, 0x74, 0x55, 0x02}},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(IsSubstanceTextureInputFormat(c.format)) << int(c.format);
        std::vector<uint8_t> out;
        ASSERT_TRUE(ConvertSubstanceTextureInput(c.format, rgba, 2, 1, out)) << int(c.format);
        EXPECT_EQ(c.expected, out) << int(c.format);
    }
    // In place, as the worker converts its one buffer.
    std::vector<uint8_t> same = rgba;
    // This works because the result is built in its own buffer and swapped in at the end.
    ASSERT_TRUE(ConvertSubstanceTextureInput(12, same, 2, 1, same));
    EXPECT_EQ((std::vector<uint8_t>{116, 2}), same);
}

TEST(SubstanceTextureInputFormat, UnknownFormatsAndMismatchedSizesAreRefused)
{
    const std::vector<uint8_t> rgba = {1, 2, 3, 4};
    // 4 and 20 are one unknown layout without and with the 16-bit flag; 32 and 255 have bits set
    // outside the known formats.
    for (uint8_t format : {uint8_t(4), uint8_t(20), uint8_t(32), uint8_t(255)})
    {
        // The 9 is a marker: a refused call that cleared or wrote the vector would change it.
        std::vector<uint8_t> out = {9};
        EXPECT_FALSE(IsSubstanceTextureInputFormat(format)) << int(format);
        EXPECT_FALSE(ConvertSubstanceTextureInput(format, rgba, 1, 1, out)) << int(format);
        EXPECT_EQ(std::vector<uint8_t>{9}, out);
    }
    std::vector<uint8_t> out;
    // Four bytes are one texel, so a width of 2 does not match them.
    EXPECT_FALSE(ConvertSubstanceTextureInput(0, rgba, 2, 1, out));
    EXPECT_FALSE(ConvertSubstanceTextureInput(0, rgba, 0, 1, out));
}
