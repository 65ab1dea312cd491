#include "Runtime/Network/DownloadBuffer.h"

#include <gtest/gtest.h>

#include <vector>

TEST(DownloadBuffer, AnAnnouncedLengthIsOneBlockThatNeverMoves)
{
    DownloadBuffer buffer;
    ASSERT_TRUE(buffer.Reserve(1000));
    EXPECT_EQ(buffer.GetCapacity(), 1000u);
    const uint8_t* block = buffer.GetData();
    std::vector<uint8_t> piece(100);
    for (int i = 0; i < 10; ++i)
    {
        for (size_t j = 0; j < piece.size(); ++j)
            piece[j] = uint8_t(i * 100 + j);
        ASSERT_TRUE(buffer.Append(piece.data(), piece.size(), 1000));
    }
    EXPECT_EQ(buffer.GetCapacity(), 1000u);
    EXPECT_EQ(buffer.GetData(), block);
    ASSERT_EQ(buffer.GetSize(), 1000u);
    for (size_t i = 0; i < 1000; ++i)
        ASSERT_EQ(buffer.GetData()[i], uint8_t(i)) << i;
}

TEST(DownloadBuffer, WithoutALengthRoomGrowsByHalfPlusTheBytes)
{
    // Worked by hand: 0*1.5+100, 100*1.5+100, 250*1.5+100, 475*1.5+100 (rounded down),
    // 812*1.5+1; the room stays while the bytes fit.
    struct Step { size_t append; size_t capacity; };
    const Step steps[] = {{100, 100}, {100, 250}, {100, 475}, {100, 475}, {100, 812}, {300, 812}, {12, 812}, {1, 1219}, {0, 1219}};
    DownloadBuffer buffer;
    size_t size = 0;
    const std::vector<uint8_t> bytes(400, 7);
    for (const Step& step : steps)
    {
        ASSERT_TRUE(buffer.Append(bytes.data(), step.append, 0));
        size += step.append;
        EXPECT_EQ(buffer.GetSize(), size);
        EXPECT_EQ(buffer.GetCapacity(), step.capacity) << "after " << size << " bytes";
    }
}

TEST(DownloadBuffer, AnExpectedTotalThatHoldsTheBytesIsTakenAtOnce)
{
    DownloadBuffer buffer;
    const std::vector<uint8_t> bytes(100, 1);
    ASSERT_TRUE(buffer.Append(bytes.data(), 100, 5000));
    EXPECT_EQ(buffer.GetCapacity(), 5000u);
    // A total smaller than the bytes says nothing: the usual growth.
    DownloadBuffer small;
    ASSERT_TRUE(small.Append(bytes.data(), 100, 50));
    EXPECT_EQ(small.GetCapacity(), 100u);
}

TEST(DownloadBuffer, TheLimitRefusesGrowthAndLeavesTheBytes)
{
    DownloadBuffer buffer(1000);
    const std::vector<uint8_t> bytes(600, 3);
    ASSERT_TRUE(buffer.Append(bytes.data(), 600, 0));
    // 600*1.5+400 would pass the limit: the room is the limit itself.
    ASSERT_TRUE(buffer.Append(bytes.data(), 400, 0));
    EXPECT_EQ(buffer.GetCapacity(), 1000u);
    EXPECT_FALSE(buffer.Append(bytes.data(), 1, 0));
    EXPECT_EQ(buffer.GetSize(), 1000u);
    EXPECT_FALSE(buffer.Reserve(1001));
    EXPECT_EQ(buffer.GetCapacity(), 1000u);

    DownloadBuffer fresh(1000);
    EXPECT_FALSE(fresh.Reserve(UINT64_MAX));
    EXPECT_FALSE(fresh.Append(bytes.data(), SIZE_MAX, UINT64_MAX));
    EXPECT_EQ(fresh.GetSize(), 0u);
    EXPECT_EQ(fresh.GetData(), nullptr);
    // An expected total past the limit is not taken as the room.
    ASSERT_TRUE(fresh.Append(bytes.data(), 10, 5000));
    EXPECT_EQ(fresh.GetCapacity(), 10u);
}
