#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/TestFixtures/CountingSource.h"
#include "Runtime/Serialize/TestFixtures/ManualFileReads.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
const size_t kBlock = 64;

class FileCacherReadTest : public LogCapture
{
protected:
    bool Logged(const std::string& text) const
    {
        for (const Callback& c : s_Callbacks)
            if (c.type == LogType_Error && c.message.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Blocks [first, end) are whole and hold the counting bytes of their place in the file.
    static void ExpectWholeBlocksOfTheFile(FileCacherRead& cache, size_t first, size_t end)
    {
        const uint8_t* start = nullptr;
        const uint8_t* blockEnd = nullptr;
        for (size_t block = first; block < end; ++block)
        {
            cache.LockBlock(block, &start, &blockEnd);
            ASSERT_EQ(kBlock, size_t(blockEnd - start)) << block;
            for (size_t i = 0; i < kBlock; ++i)
                ASSERT_EQ(uint8_t(block * kBlock + i), start[i]) << block << " " << i;
            cache.UnlockBlock(block);
        }
    }
    size_t RequestsAt(const ManualFileReads& reads, uint64_t offset) const
    {
        size_t count = 0;
        for (const ManualFileReads::Queued& r : reads.requests)
            count += r.offset == offset;
        return count;
    }
};

TEST_F(FileCacherReadTest, LockingABlockQueuesTheNextIntoTheOtherBuffer)
{
    ManualFileReads reads(CountingBytes(5 * kBlock + kBlock / 2));
    {
        FileCacherRead cache("data/level0", kBlock, reads);
        EXPECT_EQ(reads.file.size(), cache.GetSourceLength());
        const uint8_t* start = nullptr;
        const uint8_t* end = nullptr;
        cache.LockBlock(0, &start, &end);
        EXPECT_EQ(kBlock, size_t(end - start));
        EXPECT_EQ(0, start[0]);
        ASSERT_EQ(2u, reads.requests.size());
        EXPECT_EQ(kBlock, reads.requests[1].offset);     // block 1, still in flight
        EXPECT_EQ(1u, reads.PendingCount());
        cache.UnlockBlock(0);

        ASSERT_TRUE(reads.ReleaseOldest());             // block 1 arrives while block 0 is parsed
        const int waitsBefore = reads.waitsOnPending;
        cache.LockBlock(1, &start, &end);
        EXPECT_EQ(uint8_t(kBlock), start[0]);
        EXPECT_EQ(1u, RequestsAt(reads, kBlock));       // found in its buffer, not requested again
        EXPECT_EQ(waitsBefore, reads.waitsOnPending);
        EXPECT_EQ(1u, RequestsAt(reads, 2 * kBlock));   // and block 2 is on its way
        cache.UnlockBlock(1);

        cache.LockBlock(5, &start, &end);               // the short last block
        EXPECT_EQ(kBlock / 2, size_t(end - start));
        EXPECT_EQ(0u, RequestsAt(reads, 6 * kBlock));   // nothing past the end of the file
        cache.UnlockBlock(5);
        cache.LockBlock(9, &start, &end);               // past the end: empty, no read
        EXPECT_EQ(start, end);
        cache.UnlockBlock(9);
        EXPECT_EQ(0, reads.reusedWhilePending);
    }
    ASSERT_EQ(1u, reads.closed.size());
    EXPECT_EQ(0u, reads.PendingCount());
}

TEST_F(FileCacherReadTest, ReadersSeeTheFileWhateverOrderTheReadsComplete)
{
    ManualFileReads reads(CountingBytes(20 * kBlock + 12));
    FileCacherRead cache("data/sharedassets0.assets", kBlock, reads);
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round)
    {
        // Release some reads by hand at random, then read a random range through a reader.
        for (int r = int(random() % 3); r > 0 && reads.ReleaseOldest(); --r)
        {
        }
        const size_t start = random() % reads.file.size();
        const size_t count = random() % std::min<size_t>(3 * kBlock, reads.file.size() - start);
        CachedReader reader;
        reader.InitRead(cache, start, count);
        std::vector<uint8_t> out(count + 1);   // never an empty buffer
        reader.Read(out.data(), count);
        EXPECT_EQ(start + count, reader.End());
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(uint8_t(start + i), out[i]) << round << " " << i;
    }
    EXPECT_EQ(0, reads.reusedWhilePending);
    EXPECT_FALSE(Logged("corrupted"));
}

TEST_F(FileCacherReadTest, RangeReadsAreAskedForNowInOneRead)
{
    ManualFileReads reads(CountingBytes(3 * kBlock));
    FileCacherRead cache("data/x", kBlock, reads);
    std::vector<uint8_t> out(kBlock + 10, 0xFF);
    cache.ReadRange(out.data(), 5, out.size());
    EXPECT_EQ(1, reads.readsNow);
    ASSERT_EQ(1u, reads.requests.size());
    EXPECT_EQ(5u, reads.requests[0].offset);
    EXPECT_EQ(out.size(), reads.requests[0].size);
    EXPECT_EQ(0u, reads.PendingCount());
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(uint8_t(5 + i), out[i]) << i;
}

TEST_F(FileCacherReadTest, RangeReadsPastTheEndAreReportedAndZeroed)
{
    ManualFileReads reads(CountingBytes(100));
    FileCacherRead cache("data/x", kBlock, reads);
    std::vector<uint8_t> out(20, 0xFF);
    cache.ReadRange(out.data(), 90, out.size());
    EXPECT_TRUE(Logged("m_FileSize - position < size"));
    EXPECT_EQ(90, out[0]);
    EXPECT_EQ(99, out[9]);
    EXPECT_EQ(0, out[10]);
    EXPECT_EQ(0, out[19]);
}

TEST_F(FileCacherReadTest, FailedReadsYieldZerosAndAreRetried)
{
    ManualFileReads reads(CountingBytes(2 * kBlock));
    reads.failReads = true;
    FileCacherRead cache("data/x", kBlock, reads);
    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
    cache.LockBlock(1, &start, &end);
    EXPECT_EQ(0, start[5]);
    EXPECT_TRUE(Logged("Failed to read file"));
    cache.UnlockBlock(1);
    reads.failReads = false;
    while (reads.ReleaseOldest())
    {
    }
    cache.LockBlock(1, &start, &end);
    EXPECT_EQ(uint8_t(kBlock + 5), start[5]);
    cache.UnlockBlock(1);
}

TEST_F(FileCacherReadTest, AnnouncedRangeIsReadInRunsWithTheNextRunAhead)
{
    const size_t run = FileCacherRead::kRunBlocks * kBlock;
    // The range: from 10 bytes into block 1 to 30 bytes into the block after two and a half runs.
    const size_t first = kBlock + 10;
    const size_t end = kBlock + 2 * run + run / 2 + 30;
    ManualFileReads reads(CountingBytes(end + 5 * kBlock));
    FileCacherRead cache("data/level0", kBlock, reads);
    cache.BeginSequentialRead(first, end - first);
    ASSERT_EQ(2u, reads.requests.size());     // the first two runs are queued at once
    EXPECT_EQ(0u, reads.waitsOnPending);
    const size_t rangeEndBlock = (end + kBlock - 1) / kBlock;   // one past the range's last block
    ExpectWholeBlocksOfTheFile(cache, 1, rangeEndBlock);
    const uint8_t* start = nullptr;
    const uint8_t* blockEnd = nullptr;
    // Three reads cover the range: whole runs from block 1, the last one cut at the range's end.
    ASSERT_EQ(3u, reads.requests.size());
    EXPECT_EQ(kBlock, reads.requests[0].offset);
    EXPECT_EQ(run, reads.requests[0].size);
    EXPECT_EQ(kBlock + run, reads.requests[1].offset);
    EXPECT_EQ(run, reads.requests[1].size);
    EXPECT_EQ(kBlock + 2 * run, reads.requests[2].offset);
    EXPECT_EQ((rangeEndBlock - 1) * kBlock - 2 * run, reads.requests[2].size);
    EXPECT_EQ(0, reads.reusedWhilePending);

    // Blocks outside the range go through the two one-block buffers as before.
    cache.LockBlock(rangeEndBlock + 1, &start, &blockEnd);
    EXPECT_EQ(uint8_t((rangeEndBlock + 1) * kBlock), start[0]);
    cache.UnlockBlock(rangeEndBlock + 1);
    ASSERT_EQ(5u, reads.requests.size());
    EXPECT_EQ(kBlock, reads.requests[3].size);
    EXPECT_EQ((rangeEndBlock + 2) * kBlock, reads.requests[4].offset);
    cache.EndSequentialRead();
}

TEST_F(FileCacherReadTest, ReadsInsideAnAnnouncedRangeSeeTheFileInAnyOrder)
{
    ManualFileReads reads(CountingBytes(3 * FileCacherRead::kRunBlocks * kBlock + 40));
    FileCacherRead cache("data/sharedassets0.assets", kBlock, reads);
    cache.BeginSequentialRead(100, reads.file.size() - 100);
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round)
    {
        for (int r = int(random() % 3); r > 0 && reads.ReleaseOldest(); --r)
        {
        }
        // Mostly forward, sometimes a jump anywhere in the file.
        const size_t start = round % 7 == 0 ? random() % reads.file.size() : (size_t(round) * 37) % reads.file.size();
        const size_t count = random() % std::min<size_t>(3 * kBlock, reads.file.size() - start);
        CachedReader reader;
        reader.InitRead(cache, start, count);
        std::vector<uint8_t> out(count + 1);
        reader.Read(out.data(), count);
        EXPECT_EQ(start + count, reader.End());
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(uint8_t(start + i), out[i]) << round << " " << i;
    }
    cache.EndSequentialRead();
    EXPECT_EQ(0u, reads.PendingCount());
    EXPECT_EQ(0, reads.reusedWhilePending);
    EXPECT_FALSE(Logged("corrupted"));
}

TEST_F(FileCacherReadTest, AFailedRunYieldsZerosAndIsReadAgain)
{
    ManualFileReads reads(CountingBytes(4 * kBlock));
    FileCacherRead cache("data/x", kBlock, reads);
    cache.BeginSequentialRead(0, reads.file.size());
    reads.failReads = true;
    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
    cache.LockBlock(2, &start, &end);
    ASSERT_EQ(kBlock, size_t(end - start));
    EXPECT_EQ(0, start[5]);
    EXPECT_TRUE(Logged("Failed to read file"));
    cache.UnlockBlock(2);
    reads.failReads = false;
    cache.LockBlock(2, &start, &end);
    EXPECT_EQ(uint8_t(2 * kBlock + 5), start[5]);
    cache.UnlockBlock(2);
    EXPECT_EQ(2u, reads.requests.size());     // the failed run (all four blocks), then blocks 2 and 3 again
    EXPECT_EQ(4 * kBlock, reads.requests[0].size);
    EXPECT_EQ(2 * kBlock, reads.requests[1].offset);
    EXPECT_EQ(2 * kBlock, reads.requests[1].size);
}

// Bytes read already (an opening read) serve the whole blocks they hold; an announced range
// starts its runs after them, and once reading leaves them they are gone.
TEST_F(FileCacherReadTest, KeptBytesServeTheirBlocksAndTheRunsStartAfterThem)
{
    const size_t run = FileCacherRead::kRunBlocks * kBlock;
    ManualFileReads reads(CountingBytes(3 * kBlock + 2 * run));
    FileCacherRead cache("data/level0", kBlock, reads);
    // From 8 bytes into block 0 to 7 bytes into block 3: blocks 1 and 2 are whole.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(reads.file.data() + 8, reads.file.data() + 3 * kBlock + 7);
    cache.KeepReadBytes(8, bytes);
    EXPECT_TRUE(bytes.empty());
    cache.BeginSequentialRead(kBlock + 10, reads.file.size() - kBlock - 10);
    ASSERT_EQ(2u, reads.requests.size());
    EXPECT_EQ(3 * kBlock, reads.requests[0].offset);
    EXPECT_EQ(3 * kBlock + run, reads.requests[1].offset);
    ExpectWholeBlocksOfTheFile(cache, 1, 3 + 2 * FileCacherRead::kRunBlocks);
    EXPECT_EQ(2u, reads.requests.size());
    // Block 1 again: read from the file now.
    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
    cache.LockBlock(1, &start, &end);
    EXPECT_EQ(uint8_t(kBlock), start[0]);
    cache.UnlockBlock(1);
    EXPECT_EQ(1u, RequestsAt(reads, kBlock));
    cache.EndSequentialRead();
    EXPECT_EQ(0, reads.reusedWhilePending);
}

// Bytes up to the end of the file hold its short last block too; bytes that hold no whole block
// stay with the caller.
TEST_F(FileCacherReadTest, KeptBytesToTheEndOfTheFileHoldItsShortLastBlock)
{
    ManualFileReads reads(CountingBytes(2 * kBlock + 20));
    FileCacherRead cache("data/x", kBlock, reads);
    dynamic_array<uint8_t> partial(kMemTempAlloc);
    partial.assign(reads.file.data() + 4, reads.file.data() + kBlock + 4);
    cache.KeepReadBytes(4, partial);
    EXPECT_EQ(kBlock, partial.size());
    dynamic_array<uint8_t> whole(kMemTempAlloc);
    whole.assign(reads.file.data(), reads.file.data() + reads.file.size());
    cache.KeepReadBytes(0, whole);
    EXPECT_TRUE(whole.empty());
    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
    cache.LockBlock(2, &start, &end);
    ASSERT_EQ(20u, size_t(end - start));
    EXPECT_EQ(uint8_t(2 * kBlock + 19), start[19]);
    cache.UnlockBlock(2);
    cache.LockBlock(0, &start, &end);
    EXPECT_EQ(uint8_t(5), start[5]);
    cache.UnlockBlock(0);
    EXPECT_EQ(0u, reads.requests.size());
}

TEST_F(FileCacherReadTest, ARangeOfOneBlockIsReadBlockByBlock)
{
    ManualFileReads reads(CountingBytes(4 * kBlock));
    FileCacherRead cache("data/x", kBlock, reads);
    cache.BeginSequentialRead(kBlock + 4, kBlock - 8);
    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
    cache.LockBlock(1, &start, &end);
    EXPECT_EQ(uint8_t(kBlock), start[0]);
    cache.UnlockBlock(1);
    ASSERT_EQ(2u, reads.requests.size());     // the block and the one after it, one block each
    EXPECT_EQ(kBlock, reads.requests[0].size);
    EXPECT_EQ(2 * kBlock, reads.requests[1].offset);
    EXPECT_EQ(kBlock, reads.requests[1].size);
}
}
