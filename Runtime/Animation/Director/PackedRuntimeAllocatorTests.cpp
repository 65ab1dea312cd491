#include "Runtime/Animation/Director/PackedRuntimeAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
struct Piece
{
    unsigned char* memory;
    size_t size;
    unsigned char fill;
};
} // namespace

// Pieces of mixed sizes and alignments keep their alignment and their contents: none overlaps
// another, whether it lies in the first block or a later one.
TEST(PackedRuntimeAllocator, PiecesAreAlignedAndKeepTheirContents)
{
    PackedRuntimeAllocator allocator(kMemAnimation);
    const size_t alignments[] = { 1, 4, 8, 16, 64 };
    std::vector<Piece> pieces;
    for (int i = 0; i < 60; ++i)
    {
        const size_t alignment = alignments[i % 5];
        const size_t size = size_t(1 + (i * 37) % 300);
        unsigned char* memory = static_cast<unsigned char*>(allocator.Allocate(size, alignment));
        ASSERT_NE(nullptr, memory);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(memory) % alignment) << i;
        std::memset(memory, i + 1, size);
        pieces.push_back({ memory, size, static_cast<unsigned char>(i + 1) });
    }
    EXPECT_EQ(60u, allocator.GetLiveCount());
    EXPECT_GT(allocator.GetBlockCount(), 1u) << "about 9 KB of pieces do not fit one block";
    for (const Piece& piece : pieces)
        for (size_t b = 0; b < piece.size; ++b)
            ASSERT_EQ(piece.fill, piece.memory[b]);
}

// An allocator asked for a first block of 16 KB keeps 12 KB of pieces in that one block, side by
// side; the default one spreads them over blocks of 1, 2, 4 and 8 KB.
TEST(PackedRuntimeAllocator, ALargerFirstBlockHoldsAWholeTreeOfPieces)
{
    PackedRuntimeAllocator large(kMemAnimation, 16384);
    PackedRuntimeAllocator standard(kMemAnimation);
    unsigned char* previous = nullptr;
    for (int i = 0; i < 48; ++i)
    {
        unsigned char* piece = static_cast<unsigned char*>(large.Allocate(256, 16));
        ASSERT_NE(nullptr, piece);
        EXPECT_TRUE(previous == nullptr || piece == previous + 256) << "piece " << i << " follows the one before";
        previous = piece;
        ASSERT_NE(nullptr, standard.Allocate(256, 16));
    }
    EXPECT_EQ(1u, large.GetBlockCount());
    EXPECT_EQ(4u, standard.GetBlockCount());
}

// Small pieces follow one another in one block; a large piece gets a block of its own and the
// small ones go on filling the first.
TEST(PackedRuntimeAllocator, SmallPiecesLieSideBySideAndALargeOneGetsItsOwnBlock)
{
    PackedRuntimeAllocator allocator(kMemAnimation);
    unsigned char* first = static_cast<unsigned char*>(allocator.Allocate(64, 16));
    unsigned char* second = static_cast<unsigned char*>(allocator.Allocate(64, 16));
    unsigned char* third = static_cast<unsigned char*>(allocator.Allocate(10, 1));
    unsigned char* fourth = static_cast<unsigned char*>(allocator.Allocate(16, 16));
    EXPECT_EQ(first + 64, second);
    EXPECT_EQ(second + 64, third);
    EXPECT_EQ(third + 16, fourth) << "the next 16-byte boundary after 10 bytes";
    EXPECT_EQ(1u, allocator.GetBlockCount());
    void* large = allocator.Allocate(20000, 16);
    ASSERT_NE(nullptr, large);
    std::memset(large, 7, 20000);
    EXPECT_EQ(2u, allocator.GetBlockCount());
    EXPECT_EQ(fourth + 16, allocator.Allocate(8, 8));
    EXPECT_EQ(2u, allocator.GetBlockCount());
}

// Once every piece is back the blocks are reused from their start, and only the largest stays.
TEST(PackedRuntimeAllocator, GivingEveryPieceBackReusesTheLargestBlock)
{
    PackedRuntimeAllocator allocator(kMemAnimation);
    void* small = allocator.Allocate(100, 16);
    void* large = allocator.Allocate(10000, 16);
    void* after = allocator.Allocate(100, 16);
    ASSERT_EQ(2u, allocator.GetBlockCount());
    allocator.Deallocate(small);
    allocator.Deallocate(after);
    EXPECT_EQ(1u, allocator.GetLiveCount());
    EXPECT_EQ(2u, allocator.GetBlockCount()) << "a live piece keeps every block";
    allocator.Deallocate(large);
    EXPECT_EQ(0u, allocator.GetLiveCount());
    EXPECT_EQ(1u, allocator.GetBlockCount());
    EXPECT_EQ(large, allocator.Allocate(10000, 16)) << "the kept block starts over";
}

// Null, a pointer of another allocator, impossible sizes and alignments change nothing.
TEST(PackedRuntimeAllocator, ForeignPointersAndImpossibleRequestsAreRefused)
{
    PackedRuntimeAllocator allocator(kMemAnimation);
    void* piece = allocator.Allocate(32, 16);
    int outside = 0;
    allocator.Deallocate(nullptr);
    allocator.Deallocate(&outside);
    EXPECT_EQ(1u, allocator.GetLiveCount());
    EXPECT_EQ(nullptr, allocator.Allocate(SIZE_MAX - 8, 16));
    EXPECT_EQ(nullptr, allocator.Allocate(32, 24)) << "not a power of two";
    EXPECT_EQ(1u, allocator.GetLiveCount());
    allocator.Deallocate(piece);
    EXPECT_EQ(0u, allocator.GetLiveCount());
}

// A piece given back goes to the smallest later piece that fits it, at that piece's alignment;
// given-back neighbours join into one range, and the end of the block being filled is taken back
// by it, so that pieces made and given back over and over take no more blocks.
TEST(PackedRuntimeAllocator, GivenBackPiecesAreReusedJoinedAndReturnedToTheBlockEnd)
{
    PackedRuntimeAllocator allocator(kMemAnimation);
    unsigned char* a = static_cast<unsigned char*>(allocator.Allocate(64, 16));
    unsigned char* b = static_cast<unsigned char*>(allocator.Allocate(32, 16));
    unsigned char* c = static_cast<unsigned char*>(allocator.Allocate(128, 16));
    unsigned char* d = static_cast<unsigned char*>(allocator.Allocate(16, 16));
    ASSERT_EQ(a + 64, b);
    ASSERT_EQ(b + 32, c);
    ASSERT_EQ(c + 128, d);
    allocator.Deallocate(b);
    allocator.Deallocate(c);
    EXPECT_EQ(2u, allocator.GetLiveCount());
    void* first = allocator.Allocate(8, 8);
    void* aligned = allocator.Allocate(16, 16);
    void* smallest = allocator.Allocate(8, 8);
    EXPECT_EQ(b, first);
    EXPECT_EQ(b + 16, aligned) << "past the 8 bytes that leave it unaligned";
    EXPECT_EQ(b + 8, smallest) << "the 8 bytes left before the aligned piece";
    allocator.Deallocate(first);
    allocator.Deallocate(smallest);
    allocator.Deallocate(aligned);
    EXPECT_EQ(b, allocator.Allocate(160, 16)) << "b and c joined again";
    void* end = allocator.Allocate(16, 16);
    EXPECT_EQ(d + 16, end) << "no given-back range left";
    allocator.Deallocate(end);
    allocator.Deallocate(d);
    EXPECT_EQ(d, allocator.Allocate(32, 16)) << "the block's end taken back from d on";
    for (int i = 0; i < 1000; ++i)
    {
        void* piece = allocator.Allocate(size_t(200 + i % 3 * 100), 16);
        ASSERT_NE(nullptr, piece);
        allocator.Deallocate(piece);
    }
    EXPECT_EQ(1u, allocator.GetBlockCount()) << "pieces made and given back in turn stay in the one block";
    EXPECT_EQ(3u, allocator.GetLiveCount());
}

// The used part of a single block runs from the block's first piece to the end of its last one;
// an allocator of no block or of more than one has none.
TEST(PackedRuntimeAllocator, OnlyASingleBlockTellsItsUsedPart)
{
    PackedRuntimeAllocator allocator(kMemAnimation, 1024);
    const void* data = nullptr;
    size_t bytes = 0;
    EXPECT_FALSE(allocator.GetSingleBlockUse(data, bytes)) << "no block yet";
    unsigned char* first = static_cast<unsigned char*>(allocator.Allocate(100, 16));
    unsigned char* second = static_cast<unsigned char*>(allocator.Allocate(200, 16));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    ASSERT_TRUE(allocator.GetSingleBlockUse(data, bytes));
    EXPECT_EQ(first, data);
    EXPECT_EQ(size_t(second + 200 - first), bytes);
    ASSERT_NE(nullptr, allocator.Allocate(900, 16)) << "past the first block";
    ASSERT_EQ(2u, allocator.GetBlockCount());
    EXPECT_FALSE(allocator.GetSingleBlockUse(data, bytes));
}

// Pieces given back in any order are joined before the next piece is placed: a piece of their
// joined size goes where the first of them was, equal given-back ranges give the lowest place
// first, and what ends the block being filled goes back to it. Seven 64-byte pieces p0 to p6 lie
// side by side in the one block; each case gives some back in its order, then asks for size
// bytes, which land at the piece expected (7: the block's end past p6).
TEST(PackedRuntimeAllocator, PiecesGivenBackInAnyOrderAreJoinedBeforeTheNextPieceIsPlaced)
{
    struct Case
    {
        const char* name;
        std::vector<int> givenBack;
        size_t size;
        int expectedAt;
    };
    const Case cases[] = {
        { "p1 to p4 in order", { 1, 2, 3, 4 }, 256, 1 },
        { "p1 to p4 backwards", { 4, 3, 2, 1 }, 256, 1 },
        { "p1 to p4 crossed", { 2, 4, 1, 3 }, 256, 1 },
        { "p1 and p3 apart: 128 bytes fit neither", { 1, 3 }, 128, 7 },
        { "p3 then p1: the lower of two equal ranges", { 3, 1 }, 64, 1 },
        { "p1 and p2, then p4: the smallest range that fits", { 1, 2, 4 }, 64, 4 },
        { "p5 then p6: both back to the block's end", { 5, 6 }, 128, 5 },
        { "p6 then p5: both back to the block's end", { 6, 5 }, 128, 5 },
        { "p4 and p6, then p5: p4 to p6 back to the block's end", { 4, 6, 5 }, 64, 4 },
    };
    for (const Case& c : cases)
    {
        PackedRuntimeAllocator allocator(kMemAnimation);
        unsigned char* pieces[8] = {};
        for (int i = 0; i < 7; ++i)
        {
            pieces[i] = static_cast<unsigned char*>(allocator.Allocate(64, 16));
            ASSERT_NE(nullptr, pieces[i]) << c.name;
            ASSERT_TRUE(i == 0 || pieces[i] == pieces[i - 1] + 64) << c.name;
        }
        pieces[7] = pieces[6] + 64;
        for (int i : c.givenBack)
            allocator.Deallocate(pieces[i]);
        EXPECT_EQ(pieces[c.expectedAt], allocator.Allocate(c.size, 16)) << c.name;
        EXPECT_EQ(7u - c.givenBack.size() + 1, allocator.GetLiveCount()) << c.name;
        EXPECT_EQ(1u, allocator.GetBlockCount()) << c.name;
    }
}
