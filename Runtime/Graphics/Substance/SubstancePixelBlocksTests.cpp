#include "Runtime/Graphics/Substance/SubstancePixelBlocks.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace
{
std::vector<void*> gReleasedPixelBlocks;

void ReleasePixelBlock(void* block)
{
    gReleasedPixelBlocks.push_back(block);
    std::free(block);
}

class SubstancePixelBlocksTest : public ::testing::Test
{
protected:
    // Blocks other tests' outputs left kept are the system's own.
    SubstancePixelBlocksTest()
    {
        FreeSubstancePixelBlocks([](void* block) { TOLVA_FREE(kMemSubstance, block); });
        gReleasedPixelBlocks.clear();
    }
    ~SubstancePixelBlocksTest() override { FreeSubstancePixelBlocks(ReleasePixelBlock); }
};

// A kept block serves one later take of its size only; other sizes find nothing.
TEST_F(SubstancePixelBlocksTest, AKeptBlockServesOneTakeOfItsSize)
{
    void* block = std::malloc(1024);
    ASSERT_TRUE(KeepSubstancePixelBlock(block, 1024));
    EXPECT_EQ(1024u, GetKeptSubstancePixelBytes());
    EXPECT_EQ(nullptr, TakeSubstancePixelBlock(512));
    EXPECT_EQ(nullptr, TakeSubstancePixelBlock(2048));
    EXPECT_EQ(block, TakeSubstancePixelBlock(1024));
    EXPECT_EQ(nullptr, TakeSubstancePixelBlock(1024));
    EXPECT_EQ(0u, GetKeptSubstancePixelBytes());
    std::free(block);
}

// Blocks are kept up to 64 MiB: one that would pass it is refused (the caller frees it), and
// freeing releases every kept block once.
TEST_F(SubstancePixelBlocksTest, BlocksAreKeptUpToTheLimitAndFreedTogether)
{
    const size_t megabyte = size_t(1) << 20;
    std::set<void*> kept;
    for (int i = 0; i < 64; ++i)
    {
        void* block = std::malloc(16);
        ASSERT_TRUE(KeepSubstancePixelBlock(block, megabyte)) << i;
        kept.insert(block);
    }
    EXPECT_EQ(64 * megabyte, GetKeptSubstancePixelBytes());
    EXPECT_FALSE(KeepSubstancePixelBlock(&kept, 1)) << "one byte past the limit";
    EXPECT_FALSE(KeepSubstancePixelBlock(nullptr, 0));
    FreeSubstancePixelBlocks(ReleasePixelBlock);
    EXPECT_EQ(kept, std::set<void*>(gReleasedPixelBlocks.begin(), gReleasedPixelBlocks.end()));
    EXPECT_EQ(64u, gReleasedPixelBlocks.size());
    EXPECT_EQ(0u, GetKeptSubstancePixelBytes());
    EXPECT_EQ(nullptr, TakeSubstancePixelBlock(megabyte));
}

// A block moves with its bytes; given back it serves one later take of its size, and past the
// limit it is freed instead; a block destroyed is freed, never kept.
TEST_F(SubstancePixelBlocksTest, ABlockGivenBackServesALaterTakeOfItsSizeUnlessPastTheLimit)
{
    const size_t size = 4096;
    void* data = TOLVA_MALLOC(kMemSubstance, size);
    SubstancePixelBlock block(data, size);
    SubstancePixelBlock moved(std::move(block));
    EXPECT_TRUE(block.IsEmpty());
    EXPECT_EQ(0u, block.GetSize());
    EXPECT_EQ(data, moved.GetData());
    EXPECT_EQ(size, moved.GetSize());
    moved.GiveBack();
    EXPECT_TRUE(moved.IsEmpty());
    EXPECT_EQ(size, GetKeptSubstancePixelBytes());
    void* taken = TakeSubstancePixelBlock(size);
    EXPECT_EQ(data, taken);
    {
        SubstancePixelBlock destroyed(taken, size);
    }
    EXPECT_EQ(0u, GetKeptSubstancePixelBytes());

    void* filler = std::malloc(16);
    ASSERT_TRUE(KeepSubstancePixelBlock(filler, kMaxKeptSubstancePixelBytes));
    SubstancePixelBlock past(TOLVA_MALLOC(kMemSubstance, size), size);
    past.GiveBack();
    EXPECT_TRUE(past.IsEmpty());
    EXPECT_EQ(kMaxKeptSubstancePixelBytes, GetKeptSubstancePixelBytes());
    EXPECT_EQ(nullptr, TakeSubstancePixelBlock(size));
}
}
