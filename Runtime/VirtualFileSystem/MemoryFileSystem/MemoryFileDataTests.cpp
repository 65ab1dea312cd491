/*
 * Checks the storage kinds and MemoryFile at their edges: block boundaries, holes, shrinking and
 * regrowing, borrowed capacity, seek limits and access modes. Storage objects come from Make with
 * one reference and are given up with Release, while MemoryFile objects live on the stack. The
 * stream tests run a writer thread against the test's own thread. They join it before Release,
 * because the writer uses the data without a reference of its own.
 */
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileData.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// The label goes in twice, for the allocation and for the constructor. The two have to match,
// since Release deletes the object with the label it was built with.
template <typename T, typename... Args>
T* Make(Args... args)
{
    return TOLVA_NEW(T, kMemFile)(kMemFile, args...);
}

TEST(MultiBlocksMemoryFileData, WriteAcrossABlockBoundaryAllocatesBothBlocks)
{
    MultiBlocksMemoryFileData* data = Make<MultiBlocksMemoryFileData>(8192u);
    const char bytes[10] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    EXPECT_EQ(10u, data->Write(8190, 10, bytes));
    EXPECT_EQ(8200u, data->Size());
    EXPECT_EQ(2u, data->BlockCount());
    EXPECT_TRUE(data->IsBlockAllocated(0));
    EXPECT_TRUE(data->IsBlockAllocated(1));
    char back[10] = {};
    EXPECT_EQ(10u, data->Read(8190, 20, back)); // clamped to the size
    EXPECT_EQ(0, memcmp(bytes, back, 10));
    data->Release();
}

TEST(MultiBlocksMemoryFileData, BlocksNeverWrittenReadAsZeros)
{
    MultiBlocksMemoryFileData* data = Make<MultiBlocksMemoryFileData>(8192u);
    const std::vector<char> bytes(10, 'x');
    // Position 16384 is the start of block 2, so three slots exist afterwards but only the last
    // has memory.
    EXPECT_EQ(10u, data->Write(16384, 10, bytes.data()));
    EXPECT_FALSE(data->IsBlockAllocated(0));
    EXPECT_FALSE(data->IsBlockAllocated(1));
    // Filled with 'q' so that holes pass only if Read really writes zeros into them.
    std::vector<char> back(16394, 'q');
    EXPECT_EQ(16394u, data->Read(0, back.size(), back.data()));
    EXPECT_EQ(std::vector<char>(16384, 0), std::vector<char>(back.begin(), back.begin() + 16384));
    EXPECT_EQ(bytes, std::vector<char>(back.begin() + 16384, back.end()));
    EXPECT_EQ(0u, data->Read(16394, 1, back.data()));
    data->Release();
}

TEST(MultiBlocksMemoryFileData, SetLengthKeepsTheBlocksThatCoverIt)
{
    MultiBlocksMemoryFileData* data = Make<MultiBlocksMemoryFileData>(8192u);
    std::vector<char> bytes(9000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    data->Write(0, bytes.size(), bytes.data());
    // 8,193 bytes need one byte of the second block, so both blocks stay. At 100 below only the
    // first does, and its bytes from 100 on are cleared.
    data->SetLength(8193);
    EXPECT_EQ(8193u, data->Size());
    EXPECT_EQ(2u, data->BlockCount());
    std::vector<char> back(8193);
    EXPECT_EQ(8193u, data->Read(0, 9000, back.data()));
    EXPECT_EQ(std::vector<char>(bytes.begin(), bytes.begin() + 8193), back);
    data->SetLength(100);
    EXPECT_EQ(1u, data->BlockCount());
    // Growing again shows zeros where the cut bytes were.
    data->SetLength(200);
    char tail[100];
    EXPECT_EQ(100u, data->Read(100, 100, tail));
    EXPECT_EQ(std::vector<char>(100, 0), std::vector<char>(tail, tail + 100));
    data->Release();
}

TEST(MultiBlocksMemoryFileData, LockBufferGivesOneContiguousView)
{
    MultiBlocksMemoryFileData* data = Make<MultiBlocksMemoryFileData>(4u);
    void* view = reinterpret_cast<void*>(1);
    EXPECT_TRUE(data->LockBuffer(&view));
    EXPECT_EQ(nullptr, view);
    data->UnlockBuffer(view);
    // Ten bytes in 4-byte blocks fill 4, 4 and 2, so the view has to be a joined copy.
    data->Write(0, 10, "0123456789");
    EXPECT_TRUE(data->LockBuffer(&view));
    EXPECT_EQ(0, memcmp(view, "0123456789", 10));
    EXPECT_EQ(10u, data->Size()); // the lock is re-entrant for the holder
    data->UnlockBuffer(view);
    data->Release();
}

TEST(SingleBufferMemoryFileData, BorrowedStorageStaysWithinItsCapacity)
{
    char storage[16] = {};
    SingleBufferMemoryFileData* data = Make<SingleBufferMemoryFileData>(static_cast<void*>(storage), uint64_t(16), false);
    const char bytes[20] = "abcdefghijklmnopqrs";
    EXPECT_EQ(16u, data->Write(0, 20, bytes));
    EXPECT_EQ(0, memcmp(storage, bytes, 16));
    EXPECT_EQ(0u, data->Write(16, 4, bytes));
    data->SetLength(32); // copied into owned storage
    EXPECT_EQ(4u, data->Write(16, 4, bytes));
    EXPECT_EQ(0, memcmp(storage, bytes, 16));
    data->Release();
}

TEST(SingleBufferMemoryFileData, OwnedStorageGrows)
{
    SingleBufferMemoryFileData* data = Make<SingleBufferMemoryFileData>(static_cast<void*>(nullptr), uint64_t(4), false);
    EXPECT_EQ(0u, data->Size());
    // The end at 8 exceeds the capacity of 4, so the buffer grows to max(8, 4 * 2) = 8, and the
    // skipped bytes 0 and 1 are cleared.
    EXPECT_EQ(6u, data->Write(2, 6, "abcdef"));
    EXPECT_EQ(8u, data->Size());
    char back[8];
    EXPECT_EQ(8u, data->Read(0, 8, back));
    EXPECT_EQ(0, memcmp(back, "\0\0abcdef", 8));
    data->Release();
}

TEST(MemoryFile, SeekCountsFromTheEndAndRefusesTargetsOutside)
{
    MemoryFile file(kMemFile, nullptr, kReadWritePermission);
    uint64_t actual = 0;
    ASSERT_TRUE(file.Write(5, "hello", &actual));
    struct Case { int64_t offset; FileOrigin origin; bool ok; uint64_t position; };
    // The cases run in order on one file, each from the position the last one left, and a refused
    // seek must not move it. The origin cast from 0 must count from the start: at position 4, an
    // offset of 5 would otherwise land at 9 or 10, outside the five bytes.
    const Case cases[] = {
        { 0, kFileOriginEnd, true, 5 }, { -1, kFileOriginEnd, true, 4 }, { 1, kFileOriginEnd, false, 4 },
        { 2, kFileOriginBegin, true, 2 }, { 2, kFileOriginCurrent, true, 4 }, { -5, kFileOriginCurrent, false, 4 },
        { 5, static_cast<FileOrigin>(0), true, 5 }, { 6, kFileOriginBegin, false, 5 },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.ok, file.Seek(c.offset, c.origin)) << c.offset;
        EXPECT_EQ(c.position, file.Position()) << c.offset;
    }
}

TEST(MemoryFile, ModesGuardReadsAndWrites)
{
    MemoryFile writer(kMemFile, nullptr, kWritePermission);
    uint64_t actual = 0;
    char byte;
    EXPECT_TRUE(writer.Write(1, "x", &actual));
    EXPECT_FALSE(writer.Read(0, 1, &byte, &actual));
    // Shares the writer's data but has its own position and mode, so the refusals below come from
    // the file and not from the data.
    MemoryFile reader(kMemFile, writer.GetData(), kReadPermission);
    EXPECT_FALSE(reader.Write(1, "y", &actual));
    EXPECT_FALSE(reader.SetLength(0));
    EXPECT_TRUE(reader.Read(0, 1, &byte, &actual));
    EXPECT_EQ('x', byte);
    EXPECT_TRUE(reader.Read(1, 1, &byte, &actual)); // at the end: true, nothing read
    EXPECT_EQ(0u, actual);
    EXPECT_EQ(2, writer.GetData()->GetRefCount());
    reader.Close();
    EXPECT_FALSE(reader.Read(0, 1, &byte, &actual));
    EXPECT_EQ(1, writer.GetData()->GetRefCount());
}

// Waits (bounded) for a condition that another thread makes true.
class Latch
{
public:
    void Set()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Set = true;
        m_Condition.notify_all();
    }
    // The predicate is tested before the first wait and after each wake-up, so an earlier Set
    // counts and a spurious wake-up does not. A false result means the time ran out.
    bool WaitFor(std::chrono::seconds timeout)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Condition.wait_for(lock, timeout, [this] { return m_Set; });
    }
    bool IsSet()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Set;
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Condition;
    bool m_Set = false;
};

TEST(RingBufferMemoryFileData, BlockingWriterWaitsUntilTheReaderConsumes)
{
    const uint32_t block = 64;
    RingBufferMemoryFileData* data = Make<RingBufferMemoryFileData>(block);
    data->SetBlockingWrite(true);
    std::vector<char> first(8 * block, 'a');
    // The limit is tested before each block: ahead of the eighth, 7 * 64 = 448 bytes are held,
    // which is not above 448. Afterwards 512 are held, so the next write has to wait.
    EXPECT_EQ(first.size(), data->Write(0, first.size(), first.data())); // accepted at once

    Latch written;
    std::thread writer([&] {
        const std::vector<char> second(block, 'b');
        data->Write(8 * block, second.size(), second.data());
        written.Set();
    });
    // Held bytes are above seven blocks: the writer cannot finish before blocks come back.
    EXPECT_FALSE(written.IsSet());
    std::vector<char> back(8 * block);
    EXPECT_EQ(back.size(), data->Read(0, back.size(), back.data()));
    EXPECT_EQ(first, back);
    // A block goes only when the position lies past its end, hence the extra byte: 129 is beyond
    // 128. Held bytes drop from 512 to 384, below the limit of 448.
    data->ConsumeReadBytes(2 * block + 1); // gives two blocks back
    EXPECT_TRUE(written.WaitFor(std::chrono::seconds(60)));
    writer.join();
    EXPECT_EQ(9u * block, data->Size());
    char tail;
    EXPECT_EQ(0u, data->Read(0, 1, &tail));            // consumed
    EXPECT_EQ(1u, data->Read(8 * block, 1, &tail));
    EXPECT_EQ('b', tail);
    data->Release();
}

TEST(RingBufferMemoryFileData, SwitchingToNonBlockingReleasesTheWriter)
{
    const uint32_t block = 16;
    RingBufferMemoryFileData* data = Make<RingBufferMemoryFileData>(block);
    data->SetBlockingWrite(true);
    std::vector<char> bytes(9 * block, 'z');
    data->Write(0, 8 * block, bytes.data());
    Latch written;
    std::thread writer([&] {
        // 128 bytes are held against a limit of 112 and nothing is consumed in this test, so only
        // the change of mode lets this write through.
        data->Write(8 * block, block, bytes.data());
        written.Set();
    });
    EXPECT_FALSE(written.IsSet());
    data->SetBlockingWrite(false);
    EXPECT_TRUE(written.WaitFor(std::chrono::seconds(60)));
    writer.join();
    EXPECT_EQ(9u * block, data->Size());
    data->Release();
}

TEST(RingBufferMemoryFileData, ReaderAndWriterStreamThroughReusedBlocks)
{
    const uint32_t block = 32;
    const size_t total = 64 * 1024;
    RingBufferMemoryFileData* data = Make<RingBufferMemoryFileData>(block);
    data->SetBlockingWrite(true);
    std::thread writer([&] {
        std::vector<uint8_t> piece(100);
        for (size_t at = 0; at < total; at += piece.size())
        {
            // A period of 251 shares no factor with the 32-byte block, so stale bytes in a reused
            // block show up as a mismatch. Whole-block shifts look alike only at multiples of 32 *
            // 251 = 8032 bytes.
            for (size_t i = 0; i < piece.size(); ++i)
                piece[i] = static_cast<uint8_t>((at + i) % 251);
            data->Write(at, std::min(piece.size(), total - at), piece.data());
        }
    });
    size_t read = 0;
    bool ordered = true;
    std::vector<uint8_t> piece(77);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (read < total && std::chrono::steady_clock::now() < deadline)
    {
        const uint64_t got = data->Read(read, piece.size(), piece.data());
        for (uint64_t i = 0; i < got; ++i)
            ordered = ordered && piece[i] == (read + i) % 251;
        read += got;
        // Without this the writer would stop after eight blocks, at 256 held bytes, and the loop
        // would run into its deadline.
        data->ConsumeReadBytes(read);
        if (got == 0)
            std::this_thread::yield();
    }
    data->SetBlockingWrite(false); // never leaves the writer waiting, even after a failure
    writer.join();
    EXPECT_EQ(total, read);
    EXPECT_TRUE(ordered);
    data->Release();
}
}
