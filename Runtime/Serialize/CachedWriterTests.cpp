/*
 * Checks that a CachedWriter fills its sink block by block and that the result has the right size
 * and content. Each test calls InitWrite, writes, then calls CompleteWriting before it looks at
 * the sink's size. The sinks are a growing byte array and a list of memory blocks, and the latter
 * is read back through a CachedReader and a direct range read.
 */
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/CachedWriter.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A sink over a ByteArrayCacheWriter that counts the blocks locked.
class CountingSink : public ByteArrayCacheWriter
{
public:
    explicit CountingSink(dynamic_array<uint8_t>& bytes) : ByteArrayCacheWriter(bytes) {}
    void LockBlock(size_t index, uint8_t** start, uint8_t** end) override
    {
        // Recorded before forwarding, so the list holds the block indices in the order the writer
        // asked for them.
        locks.push_back(index);
        ByteArrayCacheWriter::LockBlock(index, start, end);
    }
    std::vector<size_t> locks;
};

TEST(CachedWriter, ValueEndingAtTheBlockEndMovesToTheNextBlock)
{
    dynamic_array<uint8_t> bytes;
    CountingSink sink(bytes);
    CachedWriter writer;
    writer.InitWrite(sink);
    // 252 bytes leave exactly four free in the 256-byte block 0, so the next 4-byte value fills it
    // with nothing left over.
    const std::vector<uint8_t> first(252, 7);
    writer.Write(first.data(), first.size());
    EXPECT_EQ((std::vector<size_t>{0}), sink.locks);
    const uint32_t value = 0x11223344;
    writer.Write(value);        // ends exactly at 256: the slow path activates block 1
    EXPECT_EQ((std::vector<size_t>{0, 1}), sink.locks);
    EXPECT_EQ(256u, writer.GetPosition());
    EXPECT_TRUE(writer.CompleteWriting());
    ASSERT_EQ(256u, bytes.size());
    // The lowest byte of 0x11223344 is stored first, and the value stays whole in block 0 although
    // block 1 was already activated.
    EXPECT_EQ(0x44, bytes[252]);
    EXPECT_EQ(0x11, bytes[255]);
}

TEST(CachedWriter, CompleteWritingLeavesTheArrayExactlyTheWrittenSize)
{
    dynamic_array<uint8_t> bytes;
    ByteArrayCacheWriter sink(bytes);
    CachedWriter writer;
    writer.InitWrite(sink);
    std::vector<uint8_t> data(300);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 3);
    writer.Write(data.data(), data.size());
    EXPECT_TRUE(writer.CompleteWriting());
    ASSERT_EQ(300u, bytes.size());
    // 300 bytes need two 256-byte blocks, so a capacity of 300 shows that the unused 212 bytes of
    // the second are not kept.
    EXPECT_EQ(300u, bytes.capacity());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), bytes.begin()));
}

TEST(CachedWriter, AlignPadsWithZerosToTheNextMultipleOfFour)
{
    // 0 and 4 are aligned already and must not move; 1, 2 and 3 all go to 4; 255 needs one byte of
    // padding, which lands on the block end at 256.
    for (size_t written : {0, 1, 2, 3, 4, 255})
    {
        dynamic_array<uint8_t> bytes;
        ByteArrayCacheWriter sink(bytes);
        CachedWriter writer;
        writer.InitWrite(sink);
        const std::vector<uint8_t> data(written, 0xAB);
        // data() of an empty vector may be null, so the zero case skips the write and tests Align
        // on an untouched writer.
        if (written != 0)
            writer.Write(data.data(), written);
        writer.Align();
        EXPECT_EQ((written + 3) & ~size_t(3), writer.GetPosition()) << written;
        writer.CompleteWriting();
        for (size_t i = written; i < bytes.size(); ++i)
            EXPECT_EQ(0, bytes[i]) << written;
    }
}

TEST(CachedWriter, LargeWritesReadBackThroughBothMemoryForms)
{
    std::vector<uint8_t> data(1000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7 + 1);

    BlockMemoryCacheWriter blocks;
    CachedWriter writer;
    writer.InitWrite(blocks);
    // The short first write makes the 990-byte one start in the middle of a block instead of on a
    // boundary.
    writer.Write(data.data(), 10);
    writer.Write(data.data() + 10, data.size() - 10);
    EXPECT_TRUE(writer.CompleteWriting());
    EXPECT_EQ(1000u, blocks.GetSourceLength());

    BlockListCacheReader source(blocks.GetBlocks(), BlockMemoryCacheWriter::kBlockSize, blocks.GetSourceLength());
    CachedReader reader;
    reader.InitRead(source, 0, 1000);
    std::vector<uint8_t> out(1000);
    reader.Read(out.data(), out.size());
    EXPECT_EQ(1000u, reader.End());
    EXPECT_FALSE(reader.IsOutOfBounds());
    EXPECT_EQ(data, out);

    std::vector<uint8_t> range(300);
    ReadSourceRange(source, range.data(), 200, 300);
    EXPECT_TRUE(std::equal(range.begin(), range.end(), data.begin() + 200));
}
}
