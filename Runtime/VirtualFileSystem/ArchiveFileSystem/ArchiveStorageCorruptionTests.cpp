/*
 * Patches copies of intact archives at computed offsets, writes them to a temporary file and opens
 * them with the reader. Check compares the result of Initialize and then either expects reads to
 * be refused or reads the nodes that were found. The offsets are worked out from the field widths
 * of each layout and from the paths and sizes of the fixture files, so a change to those files or
 * to the block size moves them and has to be followed in the tables.
 */
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/TestFixtures/ArchiveTestHelpers.h"

#include <functional>
#include <string>
#include <vector>

// Damaged archives of every layout: each gives its Initialize result, never reads outside the
// file or its tables, and what opens still reads safely (the sanitizers watch every read).

namespace
{
typedef std::vector<uint8_t> Bytes;

// Overwrites four existing bytes, top byte first: 0x240 becomes 00 00 02 40.
void PutU32(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// The high half goes first: 1 << 40 is written as 0x100 and then 0, the bytes 00 00 01 00 00 00 00
// 00.
void PutU64(Bytes& bytes, size_t at, uint64_t value)
{
    PutU32(bytes, at, static_cast<uint32_t>(value >> 32));
    PutU32(bytes, at + 4, static_cast<uint32_t>(value));
}

// The current-layout fixture: blocks info at the front, 46 header bytes, LZ4 blocks of 4 KiB.
const size_t kHeaderLength = 46;
// The size takes 8 bytes and each field after it 4, so the flags end at 46, where the blocks info
// begins.
const size_t kSizeField = 26;
const size_t kCompressedInfoField = 34;
const size_t kUncompressedInfoField = 38;
const size_t kFlagsField = 42;
// The 16 bytes skipped are the hash, which puts the count at 62 and the first block entry at 66.
// An entry is 10 bytes: decoded size, stored size, then 2 bytes of flags.
const size_t kBlockCountField = kHeaderLength + 16;
const size_t kFirstBlock = kBlockCountField + 4;

// One way to spoil an archive, with what the reader must answer. apply gets its own copy and may
// shorten it as well as patch it. readsFail counts only when expected is kArchiveInitializeOk.
struct Damage
{
    const char* name;
    std::function<void(Bytes&)> apply;
    int expected;            // Initialize result
    bool readsFail;          // reading the nodes of an archive that opens fails
};

class ArchiveStorageCorruptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ArchiveLayout layout;
        layout.compression = kCompressionLz4;
        layout.blockSize = 4096;
        // The path lengths matter: "ef" and its end are the last three bytes of the blocks info,
        // which two of the damages patch by counting back from m_DataStart.
        m_Files = {{"ab/cd", MakeArchiveContents(10000, 21)}, {"ef", MakeArchiveContents(3000, 22)}};
        const TolvaStr path = m_Folder.Path("good.tolva3d");
        ASSERT_TRUE(WriteTestArchive(m_Folder, path, m_Files, layout));
        m_Good = ReadFixtureFile(path.c_str());
        // 13,000 bytes need three full chunks and one of 712 bytes. CurrentLayout compares this
        // number with the count stored in the archive.
        m_BlockCount = 4; // 10,000 + 3,000 bytes in 4 KiB chunks
        // Four entries of 10 bytes after offset 66 put the node count at 106 and the first node at
        // 110.
        m_NodeCountField = kFirstBlock + 10 * m_BlockCount;
        m_FirstNode = m_NodeCountField + 4;
        // Reads only the low two bytes of the stored info size, so the area must stay below 64
        // KiB. Here it takes 113 bytes (20 + 40 + 4 + 26 + 23), and the data starts at 159.
        m_DataStart = kHeaderLength + ((size_t(m_Good[kCompressedInfoField + 2]) << 8) | m_Good[kCompressedInfoField + 3]);
    }

    void Check(const Bytes& bytes, const Damage& damage)
    {
        SCOPED_TRACE(damage.name);
        const TolvaStr path = m_Folder.Path("damaged.tolva3d");
        ASSERT_TRUE(WriteFixtureFile(path.c_str(), bytes));
        ReaderHolder reader;
        // A wrong result leaves only this call, so the remaining damages of the table still run.
        ASSERT_EQ(damage.expected, reader->Initialize(path.c_str()));
        if (damage.expected != kArchiveInitializeOk)
        {
            char byte;
            // Starts at 1 to show that a refused Read sets the count to 0 rather than leaving it
            // alone.
            uint64_t actual = 1;
            EXPECT_FALSE(reader->Read(0, 1, &byte, &actual));
            EXPECT_EQ(0u, actual);
            return;
        }
        // One unreadable node is enough for readsFail; the others may still read correctly.
        bool failed = false;
        for (const ArchiveStorageNode& node : reader->GetNodes())
            failed |= ReadNode(*reader, node) == "<failed>";
        EXPECT_EQ(damage.readsFail, failed);
    }

    void CheckAll(const Bytes& base, const std::vector<Damage>& damages)
    {
        for (const Damage& damage : damages)
        {
            // A fresh copy for each damage, so that no patch adds to an earlier one.
            Bytes bytes = base;
            damage.apply(bytes);
            Check(bytes, damage);
        }
    }

    TempDirectory m_Folder;
    ArchiveFixtureFiles m_Files;
    Bytes m_Good;
    size_t m_BlockCount = 0;
    size_t m_NodeCountField = 0;
    size_t m_FirstNode = 0;
    size_t m_DataStart = 0;
};
}

TEST_F(ArchiveStorageCorruptionTest, CurrentLayout)
{
    // The offsets behind the block table rest on this count. If the fixture were cut into another
    // number of blocks, the patches would hit the wrong fields, so the test stops here.
    ASSERT_EQ(uint32_t(m_BlockCount), (uint32_t(m_Good[kBlockCountField + 2]) << 8) | m_Good[kBlockCountField + 3]);
    // A node is an 8-byte offset, an 8-byte size, 4 bytes of flags and then its path, so the first
    // path begins at 130.
    const size_t firstPath = m_FirstNode + 20;
    const size_t size = m_Good.size();
    // Incomplete is expected where a longer file could still fit the fields, Invalid where the
    // values contradict each other: a node of 10,000 bytes moved to 12,000 ends at 22,000 in a
    // stream of 13,000. Damage that shows only on decoding opens normally and fails the reads:
    // with the first block declared as 5000 bytes instead of 4096 the stream merely grows, and the
    // nodes still lie inside it.
    const std::vector<Damage> damages = {
        {"intact", [](Bytes&) {}, kArchiveInitializeOk, false},
        {"empty file", [](Bytes& b) { b.clear(); }, kArchiveInitializeIncomplete, false},
        {"signature cut", [](Bytes& b) { b.resize(4); }, kArchiveInitializeIncomplete, false},
        {"header cut", [](Bytes& b) { b.resize(30); }, kArchiveInitializeIncomplete, false},
        {"blocks info cut", [](Bytes& b) { b.resize(kHeaderLength + 30); }, kArchiveInitializeIncomplete, false},
        {"last data byte missing", [](Bytes& b) { b.pop_back(); }, kArchiveInitializeIncomplete, false},
        {"unknown signature", [](Bytes& b) { b[6] = 'Z'; }, kArchiveInitializeInvalid, false},
        {"signature without end", [](Bytes& b) { std::fill(b.begin(), b.begin() + 40, 'T'); }, kArchiveInitializeInvalid, false},
        {"version 7", [](Bytes& b) { PutU32(b, 8, 7); }, kArchiveInitializeInvalid, false},
        {"undefined flag", [](Bytes& b) { PutU32(b, kFlagsField, 0x240); }, kArchiveInitializeInvalid, false},
        {"stored info larger than decoded",
         [](Bytes& b) { PutU32(b, kCompressedInfoField, (uint32_t(b[kUncompressedInfoField + 2]) << 8 | b[kUncompressedInfoField + 3]) + 1); },
         kArchiveInitializeInvalid, false},
        {"huge blocks info", [](Bytes& b) { PutU32(b, kCompressedInfoField, 0x7FFFFFFF); PutU32(b, kUncompressedInfoField, 0x7FFFFFFF); },
         kArchiveInitializeInvalid, false},
        {"decoded info beyond the file", [](Bytes& b) { PutU32(b, kUncompressedInfoField, 1 << 20); }, kArchiveInitializeIncomplete, false},
        {"info at end, size 0", [](Bytes& b) { PutU32(b, kFlagsField, 0xC0); PutU64(b, kSizeField, 0); }, kArchiveInitializeIncomplete, false},
        {"info at end, size below it", [](Bytes& b) { PutU32(b, kFlagsField, 0xC0); PutU64(b, kSizeField, 3); }, kArchiveInitializeInvalid, false},
        {"info at end, beyond the file", [](Bytes& b) { PutU32(b, kFlagsField, 0xC0); PutU64(b, kSizeField, 1ull << 40); },
         kArchiveInitializeIncomplete, false},
        {"block count too large", [](Bytes& b) { PutU32(b, kBlockCountField, 0x7FFFFFFF); }, kArchiveInitializeIncomplete, false},
        {"node count too large", [this](Bytes& b) { PutU32(b, m_NodeCountField, 0x10000000); }, kArchiveInitializeIncomplete, false},
        {"whole block too large to decode", [](Bytes& b) { PutU32(b, kFirstBlock, 300u << 20); }, kArchiveInitializeInvalid, false},
        {"stored block beyond the file", [](Bytes& b) { PutU32(b, kFirstBlock + 4, 0xFFFFFF00u); }, kArchiveInitializeIncomplete, false},
        {"node beyond the stream", [this](Bytes& b) { PutU64(b, m_FirstNode, 12000); }, kArchiveInitializeInvalid, false},
        {"node size wraps", [this](Bytes& b) { PutU64(b, m_FirstNode + 8, ~0ull); }, kArchiveInitializeInvalid, false},
        {"node path climbs out", [firstPath](Bytes& b) { b[firstPath] = '.'; b[firstPath + 1] = '.'; }, kArchiveInitializeInvalid, false},
        {"node path is absolute", [firstPath](Bytes& b) { b[firstPath] = '/'; }, kArchiveInitializeInvalid, false},
        {"node path empty", [this](Bytes& b) { b[m_DataStart - 3] = 0; }, kArchiveInitializeInvalid, false},
        {"last path without end", [this](Bytes& b) { b[m_DataStart - 1] = 'x'; }, kArchiveInitializeIncomplete, false},
        {"block of unknown type", [](Bytes& b) { b[kFirstBlock + 8] = 0; b[kFirstBlock + 9] = 9; }, kArchiveInitializeOk, true},
        {"damaged LZ4 data", [this, size](Bytes& b) { std::fill(b.begin() + m_DataStart, b.begin() + size, 0xFF); },
         kArchiveInitializeOk, true},
        {"LZ4 sizes that disagree", [](Bytes& b) { PutU32(b, kFirstBlock, 5000); }, kArchiveInitializeOk, true},
    };
    CheckAll(m_Good, damages);
}

TEST_F(ArchiveStorageCorruptionTest, LegacyLayouts)
{
    const ArchiveFixtureFiles files = {{"mainData", MakeArchiveContents(20000, 23)}, {"x.resource", "res"}};
    const Bytes raw = MakeLegacyArchive(files, false, 3);
    const Bytes web = MakeLegacyArchive(files, true, 3);
    // Version 3 header: signature 9, version 4, texts 4 + 8, unused 4, then the fields below.
    const size_t headerLengthField = 9 + 4 + 4 + 8 + 4;
    const size_t requiredField = headerLengthField + 4;
    const size_t pairCountField = requiredField + 4;
    const size_t lastPair = pairCountField + 4 + 8;
    const size_t dataStart = lastPair + 8 + 8;
    // Both legacy layouts have the same header, so one table serves both. Requiring 3 pairs is one
    // more than the two stored, which asks for input that has not come.
    const std::vector<Damage> common = {
        {"intact", [](Bytes&) {}, kArchiveInitializeOk, false},
        {"header cut", [](Bytes& b) { b.resize(20); }, kArchiveInitializeIncomplete, false},
        {"more pairs required than stored", [=](Bytes& b) { PutU32(b, requiredField, 3); }, kArchiveInitializeIncomplete, false},
        {"no pairs", [=](Bytes& b) { PutU32(b, requiredField, 0); PutU32(b, pairCountField, 0); }, kArchiveInitializeInvalid, false},
        {"pairs beyond the file", [=](Bytes& b) { PutU32(b, pairCountField, 0x40000000); }, kArchiveInitializeIncomplete, false},
        {"data beyond the file", [=](Bytes& b) { PutU32(b, headerLengthField, 0x7FFFFFFF); }, kArchiveInitializeIncomplete, false},
        {"stored size beyond the file", [=](Bytes& b) { PutU32(b, lastPair, 0x7FFFFFFF); }, kArchiveInitializeIncomplete, false},
    };
    CheckAll(raw, common);
    CheckAll(web, common);

    // Directory damage: found at once for the raw layout, while reading for the web one.
    const std::vector<Damage> rawDirectory = {
        {"node count too large", [=](Bytes& b) { PutU32(b, dataStart, 0x7FFFFFFF); }, kArchiveInitializeIncomplete, false},
        {"node beyond the stream", [=](Bytes& b) { PutU32(b, dataStart + 4 + 9, 0x7FFFFFFF); }, kArchiveInitializeInvalid, false},
        {"node path climbs out", [=](Bytes& b) { b[dataStart + 4] = '.'; b[dataStart + 5] = '.'; b[dataStart + 6] = '/'; },
         kArchiveInitializeInvalid, false},
    };
    // Only the raw layout has its directory as plain bytes at dataStart: a 4-byte node count, then
    // the path "mainData" with its end (9 bytes), then the offset patched at dataStart + 13.
    CheckAll(raw, rawDirectory);

    Bytes badStream = MakeLegacyArchive({{"../../etc/passwd", "x"}}, true, 3);
    const TolvaStr path = m_Folder.Path("web.tolva3d");
    ASSERT_TRUE(WriteFixtureFile(path.c_str(), badStream));
    ReaderHolder reader;
    // Opening succeeds because the bad path is still hidden in the compressed stream.
    ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(path.c_str()));
    char bytes[64];
    uint64_t actual = 0;
    // The node count and the 17 bytes of the path lie within the first 64 bytes, so this read
    // passes over the bad entry. The bytes are still delivered; just the directory is refused.
    EXPECT_TRUE(reader->Read(0, sizeof(bytes), bytes, &actual));
    EXPECT_FALSE(reader->IsDirectoryRead()) << "a directory that leaves the archive is never taken";
    EXPECT_TRUE(reader->GetNodes().empty());

    Bytes damagedStream = web;
    // The first 13 bytes of the data stay as they are, so the archive opens and the junk is met
    // only while decoding.
    std::fill(damagedStream.begin() + dataStart + 13, damagedStream.end(), 0x5A);
    ASSERT_TRUE(WriteFixtureFile(path.c_str(), damagedStream));
    ReaderHolder damaged;
    ASSERT_EQ(kArchiveInitializeOk, damaged->Initialize(path.c_str()));
    std::string all(30000, '\0');
    damaged->Read(0, all.size(), &all[0], &actual); // fails or yields junk; it must not overrun
    // Whether the read succeeds is left open; the reported count must not exceed the buffer in
    // either case.
    EXPECT_LE(actual, all.size());
}

TEST_F(ArchiveStorageCorruptionTest, ArchiveLayout)
{
    const ArchiveFixtureFiles files = {{"CAB-a", MakeArchiveContents(9000, 24)}, {"CAB-b", "bb"}};
    const Bytes good = MakeArchiveLayoutArchive(files, kCompressionLzma);
    const size_t headerPositionField = 13;
    size_t headerPosition = 0;
    // Assembles the 8-byte position top byte first. The header's place depends on the compressed
    // data, so it is read from the archive and not fixed here.
    for (int i = 0; i < 8; ++i)
        headerPosition = (headerPosition << 8) | good[headerPositionField + i];
    // The header starts with the version, which one of the damages patches; 40 bytes on from there
    // is the distance to the data.
    const size_t distanceField = headerPosition + 4 + 4 + 8 + 24;
    const size_t tables = distanceField + 4;
    // Two 4-byte fields, then two nodes of 26 bytes: offset, size, flags and a 6-byte path (five
    // characters and the end). The block count is therefore 60 bytes into the tables, and longer
    // file names would move it.
    const size_t blockCountField = tables + 4 + 4 + (8 + 8 + 4 + 6) * 2;
    const size_t streamPositions = blockCountField + 4;
    // The same split as for the other layouts: a position or count that points past the end is
    // Incomplete, as more bytes might satisfy it, while stream positions that do not start at 0 or
    // do not rise are Invalid whatever follows.
    const std::vector<Damage> damages = {
        {"intact", [](Bytes&) {}, kArchiveInitializeOk, false},
        {"header position beyond the file", [=](Bytes& b) { PutU64(b, headerPositionField, 1ull << 40); }, kArchiveInitializeIncomplete, false},
        {"version 4", [=](Bytes& b) { PutU32(b, headerPosition, 4); }, kArchiveInitializeInvalid, false},
        {"tables beyond the file", [=](Bytes& b) { PutU32(b, distanceField, 0x7FFFFFFF); }, kArchiveInitializeIncomplete, false},
        {"block count too large", [=](Bytes& b) { PutU32(b, blockCountField, 0x7FFFFFFF); }, kArchiveInitializeIncomplete, false},
        {"stream positions not starting at 0", [=](Bytes& b) { PutU64(b, streamPositions, 1); }, kArchiveInitializeInvalid, false},
        {"stream positions running back", [=](Bytes& b) { PutU64(b, streamPositions + 8, ~0ull); }, kArchiveInitializeInvalid, false},
        {"data offset beyond the file", [=](Bytes& b) { PutU32(b, tables, 0x7FFFFFF0); }, kArchiveInitializeIncomplete, false},
    };
    CheckAll(good, damages);
}
