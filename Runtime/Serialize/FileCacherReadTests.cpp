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
}
