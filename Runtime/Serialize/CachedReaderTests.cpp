/*
 * Checks the reader's fast and slow paths, range clamping and block locking against a source whose
 * locks and direct reads are compared with expected lists. Byte i of the test data holds the low
 * byte of i, so an expected value also tells which position it came from: 0x0F0E0D0C is bytes 12
 * to 15 in little-endian order. Corruption reports are counted from captured log messages, and
 * source.locked returning to 0 shows that locks and unlocks pair up. A parameterised table then
 * covers the direct range copy, including its fallback past the source's end.
 */
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TestFixtures/CountingSource.h"

#include <gtest/gtest.h>

namespace
{
class CachedReaderTest : public LogCapture
{
protected:
    int CorruptionReports() const
    {
        int reports = 0;
        // The search text begins after the path name, so a report counts whatever the source is
        // called.
        for (const Callback& c : s_Callbacks)
            if (c.type == LogType_Error && c.message.find("' is corrupted! Remove it and launch tolva again!\n[Position out of bounds!]") != std::string::npos)
                ++reports;
        return reports;
    }
};

TEST_F(CachedReaderTest, ValueEndingAtTheBlockEndIsReadWithoutChangingBlocks)
{
    CountingSource source(CountingBytes(64), 16);
    CachedReader reader;
    reader.InitRead(source, 12, 40);
    uint32_t value = 0;
    // Bytes 12 to 15 use up block 0 exactly, and the >= in Read keeps that on the fast path. The
    // position becomes 16 while block 0 is still the one locked.
    reader.Read(value);
    EXPECT_EQ(0x0F0E0D0Cu, value);
    EXPECT_EQ(1u, source.locks.size());
    EXPECT_EQ(16u, reader.GetPosition());
    EXPECT_EQ(16u, reader.End());
    EXPECT_EQ(0, source.locked);
    EXPECT_EQ(0, CorruptionReports());
}

TEST_F(CachedReaderTest, ReadAcrossABlockBoundaryTakesBothParts)
{
    CountingSource source(CountingBytes(64), 16);
    CachedReader reader;
    reader.InitRead(source, 0, 64);
    reader.SetPosition(12);
    uint8_t bytes[12];
    // Block 0 has 4 bytes left, which ReadLarge takes as the head. The other 8 are less than a
    // whole block and come from block 1 through ReadAcrossBlocks, so no direct range is recorded.
    reader.Read(bytes, sizeof(bytes));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(12 + i, bytes[i]);
    EXPECT_EQ(24u, reader.GetPosition());   // 8 bytes into block 1
    EXPECT_EQ(1, source.locked);
    EXPECT_TRUE(source.ranges.empty());
    reader.End();
    EXPECT_EQ(0, source.locked);
}

TEST_F(CachedReaderTest, LargeReadGoesStraightToTheDestinationForWholeBlocks)
{
    // 3.5 blocks starting 100 bytes before a block boundary.
    const size_t blockSize = 256;
    CountingSource source(CountingBytes(8 * blockSize), blockSize);
    CachedReader reader;
    reader.InitRead(source, 0, source.bytes.size());
    // start is 156 and count is 896: a head of 100 bytes reaches position 256, three whole blocks
    // (768 bytes) go through ReadRange, and 28 bytes are left for block 4. The final position is
    // 1052.
    const size_t start = blockSize - 100;
    const size_t count = 3 * blockSize + blockSize / 2;
    reader.SetPosition(start);
    std::vector<uint8_t> out(count);
    reader.Read(out.data(), count);
    ASSERT_EQ(1u, source.ranges.size());
    EXPECT_EQ(blockSize, source.ranges[0].first);
    EXPECT_EQ(3 * blockSize, source.ranges[0].second);
    for (size_t i = 0; i < count; ++i)
        ASSERT_EQ(uint8_t(start + i), out[i]) << i;
    EXPECT_EQ(start + count, reader.GetPosition());
    uint8_t next = 0;
    reader.Read(next);      // the cursor ran past its block; the next read relocks correctly
    EXPECT_EQ(uint8_t(start + count), next);
    reader.End();
    EXPECT_EQ(0, source.locked);
}

TEST_F(CachedReaderTest, ReadingPastTheRangeReportsOnceAndYieldsZerosFromThenOn)
{
    CountingSource source(CountingBytes(64), 16);
    CachedReader reader;
    reader.InitRead(source, 0, 6);
    uint32_t first = 0, second = 0xFFFFFFFF, third = 0xFFFFFFFF;
    reader.Read(first);
    reader.Read(second);    // bytes 4..7 pass the range end at 6
    // The refusal pulled the block end to the cursor, so this read takes the slow path too and is
    // zeroed without a new report.
    reader.Read(third);
    EXPECT_EQ(0x03020100u, first);
    EXPECT_EQ(0u, second);
    EXPECT_EQ(0u, third);
    EXPECT_TRUE(reader.IsOutOfBounds());
    EXPECT_EQ(1, CorruptionReports());
    EXPECT_NE(std::string::npos, s_Callbacks[0].message.find("The file 'counting' is corrupted!"));
    reader.End();
    EXPECT_EQ(1, CorruptionReports());
}

TEST_F(CachedReaderTest, EveryBlockEndIsClampedToTheRange)
{
    // The range ends inside block 2; after moving there a fast read must not take the bytes of
    // the neighbouring object that follow.
    CountingSource source(CountingBytes(64), 16);
    CachedReader reader;
    reader.InitRead(source, 0, 36);
    reader.SetPosition(32);
    // Block 2 spans 32 to 47 and is clamped at 36, so the first 4-byte read uses it up and the
    // second, which would end at 40, is refused.
    uint32_t inside = 0, outside = 0xFFFFFFFF;
    reader.Read(inside);
    EXPECT_EQ(0x23222120u, inside);
    EXPECT_EQ(0, CorruptionReports());
    reader.Read(outside);
    EXPECT_EQ(0u, outside);
    EXPECT_GE(CorruptionReports(), 1);
}

TEST_F(CachedReaderTest, ARangeBoundAfterOneEndedInItsBlockIsReadWithoutLockingAgain)
{
    // Ranges [4, 10), [10, 20) and [20, 36) of 16-byte blocks: the second starts in the block the
    // first is in, the third in the block the second ended in; each is clamped to its own end.
    CountingSource source(CountingBytes(64), 16);
    CachedReader reader;
    reader.InitRead(source, 4, 6);
    uint32_t value = 0;
    reader.Read(value);
    EXPECT_EQ(0x07060504u, value);
    EXPECT_EQ(8u, reader.EndKeepingBlock());
    EXPECT_EQ(1, source.locked);

    // Block 0, cut at 10 for the first range, opens again up to 16. It gives 6 bytes, and block 1,
    // cut at 20, gives the other 4.
    reader.Rebind(10, 10);
    uint8_t bytes[10] = {};
    reader.Read(bytes, sizeof(bytes));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(10 + i, bytes[i]);
    EXPECT_EQ(20u, reader.EndKeepingBlock());
    EXPECT_EQ((std::vector<size_t>{0, 1}), source.locks);
    EXPECT_EQ(1, source.locked);

    // The end of block 1 moves from 20 out to its own limit at 32, since the range now ends at 36.
    reader.Rebind(20, 16);
    reader.Read(value);
    EXPECT_EQ(0x17161514u, value);
    EXPECT_EQ((std::vector<size_t>{0, 1}), source.locks);
    reader.SetPosition(32);
    reader.Read(value);
    EXPECT_EQ(0x23222120u, value);
    uint32_t outside = 0xFFFFFFFF;
    reader.Read(outside);           // past 36: the block of the range before is clamped anew
    EXPECT_EQ(0u, outside);
    EXPECT_EQ(1, CorruptionReports());
    reader.End();
    EXPECT_EQ(0, source.locked);
}

TEST_F(CachedReaderTest, ARangeBoundInAnotherBlockLetsTheHeldOneGoAndARefusedRangeDoesNotCarryOver)
{
    CountingSource source(CountingBytes(64), 16);
    CachedReader reader;
    reader.InitRead(source, 0, 2);
    uint32_t value = 0xFFFFFFFF;
    reader.Read(value);             // past the range: refused
    EXPECT_TRUE(reader.IsOutOfBounds());
    reader.EndKeepingBlock();
    EXPECT_EQ(1, CorruptionReports());

    reader.Rebind(4, 4);            // the same block, a good range
    // Rebind has cleared the flag and clamped block 0 at 8, so the block still held yields data
    // again.
    EXPECT_FALSE(reader.IsOutOfBounds());
    reader.Read(value);
    EXPECT_EQ(0x07060504u, value);
    EXPECT_EQ(8u, reader.EndKeepingBlock());

    // Position 48 lies in block 3, so block 0 is unlocked and blocks 1 and 2 are passed over
    // without a lock.
    reader.Rebind(48, 8);
    EXPECT_EQ((std::vector<size_t>{0, 3}), source.locks);
    EXPECT_EQ(1, source.locked);
    reader.Read(value);
    EXPECT_EQ(0x33323130u, value);
    EXPECT_EQ(52u, reader.End());
    EXPECT_EQ(0, source.locked);
    EXPECT_EQ(1, CorruptionReports());
}

TEST_F(CachedReaderTest, AlignUsesTheAbsolutePosition)
{
    // Start 2 with skip 0 tells the absolute rule from a range-relative one, which would leave the
    // position at 2. Start 14 with skip 1 lands on 16, the end of the locked block.
    const struct { size_t start, skip, aligned; } cases[] = {{0, 0, 0}, {0, 1, 4}, {0, 4, 4}, {2, 0, 4}, {4, 3, 8}, {14, 1, 16}};
    for (const auto& c : cases)
    {
        CountingSource source(CountingBytes(64), 16);
        CachedReader reader;
        reader.InitRead(source, c.start, 40);
        reader.Skip(c.skip);
        reader.Align();
        EXPECT_EQ(c.aligned, reader.GetPosition()) << c.start << "+" << c.skip;
        reader.End();
    }
}

TEST_F(CachedReaderTest, ByteArraySourceAnswersItsMemoryAndCountsLocks)
{
    dynamic_array<uint8_t> bytes;
    for (int i = 0; i < 300; ++i)
        bytes.push_back(uint8_t(i));
    ByteArrayCacheReader source(bytes);
    EXPECT_EQ(bytes.data(), source.GetAddressOfMemory());
    EXPECT_EQ("MemoryStream", source.GetPathName());
    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
    // The expectations rest on 256-byte blocks: block 1 holds bytes 256 to 299, 44 in all, and
    // block 2 would start at 512, past the end, so its start is null. The empty block still needs
    // its unlock for the count to return to 0.
    source.LockBlock(1, &start, &end);
    EXPECT_EQ(bytes.data() + 256, start);
    EXPECT_EQ(44, end - start);
    EXPECT_EQ(1, source.GetLockCount());
    source.UnlockBlock(1);
    source.LockBlock(2, &start, &end);
    EXPECT_EQ(nullptr, start);
    source.UnlockBlock(2);
    EXPECT_EQ(0, source.GetLockCount());
}

TEST_F(CachedReaderTest, SourcesWithoutOneBufferRefuseTheirAddress)
{
    CountingSource source(CountingBytes(4), 4);
    EXPECT_EQ(nullptr, source.GetAddressOfMemory());
    ASSERT_EQ(1u, s_Callbacks.size());
    EXPECT_EQ("GetAddressOfMemory called on CacheReaderBase which does not support it", s_Callbacks[0].message);
}

// Which reads serve a long range: (position, count) over 10 blocks of 16 bytes, a source of
// sourceLength bytes; the block locks and the one direct read expected.
struct DirectRangeCase
{
    const char* name;
    size_t position, count, sourceLength;
    std::vector<size_t> locks;
    std::vector<std::pair<size_t, size_t>> ranges;
};

class ReadSourceRangeDirectTest : public ::testing::TestWithParam<DirectRangeCase> {};

TEST_P(ReadSourceRangeDirectTest, FirstBlockThroughTheCacheTheRestInOneRead)
{
    const DirectRangeCase& c = GetParam();
    CountingSource source(CountingBytes(c.sourceLength), 16);
    // The table's sources hold at most 160 bytes, so no source byte equals the 0xEE filler and an
    // unwritten byte can be told apart.
    std::vector<uint8_t> out(c.count, 0xEE);
    ReadSourceRangeDirect(source, out.data(), c.position, c.count);
    EXPECT_EQ(c.locks, source.locks);
    EXPECT_EQ(c.ranges, source.ranges);
    EXPECT_EQ(0, source.locked);
    for (size_t i = 0; i < c.count; ++i)
    {
        // Bytes past the source's end stay unwritten, as ReadSourceRange leaves them.
        const uint8_t expected = c.position + i < c.sourceLength ? uint8_t(c.position + i) : uint8_t(0xEE);
        ASSERT_EQ(expected, out[i]) << i;
    }
}

// 20 + 12 ends exactly at 32, so no direct read follows. 4 + 156 equals the source length and is
// still read directly, while 20 + 40 passes 50 and falls back to blocks, with block 3 supplying
// just bytes 48 and 49.
const DirectRangeCase kDirectRangeCases[] = {
    {"InsideOneBlock", 20, 10, 160, {1}, {}},
    {"EndingAtTheBlockEnd", 20, 12, 160, {1}, {}},
    {"FromMidBlockOverThreeBlocks", 20, 40, 160, {1}, {{32, 28}}},
    {"FromABlockStart", 32, 40, 160, {2}, {{48, 24}}},
    {"ToTheSourceEnd", 4, 156, 160, {0}, {{16, 144}}},
    {"PastTheSourceEndGoesBlockByBlock", 20, 40, 50, {1, 2, 3}, {}},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, ReadSourceRangeDirectTest, ::testing::ValuesIn(kDirectRangeCases),
    [](const ::testing::TestParamInfo<DirectRangeCase>& info) { return std::string(info.param.name); });
}
