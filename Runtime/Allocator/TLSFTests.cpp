/*
 * Judges the pool from outside, by returned addresses, by bytes kept in the blocks, by tlsf_check
 * and by a walk over the physical blocks. The fixture gives its tests a fresh 1 MB pool. Tests
 * that free everything expect the walk to find one block again, which shows that neighbours
 * merged.
 */
#include "Runtime/Allocator/TLSF.h"

#include "Runtime/Threads/TestFixtures/CaptureLogInChild.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace
{
struct BlockInfo
{
    size_t size;
    int used;
};

void Collect(void*, size_t size, int used, void* user)
{
    static_cast<std::vector<BlockInfo>*>(user)->push_back({size, used});
}

std::vector<BlockInfo> Walk(tlsf_t tlsf)
{
    std::vector<BlockInfo> blocks;
    tlsf_walk_pool(tlsf, Collect, &blocks);
    return blocks;
}

// The instance lives wholly inside m_Memory, so freeing that memory is the whole teardown. A
// failed assertion in SetUp skips the test body, but TearDown still runs.
class TLSFPool : public testing::Test
{
protected:
    static const size_t kPoolBytes = 1 << 20;
    void SetUp() override
    {
        m_Memory = std::malloc(kPoolBytes);
        m_Tlsf = tlsf_create(m_Memory, kPoolBytes);
        ASSERT_NE(nullptr, m_Tlsf);
    }
    void TearDown() override { std::free(m_Memory); }

    void* m_Memory = nullptr;
    tlsf_t m_Tlsf = nullptr;
};
}

TEST(TLSF, PoolSizeLimits)
{
    void* memory = std::malloc(kTlsfMinPoolBytes);
    // One byte below 6016 + 16 + 24 = 6056 is refused. tlsf_create runs while the printf arguments
    // are evaluated, so its message comes ahead of the pool line; (nil) is how glibc prints a null
    // %p.
    const std::string output = CaptureLogInChild([&] { std::printf("pool %p\n", tlsf_create(memory, kTlsfMinPoolBytes - 1)); });
    EXPECT_NE(std::string::npos, output.find("tlsf_create: Pool size must be between 6056 and 1073747856 bytes.\npool (nil)"));

    tlsf_t tlsf = tlsf_create(memory, kTlsfMinPoolBytes);
    ASSERT_NE(nullptr, tlsf);
    const std::vector<BlockInfo> blocks = Walk(tlsf);
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ(kTlsfBlockSizeMin, blocks[0].size);
    EXPECT_EQ(0, blocks[0].used);
    EXPECT_EQ(0, tlsf_check(tlsf));
    std::free(memory);
}

TEST_F(TLSFPool, AlignedBlocksAndFullMergeBack)
{
    std::vector<void*> blocks;
    for (size_t alignment : {8, 16, 64, 256, 4096})
    {
        void* block = tlsf_memalign(m_Tlsf, alignment, 100);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignment);
        EXPECT_GE(tlsf_block_size(block), 100u);
        blocks.push_back(block);
    }
    EXPECT_EQ(0, tlsf_check(m_Tlsf));
    // A single free block is left only if the gaps cut for alignment and the rest of the pool all
    // merge back: 1048576 - 6016 - 16 = 1042544 bytes.
    for (void* block : blocks)
        tlsf_free(m_Tlsf, block);
    const std::vector<BlockInfo> walk = Walk(m_Tlsf);
    ASSERT_EQ(1u, walk.size());
    EXPECT_EQ(kPoolBytes - kTlsfControlSize - kTlsfPoolOverhead, walk[0].size);
}

TEST_F(TLSFPool, RequestsTooLargeOrEmptyFail)
{
    EXPECT_EQ(nullptr, tlsf_memalign(m_Tlsf, 8, 0));
    EXPECT_EQ(nullptr, tlsf_memalign(m_Tlsf, 64, kTlsfBlockSizeMax));
    EXPECT_EQ(nullptr, tlsf_memalign(m_Tlsf, 8, kPoolBytes));
    EXPECT_EQ(0u, tlsf_block_size(nullptr));
}

TEST_F(TLSFPool, ReallocGrowsInPlaceIntoAFreeNeighbour)
{
    char* block = static_cast<char*>(tlsf_memalign(m_Tlsf, 8, 200));
    std::memset(block, 0x5A, 200);
    char* same = static_cast<char*>(tlsf_realloc(m_Tlsf, block, 8, 5000));
    EXPECT_EQ(block, same);
    // Takes space from the free rest of the pool. The test does not assert that the next resize
    // moves, only that the first 200 bytes survive it.
    char* blocker = static_cast<char*>(tlsf_memalign(m_Tlsf, 8, 64));
    char* moved = static_cast<char*>(tlsf_realloc(m_Tlsf, same, 8, 200000));
    ASSERT_NE(nullptr, moved);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(0x5A, static_cast<unsigned char>(moved[i]));
    EXPECT_EQ(nullptr, tlsf_realloc(m_Tlsf, moved, 8, 0));
    tlsf_free(m_Tlsf, blocker);
    EXPECT_EQ(0, tlsf_check(m_Tlsf));
    EXPECT_EQ(1u, Walk(m_Tlsf).size());
}

// The live list mirrors what the pool should hold. A block is filled with a random byte over its
// requested size, so a stray write by another block can be seen when the entry is next picked. The
// fixed seed repeats the same sequence on each run.
TEST_F(TLSFPool, RandomWorkloadKeepsBlocksApartAndThePoolSound)
{
    struct Live
    {
        unsigned char* block;
        size_t size;
        unsigned char fill;
    };
    std::mt19937 random(1234);
    std::vector<Live> live;
    for (int step = 0; step < 4000; ++step)
    {
        const int action = static_cast<int>(random() % 3);
        if (action == 0 || live.empty())
        {
            const size_t size = 1 + random() % 3000;
            const size_t alignment = size_t(8) << (random() % 5);
            unsigned char* block = static_cast<unsigned char*>(tlsf_memalign(m_Tlsf, alignment, size));
            if (block == nullptr)
                continue;
            ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignment);
            const unsigned char fill = static_cast<unsigned char>(random());
            std::memset(block, fill, size);
            live.push_back({block, size, fill});
        }
        else
        {
            const size_t index = random() % live.size();
            Live& entry = live[index];
            for (size_t i = 0; i < entry.size; ++i)
                ASSERT_EQ(entry.fill, entry.block[i]) << "step " << step;
            if (action == 1)
            {
                tlsf_free(m_Tlsf, entry.block);
                // Fills the slot with the last entry, since order does not matter. entry refers to
                // this slot, so its block has to be freed first.
                live[index] = live.back();
                live.pop_back();
            }
            else
            {
                const size_t size = 1 + random() % 6000;
                unsigned char* block = static_cast<unsigned char*>(tlsf_realloc(m_Tlsf, entry.block, 8, size));
                // size is at least 1, so null means failure and not a free; the old block stays
                // live and its entry still describes it.
                if (block == nullptr)
                    continue;
                for (size_t i = 0; i < std::min(size, entry.size); ++i)
                    ASSERT_EQ(entry.fill, block[i]);
                std::memset(block, entry.fill, size);
                entry.block = block;
                entry.size = size;
            }
        }
        if (step % 500 == 0)
        {
            ASSERT_EQ(0, tlsf_check(m_Tlsf)) << "step " << step;
        }
    }
    for (const Live& entry : live)
        tlsf_free(m_Tlsf, entry.block);
    EXPECT_EQ(0, tlsf_check(m_Tlsf));
    EXPECT_EQ(1u, Walk(m_Tlsf).size());
}

TEST_F(TLSFPool, CheckCountsACorruptedBlock)
{
    void* a = tlsf_memalign(m_Tlsf, 8, 100);
    void* b = tlsf_memalign(m_Tlsf, 8, 100);
    // While b is in use, the freed a cannot merge with the space behind b, so its size word stays
    // a real block header.
    tlsf_free(m_Tlsf, a);
    EXPECT_EQ(0, tlsf_check(m_Tlsf));
    // Clear the free bit of the freed block's size word, as a stray write would.
    reinterpret_cast<size_t*>(a)[-1] &= ~size_t(1);
    EXPECT_GT(tlsf_check(m_Tlsf), 0);
    // Restored before b is freed, because merging relies on the neighbour's free state.
    reinterpret_cast<size_t*>(a)[-1] |= 1;
    tlsf_free(m_Tlsf, b);
    EXPECT_EQ(0, tlsf_check(m_Tlsf));
}
