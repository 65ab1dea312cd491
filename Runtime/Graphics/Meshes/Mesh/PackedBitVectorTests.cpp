/*
 * Pins down the exact bits the packed vectors produce, the values they give back, the inputs they
 * refuse and their streamed bytes. Most tests pack a small array, look at m_BitSize and m_Data
 * directly, then unpack and compare. The refusal test instead sets or shrinks the fields by hand,
 * as a damaged stored vector would have them. Expected bytes are written out as numbers, so a
 * change of bit order or rounding shows up here even if packing and unpacking still agree with
 * each other.
 */
#include "Runtime/Graphics/Meshes/Mesh/PackedBitVector.h"

#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST(PackedBitVector, IntegersPackLeastSignificantBitFirst)
{
    const uint32_t values[] = {1, 2, 3, 0, 3};
    PackedBitVectorInt packed;
    packed.PackInts(values, 5);
    EXPECT_EQ(2, packed.m_BitSize);
    ASSERT_EQ(2u, packed.m_Data.size());
    EXPECT_EQ(0x39, packed.m_Data[0]);      // 01 | 10 << 2 | 11 << 4 | 00 << 6
    // The fifth value starts the second byte, whose upper six bits stay 0.
    EXPECT_EQ(0x03, packed.m_Data[1]);
    uint32_t out[5] = {};
    ASSERT_TRUE(packed.UnpackInts(out));
    EXPECT_EQ(std::vector<uint32_t>(values, values + 5), std::vector<uint32_t>(out, out + 5));
}

TEST(PackedBitVector, ValuesStraddleBytes)
{
    struct Case
    {
        std::vector<uint32_t> values;
        int bits;
    };
    // Widths of 10 and 17 make items cross byte borders, 0 stores no bytes, and 32 is the widest
    // allowed. Three 17-bit items are 51 bits, so 7 bytes.
    const Case cases[] = {
        {{0, 0, 0}, 0},
        {{5, 1023, 7, 512}, 10},
        {{0xFFFFFFFFu, 1, 0x80000000u}, 32},
        {{0x1FFFF, 3, 0x10000}, 17},
    };
    for (const Case& c : cases)
    {
        PackedBitVectorInt packed;
        packed.PackInts(c.values.data(), uint32_t(c.values.size()));
        EXPECT_EQ(c.bits, packed.m_BitSize);
        EXPECT_EQ((c.values.size() * c.bits + 7) / 8, packed.m_Data.size());
        // Filled with 99 so that the 0-bit case passes only if unpacking really writes its zeros.
        std::vector<uint32_t> out(c.values.size(), 99);
        ASSERT_TRUE(packed.UnpackInts(out.data()));
        EXPECT_EQ(c.values, out) << c.bits;
    }
    // packing again starts from zeroed bytes
    const uint16_t shorts[] = {65535, 0, 300};
    // Leaves 8 bytes of ones behind. If the second pack kept them, ORing 300 into them would read
    // back as 65535.
    const uint32_t ones[] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    PackedBitVectorInt packed;
    packed.PackInts(ones, 2);
    packed.PackInts(shorts, 3);
    EXPECT_EQ(16, packed.m_BitSize);
    uint16_t out[3] = {};
    ASSERT_TRUE(packed.UnpackInts(out));
    EXPECT_EQ(300, out[2]);
}

TEST(PackedBitVector, FloatEndpointsAndConstantStreams)
{
    const float values[] = {-2.0f, 0.5f, 6.0f, 1.25f};
    PackedBitVectorFloat packed;
    // With 8 bits per item, byte i of m_Data is the code of item i.
    packed.PackFloats(values, 1, 4, 4, 8, false);
    EXPECT_EQ(-2.0f, packed.m_Start);
    EXPECT_EQ(8.0f, packed.m_Range);
    EXPECT_EQ(4u, packed.m_Data.size());
    EXPECT_EQ(0, packed.m_Data[0]);
    EXPECT_EQ(255, packed.m_Data[2]);
    EXPECT_EQ(80, packed.m_Data[1]);        // 2.5 / 8 * 255 = 79.69, plus 0.5, truncated
    float out[4];
    ASSERT_TRUE(packed.UnpackFloats(out, 1, 4, 0, -1));
    EXPECT_EQ(-2.0f, out[0]);
    EXPECT_EQ(6.0f, out[2]);
    // Code 80 reads back as about 2.51 above the start, not 2.5: the error stays within half a
    // step of 8 / 255.
    EXPECT_FLOAT_EQ(float(-2.0 + 80 * 8.0 / 255), out[1]);

    const float constant[] = {3.5f, 3.5f, 3.5f};
    // The 16 bits asked for are dropped because minimum and maximum are equal.
    packed.PackFloats(constant, 3, 12, 1, 16, false);
    EXPECT_EQ(0, packed.m_BitSize);
    EXPECT_TRUE(packed.m_Data.empty());
    ASSERT_TRUE(packed.UnpackFloats(out, 3, 12, 0, 1));
    EXPECT_EQ(3.5f, out[2]);

    // No chunks at all: the infinities that start the search remain, and since they differ the bit
    // size is not reduced to 0.
    packed.PackFloats(constant, 3, 12, 0, 16, false);
    EXPECT_EQ(0u, packed.m_NumItems);
    EXPECT_EQ(std::numeric_limits<float>::infinity(), packed.m_Start);
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), packed.m_Range);
    EXPECT_EQ(16, packed.m_BitSize);
}

TEST(PackedBitVector, StridedChunksAndAdjustedBitSize)
{
    // x, y of three vertices of stride 12, texture coordinates spanning 0.25
    const float vertices[9] = {0.5f, 0.6f, 99.0f, 0.75f, 0.55f, 99.0f, 0.6f, 0.7f, 99.0f};
    PackedBitVectorFloat packed;
    // Two items per chunk skip the 99s, which would otherwise stretch the range to 98.5. The range
    // of 0.25 has a log2 of -2, hence 14 bits.
    packed.PackFloats(vertices, 2, 12, 3, 16, true);
    EXPECT_EQ(14, packed.m_BitSize);
    EXPECT_EQ(6u, packed.m_NumItems);
    float out[9] = {0, 0, -1, 0, 0, -1, 0, 0, -1};
    // Item 2 is the x of the second vertex. Writing from out + 3 puts both vertices at their own
    // places in the array, and the third float of each must keep its -1.
    ASSERT_TRUE(packed.UnpackFloats(out + 3, 2, 12, 2, 2));
    EXPECT_NEAR(0.75f, out[3], 0.25f / 16383);
    EXPECT_NEAR(0.7f, out[7], 0.25f / 16383);
    EXPECT_EQ(-1.0f, out[5]);
}

TEST(PackedBitVector, QuaternionsTakeThirtyTwoBits)
{
    const Quaternionf quats[] = {
        Quaternionf(0.5f, 0.5f, 0.5f, 0.5f),
        Quaternionf(0.0f, 0.0f, -0.6f, 0.8f),
        Quaternionf(0.1f, -0.9f, 0.3f, 0.3f),
    };
    PackedBitVectorQuat packed;
    packed.PackQuats(quats, 3);
    ASSERT_EQ(12u, packed.m_Data.size());
    EXPECT_EQ(0, packed.m_Data[0] & 7);     // equal magnitudes keep x as the largest
    Quaternionf out[3];
    ASSERT_TRUE(packed.UnpackQuats(out));
    for (int i = 0; i < 3; ++i)
    {
        // Just above one 9-bit step, 2 / 511 or about 0.0039, because packing truncates.
        EXPECT_NEAR(quats[i].x, out[i].x, 0.004f) << i;
        EXPECT_NEAR(quats[i].y, out[i].y, 0.004f) << i;
        EXPECT_NEAR(quats[i].z, out[i].z, 0.004f) << i;
        EXPECT_NEAR(quats[i].w, out[i].w, 0.004f) << i;
    }
    // Every quaternion starts on a multiple of 4 bytes, with the index and sign in its lowest
    // three bits.
    EXPECT_EQ(3, packed.m_Data[4] & 7);     // w is the largest, positive
    EXPECT_EQ(5, packed.m_Data[8] & 7);     // y is the largest, negative: 1 | 4
}

TEST(PackedBitVector, StoredVectorsThatCannotHoldTheirItemsAreRefused)
{
    PackedBitVectorInt ints;
    ints.m_NumItems = 5;
    ints.m_BitSize = 7;
    ints.m_Data.resize_initialized(4, 0);       // 35 bits need 5 bytes
    uint32_t out[8];
    EXPECT_FALSE(ints.UnpackInts(out));
    ints.m_Data.resize_initialized(5, 0);
    EXPECT_TRUE(ints.UnpackInts(out));
    // 5 items of 33 bits need 21 bytes, so 64 are plenty and only the bit size can cause the
    // refusal.
    ints.m_BitSize = 33;
    ints.m_Data.resize_initialized(64, 0);
    EXPECT_FALSE(ints.UnpackInts(out));

    PackedBitVectorFloat floats;
    const float values[] = {0, 1, 2, 3};
    floats.PackFloats(values, 1, 4, 4, 8, false);
    float unpacked[8];
    EXPECT_FALSE(floats.UnpackFloats(unpacked, 1, 4, 2, 3));     // items 2 to 4 of 4
    EXPECT_FALSE(floats.UnpackFloats(unpacked, 1, 4, -1, 1));
    // Even reading the first item alone is refused, since the bytes must hold the whole vector.
    floats.m_Data.resize_uninitialized(3);
    EXPECT_FALSE(floats.UnpackFloats(unpacked, 1, 4, 0, 1));

    PackedBitVectorQuat quats;
    quats.m_NumItems = 2;
    // Two quaternions need 8 bytes.
    quats.m_Data.resize_initialized(7, 0);
    Quaternionf q[2];
    EXPECT_FALSE(quats.UnpackQuats(q));
}

TEST(PackedBitVector, StreamedLayout)
{
    PackedBitVectorFloat packed;
    const float values[] = {0, 1, 2};
    // Three 4-bit codes are 12 bits, so 2 bytes of data.
    packed.PackFloats(values, 1, 4, 3, 4, false);
    const dynamic_array<uint8_t> bytes = WriteStreamed<0>(packed);
    // count, range, start, byte count 2 + 2 bytes + 2 padding, bit size + 3 padding
    ASSERT_EQ(24u, bytes.size());
    EXPECT_EQ(3, bytes[0]);
    EXPECT_EQ(2, bytes[12]);
    EXPECT_EQ(4, bytes[20]);
    PackedBitVectorFloat read;
    EXPECT_EQ(24u, ReadStreamed<0>(bytes, read));
    EXPECT_EQ(4, read.m_BitSize);
    float out[3];
    ASSERT_TRUE(read.UnpackFloats(out, 1, 4, 0, -1));
    // The maximum has code 15 of 15 and comes back exactly.
    EXPECT_EQ(2.0f, out[2]);
}
