/*
 * Feeds fixture archives to the converter in pieces and judges the outcome by reopening the output
 * with a reader or by comparing bytes. The listener chooses the output from inside the pass that
 * finds the header, and End has to complete the file before it is opened. Without a worker, Feed
 * returns the result of its own pass, so the outcome of each step is known at once. The two
 * threaded tests learn it from End or from a later Feed, because there a Feed of 0 says only that
 * the bytes were accepted. The last test patches header and block table fields at fixed offsets.
 */
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageConverter.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/TestFixtures/ArchiveTestHelpers.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
typedef std::vector<uint8_t> Bytes;

// By default the nodes hold 70,000 and 23,333 bytes, a data stream of 93,333 bytes. Blocks of 16
// KiB cut it into six, the last one 11,413 bytes long, so the tests cross several block borders.
ArchiveFixtureFiles SomeFiles(size_t size = 70000)
{
    return {{"CAB-first", MakeArchiveContents(size, 1)}, {"CAB-first.resS", MakeArchiveContents(size / 3, 2, false)}};
}

// Other layout fields keep their defaults. A test that needs another compression changes it on the
// returned copy and so keeps the same block size.
ArchiveLayout Lz4Blocks(uint32_t blockSize = 16384)
{
    ArchiveLayout layout;
    layout.compression = kCompressionLz4;
    layout.blockSize = blockSize;
    return layout;
}
// Chooses the output when the header is known and records what the converter showed.
class OutputListener : public ArchiveStorageConverterListener
{
public:
    // The block size matters only when the output is re-encoded; a straight copy keeps the
    // incoming blocks whatever is passed here.
    OutputListener(const TolvaStr& path, uint32_t type, uint32_t blockSize = 131072) : m_Path(path), m_Type(type), m_BlockSize(blockSize) {}

    bool OnHeaderRead(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        // Counted before the accept test, so a header that the listener refuses still shows as one
        // call.
        ++m_HeaderCalls;
        m_EstimatedSize = converter.GetEstimatedSize();
        // With m_AcceptHeader false the && stops before BeginOutput, so no output is begun. A
        // BeginOutput that fails is passed on the same way: either false fails the pass.
        return m_AcceptHeader && converter.BeginOutput(m_Path, m_Type, m_BlockSize);
    }
    bool OnDirectoryRead(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        ++m_DirectoryCalls;
        // The directory has to be available from the converter already during this call, not only
        // after the pass.
        m_SawNodes = converter.GetNodes() != nullptr;
        return true;
    }

    TolvaStr m_Path;
    uint32_t m_Type;
    uint32_t m_BlockSize;
    // Cleared by a test to refuse the archive from inside the pass.
    bool m_AcceptHeader = true;
    int m_HeaderCalls = 0;
    int m_DirectoryCalls = 0;
    bool m_SawNodes = false;
    // Taken in OnHeaderRead, before the output is chosen, so it shows what the converter knows
    // from the header alone.
    uint64_t m_EstimatedSize = 0;
};

// The log capture base lets tests count console lines, which tells a refusal with its message from
// a failure of another kind.
class ArchiveStorageConverterTest : public LogCapture
{
protected:
    // Leaves the archive in the folder as source.tolva3d, where WriteLz4HCArchive and the worker
    // test open it again. The next call replaces it, so the file matches only the latest returned
    // bytes. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
    // value.
    Bytes WriteArchive(const ArchiveFixtureFiles& files, const ArchiveLayout& layout)
    {
        const TolvaStr path = m_Folder.Path("source.tolva3d");
        EXPECT_TRUE(WriteTestArchive(m_Folder, path, files, layout));
        return ReadFixtureFile(path.c_str());
    }
    // The player has no LZ4HC compressor; its blocks are LZ4 blocks marked type 3. The blocks
    // info follows the header uncompressed: hash, count, then 10 bytes a block.
    Bytes WriteLz4HCArchive(const ArchiveFixtureFiles& files)
    {
        // Only the returned bytes are relabelled; the file on disk keeps its LZ4 marks and serves
        // the reader below to find the table.
        Bytes bytes = WriteArchive(files, Lz4Blocks());
        ReaderHolder reader;
        EXPECT_EQ(kArchiveInitializeOk, reader->Initialize(m_Folder.Path("source.tolva3d").c_str()));
        // The patch writes straight into the block table, which works only while the blocks info
        // is stored uncompressed.
        EXPECT_EQ(0u, reader->GetHeader().flags & kHeaderCompressionMask);
        // The 20 bytes skipped are the 16-byte hash and the 4-byte block count.
        const size_t first = size_t(GetArchiveHeaderLength(reader->GetHeader())) + 20;
        for (size_t i = 0; i < reader->GetBlocksInfo().storageBlocks.size(); ++i)
        {
            // An entry is two 4-byte sizes and then 2 bytes of flags, high byte first, so byte 9
            // holds the compression bits. For the third block (i = 2) that is first + 29.
            uint8_t& type = bytes[first + i * 10 + 9];
            // Blocks that were stored uncompressed keep their type: marked as LZ4HC, their plain
            // bytes would be decoded as LZ4.
            if ((type & kBlockCompressionMask) == kCompressionLz4)
                type = uint8_t((type & ~kBlockCompressionMask) | kCompressionLz4HC);
        }
        return bytes;
    }
    // Feeds the bytes in pieces; the last Feed result.
    static int FeedAll(ArchiveStorageConverter& converter, const Bytes& bytes, size_t piece)
    {
        // Empty input never calls Feed and gives 0, the same value as kArchiveConversionDone.
        int result = 0;
        for (size_t at = 0; at < bytes.size(); at += piece)
        {
            // The last piece may be shorter: 10,001 bytes in pieces of 5000 go in as 5000, 5000
            // and 1.
            const uint32_t count = static_cast<uint32_t>(std::min(piece, bytes.size() - at));
            result = converter.Feed(bytes.data() + at, count);
            // Stops at the first failure, so the result is that of the failing Feed and the rest
            // of the input is not handed over.
            if (result < 0)
                return result;
        }
        return result;
    }
    // Every node of the converted file matches the source file's node of the same path.
    void ExpectSameContents(const ArchiveFixtureFiles& files, const TolvaStr& converted)
    {
        ReaderHolder reader;
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(converted.c_str()));
        EXPECT_FALSE(reader->HasStreamedCompressedBlocks()) << "readable in place";
        // Equal counts together with the lookups below also rule out extra nodes, since the paths
        // in a fixture differ.
        ASSERT_EQ(files.size(), reader->GetNodes().size());
        for (const auto& file : files)
        {
            const ArchiveStorageNode* node = FindNode(*reader, file.first);
            ASSERT_NE(nullptr, node) << file.first;
            // Comparing inside EXPECT_TRUE keeps a mismatch from printing the whole contents; the
            // path is enough to find it.
            EXPECT_TRUE(ReadNode(*reader, *node) == file.second) << file.first;
        }
    }
    TempDirectory m_Folder;
};

}

TEST_F(ArchiveStorageConverterTest, ArchivesThatAlreadySuitAreCopiedByteForByteOthersAreReencoded)
{
    const ArchiveFixtureFiles files = SomeFiles();
    // One compressed stream instead of separate blocks. It cannot be read in place, so each output
    // type has to re-encode it.
    ArchiveLayout streamedLzma;
    streamedLzma.streamed = true;
    streamedLzma.compression = kCompressionLzma;
    ArchiveLayout lzmaBlocks = Lz4Blocks();
    lzmaBlocks.compression = kCompressionLzma;
    struct Case
    {
        const char* name;
        ArchiveLayout layout;
        // Selects WriteLz4HCArchive, which builds its own LZ4 layout; the layout field of such a
        // row is not used.
        bool lz4hc;
        uint32_t outputType;
        // Whether the output must equal the input byte for byte. LZ4HC suits an LZ4 output, but
        // LZ4 of either kind does not suit an uncompressed one.
        bool copied;
    } cases[] = {
        {"LZ4 blocks to LZ4", Lz4Blocks(), false, kCompressionLz4, true},
        {"LZ4HC blocks to LZ4", Lz4Blocks(), true, kCompressionLz4, true},
        {"LZ4HC blocks to none", Lz4Blocks(), true, kCompressionNone, false},
        {"LZ4 blocks to none", Lz4Blocks(), false, kCompressionNone, false},
        {"LZMA blocks to LZ4", lzmaBlocks, false, kCompressionLz4, false},
        {"streamed LZMA to LZ4", streamedLzma, false, kCompressionLz4, false},
        {"streamed LZMA to none", streamedLzma, false, kCompressionNone, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        const Bytes source = test.lz4hc ? WriteLz4HCArchive(files) : WriteArchive(files, test.layout);
        const TolvaStr output = m_Folder.Path("out.tolva3d");
        OutputListener listener(output, test.outputType);
        // Starts at a value other than 0, so the 0 expected after a straight copy must have been
        // written by End.
        uint32_t crc = 1;
        {
            ArchiveStorageConverter converter(&listener, false);
            // Without a worker the last Feed runs the final pass itself, so it already reports
            // that the output is complete.
            ASSERT_EQ(kArchiveConversionDone, FeedAll(converter, source, 5000));
            // Asked before End, while the converter still holds what the listener chose.
            EXPECT_EQ(test.copied, !converter.IsReencoding());
            ASSERT_TRUE(converter.End(&crc));
            EXPECT_EQ(1.0f, converter.GetProgress());
        }
        EXPECT_EQ(1, listener.m_HeaderCalls);
        EXPECT_EQ(1, listener.m_DirectoryCalls);
        EXPECT_TRUE(listener.m_SawNodes);
        const Bytes converted = ReadFixtureFile(output.c_str());
        if (test.copied)
        {
            EXPECT_TRUE(converted == source);
            EXPECT_EQ(0u, crc);
        }
        else
        {
            // The data stream is the node contents one after another in list order, without header
            // or tables, and the CRC covers just that.
            std::string stream;
            for (const auto& file : files)
                stream += file.second;
            EXPECT_EQ(ReferenceCrc32(stream), crc) << "the CRC of the written data stream";
            ReaderHolder reader;
            ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(output.c_str()));
            for (const StorageBlock& block : reader->GetBlocksInfo().storageBlocks)
            {
                // Stored blocks are accepted in an LZ4 output too, so the check allows them beside
                // the requested type.
                const uint32_t type = block.flags & kBlockCompressionMask;
                EXPECT_TRUE(type == test.outputType || type == kCompressionNone) << type;
            }
        }
        ExpectSameContents(files, output);
    }
}

TEST_F(ArchiveStorageConverterTest, LegacyArchivesAreAlwaysReencodedKeepingEveryNode)
{
    // The first node is larger than the default output block of 131,072 bytes, so the re-encoded
    // stream spans several blocks.
    const ArchiveFixtureFiles files = {{"BuildPlayer-Level1", MakeArchiveContents(300000, 3)}, {"a/b.resource", "bytes"}};
    for (bool web : {true, false})
    {
        SCOPED_TRACE(web ? "TolvaWeb" : "TolvaRaw");
        const Bytes source = MakeLegacyArchive(files, web);
        ReaderHolder original;
        const TolvaStr sourcePath = m_Folder.Path("legacy.tolva3d");
        ASSERT_TRUE(WriteFixtureFile(sourcePath.c_str(), source));
        ASSERT_EQ(kArchiveInitializeOk, original->Initialize(sourcePath.c_str()));
        const TolvaStr output = m_Folder.Path("legacy-out.tolva3d");
        OutputListener listener(output, kCompressionLz4);
        ArchiveStorageConverter converter(&listener, false);
        // Only a failure is ruled out here. The last Feed may still answer that it needs input
        // (1), and End then has to finish the work.
        ASSERT_GE(FeedAll(converter, source, 7001), 0);
        EXPECT_TRUE(converter.IsReencoding());
        ASSERT_TRUE(converter.End(nullptr));
        ExpectSameContents(files, output);

        // Reading the whole stream shows the legacy directory kept inside it.
        std::string stream(static_cast<size_t>(original->GetUncompressedSize()), '\0');
        uint64_t actual = 0;
        // The whole stream is read because the web layout's directory lies inside the compressed
        // data and is known only after reading; the raw layout has it from Initialize.
        ASSERT_TRUE(original->Read(0, stream.size(), &stream[0], &actual));
        ASSERT_TRUE(original->IsDirectoryRead());
        ReaderHolder converted;
        ASSERT_EQ(kArchiveInitializeOk, converted->Initialize(output.c_str()));
        for (const ArchiveStorageNode& node : converted->GetNodes())
        {
            const ArchiveStorageNode* before = FindNode(*original, node.path.c_str());
            ASSERT_NE(nullptr, before) << node.path.c_str();
            // Equal offsets prove that the stream was written as it came. Had the leading
            // directory been dropped, each node would begin earlier.
            EXPECT_EQ(before->offset, node.offset);
            EXPECT_EQ(before->size, node.size);
            EXPECT_EQ(before->flags, node.flags);
        }
    }
}

TEST_F(ArchiveStorageConverterTest, TheHeaderIsReadOnlyOnceThirteenBytesHaveArrived)
{
    Bytes notAnArchive(64, 'x');
    // The zero ends the text after five characters, so the bytes hold a finished signature that
    // matches no layout.
    notAnArchive[5] = 0;   // an unknown signature
    OutputListener listener(m_Folder.Path("out"), kCompressionNone);
    ArchiveStorageConverter converter(&listener, false);
    EXPECT_EQ(kArchiveConversionNeedsInput, converter.Feed(notAnArchive.data(), 12));
    EXPECT_EQ(0u, ConsoleLinesContaining("Unable to read header")) << "no attempt yet";
    EXPECT_EQ(0u, converter.GetEstimatedSize());
    // The thirteenth byte starts the first attempt, which fails at once on the signature, before
    // the listener is asked.
    EXPECT_EQ(kArchiveConversionFailed, converter.Feed(notAnArchive.data() + 12, 1));
    EXPECT_EQ(0, listener.m_HeaderCalls);
    EXPECT_FALSE(converter.End(nullptr));
}

TEST_F(ArchiveStorageConverterTest, EndBeforeAllInputFailsAndLeavesNoOutputBehind)
{
    const Bytes source = WriteArchive(SomeFiles(), Lz4Blocks());
    // LZ4 blocks to LZ4 take the copying path and LZ4 to none the re-encoding one, so both kinds
    // of unfinished output are covered.
    for (uint32_t type : {uint32_t(kCompressionLz4), uint32_t(kCompressionNone)})
    {
        SCOPED_TRACE(type);
        const TolvaStr output = m_Folder.Path("partial.tolva3d");
        OutputListener listener(output, type);
        ArchiveStorageConverter converter(&listener, false);
        const Bytes head(source.begin(), source.begin() + source.size() / 2);
        ASSERT_EQ(kArchiveConversionNeedsInput, FeedAll(converter, head, 4096));
        EXPECT_GT(converter.GetProgress(), 0.0f);
        EXPECT_LT(converter.GetProgress(), 1.0f);
        EXPECT_FALSE(converter.End(nullptr));
        // The converter is still alive here, so End itself must have deleted the file; its
        // destructor has not run yet.
        EXPECT_NE(0, access(output.c_str(), F_OK)) << "a half-written archive is deleted";
    }
}

TEST_F(ArchiveStorageConverterTest, TheEstimateAndTheSourceSizeAreKnownWithTheHeader)
{
    const Bytes source = WriteArchive(SomeFiles(), Lz4Blocks());
    OutputListener listener(m_Folder.Path("out.tolva3d"), kCompressionLz4);
    ArchiveStorageConverter converter(&listener, false);
    EXPECT_EQ(0u, converter.GetSourceArchiveSize());
    ASSERT_EQ(kArchiveConversionDone, FeedAll(converter, source, 100000));
    // The size comes from the header's own field, and for an intact archive it equals the number
    // of bytes fed.
    EXPECT_EQ(source.size(), converter.GetSourceArchiveSize());
    // The uncompressed stream alone exceeds the compressed file; the estimate covers it.
    EXPECT_GE(listener.m_EstimatedSize, uint64_t(70000 + 70000 / 3));
    EXPECT_TRUE(converter.End(nullptr));
}

TEST_F(ArchiveStorageConverterTest, RefusalsFailThePass)
{
    const Bytes source = WriteArchive(SomeFiles(), Lz4Blocks());
    {
        OutputListener refusing(m_Folder.Path("refused.tolva3d"), kCompressionLz4);
        // The refusal comes from the listener's return value alone; BeginOutput is never reached.
        refusing.m_AcceptHeader = false;
        ArchiveStorageConverter converter(&refusing, false);
        EXPECT_EQ(kArchiveConversionFailed, FeedAll(converter, source, 100000));
        EXPECT_FALSE(converter.End(nullptr));
    }
    {
        // The folders in this path were not created, so the file cannot be opened, BeginOutput
        // gives false and the listener returns it.
        OutputListener unwritable(m_Folder.Path("missing/folder/out.tolva3d"), kCompressionLz4);
        ArchiveStorageConverter converter(&unwritable, false);
        EXPECT_EQ(kArchiveConversionFailed, FeedAll(converter, source, 100000));
        EXPECT_EQ(1u, ConsoleLinesContaining("Unable to open archive file for writing: '"));
    }
    {
        // A null listener is allowed, but then nobody calls BeginOutput and the pass fails once
        // the header is known.
        ArchiveStorageConverter withoutListener(nullptr, false);
        EXPECT_EQ(kArchiveConversionFailed, FeedAll(withoutListener, source, 100000)) << "no output was chosen";
    }
}

TEST_F(ArchiveStorageConverterTest, AWorkerConvertsLargeArchivesFedInPiecesThroughTheBoundedRing)
{
    // Larger than the ring lets a writer hold, as a copy, as streamed blocks and as whole
    // compressed blocks bigger than the ring itself.
    const ArchiveFixtureFiles files = {{"CAB-large", MakeArchiveContents(3 << 20, 7)},
                                       {"CAB-large.resS", MakeArchiveContents(600000, 8, false)}};
    ArchiveLayout streamed;
    streamed.streamed = true;
    streamed.compression = kCompressionLzma;
    struct Case
    {
        const char* name;
        ArchiveLayout layout;
        uint32_t outputType;
    } cases[] = {
        {"copy", Lz4Blocks(), kCompressionLz4},
        {"streamed", streamed, kCompressionLz4},
        {"whole blocks of 2 MiB", Lz4Blocks(2 << 20), kCompressionNone},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        const Bytes source = WriteArchive(files, test.layout);
        // Eight ring blocks are 524,288 bytes. A source above that cannot be fed without the
        // worker freeing space in between, so the waiting in Feed is exercised.
        EXPECT_GT(source.size(), 8u * 65536) << "more than the ring holds";
        // Runs for the 2 MiB row only. Its stream of 3,745,728 bytes makes two blocks, of
        // 2,097,152 and 1,648,576 bytes before compression.
        if (test.layout.blockSize > (1u << 20))
        {
            ReaderHolder reader;
            ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(m_Folder.Path("source.tolva3d").c_str()));
            uint32_t largest = 0;
            for (const StorageBlock& block : reader->GetBlocksInfo().storageBlocks)
                if ((block.flags & kBlockCompressionMask) == kCompressionLz4)
                    largest = std::max(largest, block.compressedSize);
            // A threaded Feed waits while more than seven ring blocks are held. A worker that took
            // a block out only once it was whole could then wait for bytes that Feed is holding
            // back.
            EXPECT_GT(largest, 7u * 65536) << "a compressed block larger than a writer may hold in the ring";
        }
        const TolvaStr output = m_Folder.Path("threaded.tolva3d");
        OutputListener listener(output, test.outputType);
        ArchiveStorageConverter converter(&listener, true);
        // Set before the first Feed, when the worker has not been started yet.
        converter.SetPriority(kLowPriority);
        // With a worker 0 means accepted, not finished; End is what tells whether the conversion
        // succeeded.
        EXPECT_EQ(0, FeedAll(converter, source, 50000));
        ASSERT_TRUE(converter.End(nullptr));
        ExpectSameContents(files, output);
    }
}

TEST_F(ArchiveStorageConverterTest, AfterAWorkerFailedEveryFeedIsRefused)
{
    const Bytes notAnArchive(4096, 'y');
    OutputListener listener(m_Folder.Path("out"), kCompressionNone);
    ArchiveStorageConverter converter(&listener, true);
    int result = converter.Feed(notAnArchive.data(), uint32_t(notAnArchive.size()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The worker fails on its own time, so the first Feeds may still be accepted. The loop offers
    // one byte at a time until the failure shows, and the deadline turns a failure that never
    // shows into a failed test instead of a hang.
    while (result == 0 && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::yield();
        result = converter.Feed(notAnArchive.data(), 1);
    }
    EXPECT_EQ(kArchiveConversionFailed, result);
    EXPECT_EQ(kArchiveConversionFailed, converter.Feed(notAnArchive.data(), 16));
    EXPECT_FALSE(converter.End(nullptr));
}

namespace
{
// Writes the top byte first: 73 with width 8 becomes seven zero bytes and then 0x49. The bytes
// must already exist, as nothing is resized.
void PutBigEndian(Bytes& bytes, size_t at, uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

// A current-layout header and blocks info of no blocks and no nodes, the area padded to
// areaSize bytes, declaring a whole-file size of declaredSize.
Bytes EmptyArchiveDeclaring(uint64_t declaredSize, uint32_t areaSize)
{
    ArchiveStorageHeader header;
    header.flags = kHeaderDirectoryWithBlocks;
    // The area is stored uncompressed, so both size fields carry the same number.
    header.compressedBlocksInfoSize = header.uncompressedBlocksInfoSize = areaSize;
    header.size = declaredSize;
    dynamic_array<uint8_t> out(kMemTempAlloc);
    SerializeArchiveHeader(header, out);
    dynamic_array<uint8_t> area(kMemTempAlloc);
    SerializeArchiveBlocksInfo(BlocksInfo(), ArchiveNodeList(), area);
    Bytes bytes(out.begin(), out.end());
    bytes.insert(bytes.end(), area.begin(), area.end());
    // Without blocks and nodes the tables take 24 bytes (hash 16, two counts of 4); the rest of
    // the area is zeros. An areaSize below 24 would cut the tables.
    bytes.resize(out.size() + areaSize, 0);
    return bytes;
}
}

// The current-layout fixture keeps its blocks info after a 46-byte header: the size field at 26,
// the block table 20 bytes into the area, 10 bytes a block.
TEST_F(ArchiveStorageConverterTest, AHeaderWhoseSizeCannotHoldItsTablesAndBlocksFailsThePass)
{
    const ArchiveFixtureFiles files = SomeFiles();
    const Bytes good = WriteArchive(files, Lz4Blocks());
    const size_t kSizeField = 26;
    const size_t kFirstBlock = 46 + 20;
    struct Case
    {
        const char* name;
        Bytes bytes;
        bool converts;
    };
    Bytes belowTables = good, belowBlocks = good, hugeBlock = good;
    // 73 leaves 27 bytes after the header, fewer than the tables of six blocks need.
    PutBigEndian(belowTables, kSizeField, 73, 8);
    // An uncompressed area is read at its decoded size: a smaller stored size does not shrink it.
    Bytes storedSmaller = EmptyArchiveDeclaring(73, 146);
    // The stored size field becomes 18. Counted with it, header and area would end at 64, within
    // the declared 73; at the decoded size they end at 192, so the archive must be refused.
    PutBigEndian(storedSmaller, 34, 18, 4);
    PutBigEndian(belowBlocks, kSizeField, good.size() - 1, 8);
    // 0xFFFFFE80 is 384 short of 2^32: added up in 32 bits with 384 bytes or more, it would wrap
    // to a small sum that seems to fit. The check has to hold without wrapping.
    PutBigEndian(hugeBlock, kFirstBlock + 4, 0xFFFFFE80u, 4);
    const Case cases[] = {
        {"intact", good, true},
        {"size below the blocks info", belowTables, false},
        {"size one byte short of the blocks", belowBlocks, false},
        {"a stored block size beyond the archive", hugeBlock, false},
        {"no blocks, the size below the blocks info", EmptyArchiveDeclaring(73, 146), false},
        {"no blocks, the size covering the blocks info", EmptyArchiveDeclaring(46 + 146, 146), true},
        {"no blocks, a stored size that leaves the uncompressed area out of the size", storedSmaller, false},
    };
    for (const Case& test : cases)
    {
        for (uint32_t type : {uint32_t(kCompressionLz4), uint32_t(kCompressionNone)})
        {
            SCOPED_TRACE(std::string(test.name) + (type == kCompressionNone ? ", re-encoded" : ", copied"));
            // The message count below is per run, so lines of earlier cases must go.
            s_Console.clear();
            const TolvaStr output = m_Folder.Path("checked.tolva3d");
            // An output left by an earlier case would make the check for a missing file fail.
            DeleteFileIfExists(output.c_str(), false);
            OutputListener listener(output, type);
            ArchiveStorageConverter converter(&listener, false);
            // Pieces of 7 bytes spread the 46-byte header over seven Feeds, so the size check is
            // also met with partly arrived headers and tables.
            const int fed = FeedAll(converter, test.bytes, 7);
            const bool ended = converter.End(nullptr);
            EXPECT_EQ(test.converts, ended);
            if (!test.converts)
            {
                EXPECT_EQ(kArchiveConversionFailed, fed);
                EXPECT_EQ(0, listener.m_HeaderCalls) << "refused before the output is chosen";
                EXPECT_EQ(1u, ConsoleLinesContaining("declares a size of"));
                EXPECT_NE(0, access(output.c_str(), F_OK));
                continue;
            }
            ReaderHolder reader;
            ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(output.c_str()));
            ReaderHolder source;
            const TolvaStr sourcePath = m_Folder.Path("fed.tolva3d");
            // The fed bytes are opened directly as the reference, as they differ from the archive
            // on disk in the cases built in memory.
            ASSERT_TRUE(WriteFixtureFile(sourcePath.c_str(), test.bytes));
            ASSERT_EQ(kArchiveInitializeOk, source->Initialize(sourcePath.c_str()));
            // Nodes are compared by index, so their order must survive too. The archive without
            // nodes is covered by the counts alone.
            ASSERT_EQ(source->GetNodes().size(), reader->GetNodes().size());
            for (size_t i = 0; i < source->GetNodes().size(); ++i)
            {
                EXPECT_EQ(source->GetNodes()[i].path, reader->GetNodes()[i].path);
                EXPECT_EQ(source->GetNodes()[i].size, reader->GetNodes()[i].size);
                EXPECT_TRUE(ReadNode(*reader, reader->GetNodes()[i]) == ReadNode(*source, source->GetNodes()[i]));
            }
        }
    }
}
