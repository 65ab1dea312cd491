/*
 * Checks the sample conversions in both directions against values worked out by hand. A table
 * drives the float-to-integer test, which runs each input through the three integer widths. The
 * second test starts from raw integers and floats, and ends with format codes that must be
 * refused.
 */
#include "Runtime/Audio/Utilities/Conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// One input and the integer expected at each width. The 8 and 16-bit results widen to int32_t when
// compared.
struct Case
{
    float in;
    int32_t pcm8, pcm16, pcm24;
};

// value x 128 / 32768 / 2^23 truncated toward zero, then clamped to the format's range.
const Case kCases[] = {
    {0.0f, 0, 0, 0},
    {0.5f, 64, 16384, 4194304},
    {-0.5f, -64, -16384, -4194304},
    {1.0f, 127, 32767, 8388607},           // full scale does not wrap to the most negative value
    {-1.0f, -128, -32768, -8388608},
    {1.5f, 127, 32767, 8388607},
    {-7.0f, -128, -32768, -8388608},
    {0.00001f, 0, 0, 83},                  // 0.00001 x 2^23 = 83.89 -> 83
    {-0.00001f, 0, 0, -83},
};

TEST(SampleConversionTest, FloatsBecomeClampedIntegersOfEachWidth)
{
    for (const Case& c : kCases)
    {
        int8_t pcm8 = 0;
        int16_t pcm16 = 0;
        uint8_t pcm24[3] = {};
        ASSERT_TRUE(ConvertFromFloat(&c.in, &pcm8, 1, 1));
        ASSERT_TRUE(ConvertFromFloat(&c.in, &pcm16, 1, 2));
        ASSERT_TRUE(ConvertFromFloat(&c.in, pcm24, 1, 3));
        EXPECT_EQ(c.pcm8, pcm8) << c.in;
        EXPECT_EQ(c.pcm16, pcm16) << c.in;
        // Reassembled here rather than by ConvertToFloat, so an error in writing cannot be hidden
        // by a matching one in reading.
        const int32_t read24 = int32_t(uint32_t(pcm24[0]) << 8 | uint32_t(pcm24[1]) << 16 | uint32_t(pcm24[2]) << 24) >> 8;
        EXPECT_EQ(c.pcm24, read24) << c.in;
    }
}

TEST(SampleConversionTest, IntegersReadBackScaledAndFloatsAreCopied)
{
    const uint8_t bytes24[6] = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80};   // -1 and -2^23
    float out[2];
    ASSERT_TRUE(ConvertToFloat(bytes24, out, 2, 3));
    // Exact comparison works because scaling by a power of two loses no bits here.
    EXPECT_EQ(-1.0f / 8388608.0f, out[0]);
    EXPECT_EQ(-1.0f, out[1]);
    const int16_t pcm16[2] = {-32768, 16384};
    ASSERT_TRUE(ConvertToFloat(pcm16, out, 2, 2));
    EXPECT_EQ(-1.0f, out[0]);
    EXPECT_EQ(0.5f, out[1]);
    const float floats[2] = {3.5f, -9.0f};
    // Values beyond full scale must survive, since format 5 copies without clamping.
    ASSERT_TRUE(ConvertToFloat(floats, out, 2, 5));
    EXPECT_EQ(3.5f, out[0]);
    EXPECT_EQ(-9.0f, out[1]);
    EXPECT_FALSE(ConvertToFloat(floats, out, 2, 4));
    EXPECT_FALSE(ConvertFromFloat(floats, out, 2, 6));
}
} // namespace
