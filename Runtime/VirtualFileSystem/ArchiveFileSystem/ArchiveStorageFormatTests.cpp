/*
 * Pins the stored byte layout and the bounds of the archive format, mostly with small hand-built
 * inputs. Serializer output is compared with literal bytes, with the computed lengths and with
 * what the parsers read back. The remaining tests feed short, overlong or contradictory data and
 * check which result comes back, since incomplete and invalid input are reported differently. No
 * files are involved; everything runs on byte arrays in memory.
 */
#include "Runtime/Utilities/Compression/Compression.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Built from the iterator range, so zero bytes in the output are kept and the comparison covers
// the full length.
std::string Bytes(const dynamic_array<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}
}

TEST(ArchiveStorageFormat, HeaderIsSerializedBigEndianWithTerminatedTexts)
{
    ArchiveStorageHeader header;
    // Each byte differs, so a swapped or misplaced byte shows up in the comparison.
    header.size = 0x0102030405060708ull;
    header.compressedBlocksInfoSize = 0x11223344;
    header.uncompressedBlocksInfoSize = 0x55667788;
    header.flags = 0x40;
    dynamic_array<uint8_t> out;
    SerializeArchiveHeader(header, out);
    // Pieces containing zeros need an explicit length, because a plain literal would be cut at its
    // first zero byte. The sum is 8 + 4 + 6 + 8 + 8 + 4 + 4 + 4 = 46.
    const std::string expected = std::string("TolvaFS\0", 8) + std::string("\0\0\0\6", 4) + std::string("5.x.x\0", 6) +
                                 std::string("5.3.2p1\0", 8) + "\x01\x02\x03\x04\x05\x06\x07\x08" + "\x11\x22\x33\x44" +
                                 "\x55\x66\x77\x88" + std::string("\0\0\0\x40", 4);
    EXPECT_EQ(expected, Bytes(out));
    EXPECT_EQ(out.size(), GetArchiveHeaderLength(header));
}

TEST(ArchiveStorageFormat, WebSignatureHeaderCountsOneByteMoreThanItWrites)
{
    ArchiveStorageHeader header;
    header.signature = kArchiveSignatureWeb;
    header.flags = kHeaderWebSignature;
    dynamic_array<uint8_t> out;
    SerializeArchiveHeader(header, out);
    // The signature is written as 9 bytes, making 47 in all, while the computed length is 48.
    EXPECT_EQ(out.size() + 1, GetArchiveHeaderLength(header));
    EXPECT_EQ(5u + 7u + 26u + 10u, GetArchiveHeaderLength(header));
}

TEST(ArchiveStorageFormat, BlocksInfoPositionFollowsTheAtEndFlag)
{
    ArchiveStorageHeader header;
    uint64_t position = 0;
    // Without the at-end flag the area directly follows the header, so the position is known even
    // though size is still 0.
    ASSERT_TRUE(GetArchiveBlocksInfoPosition(header, position));
    EXPECT_EQ(GetArchiveHeaderLength(header), position);

    header.flags = kHeaderBlocksInfoAtEnd;
    header.compressedBlocksInfoSize = 24;
    EXPECT_FALSE(GetArchiveBlocksInfoPosition(header, position)) << "size 0 leaves the position unknown";
    header.size = 1000;
    ASSERT_TRUE(GetArchiveBlocksInfoPosition(header, position));
    // 1000 - 24, the file size less the stored size of the area.
    EXPECT_EQ(976u, position);
    header.size = 10;
    EXPECT_FALSE(GetArchiveBlocksInfoPosition(header, position)) << "area larger than the file";
}

TEST(ArchiveStorageFormat, BlocksInfoRoundTripsAndHasTheComputedSize)
{
    BlocksInfo info;
    info.storageBlocks.push_back(StorageBlock{100, 60, kCompressionLz4});
    // The largest 32-bit size checks that nothing is narrowed or sign-extended on the way through.
    info.storageBlocks.push_back(StorageBlock{0xFFFFFFFFu, 7, kCompressionLzma | kBlockStreamed});
    ArchiveNodeList nodes;
    nodes.push_back(ArchiveStorageNode{0, 100, kNodeSerializedFile, "CAB-1"});
    nodes.push_back(ArchiveStorageNode{100, 0, kNodeDirectory, "dir/sub"});
    dynamic_array<uint8_t> out;
    SerializeArchiveBlocksInfo(info, nodes, out);
    // Both sides are 98: 44 for hash, counts and two blocks, then 21 + 5 and 21 + 7 for the nodes.
    EXPECT_EQ(GetArchiveBlocksInfoSize(2, nodes), out.size());

    ArchiveByteReader reader(out.data(), out.size());
    BlocksInfo parsedInfo;
    ArchiveNodeList parsedNodes;
    // Both parsers share one reader and must run in this order, because the directory starts where
    // the block table ends and no offset to it is stored.
    ASSERT_EQ(kArchiveParseOk, ParseArchiveBlocksInfo(reader, parsedInfo));
    ASSERT_EQ(kArchiveParseOk, ParseArchiveDirectory(reader, parsedNodes));
    EXPECT_EQ(0u, reader.Remaining());
    ASSERT_EQ(2u, parsedInfo.storageBlocks.size());
    EXPECT_EQ(0xFFFFFFFFu, parsedInfo.storageBlocks[1].uncompressedSize);
    EXPECT_EQ(kCompressionLzma | kBlockStreamed, parsedInfo.storageBlocks[1].flags);
    ASSERT_EQ(2u, parsedNodes.size());
    EXPECT_EQ("dir/sub", parsedNodes[1].path);
    EXPECT_EQ(100u, parsedNodes[1].offset);
    EXPECT_EQ(kNodeDirectory, parsedNodes[1].flags);
}

// The 24 bytes are a 16-byte hash, which BlocksInfo initializes to zeros, and two 32-bit counts of
// 0.
TEST(ArchiveStorageFormat, EmptyBlocksInfoIsTwentyFourBytes)
{
    dynamic_array<uint8_t> out;
    SerializeArchiveBlocksInfo(BlocksInfo(), ArchiveNodeList(), out);
    EXPECT_EQ(std::string(24, '\0'), Bytes(out));
}

TEST(ArchiveStorageFormat, CountsLargerThanTheBytesThatFollowAreIncomplete)
{
    // Block count 0x7FFFFFFF with nothing behind it: refused before anything is sized by it.
    std::string blocks(16, '\0');
    blocks += "\x7F\xFF\xFF\xFF";
    ArchiveByteReader blockReader(blocks.data(), blocks.size());
    BlocksInfo info;
    EXPECT_EQ(kArchiveParseIncomplete, ParseArchiveBlocksInfo(blockReader, info));
    // An empty list shows that the count was refused before the resize.
    EXPECT_TRUE(info.storageBlocks.empty());

    const std::string nodes("\xFF\xFF\xFF\xFF", 4);
    ArchiveByteReader nodeReader(nodes.data(), nodes.size());
    ArchiveNodeList list;
    EXPECT_EQ(kArchiveParseIncomplete, ParseArchiveDirectory(nodeReader, list));
    // A fresh reader is needed, as the first one has already consumed the four count bytes.
    ArchiveByteReader legacyReader(nodes.data(), nodes.size());
    EXPECT_EQ(kArchiveParseIncomplete, ParseLegacyArchiveDirectory(legacyReader, list));
}

TEST(ArchiveStorageFormat, StringsAreBoundedAndMustEnd)
{
    const std::string longText(300, 'a');
    // The terminator is included in the size, so the failure comes from the length limit and not
    // from a missing zero.
    ArchiveByteReader tooLong(longText.c_str(), longText.size() + 1);
    TolvaStr text;
    EXPECT_FALSE(tooLong.ReadString(text, 255));
    EXPECT_EQ(kArchiveParseInvalid, tooLong.Result());

    // The size of 3 leaves out the literal's own zero, so the search reaches the end of the data
    // without finding one.
    ArchiveByteReader unterminated("abc", 3);
    EXPECT_FALSE(unterminated.ReadString(text, 255));
    EXPECT_EQ(kArchiveParseIncomplete, unterminated.Result());

    ArchiveByteReader fits("abc\0d", 5);
    // The limit counts characters without the terminator: with limit 3, four bytes are searched
    // and the zero is the fourth. Only "d" remains.
    EXPECT_TRUE(fits.ReadString(text, 3));
    EXPECT_EQ("abc", text);
    EXPECT_EQ(1u, fits.Remaining());
    uint32_t value = 0;
    EXPECT_FALSE(fits.ReadU32(value));
    EXPECT_FALSE(fits.ReadString(text, 3)) << "a failed reader stays failed";
}

TEST(ArchiveStorageFormat, NodePathsStayInsideTheArchive)
{
    struct Case
    {
        const char* path;
        bool safe;
    };
    // The accepted cases include dots that are part of a longer name and a single-dot component.
    // The refused ones put ".." first, in the middle and last, and use both separators.
    const Case cases[] = {
        {"CAB-0123", true},           {"a/b/c.assets", true},  {"..a/b..", true}, {"a/./b", true},
        {"", false},                  {"..", false},           {"../x", false},   {"a/../../x", false},
        {"a/..", false},              {"a\\..\\x", false},     {"/etc/passwd", false}, {"\\share\\x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.safe, IsSafeArchiveNodePath(c.path)) << c.path;
    // The length limit is inclusive: 1039 characters pass, 1040 do not.
    EXPECT_TRUE(IsSafeArchiveNodePath(TolvaStr(kArchiveMaxNodePathLength, 'p')));
    EXPECT_FALSE(IsSafeArchiveNodePath(TolvaStr(kArchiveMaxNodePathLength + 1, 'p')));
}

TEST(ArchiveStorageFormat, LegacySerializedFilesAreNamedByExtension)
{
    struct Case
    {
        const char* path;
        bool serialized;
    };
    // A dot in a directory name does not count as an extension, a trailing dot gives an empty one,
    // and a difference in case is enough to fail the match.
    const Case cases[] = {
        {"mainData", true},     {"level0.assets", true}, {"shared.sharedAssets", true}, {"dir.v2/file", true},
        {"x.ASSETS", false},    {"x.sharedassets", false}, {"x.resource", false},      {"x.", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.serialized, IsLegacySerializedFilePath(c.path)) << c.path;

    ArchiveNodeList nodes;
    // Two records behind a count of 2: "a.assets" at offset 16 with size 4, and "b.txt" at offset
    // 20 with size 1. They take 31 bytes, and 31 / 9 = 3 admits the count.
    const std::string directory = std::string("\0\0\0\2", 4) + std::string("a.assets\0", 9) + std::string("\0\0\0\x10\0\0\0\4", 8) +
                                  std::string("b.txt\0", 6) + std::string("\0\0\0\x14\0\0\0\1", 8);
    ArchiveByteReader reader(directory.data(), directory.size());
    ASSERT_EQ(kArchiveParseOk, ParseLegacyArchiveDirectory(reader, nodes));
    ASSERT_EQ(2u, nodes.size());
    EXPECT_EQ(kNodeSerializedFile, nodes[0].flags);
    EXPECT_EQ(16u, nodes[0].offset);
    EXPECT_EQ(0u, nodes[1].flags);
    EXPECT_EQ(1u, nodes[1].size);
}

TEST(ArchiveStorageFormat, NodesMustLieInsideTheStream)
{
    ArchiveNodeList nodes;
    nodes.push_back(ArchiveStorageNode{0, 10, 0, "a"});
    // An empty node whose offset equals the stream length is still inside.
    nodes.push_back(ArchiveStorageNode{10, 0, 0, "b"});
    EXPECT_TRUE(AreArchiveNodesInside(nodes, 10));
    EXPECT_FALSE(AreArchiveNodesInside(nodes, 9));
    // 5 plus this size wraps to 4 in 64 bits, so a plain check of the sum against 10 would accept
    // the node.
    nodes.push_back(ArchiveStorageNode{5, 0xFFFFFFFFFFFFFFFFull, 0, "wraps"});
    EXPECT_FALSE(AreArchiveNodesInside(nodes, 10));
}
