/*
 * Pins down which file reads the stream makes, not just the bytes it returns. A recording file
 * system is mounted for the fixture's lifetime and holds a patterned file of 10000 bytes. Each
 * test puts a new stream over the open accessor and compares the results with the pattern, the
 * recorded reads or the stream's health.
 */
#include "Runtime/GI/HashFile/FileAccessorGeoStream.h"

#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// An in-memory file system that records every positioned read the stream makes of it.
class RecordingFileSystem : public MemoryFileSystem
{
public:
    RecordingFileSystem() : MemoryFileSystem("gistream:/") { GetOrCreateVirtualFileSystem().Mount(this); }
    ~RecordingFileSystem() override { GetOrCreateVirtualFileSystem().Unmount(this); }

    bool Read(FileSystemEntry& entry, uint64_t position, uint64_t count, void* buffer, uint64_t* actual) override
    {
        // Recorded before forwarding, so a read that fails is listed too.
        reads.emplace_back(position, count);
        return MemoryFileSystem::Read(entry, position, count, buffer, actual);
    }
    using MemoryFileSystem::Read;

    std::vector<std::pair<uint64_t, uint64_t>> reads;
};

class FileAccessorGeoStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without the second term the pattern would repeat every 256 bytes and a read from the
        // wrong offset could pass; with it, byte 0 is 0 and byte 256 is 1.
        for (size_t i = 0; i < m_Bytes.size(); ++i)
            m_Bytes[i] = uint8_t(i * 7 + i / 251);
        ASSERT_TRUE(WriteBytesToFile(m_Bytes.data(), m_Bytes.size(), "gistream:/item.vis"));
        ASSERT_TRUE(m_Accessor.Open("gistream:/item.vis", kReadPermission));
        // Drops whatever the setup itself read, so the tests see the stream's reads alone.
        m_Files.reads.clear();
    }
    bool Matches(const std::vector<uint8_t>& got, size_t at) const
    {
        return std::equal(got.begin(), got.end(), m_Bytes.begin() + long(at));
    }

    // Declared before the accessor and so destroyed after it: the file system must stay mounted
    // while the accessor exists.
    RecordingFileSystem m_Files;
    std::vector<uint8_t> m_Bytes = std::vector<uint8_t>(10000);
    FileAccessor m_Accessor;
};

typedef std::vector<std::pair<uint64_t, uint64_t>> Reads;
}

TEST_F(FileAccessorGeoStreamTest, SmallReadsComeFromOneWindowRead)
{
    FileAccessorGeoStream stream(m_Accessor);
    std::vector<uint8_t> got(100);
    // The last of the 40 reads ends at 4000, still inside the first block; one more would end at
    // 4100 and cross it.
    for (size_t at = 0; at < 4000; at += 100)
    {
        ASSERT_EQ(1u, stream.Read(got.data(), 100, 1));
        EXPECT_TRUE(Matches(got, at)) << at;
    }
    EXPECT_EQ(Reads({{0, 4096}}), m_Files.reads);
    EXPECT_EQ(4000, stream.Tell());
    EXPECT_TRUE(stream.IsOk());
}

TEST_F(FileAccessorGeoStreamTest, LargeAndBlockCrossingReadsGoStraightToTheFile)
{
    FileAccessorGeoStream stream(m_Accessor);
    std::vector<uint8_t> large(5000);
    ASSERT_EQ(5000u, stream.Read(large.data(), 1, 5000));
    EXPECT_TRUE(Matches(large, 0));
    EXPECT_EQ(Reads({{0, 5000}}), m_Files.reads) << "a read larger than a block bypasses the window";

    m_Files.reads.clear();
    // From 4090 the 100 bytes end at 4190, past the block's end at 4096.
    ASSERT_TRUE(stream.Seek(4090));
    std::vector<uint8_t> crossing(100);
    ASSERT_EQ(25u, stream.Read(crossing.data(), 4, 25));
    EXPECT_TRUE(Matches(crossing, 4090));
    EXPECT_EQ(Reads({{4090, 100}}), m_Files.reads) << "a read across a block boundary is read straight";
    EXPECT_EQ(4190, stream.Tell());
}

TEST_F(FileAccessorGeoStreamTest, AReadPastTheEndComesUpShortAndClearsTheHealth)
{
    FileAccessorGeoStream stream(m_Accessor);
    // The 20 bytes would end at 10010. The refill from 8192 gets just the 1808 bytes up to 10000,
    // so the request falls through to a direct read that finds 10 bytes.
    ASSERT_TRUE(stream.Seek(9990));
    std::vector<uint8_t> got(20);
    EXPECT_EQ(2u, stream.Read(got.data(), 5, 4)) << "two whole items of the ten bytes left";
    EXPECT_FALSE(stream.IsOk());
    EXPECT_EQ(9990, stream.Tell()) << "a short read does not move the position";
    EXPECT_FALSE(stream.IsEof());
}

TEST_F(FileAccessorGeoStreamTest, SizesAreCheckedAgainstTheBytesLeft)
{
    FileAccessorGeoStream stream(m_Accessor);
    EXPECT_TRUE(stream.CanRead(10000));
    ASSERT_TRUE(stream.Seek(9000));
    EXPECT_TRUE(stream.CanRead(1000));
    EXPECT_TRUE(stream.IsOk());
    // With 10000 - 9000 = 1000 bytes left, 1001 is the smallest count refused.
    EXPECT_FALSE(stream.CanRead(1001));
    EXPECT_FALSE(stream.IsOk()) << "a size past the end is a broken file";
    uint8_t byte;
    // The product is 2^80, turned down before the one-byte destination is touched.
    EXPECT_EQ(0u, stream.Read(&byte, size_t(1) << 40, size_t(1) << 40)) << "a product past the address space";
}
