#include "Runtime/Logging/LogCapture.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/TestFixtures/ArchiveTestHelpers.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include "Runtime/VirtualFileSystem/MappedBytesGuard.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
const uint32_t kMappedTestBlockSize = 64 << 10;
const uint64_t kMappedTestPage = 4096;

// Archives of LZ4 blocks of 64 KiB read from a local file, so whole blocks decode from its mapping.
class ArchiveMappedReadTest : public LogCapture
{
protected:
    TolvaStr WriteArchive(const std::string& text)
    {
        ArchiveLayout layout;
        layout.compression = kCompressionLz4;
        layout.blockSize = kMappedTestBlockSize;
        const TolvaStr path = m_Folder.Path("mapped.tolva3d");
        EXPECT_TRUE(WriteTestArchive(m_Folder, path, {{"a", text}}, layout));
        return path;
    }
    // Where block's stored bytes start in the archive file.
    static uint64_t StoredStart(ArchiveStorageReader& reader, uint32_t block)
    {
        uint64_t position = reader.GetDataOffset();
        for (uint32_t i = 0; i < block; ++i)
            position += reader.GetBlocksInfo().storageBlocks[i].compressedSize;
        return position;
    }
    static bool HasErrorContaining(const char* text)
    {
        for (const std::string& error : Errors())
        {
            if (error.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    TempDirectory m_Folder;
};
}

// Reads covering whole blocks (decoded straight into the buffer), starting or ending inside a
// block (through the decoded-block cache) and spanning several, each by a reader of its own and
// all by one reader in turn: every byte is the text written.
TEST_F(ArchiveMappedReadTest, ReadsOfWholeBlocksAndOfPiecesGiveTheWrittenBytes)
{
    const uint64_t b = kMappedTestBlockSize;
    const std::string text = MakeArchiveContents(4 * b + 1000, 41);
    const TolvaStr path = WriteArchive(text);
    struct Case
    {
        uint64_t start;
        uint64_t size;
    };
    const Case cases[] = {
        {0, b},               // one whole block
        {b, 2 * b},           // two whole blocks
        {0, 4 * b + 1000},    // the whole stream, its short last block included
        {100, b - 100},       // starts inside a block, ends at its end
        {b, 300},             // starts at a block's start, ends inside it
        {b - 10, 20},         // ends inside the next block
        {b + 5, 2 * b},       // a whole block between two pieces
        {4 * b + 10, 5000},   // cut at the stream's end
    };
    ReaderHolder shared;
    ASSERT_EQ(kArchiveInitializeOk, shared->Initialize(path.c_str()));
    for (const StorageBlock& block : shared->GetBlocksInfo().storageBlocks)
        ASSERT_LT(block.compressedSize, block.uncompressedSize) << "every block is decoded";
    for (const Case& c : cases)
    {
        const uint64_t expected = std::min<uint64_t>(c.size, text.size() - c.start);
        ReaderHolder own;
        ASSERT_EQ(kArchiveInitializeOk, own->Initialize(path.c_str()));
        for (ArchiveStorageReader* reader : {own.Get(), shared.Get()})
        {
            std::string bytes(static_cast<size_t>(c.size), '\0');
            uint64_t actual = 0;
            ASSERT_TRUE(reader->Read(c.start, c.size, &bytes[0], &actual)) << c.start << " " << c.size;
            ASSERT_EQ(expected, actual) << c.start << " " << c.size;
            EXPECT_TRUE(bytes.compare(0, static_cast<size_t>(actual), text, static_cast<size_t>(c.start), static_cast<size_t>(actual)) == 0)
                << c.start << " " << c.size;
        }
    }
    EXPECT_TRUE(Errors().empty());
}

// A damaged block fails the reads that need it with the decoder's error; the blocks around it
// still read.
TEST_F(ArchiveMappedReadTest, ADamagedBlockFailsItsReadsAndLeavesTheOthersReadable)
{
    const uint64_t b = kMappedTestBlockSize;
    const std::string text = MakeArchiveContents(3 * b, 43);
    const TolvaStr path = WriteArchive(text);
    ReaderHolder reader;
    ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(path.c_str()));
    const uint32_t stored = reader->GetBlocksInfo().storageBlocks[1].compressedSize;
    {
        const std::string garbage(stored, '\xFF');
        const int file = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(file, 0);
        ASSERT_EQ(ssize_t(stored), pwrite(file, garbage.data(), stored, off_t(StoredStart(*reader, 1))));
        close(file);
    }
    std::string bytes(static_cast<size_t>(b), '\0');
    uint64_t actual = 0;
    EXPECT_FALSE(reader->Read(b, b, &bytes[0], &actual)) << "a whole damaged block";
    EXPECT_FALSE(reader->Read(b + 10, 100, &bytes[0], &actual)) << "a piece of it";
    EXPECT_TRUE(HasErrorContaining("LZ4 decompression failed"));
    for (uint64_t start : {uint64_t(0), 2 * b})
    {
        ASSERT_TRUE(reader->Read(start, b, &bytes[0], &actual));
        ASSERT_EQ(b, actual);
        EXPECT_TRUE(bytes == text.substr(static_cast<size_t>(start), static_cast<size_t>(b))) << start;
    }
}

// Another program cuts the archive short while the reader has it mapped: a block whose pages are
// gone, or whose last page is cut in the middle (read as zeros past the end), reads no bytes, as
// a block cut off before the mapping does, instead of ending the process; the blocks still in the
// file read as before.
TEST_F(ArchiveMappedReadTest, ABlockCutOffUnderTheMappingReadsNoBytes)
{
    const uint64_t b = kMappedTestBlockSize;
    const std::string text = MakeArchiveContents(3 * b, 47);
    for (bool wholePages : {true, false})
    {
        const TolvaStr path = WriteArchive(text);
        ReaderHolder reader;
        ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(path.c_str()));
        std::string bytes(static_cast<size_t>(b), '\0');
        uint64_t actual = 0;
        ASSERT_TRUE(reader->Read(0, b, &bytes[0], &actual)) << "maps the file";
        // At the page boundary before block 2, so all its pages are gone, or in its last page.
        const uint64_t end = StoredStart(*reader, 3);
        const uint64_t cut = wholePages ? StoredStart(*reader, 2) / kMappedTestPage * kMappedTestPage
                                        : (end - 1) / kMappedTestPage * kMappedTestPage + (end - 1) % kMappedTestPage / 2;
        ASSERT_GE(cut, StoredStart(*reader, 1) + kMappedTestPage) << "block 1 keeps a whole page";
        ASSERT_LT(cut, end);
        ASSERT_EQ(0, truncate(path.c_str(), off_t(cut)));
        for (uint64_t size : {b, uint64_t(100)})
        {
            actual = 7;
            EXPECT_TRUE(reader->Read(2 * b + (size == b ? 0 : 100), size, &bytes[0], &actual)) << wholePages << " " << size;
            EXPECT_EQ(0u, actual) << wholePages << " " << size;
        }
        ASSERT_TRUE(reader->Read(0, b, &bytes[0], &actual));
        ASSERT_EQ(b, actual);
        EXPECT_TRUE(bytes == text.substr(0, static_cast<size_t>(b)));
    }
}

// The guard itself: a read of a mapped page the file no longer holds ends the work and answers
// false; reads of pages still held run to the end; the guard leaves the thread ready for more.
TEST(MappedBytesGuardTest, AFaultInTheRangeEndsTheWorkAndOtherReadsRunToTheEnd)
{
    TempDirectory folder;
    const TolvaStr path = folder.Path("pages");
    TempDirectory::WriteFile(path, TolvaStr(std::string(2 * kMappedTestPage, 'p').c_str()));
    FileAccessor file;
    ASSERT_TRUE(file.Open(FileSystemEntry(path.c_str()), kReadPermission));
    FileSystemHandler* fileSystem = file.GetEntry().GetFileSystem();
    ASSERT_NE(nullptr, fileSystem);
    const char* mapping = static_cast<const char*>(fileSystem->MapForReading(file.GetEntry(), 2 * kMappedTestPage));
    ASSERT_NE(nullptr, mapping);
    ASSERT_EQ(0, truncate(path.c_str(), off_t(kMappedTestPage)));
    struct Work
    {
        const char* bytes;
        uint64_t count;
        uint64_t sum;
        bool finished;
    };
    const auto sum = [](void* context) {
        Work& work = *static_cast<Work*>(context);
        for (uint64_t i = 0; i < work.count; ++i)
            work.sum += static_cast<unsigned char>(work.bytes[i]);
        work.finished = true;
    };
    for (int round = 0; round < 2; ++round)
    {
        Work kept = {mapping, kMappedTestPage, 0, false};
        EXPECT_TRUE(ReadMappedBytes(mapping, 2 * kMappedTestPage, sum, &kept));
        EXPECT_TRUE(kept.finished);
        EXPECT_EQ(kMappedTestPage * 'p', kept.sum);
        Work lost = {mapping + kMappedTestPage - 8, 16, 0, false};
        EXPECT_FALSE(ReadMappedBytes(mapping, 2 * kMappedTestPage, sum, &lost));
        EXPECT_FALSE(lost.finished);
    }
    fileSystem->UnmapForReading(mapping, 2 * kMappedTestPage);
    file.Close();
}
