#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Profiler/TimeHelper.h"
#include "Runtime/Threads/TestFixtures/ThreadTestSupport.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace
{
class ThreadedStreamBufferTest : public LogCapture
{
protected:
    size_t ErrorCount() const
    {
        size_t count = 0;
        for (const Line& line : s_Console)
            count += line.type == LogType_Error;
        return count;
    }
};

ptrdiff_t OffsetOf(const ThreadedStreamBuffer& stream, const void* item)
{
    return static_cast<const uint8_t*>(item) - stream.GetBuffer();
}

struct WrapCase
{
    uint32_t secondItemSize;
    ptrdiff_t expectedOffset;
};

class ThreadedStreamBufferWrapTest : public ::testing::TestWithParam<WrapCase>
{
};

TEST_P(ThreadedStreamBufferWrapTest, ItemEndingAtTheEndStaysThereOneByteMoreStartsAtTheBufferStart)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 64);
    std::vector<uint8_t> first(56, 7);
    stream.WriteBytes(first.data(), 56);
    stream.PublishWritePosition();
    std::vector<uint8_t> readBack(56);
    ASSERT_TRUE(stream.ReadBytes(readBack.data(), 56));
    stream.PublishReadPosition();

    void* second = stream.GetWriteDataPointer(GetParam().secondItemSize);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(OffsetOf(stream, second), GetParam().expectedOffset);
    std::memset(second, 0x5A, GetParam().secondItemSize);
    stream.PublishWritePosition();

    const void* read = stream.GetReadDataPointer(GetParam().secondItemSize);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(OffsetOf(stream, read), GetParam().expectedOffset);
    EXPECT_EQ(static_cast<const uint8_t*>(read)[GetParam().secondItemSize - 1], 0x5A);
}

INSTANTIATE_TEST_SUITE_P(Ring, ThreadedStreamBufferWrapTest,
                         ::testing::Values(WrapCase{8, 56}, WrapCase{9, 0}, WrapCase{5, 56}));

TEST_F(ThreadedStreamBufferTest, ItemsTakeWholeWordsAndAlignmentsAboveFour)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeGrowable, 256);
    void* small = stream.GetWriteDataPointer(2);
    void* large = stream.GetWriteDataPointer(100);
    void* aligned = stream.GetWriteDataPointer(4, 16);
    EXPECT_EQ(OffsetOf(stream, small), 0);
    EXPECT_EQ(OffsetOf(stream, large), 4);
    EXPECT_EQ(OffsetOf(stream, aligned), 112);
    EXPECT_EQ(stream.GetCurrentSize(), 116u);
}

TEST_F(ThreadedStreamBufferTest, HasDataToReadOnlyAfterAPublishedWrite)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 64);
    EXPECT_FALSE(stream.HasDataToRead());
    stream.WriteValueType<uint32_t>(5);
    EXPECT_FALSE(stream.HasDataToRead());
    stream.PublishWritePosition();
    EXPECT_TRUE(stream.HasDataToRead());
    EXPECT_EQ(stream.ReadValueType<uint32_t>(), 5u);
    EXPECT_FALSE(stream.HasDataToRead());
}

TEST_F(ThreadedStreamBufferTest, ReadOnlyStreamReadsExactlyItsBytes)
{
    const uint32_t words[3] = {11, 22, 33};
    ThreadedStreamBuffer stream;
    stream.CreateReadOnly(words, sizeof(words));
    EXPECT_TRUE(stream.HasDataToRead());
    EXPECT_EQ(stream.ReadValueType<uint32_t>(), 11u);
    EXPECT_EQ(stream.ReadValueType<uint32_t>(), 22u);
    EXPECT_EQ(stream.ReadValueType<uint32_t>(), 33u);
    EXPECT_EQ(ErrorCount(), 0u);

    // Past the end: an error and a zero value, never a read beyond the caller's bytes.
    EXPECT_EQ(stream.ReadValueType<uint32_t>(), 0u);
    EXPECT_EQ(ErrorCount(), 1u);
    EXPECT_EQ(stream.GetWriteDataPointer(4), nullptr);
    EXPECT_EQ(ErrorCount(), 2u);
}

TEST_F(ThreadedStreamBufferTest, ItemLargerThanTheRingIsRefused)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 64);
    EXPECT_EQ(stream.GetWriteDataPointer(68), nullptr);
    EXPECT_EQ(stream.GetReadDataPointer(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(ErrorCount(), 2u);
    EXPECT_EQ(stream.GetCurrentSize(), 64u);
}

TEST_F(ThreadedStreamBufferTest, GrowableBufferKeepsItsBytesAndResetForgetsThem)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeGrowable, 16);
    for (uint32_t i = 0; i < 5000; i++)
        stream.WriteValueType(i);
    stream.PublishWritePosition();
    EXPECT_EQ(stream.GetCurrentSize(), 20000u);
    EXPECT_GE(stream.GetBufferSize(), 20000u);
    for (uint32_t i = 0; i < 5000; i++)
        ASSERT_EQ(stream.ReadValueType<uint32_t>(), i);

    const uint32_t capacity = stream.GetBufferSize();
    stream.ResetGrowable();
    EXPECT_EQ(stream.GetBufferSize(), capacity);
    EXPECT_EQ(stream.GetCurrentSize(), 0u);
    EXPECT_FALSE(stream.HasDataToRead());
    EXPECT_EQ(stream.ReadValueType<uint32_t>(), 0u);
    EXPECT_EQ(ErrorCount(), 1u);
    stream.WriteValueType<uint32_t>(77);
    stream.PublishWritePosition();
    EXPECT_EQ(stream.ReadValueType<uint32_t>(), 77u);
}

TEST_F(ThreadedStreamBufferTest, ChunkedBlockReadsIntoADestinationOrIsSkipped)
{
    std::vector<uint8_t> block(10000);
    for (size_t i = 0; i < block.size(); i++)
        block[i] = static_cast<uint8_t>(i * 31);
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeGrowable, 64);
    stream.WriteChunked(block.data(), 10000, 4, 4096);
    stream.WriteValueType<uint32_t>(0xC0FFEE);
    stream.WriteChunked(block.data(), 10000, 16, 4096);
    stream.WriteValueType<uint32_t>(0xBEEF);
    stream.PublishWritePosition();

    EXPECT_TRUE(stream.ReadChunked(nullptr, 10000, 4, 4096));
    EXPECT_EQ(stream.ReadValueType<uint32_t>(), 0xC0FFEEu);
    std::vector<uint8_t> copy(10000);
    EXPECT_TRUE(stream.ReadChunked(copy.data(), 10000, 16, 4096));
    EXPECT_EQ(copy, block);
    EXPECT_EQ(stream.ReadValueType<uint32_t>(), 0xBEEFu);
    EXPECT_EQ(ErrorCount(), 0u);
}

// The writer's sleep is seen through its wait callback; the fake clock makes each sleep last
// exactly a quarter second.
std::atomic<int> gWriterSleeps{0};
std::atomic<bool> gWriterAsleep{false};

void WriterWaitCallback(bool sleeping)
{
    if (sleeping)
        gWriterSleeps++;
    gWriterAsleep = sleeping;
}

// Each thread sees its own clock, so the reader's waits do not move the writer's.
uint64_t QuarterSecondTicks()
{
    thread_local uint64_t ticks = 0;
    ticks += 250000000ull;
    return ticks;
}

struct WriterRecord
{
    ThreadedStreamBuffer* stream;
    std::atomic<bool> done{false};
};

void* WriteSeventeenWords(void* data)
{
    WriterRecord* record = static_cast<WriterRecord*>(data);
    for (uint32_t i = 0; i < 16; i++)
        record->stream->WriteValueType(i);
    record->stream->PublishWritePosition();
    record->stream->WriteValueType<uint32_t>(99);
    record->stream->PublishWritePosition();
    record->done = true;
    return nullptr;
}

TEST_F(ThreadedStreamBufferTest, FullRingMakesTheWriterSleepUntilTheReaderPublishes)
{
    gWriterSleeps = 0;
    gWriterAsleep = false;
    SetHighResolutionTickSource(QuarterSecondTicks, 1000000000ull);
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 64);
    stream.SetSpinCount(10);
    stream.SetWriterWaitCallback(WriterWaitCallback);
    WriterRecord record;
    record.stream = &stream;
    Thread writer;
    ASSERT_TRUE(writer.Run(WriteSeventeenWords, &record));

    ASSERT_TRUE(WaitUntil([] { return gWriterAsleep.load(); }));
    EXPECT_FALSE(record.done);
    for (uint32_t i = 0; i < 16; i++)
        ASSERT_EQ(stream.ReadValueType<uint32_t>(), i);
    stream.PublishReadPosition();
    EXPECT_EQ(stream.ReadValueType<uint32_t>(), 99u);
    writer.WaitForExit();
    SetHighResolutionTickSource(nullptr, 0);

    EXPECT_TRUE(record.done);
    EXPECT_FALSE(gWriterAsleep);
    EXPECT_GE(gWriterSleeps.load(), 1);
    EXPECT_DOUBLE_EQ(stream.GetWriterWaitTime(), 0.25 * gWriterSleeps.load());
}

// Items of many sizes and chunked blocks larger than the ring pass between two threads while
// both sides keep sleeping on each other.
const uint32_t kStressItems = 20000;
const uint32_t kStressBlockBytes = 10000;

uint32_t StressItemSize(uint32_t index)
{
    return 1 + (index * 2654435761u >> 24) % 300;
}

uint8_t StressByte(uint32_t index, uint32_t offset)
{
    return static_cast<uint8_t>(index * 7 + offset * 13);
}

void* WriteStressItems(void* data)
{
    ThreadedStreamBuffer* stream = static_cast<ThreadedStreamBuffer*>(data);
    std::vector<uint8_t> block(kStressBlockBytes);
    for (uint32_t i = 0; i < kStressItems; i++)
    {
        if (i % 1000 == 0)
        {
            for (uint32_t b = 0; b < kStressBlockBytes; b++)
                block[b] = StressByte(i, b);
            stream->WriteChunked(block.data(), kStressBlockBytes, 4, 1024);
        }
        const uint32_t size = StressItemSize(i);
        uint8_t* item = static_cast<uint8_t*>(stream->GetWriteDataPointer(size));
        for (uint32_t b = 0; b < size; b++)
            item[b] = StressByte(i, b);
        stream->PublishWritePosition();
    }
    return nullptr;
}

TEST_F(ThreadedStreamBufferTest, ProducerAndConsumerAgreeOnEveryByte)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 4096);
    stream.SetSpinCount(50);
    Thread writer;
    ASSERT_TRUE(writer.Run(WriteStressItems, &stream));
    std::vector<uint8_t> block(kStressBlockBytes);
    uint32_t mismatches = 0;
    for (uint32_t i = 0; i < kStressItems; i++)
    {
        if (i % 1000 == 0)
        {
            ASSERT_TRUE(stream.ReadChunked(block.data(), kStressBlockBytes, 4, 1024));
            for (uint32_t b = 0; b < kStressBlockBytes; b++)
                mismatches += block[b] != StressByte(i, b);
        }
        const uint32_t size = StressItemSize(i);
        const uint8_t* item = static_cast<const uint8_t*>(stream.GetReadDataPointer(size));
        ASSERT_NE(item, nullptr);
        for (uint32_t b = 0; b < size; b++)
            mismatches += item[b] != StressByte(i, b);
        stream.PublishReadPosition();
    }
    writer.WaitForExit();
    EXPECT_EQ(mismatches, 0u);
    EXPECT_FALSE(stream.HasDataToRead());
    EXPECT_EQ(ErrorCount(), 0u);
}
}
