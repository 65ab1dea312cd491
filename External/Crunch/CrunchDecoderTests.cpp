/*
 * Checks the decoder on small containers built with CrunchWriteContainer. The payload bytes count
 * up from 0, so a copied byte's value is also its payload offset and a wrong level start shows at
 * once. The failure cases check that a refused level spoils the context for good.
 */
#include "External/Crunch/CrunchDecoder.h"

#include "External/Crunch/CrunchWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<uint8_t> TwoLevelDXT5()
{
    // an 8x4 level of two blocks and a 4x2 level of one, all bytes counting up
    std::vector<uint8_t> payload(48);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(i);
    return CrunchWriteContainer(8, 4, 2, 1, kCrunchFormatDXT5, payload);
}
}

TEST(CrunchDecoder, InfoNeedsTheRecordSizeAndAGoodHeader)
{
    const std::vector<uint8_t> stream = TwoLevelDXT5();
    CrunchTextureInfo info = {};
    // The stream is good; the zero structSize alone causes the refusal.
    EXPECT_FALSE(CrunchGetTextureInfo(stream.data(), uint32_t(stream.size()), &info));
    info.structSize = 36;
    ASSERT_EQ(36u, sizeof(CrunchTextureInfo));
    ASSERT_TRUE(CrunchGetTextureInfo(stream.data(), uint32_t(stream.size()), &info));
    EXPECT_EQ(8u, info.width);
    EXPECT_EQ(4u, info.height);
    EXPECT_EQ(2u, info.levels);
    EXPECT_EQ(1u, info.faces);
    EXPECT_EQ(16u, info.bytesPerBlock);
    EXPECT_EQ(uint32_t(kCrunchFormatDXT5), info.format);
    // One byte less than the 28-byte header.
    EXPECT_FALSE(CrunchGetTextureInfo(stream.data(), 27, &info));
    // Five 4x4 DXT1 faces of 8 bytes make 40, so the payload fits and the face count is what is
    // refused.
    std::vector<uint8_t> fiveFaces = CrunchWriteContainer(4, 4, 1, 5, 0, std::vector<uint8_t>(40));
    EXPECT_FALSE(CrunchGetTextureInfo(fiveFaces.data(), uint32_t(fiveFaces.size()), &info));
}

TEST(CrunchDecoder, UnpacksLevelsAtTheRowPitch)
{
    const std::vector<uint8_t> stream = TwoLevelDXT5();
    CrunchUnpackContext* context = CrunchUnpackBegin(stream.data(), uint32_t(stream.size()));
    ASSERT_TRUE(CrunchIsValidContext(context));
    // The pitch of 40 exceeds the 32 bytes of the single block row, which leaves the last 8 bytes
    // unwritten.
    std::vector<uint8_t> level0(40, 0xEE);
    void* destinations[1] = { level0.data() };
    ASSERT_TRUE(CrunchUnpackLevel(context, destinations, 1, 40, 40, 0));
    for (size_t i = 0; i < 32; ++i)
        EXPECT_EQ(i, level0[i]);
    std::vector<uint8_t> level1(16, 0);
    destinations[0] = level1.data();
    ASSERT_TRUE(CrunchUnpackLevel(context, destinations, 1, 16, 16, 1));
    // Level 1 starts after the 32 bytes of level 0.
    EXPECT_EQ(32, level1[0]);
    EXPECT_EQ(47, level1[15]);
    EXPECT_TRUE(CrunchUnpackEnd(context));
}

TEST(CrunchDecoder, AFailedLevelSpoilsTheContext)
{
    const std::vector<uint8_t> stream = TwoLevelDXT5();
    struct Case { uint32_t size, pitch, level, faces; };
    // Each case breaks one condition: a size one byte short, a pitch one byte short, a level past
    // the last, and two destinations for one face.
    const Case cases[] = { { 31, 32, 0, 1 }, { 32, 31, 0, 1 }, { 64, 32, 2, 1 }, { 64, 32, 0, 2 } };
    for (const Case& c : cases)
    {
        CrunchUnpackContext* context = CrunchUnpackBegin(stream.data(), uint32_t(stream.size()));
        std::vector<uint8_t> a(64), b(64);
        void* destinations[2] = { a.data(), b.data() };
        EXPECT_FALSE(CrunchUnpackLevel(context, destinations, c.faces, c.size, c.pitch, c.level));
        EXPECT_FALSE(CrunchIsValidContext(context));
        // Returns false but still frees the context, so the loop does not leak.
        EXPECT_FALSE(CrunchUnpackEnd(context));
    }
    // With one byte cut off, the payload size in the header no longer matches the data.
    EXPECT_EQ(nullptr, CrunchUnpackBegin(stream.data(), uint32_t(stream.size() - 1)));
    EXPECT_FALSE(CrunchIsValidContext(nullptr));
}
