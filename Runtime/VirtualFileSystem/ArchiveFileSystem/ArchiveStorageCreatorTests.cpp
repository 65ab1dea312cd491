/*
 * Checks the archive writer by reading its output back and, where the exact layout matters, by
 * comparing raw bytes. Some tests let WriteTestArchive build a whole archive from a list of names
 * and contents; others call the creator step by step to reach its refusals and its clean-up.
 * Archives go into the fixture's m_Folder, and expected messages are looked up in the captured
 * log.
 */
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/TestFixtures/ArchiveTestHelpers.h"

#include <string>

namespace
{
class ArchiveStorageCreatorTest : public LogCapture
{
protected:
    // Looks for a fragment, because many of the full messages contain a path that depends on the
    // folder.
    bool Logged(const std::string& text) const
    {
        for (const Line& line : s_Console)
        {
            if (std::string(line.text.c_str()).find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    // Built from a range, so zero bytes in the archive do not cut the string short.
    std::string Bytes(const TolvaStr& path) const
    {
        const std::vector<uint8_t> bytes = ReadFixtureFile(path.c_str());
        return std::string(bytes.begin(), bytes.end());
    }

    TempDirectory m_Folder;
};

struct LayoutCase
{
    const char* name;
    ArchiveLayout layout;
};

// Streamed layouts pass 0 as blockSize, since BeginStreamedBlock takes no size.
ArchiveLayout Layout(bool atStart, bool web, bool streamed, int compression, uint32_t blockSize, bool blockPerFile = false)
{
    ArchiveLayout layout;
    layout.blocksInfoAtStart = atStart;
    layout.webSignature = web;
    layout.streamed = streamed;
    layout.compression = compression;
    layout.blockSize = blockSize;
    layout.blockPerFile = blockPerFile;
    return layout;
}
}

// Every layout and block type the writer makes reads back byte for byte, with the CRC-32 of
// all the data.
TEST_F(ArchiveStorageCreatorTest, EveryLayoutAndBlockTypeReadsBack)
{
    // The files below add up to 306000 bytes. Chunks of 1000 divide that evenly, while 777 gives
    // 393 full chunks and a last one of 639, so both a full and a short last chunk are covered.
    const LayoutCase cases[] = {
        {"raw, info first", Layout(true, false, false, kCompressionNone, 1000)},
        {"lz4, info first", Layout(true, false, false, kCompressionLz4, 1000)},
        {"lz4, info last", Layout(false, false, false, kCompressionLz4, 777)},
        {"lz4, web signature", Layout(true, true, false, kCompressionLz4, 4096)},
        {"lz4, web signature, info last", Layout(false, true, false, kCompressionLz4, 4096)},
        {"lzma blocks", Layout(true, false, false, kCompressionLzma, 3000)},
        {"lz4, a block per file", Layout(false, false, false, kCompressionLz4, 1 << 16, true)},
        {"streamed raw", Layout(true, false, true, kCompressionNone, 0)},
        {"streamed lzma", Layout(false, false, true, kCompressionLzma, 0)},
        {"streamed lzma, a stream per file", Layout(true, false, true, kCompressionLzma, 0, true)},
    };
    // The empty file makes a node without bytes, and the single byte of CAB-one shifts everything
    // behind it, so that the larger files do not begin on a chunk boundary.
    const ArchiveFixtureFiles files = {
        {"CAB-empty", ""},
        {"CAB-one", "x"},
        {"CAB-main", MakeArchiveContents(300000, 1)},
        {"Resources/noise.bytes", MakeArchiveContents(5000, 2, false)},
        {"Resources/tail.txt", MakeArchiveContents(999, 3)},
    };
    // The contents in the order of the list: the stream against which the CRC and the total size
    // are checked.
    std::string all;
    for (const auto& file : files)
        all += file.second;

    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TolvaStr path = m_Folder.Path("layout.tolva3d");
        uint32_t crc = 0;
        ASSERT_TRUE(WriteTestArchive(m_Folder, path, files, c.layout, &crc));
        EXPECT_EQ(ReferenceCrc32(all), crc);
        // Only layouts with the blocks info first use a temporary file, and Finalize must have
        // deleted it.
        EXPECT_FALSE(TempDirectory::Exists(path + ".tmp"));

        ReaderHolder reader;
        ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(path.c_str()));
        EXPECT_EQ(c.layout.webSignature ? kArchiveSignature : kArchiveSignature, reader->GetHeader().signature);
        EXPECT_EQ(c.layout.webSignature, (reader->GetHeader().flags & kHeaderWebSignature) != 0);
        // Streamed raw blocks do not count here, as only compressed ones are asked for.
        EXPECT_EQ(c.layout.streamed && c.layout.compression != kCompressionNone, reader->HasStreamedCompressedBlocks());
        EXPECT_EQ(all.size(), reader->GetUncompressedSize());
        ASSERT_TRUE(reader->IsDirectoryRead());
        ASSERT_EQ(files.size(), reader->GetNodes().size());
        // Nodes are stored in the order they were added, so they can be compared by index.
        for (size_t i = 0; i < files.size(); ++i)
        {
            const ArchiveStorageNode& node = reader->GetNodes()[i];
            EXPECT_EQ(files[i].first, node.path.c_str());
            // Comparing inside EXPECT_TRUE keeps a failure from printing 300000 bytes of contents.
            EXPECT_TRUE(files[i].second == ReadNode(*reader, node)) << node.path.c_str();
        }
    }
}

// A block that receives no data leaves no storage block, so the file is just a 46-byte header and
// 24 bytes of blocks info.
TEST_F(ArchiveStorageCreatorTest, EmptyArchiveHasTheGoldenBytes)
{
    const TolvaStr path = m_Folder.Path("empty.tolva3d");
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Initialize(path, true, false));
    ASSERT_TRUE(creator.BeginBlock(kCompressionLz4, 5, 1024));
    ASSERT_TRUE(creator.Finalize());
    // Lengths are given because the pieces contain zero bytes. The size field is 0x46 = 70 = 46 +
    // 24. The value 0x18 = 24 appears twice because the blocks info is stored uncompressed, which
    // makes its two sizes equal.
    const std::string expected = std::string("TolvaFS\0", 8) + std::string("\0\0\0\6", 4) + std::string("5.x.x\0", 6) +
                                 std::string("5.3.2p1\0", 8) + std::string("\0\0\0\0\0\0\0\x46", 8) +
                                 std::string("\0\0\0\x18\0\0\0\x18\0\0\0\x40", 12) + std::string(24, '\0');
    EXPECT_EQ(expected, Bytes(path));
}

// 5000 bytes fit in one raw chunk of 8192, so both archives have the same parts in a different
// order. The header takes 46 bytes and the info 56: with the info first the data starts at 102,
// otherwise at 46 with the info at 5046.
TEST_F(ArchiveStorageCreatorTest, PlacementFollowsWhereTheBlocksInfoGoes)
{
    const ArchiveFixtureFiles files = {{"a", MakeArchiveContents(5000, 4)}};
    const TolvaStr first = m_Folder.Path("first.tolva3d");
    const TolvaStr last = m_Folder.Path("last.tolva3d");
    ASSERT_TRUE(WriteTestArchive(m_Folder, first, files, Layout(true, false, false, kCompressionNone, 8192)));
    ASSERT_TRUE(WriteTestArchive(m_Folder, last, files, Layout(false, false, false, kCompressionNone, 8192)));
    const std::string atStart = Bytes(first);
    const std::string atEnd = Bytes(last);
    const size_t headerLength = 8 + 26 + 5 + 7;
    const size_t infoLength = 10 * 3 + 4 + 21 + 1;
    ASSERT_EQ(headerLength + infoLength + 5000, atStart.size());
    ASSERT_EQ(atStart.size(), atEnd.size());
    EXPECT_EQ(files[0].second, atStart.substr(headerLength + infoLength)) << "header, blocks info, data";
    EXPECT_EQ(files[0].second, atEnd.substr(headerLength, 5000)) << "header, data, blocks info";
    // Placement may move the blocks info but must not change its bytes.
    EXPECT_EQ(atStart.substr(headerLength, infoLength), atEnd.substr(headerLength + 5000));
    ReaderHolder reader;
    ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(last.c_str()));
    EXPECT_EQ(atEnd.size(), reader->GetHeader().size);
    // Equality also shows that no compression bits are set, so the blocks info was stored as it
    // is.
    EXPECT_EQ(uint32_t(kHeaderBlocksInfoAtEnd | kHeaderDirectoryWithBlocks), reader->GetHeader().flags);
}

// The signature with its closing zero takes 9 bytes instead of 8, so the header fields end at 47,
// yet the data begins at 48.
TEST_F(ArchiveStorageCreatorTest, WebSignatureLeavesOneZeroByteAfterTheHeader)
{
    const TolvaStr path = m_Folder.Path("web.tolva3d");
    ASSERT_TRUE(WriteTestArchive(m_Folder, path, {{"a", "abc"}}, Layout(false, true, false, kCompressionNone, 16)));
    const std::string bytes = Bytes(path);
    const size_t written = 9 + 26 + 5 + 7;
    EXPECT_EQ(std::string("TolvaWeb\0\0\0\0\6", 13), bytes.substr(0, 13));
    EXPECT_EQ(std::string("\0abc", 4), bytes.substr(written, 4));
}

// Each file is exactly one block size long, so the first block holds only the noise and the second
// only the compressible contents.
TEST_F(ArchiveStorageCreatorTest, ChunksThatDoNotShrinkAreStoredRaw)
{
    const TolvaStr path = m_Folder.Path("noise.tolva3d");
    ASSERT_TRUE(WriteTestArchive(m_Folder, path, {{"n", MakeArchiveContents(3000, 5, false)}, {"t", MakeArchiveContents(3000, 6)}},
                                 Layout(true, false, false, kCompressionLz4, 3000)));
    ReaderHolder reader;
    ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(path.c_str()));
    const dynamic_array<StorageBlock>& blocks = reader->GetBlocksInfo().storageBlocks;
    ASSERT_EQ(2u, blocks.size());
    // LZ4 was requested for this chunk too; FlushChunk recorded type 0 because the result was not
    // smaller.
    EXPECT_EQ(kCompressionNone, blocks[0].flags);
    EXPECT_EQ(3000u, blocks[0].compressedSize);
    EXPECT_EQ(kCompressionLz4, blocks[1].flags);
    EXPECT_LT(blocks[1].compressedSize, 3000u);
}

// No data is added, as AddNode checks names and ranges against the other nodes alone.
TEST_F(ArchiveStorageCreatorTest, NodesAreUniqueAndNeverOverlap)
{
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Initialize(m_Folder.Path("nodes.tolva3d"), false, false));
    ASSERT_TRUE(creator.BeginBlock(kCompressionNone, 0, 64));
    EXPECT_TRUE(creator.AddNode("a", 0, 0, 10));
    EXPECT_TRUE(creator.AddNode("b", 0, 10, 10)) << "starting where another ends is no overlap";
    EXPECT_FALSE(creator.AddNode("a", 0, 100, 1));
    EXPECT_TRUE(Logged("Node 'a' already exists in the archive"));
    // The node a covers 0 to 10, and 0 < 5 together with 0 + 10 > 5 makes an overlap.
    EXPECT_FALSE(creator.AddNode("c", 0, 5, 0)) << "an empty node inside a range overlaps";
    EXPECT_TRUE(Logged("Node 'c' overlaps with existing node 'a' in the archive"));
    EXPECT_FALSE(creator.AddNode("c", 0, 50, 1)) << "the refused path stays taken";
    // This path and the next fail the path check, which comes before names and ranges are looked
    // at.
    EXPECT_FALSE(creator.AddNode("../escape", 0, 60, 1));
    EXPECT_FALSE(creator.AddNode("/absolute", 0, 60, 1));
    // An empty node may stand where b ends, because 10 + 10 > 20 is false.
    EXPECT_TRUE(creator.AddNode("d", 0, 20, 0));
    EXPECT_EQ(3u, creator.GetNodes().size());
}

TEST_F(ArchiveStorageCreatorTest, DirectoriesBecomeEmptyDirectoryNodes)
{
    const TolvaStr sub = m_Folder.Path("sub");
    ASSERT_EQ(0, mkdir(sub.c_str(), 0755));
    const TolvaStr file = m_Folder.Path("file");
    TempDirectory::WriteFile(file, "12345");
    const TolvaStr path = m_Folder.Path("dirs.tolva3d");
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Initialize(path, true, false));
    ASSERT_TRUE(creator.BeginBlock(kCompressionLz4, 5, 64));
    // kNodeDirectory is added to the caller's flags, so both must be found in the node afterwards.
    ASSERT_TRUE(creator.AddFile(sub, "sub", kNodeSerializedFile));
    ASSERT_TRUE(creator.AddFile(file, "sub/file", 0));
    ASSERT_TRUE(creator.Finalize());
    ReaderHolder reader;
    ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(path.c_str()));
    ASSERT_EQ(2u, reader->GetNodes().size());
    EXPECT_EQ(uint32_t(kNodeDirectory | kNodeSerializedFile), reader->GetNodes()[0].flags);
    EXPECT_EQ(0u, reader->GetNodes()[0].size);
    // The directory took no bytes, so the file starts at 0 as well; an empty range at the start of
    // another is no overlap.
    EXPECT_EQ(0u, reader->GetNodes()[1].offset);
    EXPECT_EQ("12345", ReadNode(*reader, reader->GetNodes()[1]));
}

// 8 + 3 + 10 = 21 bytes in chunks of 4 make five full chunks and one of a single byte, hence 6
// blocks that ignore where nodes begin.
TEST_F(ArchiveStorageCreatorTest, DataAndFilesMixOnOneStream)
{
    const TolvaStr file = m_Folder.Path("file");
    TempDirectory::WriteFile(file, "file bytes");
    const TolvaStr path = m_Folder.Path("mixed.tolva3d");
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Initialize(path, true, false));
    ASSERT_TRUE(creator.BeginBlock(kCompressionNone, 0, 4));
    ASSERT_TRUE(creator.AddData("raw data", 8));
    ASSERT_TRUE(creator.AddNode("raw", 0, 0, 8));
    // These bytes belong to no node but still count in the CRC and in the offsets of later files.
    ASSERT_TRUE(creator.AddData("gap", 3));
    ASSERT_TRUE(creator.AddFile(file, "file", 0)) << "the node begins behind the unnamed bytes";
    uint32_t crc = 0;
    ASSERT_TRUE(creator.Finalize(&crc));
    EXPECT_EQ(ReferenceCrc32("raw datagapfile bytes"), crc);
    ReaderHolder reader;
    ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(path.c_str()));
    EXPECT_EQ(6u, reader->GetBlocksInfo().storageBlocks.size()) << "4-byte blocks";
    EXPECT_EQ("raw data", ReadNode(*reader, *FindNode(*reader, "raw")));
    // When the file was added, 8 bytes had been flushed and 3 were pending; StreamPosition adds
    // both.
    EXPECT_EQ(11u, FindNode(*reader, "file")->offset);
    EXPECT_EQ("file bytes", ReadNode(*reader, *FindNode(*reader, "file")));
}

// Three streams are begun and only the second gets data, so only that one may be recorded.
TEST_F(ArchiveStorageCreatorTest, StreamedBlockWithoutDataLeavesNoBlock)
{
    const TolvaStr path = m_Folder.Path("streams.tolva3d");
    ArchiveStorageCreator creator;
    // The default factory makes no LZMA compressor here, as RefusesWhatItCannotWrite shows.
    creator.SetCompressorFactory(CreateFixtureCompressor);
    ASSERT_TRUE(creator.Initialize(path, true, false));
    ASSERT_TRUE(creator.BeginStreamedBlock(kCompressionLzma, 5));
    ASSERT_TRUE(creator.BeginStreamedBlock(kCompressionLzma, 5));
    ASSERT_TRUE(creator.AddData("stream", 6));
    // Beginning this block ends the LZMA stream and records it.
    ASSERT_TRUE(creator.BeginStreamedBlock(kCompressionNone, 0));
    ASSERT_TRUE(creator.Finalize());
    ReaderHolder reader;
    ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(path.c_str()));
    ASSERT_EQ(1u, reader->GetBlocksInfo().storageBlocks.size());
    // A stream keeps its type even if its output is not smaller than its input; falling back to
    // raw is done for fixed-size chunks only.
    EXPECT_EQ(kCompressionLzma | kBlockStreamed, reader->GetBlocksInfo().storageBlocks[0].flags);
}

// None of these refusals goes through Fail, so the same creator still accepts a valid block
// afterwards.
TEST_F(ArchiveStorageCreatorTest, RefusesWhatItCannotWrite)
{
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Initialize(m_Folder.Path("refused.tolva3d"), false, false));
    EXPECT_FALSE(creator.AddData("x", 1));
    EXPECT_TRUE(Logged("BeginBlock must be called before adding any data to the archive"));
    EXPECT_FALSE(creator.BeginBlock(kCompressionLz4, 5, 0)) << "empty blocks";
    EXPECT_FALSE(creator.BeginBlock(kCompressionLz4, 5, kArchiveMaxWholeBlockSize + 1)) << "the reader would refuse it";
    EXPECT_FALSE(creator.BeginBlock(kCompressionLzma, 5, 1024)) << "the player has no LZMA compressor";
    // A compressor is made here but refuses to stream, so it is released and the next call makes a
    // new one.
    EXPECT_FALSE(creator.BeginStreamedBlock(kCompressionLz4, 5)) << "LZ4 cannot stream";
    EXPECT_TRUE(creator.BeginBlock(kCompressionLz4, 5, 1024));

    // When Open fails, Initialize clears m_Path, which leaves the destructor nothing to delete.
    ArchiveStorageCreator unopened;
    EXPECT_FALSE(unopened.Initialize(m_Folder.Path("missing/dir/x.tolva3d"), false, false));
    EXPECT_TRUE(Logged("Unable to open archive file for writing:"));
}

// A failed or abandoned archive leaves nothing behind under its name or its temporary name.
TEST_F(ArchiveStorageCreatorTest, AbandonedArchivesAreDeleted)
{
    const TolvaStr first = m_Folder.Path("first.tolva3d");
    const TolvaStr last = m_Folder.Path("last.tolva3d");
    {
        // Both creators are destroyed at the end of this scope without Finalize, and that is what
        // deletes their files.
        ArchiveStorageCreator atStart, atEnd;
        ASSERT_TRUE(atStart.Initialize(first, true, false));
        ASSERT_TRUE(atEnd.Initialize(last, false, false));
        ASSERT_TRUE(atStart.BeginBlock(kCompressionNone, 0, 16));
        ASSERT_TRUE(atEnd.BeginBlock(kCompressionNone, 0, 16));
        // With a block size of 16, 16 of the 19 bytes are written and 3 stay pending, so deletion
        // is tried on files that have contents.
        ASSERT_TRUE(atStart.AddData("0123456789abcdefXYZ", 19));
        ASSERT_TRUE(atEnd.AddData("0123456789abcdefXYZ", 19));
        // Until Finalize, an archive with its blocks info first exists only under the temporary
        // name, the other kind under its own.
        EXPECT_TRUE(TempDirectory::Exists(first + ".tmp"));
        EXPECT_TRUE(TempDirectory::Exists(last));
        const TolvaStr missing = m_Folder.Path("no-such-file");
        EXPECT_FALSE(atStart.AddFile(missing, "missing", 0));
    }
    EXPECT_FALSE(TempDirectory::Exists(first + ".tmp"));
    // The final name is checked too, although this archive never got as far as opening it.
    EXPECT_FALSE(TempDirectory::Exists(first));
    EXPECT_FALSE(TempDirectory::Exists(last));
}
