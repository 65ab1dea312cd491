/*
 * Each test writes items into a small buffer and checks the used size, capacity or stored bytes
 * against numbers worked out by hand. A first unaligned write usually sets up an awkward offset,
 * and the aligned write after it is the one being tested.
 */
#include "Runtime/Containers/GrowableBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(GrowableBuffer, AlignedItemPastTheCapacityGrowsByTheStep)
{
    GrowableBuffer buffer(256, 8192);
    EXPECT_EQ(256u, buffer.GetCapacity());
    const std::vector<uint8_t> filler(254, 0x11);
    ASSERT_TRUE(buffer.WriteArray(filler.data(), 254, 1));
    // The use of 254 rounds up to 256, so the item ends at 260, past the capacity of 256. The step
    // exceeds the item, giving 256 + 8192 = 8448.
    ASSERT_TRUE(buffer.WriteValue<uint32_t>(0xCAFEBABEu, 4));
    EXPECT_EQ(8448u, buffer.GetCapacity());
    EXPECT_EQ(260u, buffer.GetUsedSize());
    uint32_t stored;
    std::memcpy(&stored, buffer.GetData() + 256, 4);
    EXPECT_EQ(0xCAFEBABEu, stored);
    EXPECT_EQ(0x11, buffer.GetData()[253]) << "growth keeps the contents";
}

TEST(GrowableBuffer, ArrayOccupiesItsAlignedSizeAndLeavesThePaddingAlone)
{
    GrowableBuffer buffer(256, 8192);
    const std::vector<uint8_t> pattern(200, 0xEE);
    buffer.WriteArray(pattern.data(), 200, 1);
    // The reset keeps the 0xEE bytes in storage, so padding skipped by the later write can be
    // recognised.
    buffer.ResetUsedSize();

    const std::vector<uint8_t> head(84, 0x01);
    buffer.WriteArray(head.data(), 84, 1);
    uint8_t items[30];
    for (int i = 0; i < 30; ++i)
        items[i] = static_cast<uint8_t>(100 + i);
    ASSERT_TRUE(buffer.WriteArray(items, 30, 4));
    EXPECT_EQ(116u, buffer.GetUsedSize());
    EXPECT_EQ(0, std::memcmp(buffer.GetData() + 84, items, 30));
    EXPECT_EQ(0xEE, buffer.GetData()[114]);
    EXPECT_EQ(0xEE, buffer.GetData()[115]);
}

TEST(GrowableBuffer, EmptyArrayStillAlignsTheUse)
{
    GrowableBuffer buffer(64, 64);
    const uint8_t byte = 7;
    buffer.WriteArray(&byte, 1, 1);
    ASSERT_TRUE(buffer.WriteArray(nullptr, 0, 16));
    EXPECT_EQ(16u, buffer.GetUsedSize());
}

TEST(GrowableBuffer, ItemLargerThanTheStepBeyondAnOddCapacityFitsWhole)
{
    // Capacity 250, item of 100 bytes at alignment 16: it spans 256 to 368, past capacity + item size.
    GrowableBuffer buffer(250, 16);
    const std::vector<uint8_t> filler(250, 0x22);
    buffer.WriteArray(filler.data(), 250, 1);
    const std::vector<uint8_t> item(100, 0x33);
    // Growing by the aligned size gives only 250 + 112 = 362, so the capacity has to be raised to
    // the end, 368.
    ASSERT_TRUE(buffer.WriteArray(item.data(), 100, 16));
    EXPECT_EQ(368u, buffer.GetUsedSize());
    EXPECT_GE(buffer.GetCapacity(), 368u);
    // Offset 355 is the item's last byte, 256 + 99.
    EXPECT_EQ(0x33, buffer.GetData()[355]);
    EXPECT_EQ(0x22, buffer.GetData()[249]);
}

TEST(GrowableBuffer, CopyHasItsOwnStorageWithTheUsedBytes)
{
    GrowableBuffer buffer(128, 32);
    const char text[] = "command stream";
    // The 15 bytes include the terminator, which the string comparison on the copy relies on; the
    // use becomes 16.
    buffer.WriteArray(text, sizeof(text), 4);
    GrowableBuffer copy(buffer);
    EXPECT_EQ(buffer.GetCapacity(), copy.GetCapacity());
    EXPECT_EQ(buffer.GetUsedSize(), copy.GetUsedSize());
    EXPECT_EQ(buffer.GetGrowStep(), copy.GetGrowStep());
    EXPECT_NE(buffer.GetData(), copy.GetData());
    EXPECT_STREQ(text, reinterpret_cast<const char*>(copy.GetData()));
}
