/*
 * Exercises the archive reader on archives written to a temporary folder: which bytes a read
 * delivers, how often blocks are decoded, and when the storage is closed, taken back or read
 * afresh. A test typically builds an archive from known strings, calls Initialize, reads, and
 * compares with the same strings. The decode count shows what was cached: a read of part of a
 * block keeps the decoded copy, a read of a whole block does not. A successful Initialize holds
 * one use of the storage; MakeStorageUnused gives it back and MakeStorageUsed must succeed before
 * the next read.
 */
#include "Runtime/Utilities/Compression/Lz4Compression.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/TestFixtures/ArchiveTestHelpers.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/TestFixtures/FileSystemTest.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{
class ArchiveStorageReaderTest : public ::testing::Test
{
protected:
    // The default name suits a test with one archive. A test that needs two at once passes a
    // second name, since equal names give the same path and the second write would land on the
    // first archive.
    TolvaStr WriteArchive(const ArchiveFixtureFiles& files, const ArchiveLayout& layout, const char* name = "a.tolva3d")
    {
        const TolvaStr path = m_Folder.Path(name);
        // EXPECT rather than ASSERT: the ASSERT macros return without a value and so do not
        // compile in a function that returns a path. A failed write is reported and the test runs
        // on.
        EXPECT_TRUE(WriteTestArchive(m_Folder, path, files, layout));
        return path;
    }
    // Stores the bytes as given, for archives put together in memory. Repeated calls in one test
    // reuse the same path; the loops below declare their reader or accessor inside the body, so it
    // is destroyed before the next write.
    TolvaStr WriteBytes(const std::vector<uint8_t>& bytes, const char* name = "bytes.tolva3d")
    {
        const TolvaStr path = m_Folder.Path(name);
        EXPECT_TRUE(WriteFixtureFile(path.c_str(), bytes));
        return path;
    }

    // Google Test builds a new fixture object for each test, so equal archive names in different
    // tests do not meet. Readers local to a test body are destroyed before this folder.
    TempDirectory m_Folder;
};

// The contents are cut every blockSize uncompressed bytes and the last block takes the rest: ten
// bytes with blockSize 4 become blocks of 4, 4 and 2.
ArchiveLayout BlockLayout(int compression, uint32_t blockSize)
{
    ArchiveLayout layout;
    layout.compression = compression;
    layout.blockSize = blockSize;
    return layout;
}

// Leaves blockSize at its default. A streamed block can only be decoded from its beginning,
// whereas the blocks of BlockLayout can be entered one by one.
ArchiveLayout StreamLayout(int compression)
{
    ArchiveLayout layout;
    layout.streamed = true;
    layout.compression = compression;
    return layout;
}
}

TEST_F(ArchiveStorageReaderTest, ReadsEndAtTheStreamEnd)
{
    const TolvaStr path = WriteArchive({{"a", "0123456789"}}, BlockLayout(kCompressionLz4, 4));
    ReaderHolder reader;
    // Preset to a value no read here returns, so the zero checked below proves that a failing Read
    // still writes the count.
    uint64_t actual = 7;
    char byte = 0;
    EXPECT_FALSE(reader->Read(0, 1, &byte, &actual)) << "not initialised";
    EXPECT_EQ(0u, actual);
    ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(path.c_str()));
    // Five bytes are asked for at offset 9 of 10. One is left, so the read succeeds and reports 1
    // instead of failing as too long.
    ASSERT_TRUE(reader->Read(9, 5, &byte, &actual));
    EXPECT_EQ(1u, actual);
    EXPECT_EQ('9', byte);
    // Offset 10 is the end itself: with nothing left to deliver the read fails, unlike the
    // shortened one before.
    EXPECT_FALSE(reader->Read(10, 1, &byte, &actual));
    char all[16] = {};
    // From offset 2, sixteen bytes are asked for and eight delivered. They come from all three
    // blocks: 2 to 3, 4 to 7, and 8 to 9.
    ASSERT_TRUE(reader->Read(2, sizeof(all), all, &actual));
    EXPECT_EQ(std::string("23456789"), std::string(all, static_cast<size_t>(actual)));
}

TEST_F(ArchiveStorageReaderTest, ReadsSpanBlocksOfDifferentTypes)
{
    // With 20000 bytes of text and 3000 of noise, the uncompressed stream is t1 at 0, n at 20000,
    // t2 at 23000, n2 at 43000 and t3 at 46000, ending at 66000. The read positions below are
    // chosen from these borders.
    const std::string text = MakeArchiveContents(20000, 7);
    const std::string noise = MakeArchiveContents(3000, 8, false);
    const TolvaStr sources[] = {m_Folder.Path("t"), m_Folder.Path("n")};
    // The length is passed along because the contents may hold zero bytes, at which a plain C
    // string would end.
    TempDirectory::WriteFile(sources[0], TolvaStr(text.data(), text.size()));
    TempDirectory::WriteFile(sources[1], TolvaStr(noise.data(), noise.size()));
    const TolvaStr path = m_Folder.Path("mixed.tolva3d");
    ArchiveStorageCreator creator;
    creator.SetCompressorFactory(CreateFixtureCompressor);
    ASSERT_TRUE(creator.Initialize(path, true, false));
    // A BeginBlock applies to the files added after it, so its order with AddFile decides which
    // compression each file gets. Here the 20000 bytes of t1 are cut at 6000, 12000 and 18000.
    ASSERT_TRUE(creator.BeginBlock(kCompressionLz4, 5, 6000));
    ASSERT_TRUE(creator.AddFile(sources[0], "t1", 0));
    ASSERT_TRUE(creator.BeginBlock(kCompressionNone, 0, 1000));
    ASSERT_TRUE(creator.AddFile(sources[1], "n", 0));
    ASSERT_TRUE(creator.BeginBlock(kCompressionLzma, 5, 5000));
    ASSERT_TRUE(creator.AddFile(sources[0], "t2", 0));
    // Both files that follow go into this streamed block, so the border between n2 and t3 at 46000
    // lies inside compressed data and not between two blocks.
    ASSERT_TRUE(creator.BeginStreamedBlock(kCompressionLzma, 5));
    ASSERT_TRUE(creator.AddFile(sources[1], "n2", 0));
    ASSERT_TRUE(creator.AddFile(sources[0], "t3", 0));
    // The archive has to be finalized before a reader opens it.
    ASSERT_TRUE(creator.Finalize());

    ReaderHolder reader;
    ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(path.c_str()));
    const std::string expected = text + noise + text + noise + text;
    ASSERT_EQ(expected.size(), reader->GetUncompressedSize());
    // Odd-sized reads at odd positions cross every kind of block boundary.
    for (uint64_t start : {0ull, 5999ull, 19990ull, 22999ull, 23001ull, 42999ull, 45000ull})
    {
        // 7777 bytes is more than any of the fixed block sizes above, so a read has to cross
        // borders. From 5999 it takes one byte of the first block and goes on to 13776, past
        // 12000; from 42999 it takes the last byte of t2 and enters the streamed block.
        std::string bytes(7777, '\0');
        uint64_t actual = 0;
        ASSERT_TRUE(reader->Read(start, bytes.size(), &bytes[0], &actual));
        // Cutting the buffer to the reported count makes the comparison check the count too. Even
        // the last start ends at 52777, before 66000, so full reads are expected throughout.
        bytes.resize(static_cast<size_t>(actual));
        EXPECT_EQ(expected.substr(static_cast<size_t>(start), 7777), bytes) << start;
    }
}

TEST_F(ArchiveStorageReaderTest, WholeBlocksReadInAnyOrderSeeTheirOwnBytes)
{
    const uint32_t blockSize = 4096;
    const std::string text = MakeArchiveContents(8 * blockSize, 12);
    const TolvaStr path = WriteArchive({{"a", text}}, BlockLayout(kCompressionLz4, blockSize));
    ReaderHolder reader;
    ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(path.c_str()));
    ASSERT_EQ(8u, reader->GetBlocksInfo().storageBlocks.size());
    // Whole blocks are decoded into the buffer uncached, so each read reads its stored bytes:
    // forward from one block to the next, backwards, twice the same and after a jump.
    const uint32_t order[] = {0, 1, 2, 5, 3, 4, 4, 7, 6, 7, 0};
    for (uint32_t block : order)
    {
        std::string bytes(blockSize, '\0');
        uint64_t actual = 0;
        ASSERT_TRUE(reader->Read(uint64_t(block) * blockSize, blockSize, &bytes[0], &actual)) << block;
        // A short read leaves fewer bytes on the right and fails here by length, even if the bytes
        // it did deliver are correct.
        EXPECT_EQ(text.substr(block * blockSize, blockSize), bytes.substr(0, static_cast<size_t>(actual))) << block;
    }
    // Eleven reads, eleven decodes: the second read of block 4 and the returns to blocks 7 and 0
    // are not served from a cache.
    EXPECT_EQ(int(std::size(order)), reader->GetBlockDecodeCount());
}

TEST_F(ArchiveStorageReaderTest, ThreadsSharingAWholeBlockDecodeItOnce)
{
    // The contents are exactly one block of 65536 bytes. The last thread starts at 35000 and ends
    // at 36000, so all eight ask for a different part of that same block.
    const std::string text = MakeArchiveContents(1 << 16, 9);
    const TolvaStr path = WriteArchive({{"a", text}}, BlockLayout(kCompressionLz4, 1 << 16));
    ReaderHolder reader;
    ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(path.c_str()));
    const int threadCount = 8;
    std::atomic<int> ready(0), mismatches(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
    {
        // The thread number is captured by value because the loop goes on changing it; the rest is
        // shared by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            // Waiting until all eight have arrived lets the reads start nearly together. Otherwise
            // the first thread could finish decoding before the next began, and two simultaneous
            // requests for the block would hardly be tested.
            while (ready.load() < threadCount)
                std::this_thread::yield();
            std::string bytes(1000, '\0');
            uint64_t actual = 0;
            const uint64_t start = uint64_t(t) * 5000;
            if (!reader->Read(start, bytes.size(), &bytes[0], &actual) || bytes != text.substr(start, 1000))
                mismatches.fetch_add(1);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, mismatches.load());
    // Seven threads used the copy that one decoded. A count above 1 would mean that threads
    // arriving during the decode started their own.
    EXPECT_EQ(1, reader->GetBlockDecodeCount());
}

TEST_F(ArchiveStorageReaderTest, ConcurrentReadersSeeTheirOwnBytes)
{
    const ArchiveFixtureFiles files = {{"a", MakeArchiveContents(200000, 10)}, {"b", MakeArchiveContents(150000, 11)}};
    const TolvaStr blocks = WriteArchive(files, BlockLayout(kCompressionLz4, 8192), "blocks.tolva3d");
    const TolvaStr stream = WriteArchive(files, StreamLayout(kCompressionLzma), "stream.tolva3d");
    const std::string all = files[0].second + files[1].second;
    // The same reads run on both layouts. In the streamed one, threads that jump back and forth
    // compete for a decoder that only moves forward, so the bytes must stay right even while it is
    // restarted.
    for (const TolvaStr& path : {blocks, stream})
    {
        ReaderHolder reader;
        ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(path.c_str()));
        std::atomic<int> mismatches(0);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
        {
            threads.emplace_back([&, t] {
                // A different seed per thread gives each its own repeatable sequence of positions,
                // so a failure does not depend on a random source.
                uint32_t seed = 77u + t;
                for (int i = 0; i < 40; ++i)
                {
                    // Unsigned arithmetic wraps at 32 bits by definition, which this generator
                    // relies on.
                    seed = seed * 1664525u + 1013904223u;
                    // Positions are below the total of 350000, so a read has at least one byte to
                    // deliver. One that starts at 349000 gets 1000 of its 3000 bytes, and substr
                    // shortens the expected text in the same way.
                    const uint64_t start = seed % all.size();
                    std::string bytes(3000, '\0');
                    uint64_t actual = 0;
                    if (!reader->Read(start, bytes.size(), &bytes[0], &actual))
                        mismatches.fetch_add(1);
                    bytes.resize(static_cast<size_t>(actual));
                    if (bytes != all.substr(static_cast<size_t>(start), 3000))
                        mismatches.fetch_add(1);
                }
            });
        }
        // Joining comes before the check, so the count is final and no thread still uses the
        // reader when it is destroyed.
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(0, mismatches.load()) << path.c_str();
    }
}

TEST_F(ArchiveStorageReaderTest, StreamedBlocksDecodeForwardOnceAndRestartBackwards)
{
    const std::string text = MakeArchiveContents(400000, 12);
    const TolvaStr path = WriteArchive({{"a", text}}, StreamLayout(kCompressionLzma));
    ReaderHolder reader;
    ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(path.c_str()));
    ASSERT_TRUE(reader->HasStreamedCompressedBlocks());
    std::string read;
    // The 400 pieces follow each other without a gap, which lets the decoder go on from where the
    // last read stopped.
    for (uint64_t position = 0; position < text.size(); position += 1000)
    {
        std::string piece(1000, '\0');
        uint64_t actual = 0;
        ASSERT_TRUE(reader->Read(position, piece.size(), &piece[0], &actual));
        read.append(piece, 0, static_cast<size_t>(actual));
    }
    // Compared inside EXPECT_TRUE, so that a failure does not print two strings of 400000 bytes.
    EXPECT_TRUE(text == read);
    // One decode for 400 reads: the count goes up when the decoding of a streamed block starts,
    // not with each read from it.
    EXPECT_EQ(1, reader->GetBlockDecodeCount());
    char byte = 0;
    uint64_t actual = 0;
    // Offset 10 lies far behind the decoder, which cannot step back. It starts the block again,
    // and that is the second decode.
    ASSERT_TRUE(reader->Read(10, 1, &byte, &actual));
    EXPECT_EQ(text[10], byte);
    EXPECT_EQ(2, reader->GetBlockDecodeCount());
}

TEST_F(ArchiveStorageReaderTest, RawLegacyArchiveHasItsDirectoryAtOnce)
{
    const ArchiveFixtureFiles files = {{"mainData", "main data bytes"}, {"readme.txt", "hello"}};
    ReaderHolder reader;
    // The path returned by WriteBytes is a temporary that lives until the end of the full
    // expression, so its c_str() stays valid during Initialize.
    ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(WriteBytes(MakeLegacyArchive(files, false, 4)).c_str()));
    // The directory of this uncompressed form is there before any Read, unlike in the web form
    // tested next.
    ASSERT_TRUE(reader->IsDirectoryRead());
    ASSERT_EQ(2u, reader->GetNodes().size());
    EXPECT_EQ(kNodeSerializedFile, reader->GetNodes()[0].flags);
    EXPECT_EQ(0u, reader->GetNodes()[1].flags);
    EXPECT_EQ("main data bytes", ReadNode(*reader, reader->GetNodes()[0]));
    EXPECT_EQ("hello", ReadNode(*reader, reader->GetNodes()[1]));
}

TEST_F(ArchiveStorageReaderTest, WebLegacyArchiveFindsItsDirectoryInTheStream)
{
    const ArchiveFixtureFiles files = {{"CAB-main", MakeArchiveContents(300000, 13)}, {"level0.assets", "scene"}};
    ReaderHolder reader;
    ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(WriteBytes(MakeLegacyArchive(files, true, 2)).c_str()));
    EXPECT_EQ(kArchiveSignatureWeb, reader->GetHeader().signature);
    // Initialize succeeds although the directory is still unknown, because it lies inside the
    // compressed stream. Code that uses GetNodes has to check IsDirectoryRead first: an empty list
    // here does not mean an empty archive.
    EXPECT_FALSE(reader->IsDirectoryRead());
    EXPECT_TRUE(reader->GetNodes().empty());
    char head[3] = {};
    uint64_t actual = 0;
    // Three bytes do not hold the whole directory. The read must still succeed and deliver them,
    // leaving the directory for later.
    ASSERT_TRUE(reader->Read(0, sizeof(head), head, &actual)) << "too few bytes for the directory";
    EXPECT_FALSE(reader->IsDirectoryRead());
    std::string rest(100, '\0');
    // Goes on at offset 3, where the first read ended. The directory has to be recognised from the
    // bytes of both reads together.
    ASSERT_TRUE(reader->Read(3, rest.size(), &rest[0], &actual));
    ASSERT_TRUE(reader->IsDirectoryRead());
    ASSERT_EQ(2u, reader->GetNodes().size());
    // The node offsets taken from the stream are put to use here: reading 300000 bytes and then
    // the small file behind them shows that both entries point to the right place.
    EXPECT_TRUE(files[0].second == ReadNode(*reader, reader->GetNodes()[0]));
    EXPECT_EQ("scene", ReadNode(*reader, reader->GetNodes()[1]));
}

TEST_F(ArchiveStorageReaderTest, ArchiveLayoutReadsWithItsBlockTables)
{
    const ArchiveFixtureFiles files = {{"CAB-a", MakeArchiveContents(70000, 14)}, {"CAB-b", "short"}};
    // The compression type changes only how the blocks are stored, so the block count, the nodes
    // and the contents must be the same for both.
    for (int type : {int(kCompressionNone), int(kCompressionLzma)})
    {
        ReaderHolder reader;
        ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(WriteBytes(MakeArchiveLayoutArchive(files, type)).c_str())) << type;
        EXPECT_TRUE(reader->IsDirectoryRead());
        ASSERT_EQ(2u, reader->GetBlocksInfo().storageBlocks.size());
        ASSERT_EQ(2u, reader->GetNodes().size());
        EXPECT_TRUE(files[0].second == ReadNode(*reader, reader->GetNodes()[0]));
        EXPECT_EQ("short", ReadNode(*reader, reader->GetNodes()[1]));
    }
}

TEST_F(ArchiveStorageReaderTest, WebSignatureOfVersionSixIsTheCurrentLayout)
{
    ArchiveLayout layout = BlockLayout(kCompressionLz4, 512);
    layout.webSignature = true;
    const TolvaStr path = WriteArchive({{"a", MakeArchiveContents(2000, 15)}}, layout);
    ReaderHolder reader;
    ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(path.c_str()));
    // The file was written with the web signature, yet the reader reports the current one, so
    // later code can treat the two alike.
    EXPECT_EQ(kArchiveSignature, reader->GetHeader().signature);
    EXPECT_EQ(46u + 10u - 8u + reader->GetHeader().compressedBlocksInfoSize, reader->GetDataOffset());
}

TEST_F(ArchiveStorageReaderTest, LZ4BlocksInfoReadsLikeAPlainOne)
{
    const ArchiveFixtureFiles files = {{"a", MakeArchiveContents(5000, 16)}, {"b", "bee"}};
    const std::vector<uint8_t> plain = ReadFixtureFile(WriteArchive(files, BlockLayout(kCompressionLz4, 1000)).c_str());
    // Re-pack: the same archive with its blocks-info area LZ4-compressed.
    ArchiveStorageHeader header;
    const size_t headerLength = static_cast<size_t>(GetArchiveHeaderLength(header));
    // The size is stored big-endian at bytes 38 to 41: 00 00 01 2C would be 256 + 44 = 300. The
    // blocks info is not compressed in this archive, so the same number is also its stored length.
    const uint32_t infoSize = (uint32_t(plain[38]) << 24) | (uint32_t(plain[39]) << 16) | (uint32_t(plain[40]) << 8) | plain[41];
    Lz4Compressor lz4;
    std::vector<uint8_t> packed(lz4.GetMaxCompressedSize(infoSize));
    // Goes in as the room in the buffer and comes back as the number of bytes written, to which
    // the buffer is then cut.
    uint32_t packedSize = static_cast<uint32_t>(packed.size());
    ASSERT_TRUE(lz4.Compress(plain.data() + headerLength, infoSize, packed.data(), &packedSize));
    packed.resize(packedSize);
    // The block data is taken over unchanged. It follows the old blocks info, so the copy starts
    // behind the header and infoSize bytes.
    std::vector<uint8_t> data(plain.begin() + headerLength + infoSize, plain.end());

    // Both rounds store the same LZ4 bytes and differ only in the type in the header flags, so a
    // refusal in the second can only come from that type.
    for (uint32_t type : {uint32_t(kCompressionLz4), 9u})
    {
        header.compressedBlocksInfoSize = packedSize;
        header.uncompressedBlocksInfoSize = infoSize;
        header.flags = kHeaderDirectoryWithBlocks | type;
        // The total has to be worked out again, because the packed blocks info has another length
        // than the plain one it replaces.
        header.size = headerLength + packedSize + data.size();
        dynamic_array<uint8_t> out;
        SerializeArchiveHeader(header, out);
        std::vector<uint8_t> bytes(out.begin(), out.end());
        bytes.insert(bytes.end(), packed.begin(), packed.end());
        bytes.insert(bytes.end(), data.begin(), data.end());
        ReaderHolder reader;
        const int result = reader->Initialize(WriteBytes(bytes).c_str());
        if (type == kCompressionLz4)
        {
            ASSERT_EQ(kArchiveInitializeOk, result);
            EXPECT_EQ("bee", ReadNode(*reader, *FindNode(*reader, "b")));
            EXPECT_TRUE(files[0].second == ReadNode(*reader, *FindNode(*reader, "a")));
        }
        else
        {
            EXPECT_EQ(kArchiveInitializeInvalid, result) << "no decoder for type 9";
        }
    }
}

TEST_F(ArchiveStorageReaderTest, UseCountKeepsTheFileOpen)
{
    const TolvaStr path = WriteArchive({{"a", "abc"}}, BlockLayout(kCompressionNone, 16));
    ReaderHolder reader;
    ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(path.c_str()));
    // Initialize has already taken one use, which the next line gives back. With no use left the
    // storage closes.
    EXPECT_TRUE(reader->IsStorageOpen());
    reader->MakeStorageUnused();
    EXPECT_FALSE(reader->IsStorageOpen());
    char bytes[3];
    uint64_t actual = 0;
    EXPECT_FALSE(reader->Read(0, 3, bytes, &actual)) << "closed storage";
    ASSERT_TRUE(reader->MakeStorageUsed());
    // Two uses are held after this line. Giving one back leaves the storage open and readable;
    // only the second closes it.
    ASSERT_TRUE(reader->MakeStorageUsed());
    reader->MakeStorageUnused();
    EXPECT_TRUE(reader->IsStorageOpen());
    EXPECT_TRUE(reader->Read(0, 3, bytes, &actual));
    reader->MakeStorageUnused();
    EXPECT_FALSE(reader->IsStorageOpen());
}

// Runs of one byte compress to the same stored sizes whatever the byte, so the second archive has
// the first one's tables and only its bytes tell the two apart.
TEST_F(ArchiveStorageReaderTest, DecodedBlocksOutliveTheLastUserUntilTheArchiveIsReplaced)
{
    const std::string first(8192, 'x'), second(8192, 'y');
    const TolvaStr path = WriteArchive({{"a", first}}, BlockLayout(kCompressionLz4, 4096));
    ReaderHolder reader;
    ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(path.c_str()));
    char piece[100];
    uint64_t actual = 0;
    // Bytes 1000 to 1099 are part of the first 4096-byte block, so the decoded block is kept in
    // the cache. A read of the whole block would leave nothing to test.
    ASSERT_TRUE(reader->Read(1000, sizeof(piece), piece, &actual));
    EXPECT_EQ(1, reader->GetBlockDecodeCount());
    reader->MakeStorageUnused();
    // The block is still cached, but without a use of the storage the read is refused and the kept
    // copy is not handed out.
    EXPECT_FALSE(reader->Read(1000, sizeof(piece), piece, &actual)) << "no user, no reads";

    ASSERT_TRUE(reader->MakeStorageUsed());
    ASSERT_TRUE(reader->Read(1000, sizeof(piece), piece, &actual));
    EXPECT_EQ(first.substr(1000, 100), std::string(piece, sizeof(piece)));
    EXPECT_EQ(1, reader->GetBlockDecodeCount()) << "the archive file is unchanged: its blocks are kept";
    reader->MakeStorageUnused();

    const TolvaStr replacement = WriteArchive({{"a", second}}, BlockLayout(kCompressionLz4, 4096), "b.tolva3d");
    // A rename puts another file under the path. A handle kept on the old file would still deliver
    // the old bytes, so the reader has to notice that the path now leads elsewhere.
    ASSERT_EQ(0, rename(replacement.c_str(), path.c_str()));
    ASSERT_TRUE(reader->MakeStorageUsed());
    ASSERT_TRUE(reader->Read(1000, sizeof(piece), piece, &actual));
    // The count is checked before the text is built from the whole of piece, which still holds
    // bytes of the earlier reads.
    ASSERT_EQ(sizeof(piece), actual);
    EXPECT_EQ(second.substr(1000, 100), std::string(piece, sizeof(piece))) << "a replaced archive is read afresh";
    EXPECT_EQ(2, reader->GetBlockDecodeCount());
    reader->MakeStorageUnused();

    // The decoded block could still answer a read, so it is the missing file that has to make this
    // fail.
    ASSERT_EQ(0, unlink(path.c_str()));
    EXPECT_FALSE(reader->MakeStorageUsed()) << "a removed archive is not served from what was kept";
}

TEST_F(ArchiveStorageReaderTest, AnArchiveKeptOpenWithoutUsersLetsAWriterIn)
{
    const std::string first(8192, 'x'), second(8192, 'y');
    const TolvaStr path = WriteArchive({{"a", first}}, BlockLayout(kCompressionLz4, 4096));
    const TolvaStr rewrite = WriteArchive({{"a", second}}, BlockLayout(kCompressionLz4, 4096), "b.tolva3d");
    std::ifstream in(rewrite.c_str(), std::ios::binary);
    // The extra parentheses around the first argument are needed: without them the line would
    // declare a function instead of a string.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ReaderHolder reader;
    ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(path.c_str()));
    char piece[100];
    uint64_t actual = 0;
    ASSERT_TRUE(reader->Read(1000, sizeof(piece), piece, &actual));
    reader->MakeStorageUnused();

    FileAccessor writer;
    ASSERT_TRUE(writer.Open(FileSystemEntry(path.c_str()), kReadWritePermission)) << "nobody reads: a writer gets in";
    // A refused call takes no use, so it is not paired with MakeStorageUnused. The same call
    // succeeds once the writer has closed.
    EXPECT_FALSE(reader->MakeStorageUsed()) << "the writer holds the file";
    uint64_t written = 0;
    // Written over the same file, not renamed into place. Both archives have the same length, so
    // no old bytes remain behind the new ones.
    ASSERT_TRUE(writer.Write(0, bytes.size(), bytes.data(), &written));
    ASSERT_EQ(bytes.size(), written);
    writer.Close();

    ASSERT_TRUE(reader->MakeStorageUsed());
    ASSERT_TRUE(reader->Read(1000, sizeof(piece), piece, &actual));
    EXPECT_EQ(second.substr(1000, 100), std::string(piece, sizeof(piece))) << "the rewritten bytes";
    EXPECT_EQ(2, reader->GetBlockDecodeCount());
    reader->MakeStorageUnused();
}

// A kept archive is taken back as it was only while unchanged, whether or not its file and path
// could be watched (watching refused: every taking back compares the path's file). The second
// archive has the first one's tables, so only its bytes tell which file was read.
TEST_F(ArchiveStorageReaderTest, AKeptArchiveIsTakenBackOnlyWhileUnchangedWatchedOrNot)
{
    // What a read after the change must give: the kept bytes, those of the second archive, fewer
    // than were asked for, or no storage at all.
    enum Outcome { kFirstBytes, kSecondBytes, kShortRead, kNotTakenBack };
    struct Case
    {
        const char* what;
        // Gets the path of the archive in use, a second archive to put in its place, and the
        // folder that holds both. The ASSERT macros may be used in these functions because they
        // return nothing.
        std::function<void(const TolvaStr& path, const TolvaStr& second, const TempDirectory& folder)> change;
        Outcome outcome;
    };
    const Case cases[] = {
        {"unchanged", [](const TolvaStr&, const TolvaStr&, const TempDirectory&) {}, kFirstBytes},
        {"read by someone else", [](const TolvaStr& path, const TolvaStr&, const TempDirectory&) { std::ifstream(path.c_str()).get(); },
         kFirstBytes},
        {"replaced by a rename", [](const TolvaStr& path, const TolvaStr& second, const TempDirectory&) {
             ASSERT_EQ(0, rename(second.c_str(), path.c_str()));
         }, kSecondBytes},
        {"written over in place", [](const TolvaStr& path, const TolvaStr& second, const TempDirectory&) {
             std::ifstream in(second.c_str(), std::ios::binary);
             const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
             // Opening for both reading and writing keeps the existing file and does not empty it,
             // so the path leads to the same file with new bytes. The temporary stream is closed
             // at the end of the statement, before the reader looks again.
             std::fstream(path.c_str(), std::ios::binary | std::ios::in | std::ios::out).write(bytes.data(), std::streamsize(bytes.size()));
         }, kSecondBytes},
        {"cut short", [](const TolvaStr& path, const TolvaStr&, const TempDirectory&) {
             // The path and the file stay the same and only the length changes. The block decoded
             // before the cut must not answer the read.
             ASSERT_EQ(0, truncate(path.c_str(), 64));
         }, kShortRead},
        {"removed", [](const TolvaStr& path, const TolvaStr&, const TempDirectory&) { ASSERT_EQ(0, unlink(path.c_str())); },
         kNotTakenBack},
        {"its folder replaced", [](const TolvaStr& path, const TolvaStr& second, const TempDirectory& folder) {
             // The first archive itself is untouched and lives on under the old folder. A look at
             // the file alone would find no change, which is why the folders of its path count as
             // well.
             ASSERT_EQ(0, rename(folder.Path("data").c_str(), folder.Path("old").c_str()));
             ASSERT_EQ(0, mkdir(folder.Path("data").c_str(), 0777));
             ASSERT_EQ(0, rename(second.c_str(), path.c_str()));
         }, kSecondBytes},
    };
    const std::string first(8192, 'x'), second(8192, 'y');
    for (const bool watched : {true, false})
    {
        for (const Case& c : cases)
        {
            // A new folder for each round, since the changes rename, cut or remove files that the
            // next case needs intact.
            TempDirectory folder;
            ASSERT_EQ(0, mkdir(folder.Path("data").c_str(), 0777));
            const TolvaStr path = folder.Path("data/a.tolva3d"), other = folder.Path("b.tolva3d");
            ASSERT_TRUE(WriteTestArchive(folder, path, {{"a", first}}, BlockLayout(kCompressionLz4, 4096)));
            ASSERT_TRUE(WriteTestArchive(folder, other, {{"a", second}}, BlockLayout(kCompressionLz4, 4096)));
            // Zero refusals lets every watch through and just counts the calls; 1 << 30 is more
            // than a round makes, so every one is refused.
            FailFirstCalls refuseWatches(kLocalFileWatch, ENOSPC, watched ? 0 : 1 << 30);
            refuseWatches.Install();
            ReaderHolder reader;
            const int initialized = reader->Initialize(path.c_str());
            // The hook is cleared before the assertion, because a failing ASSERT returns at once
            // and would skip this call. Refusing and counting thus cover Initialize alone.
            SetLocalFileFaultHook(nullptr, nullptr);
            ASSERT_EQ(kArchiveInitializeOk, initialized);
            if (watched)
                EXPECT_GT(refuseWatches.calls, 2) << "the file and each folder of its path";
            else
                EXPECT_EQ(1, refuseWatches.calls) << "refused at the file: nothing else asked";
            char piece[100];
            uint64_t actual = 0;
            ASSERT_TRUE(reader->Read(1000, sizeof(piece), piece, &actual));
            // Taken back unchanged once, so a watch has vouched for the file before the change.
            reader->MakeStorageUnused();
            ASSERT_TRUE(reader->MakeStorageUsed());
            reader->MakeStorageUnused();

            c.change(path, other, folder);
            const bool takenBack = reader->MakeStorageUsed();
            const std::string label = std::string(c.what) + (watched ? ", watched" : ", not watched");
            // Stops at a wrong answer. A removed archive must be refused, and the loop then goes
            // on without MakeStorageUnused because no use was granted.
            ASSERT_EQ(c.outcome != kNotTakenBack, takenBack) << label;
            if (!takenBack)
                continue;
            const bool read = reader->Read(1000, sizeof(piece), piece, &actual);
            if (c.outcome == kShortRead)
                EXPECT_FALSE(read && actual == sizeof(piece)) << label;
            else
            {
                ASSERT_TRUE(read) << label;
                EXPECT_EQ((c.outcome == kFirstBytes ? first : second).substr(1000, 100), std::string(piece, actual)) << label;
                // A count of 1 means that the block decoded before the change was used again; 2
                // means that it was dropped and read from the changed file.
                EXPECT_EQ(c.outcome == kFirstBytes ? 1 : 2, reader->GetBlockDecodeCount()) << label << ": kept blocks or decoded afresh";
            }
            reader->MakeStorageUnused();
        }
    }
}

TEST_F(ArchiveStorageReaderTest, RecognisesTheFourSignatures)
{
    // The lengths are given because the zero at the end belongs to the signature and would
    // otherwise be cut off. Without it, with one more letter, in lower case or in an empty file,
    // the signature must not match.
    const std::pair<std::string, bool> cases[] = {
        {std::string("TolvaFS\0", 8), true},   {std::string("TolvaWeb\0", 9), true},
        {std::string("TolvaRaw\0", 9), true},  {std::string("TolvaArchive\0", 13), true},
        {std::string("TolvaFS", 7), false},    {std::string("TolvaFSX\0", 9), false},
        {std::string("tolvafs\0", 8), false},  {std::string(""), false},
    };
    for (const auto& c : cases)
    {
        const TolvaStr path = WriteBytes(std::vector<uint8_t>(c.first.begin(), c.first.end()));
        FileAccessor accessor;
        ASSERT_TRUE(accessor.Open(FileSystemEntry(path.c_str()), kReadPermission));
        EXPECT_EQ(c.second, IsArchiveFile(accessor)) << c.first.c_str();
    }
}

TEST_F(ArchiveStorageReaderTest, WholeBlocksAreDecodedStraightIntoTheBufferUnlessCached)
{
    const std::string text = MakeArchiveContents(8192, 17);
    const TolvaStr path = WriteArchive({{"a", text}}, BlockLayout(kCompressionLz4, 4096));
    ReaderHolder reader;
    ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(path.c_str()));
    std::string block(4096, '\0');
    uint64_t actual = 0;
    for (int pass = 1; pass <= 2; ++pass)
    {
        // Both passes ask for exactly one block, 0 to 4095, so it is decoded straight into the
        // caller's buffer and the count rises with each pass.
        ASSERT_TRUE(reader->Read(0, block.size(), &block[0], &actual));
        EXPECT_EQ(text.substr(0, 4096), block);
        EXPECT_EQ(pass, reader->GetBlockDecodeCount()) << "nothing kept for a whole read";
    }
    char piece[100];
    // A part of the block needs a decoded copy to cut from. This third decode leaves that copy in
    // the cache.
    ASSERT_TRUE(reader->Read(10, sizeof(piece), piece, &actual));
    EXPECT_EQ(text.substr(10, 100), std::string(piece, sizeof(piece)));
    EXPECT_EQ(3, reader->GetBlockDecodeCount());
    // Cleared so that the comparison below proves that the read filled the buffer again.
    block.assign(4096, '\0');
    ASSERT_TRUE(reader->Read(0, block.size(), &block[0], &actual));
    EXPECT_EQ(text.substr(0, 4096), block);
    EXPECT_EQ(3, reader->GetBlockDecodeCount()) << "the decoded copy is shared";
}

// One reader reading pieces of blocks in turn keeps one cache entry and refills it for each
// block it moves to: blocks of text and of one repeated byte, whose stored sizes differ, so each
// refill reads a different amount into what the entry kept from the block before.
TEST_F(ArchiveStorageReaderTest, OneEntryRefilledForBlocksOfEveryStoredSize)
{
    const std::string text = MakeArchiveContents(4096, 21) + std::string(4096, 'z') + MakeArchiveContents(4096, 23) +
                             std::string(4096, 'y');
    const TolvaStr path = WriteArchive({{"a", text}}, BlockLayout(kCompressionLz4, 4096));
    ReaderHolder reader;
    ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(path.c_str()));
    const dynamic_array<StorageBlock>& blocks = reader->GetBlocksInfo().storageBlocks;
    ASSERT_EQ(4u, blocks.size());
    for (const StorageBlock& block : blocks)
        ASSERT_LT(block.compressedSize, block.uncompressedSize) << "every block is decoded";
    // The stored sizes must differ clearly, or the refills below would not show whether an entry
    // copes with a larger block after a smaller one and the reverse.
    ASSERT_GT(blocks[0].compressedSize, 4 * blocks[1].compressedSize);
    // Divided by 4096 these fall in blocks 0, 1, 3, 2, 0, 1 and 1. The first six reads each change
    // block and the last stays, which makes six decodes. No piece of 300 bytes crosses a block
    // border.
    const uint64_t starts[] = {100, 4196, 12388, 8292, 100, 4196, 4396};
    int decodes = 0;
    for (size_t i = 0; i < sizeof(starts) / sizeof(starts[0]); ++i)
    {
        char piece[300];
        uint64_t actual = 0;
        ASSERT_TRUE(reader->Read(starts[i], sizeof(piece), piece, &actual));
        ASSERT_EQ(sizeof(piece), actual);
        EXPECT_EQ(text.substr(static_cast<size_t>(starts[i]), sizeof(piece)), std::string(piece, sizeof(piece))) << starts[i];
        // Moving to another block evicts the one before; staying in it decodes nothing.
        decodes += i == 0 || starts[i] / 4096 != starts[i - 1] / 4096;
        EXPECT_EQ(decodes, reader->GetBlockDecodeCount()) << starts[i];
    }
}

// A file cut short after it was opened: reads of blocks whose stored bytes are gone give no
// bytes of them, those before still read.
TEST_F(ArchiveStorageReaderTest, BlocksCutOffAfterInitializeReadNothing)
{
    const std::string text = MakeArchiveContents(4096, 31) + MakeArchiveContents(4096, 32);
    const TolvaStr path = WriteArchive({{"a", text}}, BlockLayout(kCompressionLz4, 4096));
    ReaderHolder reader;
    ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(path.c_str()));
    // Stored blocks follow one another from the data offset, so the second begins after the
    // compressed size of the first. The cut below leaves ten of its bytes, too few to decode it.
    const uint64_t secondBlockStored = reader->GetDataOffset() + reader->GetBlocksInfo().storageBlocks[0].compressedSize;
    ASSERT_EQ(0, truncate(path.c_str(), static_cast<off_t>(secondBlockStored + 10)));
    char piece[100];
    uint64_t actual = 7;
    // The offset is inside the uncompressed stream, so the read succeeds with a count of 0, while
    // one at the end of the stream fails. Callers therefore have to look at the count as well as
    // the result.
    EXPECT_TRUE(reader->Read(4096 + 50, sizeof(piece), piece, &actual));
    EXPECT_EQ(0u, actual);
    ASSERT_TRUE(reader->Read(50, sizeof(piece), piece, &actual));
    ASSERT_EQ(sizeof(piece), actual);
    EXPECT_EQ(text.substr(50, sizeof(piece)), std::string(piece, sizeof(piece)));
}
