/*
 * Checks the tile block format byte by byte: its size, the two byte-order swaps and the
 * validator's refusals. The tests bake the same small tile anew, native or foreign, and the swap
 * tests compare whole blocks, so a change to one byte would show. Damaged blocks are made by
 * writing a value at a byte offset; the layout constants behind those offsets hold for this 2 x 2
 * tile with a tree and must be reworked if SmallTile changes.
 */
#include "Runtime/AI/Internal/NavMeshTile.h"
#include "Tools/NavMeshBake/NavMeshBake.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A 2 x 2 grid tile with a tree: 9 vertices, 4 quads, 8 fan triangles, 7 tree nodes.
NavMeshBakeTile SmallTile(bool foreign)
{
    NavMeshBakeTile tile = MakeGridTile(3, -2, 10.0f, 2);
    tile.buildTree = true;
    tile.foreignByteOrder = foreign;
    return tile;
}

// Byte offsets in that block, worked from the layout: 72 + 12 * 9 = 180 for the polygons,
// 180 + 32 * 4 = 308 for the detail meshes, 308 + 12 * 4 = 356 for the triangles, 356 + 8 * 8 = 420
// for the tree, 420 + 16 * 7 = 532 in all.
const size_t kPolys = 180, kDetailMeshes = 308, kTris = 356, kNodes = 420, kSize = 532;

// The type sets how many bytes are written, so the calls name it outright: Poke<int32_t>(block,
// 40, -1) overwrites bytes 40 to 43. memcpy needs no alignment at the offset.
template<class T>
void Poke(std::vector<uint8_t>& block, size_t offset, T value)
{
    std::memcpy(block.data() + offset, &value, sizeof(value));
}
}

TEST(NavMeshTileFormat, BakedSmallTileHasTheSizeWorkedByHand)
{
    const std::vector<uint8_t> block = BakeNavMeshTile(SmallTile(false));
    ASSERT_EQ(kSize, block.size());
    NavMeshTileHeader header;
    std::memcpy(&header, block.data(), sizeof(header));
    uint64_t size = 0;
    ASSERT_TRUE(CalcNavMeshTileSize(header, &size));
    EXPECT_EQ(kSize, size);
    EXPECT_EQ(kNavMeshSuccess, ValidateNavMeshTile(block.data(), block.size()));
    EXPECT_EQ(0x56, block[0]);      // magic written little-endian: 56 41 4E 44
    EXPECT_EQ(0x44, block[3]);
}

TEST(NavMeshTileFormat, HeaderSwapTwiceRestoresANativeHeader)
{
    std::vector<uint8_t> block = BakeNavMeshTile(SmallTile(false));
    const std::vector<uint8_t> original = block;
    ASSERT_TRUE(dtNavMeshHeaderSwapEndian(block.data(), block.size()));
    EXPECT_EQ(0x44, block[0]);
    EXPECT_NE(original, block);
    ASSERT_TRUE(dtNavMeshHeaderSwapEndian(block.data(), block.size()));
    EXPECT_EQ(original, block);
}

TEST(NavMeshTileFormat, ForeignBlockReadsAsTheNativeOneSpareBytesKept)
{
    std::vector<uint8_t> foreign = BakeNavMeshTile(SmallTile(true));
    const std::vector<uint8_t> native = BakeNavMeshTile(SmallTile(false));
    ASSERT_NE(native, foreign);
    EXPECT_FALSE(dtNavMeshDataSwapEndian(foreign.data(), foreign.size()));   // header still foreign: refused
    ASSERT_TRUE(dtNavMeshHeaderSwapEndian(foreign.data(), foreign.size()));
    ASSERT_TRUE(dtNavMeshDataSwapEndian(foreign.data(), foreign.size()));
    EXPECT_EQ(native, foreign);     // the baker's spare bytes (A5 5A) and fourth triangle values (BEEF) included

    // And back: data first, then header, gives the foreign block again.
    ASSERT_TRUE(dtNavMeshDataSwapEndian(foreign.data(), foreign.size()));
    // The header goes last, since the data swap refuses a foreign header.
    ASSERT_TRUE(dtNavMeshHeaderSwapEndian(foreign.data(), foreign.size()));
    EXPECT_EQ(BakeNavMeshTile(SmallTile(true)), foreign);
}

TEST(NavMeshTileFormat, DataSwapOfABlockFourBytesLongIsDoneButReportedFalse)
{
    std::vector<uint8_t> block = BakeNavMeshTile(SmallTile(false));
    block.resize(block.size() + 4, 0);
    const std::vector<uint8_t> original = block;
    EXPECT_FALSE(dtNavMeshDataSwapEndian(block.data(), block.size()));
    EXPECT_NE(original, block);
    // The validator gives the untouched copy the bare failure code because it demands an exact
    // length, 532 and not 536 bytes.
    EXPECT_EQ(kNavMeshFailure, ValidateNavMeshTile(original.data(), original.size()));
}

TEST(NavMeshTileFormat, SwapsTouchNothingWhenTheArraysRunPastTheSize)
{
    struct Case { const char* name; size_t size; };
    const Case cases[] = {{"one byte short", kSize - 1}, {"header only", 72}, {"short of a header", 71}, {"empty", 0}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> block = BakeNavMeshTile(SmallTile(false));
        const std::vector<uint8_t> original = block;
        // The vector keeps its full 532 bytes and just the stated size shrinks, so a write past
        // that size would show in the comparison.
        EXPECT_FALSE(dtNavMeshDataSwapEndian(block.data(), c.size)) << c.name;
        EXPECT_EQ(original, block) << c.name;
    }
    std::vector<uint8_t> block = BakeNavMeshTile(SmallTile(false));
    EXPECT_FALSE(dtNavMeshHeaderSwapEndian(block.data(), 71));
    EXPECT_FALSE(dtNavMeshHeaderSwapEndian(nullptr, 72));
    // Byte 40 is the eleventh header word, bvNodeCount.
    Poke<int32_t>(block, 40, -1);    // negative tree count
    const std::vector<uint8_t> original = block;
    EXPECT_FALSE(dtNavMeshDataSwapEndian(block.data(), block.size()));
    EXPECT_EQ(original, block);
}

TEST(NavMeshTileFormat, HeaderSwapRefusesAnotherMagicOrVersion)
{
    std::vector<uint8_t> block = BakeNavMeshTile(SmallTile(false));
    // Version 15 beside the right magic: one matching word is not enough.
    Poke<int32_t>(block, 4, 15);
    const std::vector<uint8_t> original = block;
    EXPECT_FALSE(dtNavMeshHeaderSwapEndian(block.data(), block.size()));
    EXPECT_EQ(original, block);
}

TEST(NavMeshTileFormat, HostileBlocksAreRefusedByTheValidator)
{
    struct Case
    {
        const char* name;
        size_t offset;
        int width;
        // 64 bits wide so that -1 and 0xFFFFFFFF both fit; the write below cuts it to width bytes.
        int64_t value;
        NavMeshStatus expected;
    };
    const NavMeshStatus invalid = kNavMeshFailure | kNavMeshInvalidParam;
    // Some offsets worked out: kPolys + 28 is vertCount of polygon 0, behind 24 bytes of indices
    // and 4 of flags. kDetailMeshes + 12 * 3 + 4 is triBase of the fourth mesh, where 7 plus its 2
    // triangles passes the 8 in the array. kNodes + 12 is the index of node 0, which may span 7
    // nodes at most. The huge vertex count fails earlier, at the length comparison, and so carries
    // the bare failure code.
    const Case cases[] = {
        {"magic", 0, 4, 0x12345678, kNavMeshFailure | kNavMeshWrongMagic},
        {"version", 4, 4, 15, kNavMeshFailure | kNavMeshWrongVersion},
        {"negative polygon count", 20, 4, -1, kNavMeshFailure},
        {"huge vertex count", 24, 4, 0x7FFFFFFF, kNavMeshFailure},
        {"polygon vertex index past the vertices", kPolys + 2, 2, 9, invalid},
        {"polygon with 7 vertices", kPolys + 28, 1, 7, invalid},
        {"polygon with 2 vertices", kPolys + 28, 1, 2, invalid},
        {"area 32", kPolys + 32 + 29, 1, 32, invalid},
        {"internal neighbour past the polygons", kPolys + 12 + 2, 2, 5, invalid},
        {"border side 8", kPolys + 12, 2, 0x8008, invalid},
        {"detail triangles past the array", kDetailMeshes + 12 * 3 + 4, 4, 7, invalid},
        {"detail triangle base wrapping", kDetailMeshes + 4, 4, 0xFFFFFFFF, invalid},
        {"detail vertices past the array", kDetailMeshes + 8, 2, 1, invalid},
        {"detail triangle index past the polygon", kTris + 2, 2, 4, invalid},
        {"tree leaf past the polygons", kNodes + 16 * 6 + 12, 4, 4, invalid},
        {"tree skip past the end", kNodes + 12, 4, -8, invalid},
        {"tree skip of the most negative", kNodes + 12, 4, INT32_MIN, invalid},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> block = BakeNavMeshTile(SmallTile(false));
        // Shows that the block passes before the write, so the refusal after it is due to the one
        // changed value.
        ASSERT_EQ(kNavMeshSuccess, ValidateNavMeshTile(block.data(), block.size()));
        if (c.width == 1)
            Poke<uint8_t>(block, c.offset, uint8_t(c.value));
        else if (c.width == 2)
            Poke<uint16_t>(block, c.offset, uint16_t(c.value));
        else
            Poke<uint32_t>(block, c.offset, uint32_t(c.value));
        EXPECT_EQ(c.expected, ValidateNavMeshTile(block.data(), block.size())) << c.name;
    }
    const std::vector<uint8_t> block = BakeNavMeshTile(SmallTile(false));
    EXPECT_EQ(invalid, ValidateNavMeshTile(block.data(), 71));
    // Alignment is tested ahead of the magic, which would otherwise be reported as wrong for the
    // shifted pointer.
    EXPECT_EQ(invalid, ValidateNavMeshTile(block.data() + 1, kSize - 1));   // misaligned
}

TEST(NavMeshTileFormat, BlockWithoutTreeIsValid)
{
    NavMeshBakeTile tile = SmallTile(false);
    tile.buildTree = false;
    const std::vector<uint8_t> block = BakeNavMeshTile(tile);
    // With a node count of 0 the block ends where the tree would start, at byte 420, and the
    // validator's tree loop does not run.
    EXPECT_EQ(kNodes, block.size());
    EXPECT_EQ(kNavMeshSuccess, ValidateNavMeshTile(block.data(), block.size()));
}
