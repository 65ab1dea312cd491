/*
 * Checks that the pooled allocator shares one pool among types of equal size and that a standard
 * container works on top of it. The fixture makes sure the static pool list exists first, because
 * the first single-node request for a size creates and registers its pool.
 */
#include "Runtime/Utilities/MemoryPoolAllocator.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
struct TwelveBytes { int a, b, c; };
struct AlsoTwelveBytes { float x, y, z; };

class MemoryPoolAllocatorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The pools are function-local statics that outlast a single test, so an existing list is
        // kept; a second StaticInitialize would replace the pointer and lose the pools registered
        // so far.
        if (!MemoryPool::HasStaticMemoryPoolList())
            MemoryPool::StaticInitialize(nullptr);
    }
};

TEST_F(MemoryPoolAllocatorTest, SingleBlocksOfOneSizeComeFromOneSharedPool)
{
    memory_pool_allocator<TwelveBytes> first;
    memory_pool_allocator<AlsoTwelveBytes> second;
    EXPECT_EQ(&StaticMemoryPoolOfSize<sizeof(TwelveBytes)>(), &StaticMemoryPoolOfSize<sizeof(AlsoTwelveBytes)>());
    TwelveBytes* block = first.allocate(1);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(1u, StaticMemoryPoolOfSize<sizeof(TwelveBytes)>().GetBubbleCount());
    first.deallocate(block, 1);
    // The freed block is the next one the pool hands out, whichever type asks.
    AlsoTwelveBytes* again = second.allocate(1);
    EXPECT_EQ(static_cast<void*>(block), static_cast<void*>(again));
    second.deallocate(again, 1);

    TwelveBytes* run = first.allocate(100); // more than one block: from the heap
    ASSERT_NE(nullptr, run);
    run[99].c = 7;
    first.deallocate(run, 100);
}

TEST_F(MemoryPoolAllocatorTest, NodeContainersRunOnThePools)
{
    std::multiset<int, std::less<int>, memory_pool_allocator<int>> values;
    // 5000 inserts over 100 values put 50 copies of each in the set, so erasing 7 leaves 4950.
    for (int i = 0; i < 5000; ++i)
        values.insert(i % 100);
    EXPECT_EQ(50u, values.count(7));
    values.erase(7);
    EXPECT_EQ(0u, values.count(7));
    std::multiset<int, std::less<int>, memory_pool_allocator<int>> other;
    other.swap(values);
    EXPECT_EQ(4950u, other.size());
    EXPECT_TRUE(values.empty());
}
}
