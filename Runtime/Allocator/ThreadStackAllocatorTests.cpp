/*
 * Exercises the stack against a separate overflow heap, then the per-thread allocator and the
 * scratch label that use such stacks. The stack tests read positions, counters and the walk to
 * show that space is reclaimed only from the top, that oversized requests leave the block and that
 * maintenance later grows it. The thread tests either bind a stack by hand or expect an engine
 * thread to have one.
 */
#include "Runtime/Allocator/ThreadStackAllocator.h"

#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Threads/TestFixtures/CaptureLogInChild.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace
{
const size_t kBlockSize = 64 * 1024;

// m_Overflow is declared first, so it is built before the stack that points to it and destroyed
// after it.
class StackAllocator : public testing::Test
{
protected:
    DynamicHeapAllocator m_Overflow{0x100000, 0, true, nullptr, "OVERFLOW"};
    ThreadStackAllocator m_Stack{kBlockSize, "STACK", &m_Overflow};
};

void CollectBlock(const void* block, size_t, void* user)
{
    static_cast<std::vector<const void*>*>(user)->push_back(block);
}
}

TEST_F(StackAllocator, FreeingOutOfOrderReturnsSpaceOnceTheTopGoes)
{
    void* first = m_Stack.Allocate(100, 16);
    void* second = m_Stack.Allocate(200, 16);
    void* third = m_Stack.Allocate(300, 16);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(third) % 16);
    EXPECT_EQ(600u, m_Stack.GetAllocatedMemorySize());
    EXPECT_EQ(3u, m_Stack.GetNumberOfAllocations());
    EXPECT_EQ(24u, m_Stack.GetBookKeepingMemorySize());

    m_Stack.Deallocate(second);
    EXPECT_EQ(third, m_Stack.GetTop());
    // second is only marked freed, so this entry goes above third. Counted from a 16-byte-aligned
    // block start, the four entries sit at offsets 16, 144, 368 and 688.
    void* fourth = m_Stack.Allocate(50, 16);
    EXPECT_GT(fourth, third);
    std::vector<const void*> live;
    m_Stack.WalkAllocations(CollectBlock, &live);
    EXPECT_EQ((std::vector<const void*>{fourth, third, first}), live);

    m_Stack.Deallocate(fourth);
    // Removing third also drops the marked second, so the top falls back to first and the next 200
    // bytes land at second's old address.
    m_Stack.Deallocate(third);
    EXPECT_EQ(first, m_Stack.GetTop());
    EXPECT_EQ(second, m_Stack.Allocate(200, 16));
}

TEST_F(StackAllocator, OverflowGoesElsewhereAndGrowsTheBlockAtMaintenance)
{
    void* inside = m_Stack.Allocate(1000, 16);
    void* overflow = m_Stack.Allocate(100 * 1024, 16);
    ASSERT_NE(nullptr, overflow);
    EXPECT_TRUE(m_Overflow.Contains(overflow));
    EXPECT_TRUE(m_Stack.Contains(overflow));
    EXPECT_EQ(m_Overflow.GetPtrSize(overflow), m_Stack.GetCurrentOverflowBytes());
    m_Stack.Deallocate(overflow);
    EXPECT_EQ(0u, m_Stack.GetCurrentOverflowBytes());
    EXPECT_FALSE(m_Overflow.Contains(overflow));

    m_Stack.FrameMaintenance(false);
    EXPECT_EQ(kBlockSize, m_Stack.GetBlockSize()); // not while the stack holds a block
    m_Stack.Deallocate(inside);
    // The stack is empty and the overflow is given back, so the block may grow: at least 65536 +
    // 102400 = 167936 bytes are wanted, and doubling from 1 stops at 262144.
    m_Stack.FrameMaintenance(false);
    EXPECT_EQ(256u * 1024, m_Stack.GetBlockSize());
    EXPECT_EQ(256u * 1024, m_Stack.GetReservedMemorySize());
    EXPECT_EQ(0u, m_Stack.GetPeakOverflowBytes());
    EXPECT_NE(nullptr, m_Stack.Allocate(200 * 1024, 16));
}

TEST(ThreadStackAllocator, GrowthPastOneMegabyteGoesInMegabyteSteps)
{
    // The new block covers the old 64 KB plus the peak. 64 + 1500 = 1564 KB ends at 2048 KB by
    // doubling; 64 + 2048 = 2112 KB needs one 1 MB step more, to 3072 KB, and 64 + 3100 = 3164 KB
    // needs two, to 4096 KB.
    const struct
    {
        size_t peak;
        size_t grown;
    } cases[] = {{100 * 1024, 256 * 1024}, {1500 * 1024, 2048 * 1024}, {2048 * 1024, 3072 * 1024}, {3100 * 1024, 4096 * 1024}};
    for (const auto& c : cases)
    {
        DynamicHeapAllocator overflow(0x100000, 0, true, nullptr, "OVERFLOW");
        ThreadStackAllocator stack(kBlockSize, "STACK", &overflow);
        // Freeing at once leaves no overflow outstanding but keeps the peak, which is what
        // maintenance goes by.
        stack.Deallocate(stack.Allocate(c.peak, 16));
        stack.FrameMaintenance(false);
        EXPECT_EQ(c.grown, stack.GetBlockSize()) << c.peak;
    }
}

TEST_F(StackAllocator, ContainsOnlyLiveEntries)
{
    void* block = m_Stack.Allocate(64, 16);
    EXPECT_TRUE(m_Stack.Contains(block));
    m_Stack.Deallocate(block);
    // The stack is empty now, so the block's address range no longer counts, and the overflow
    // allocator does not own the pointer either.
    EXPECT_FALSE(m_Stack.Contains(block));
    EXPECT_EQ(nullptr, m_Stack.GetProfilerHeader(block));
}

TEST_F(StackAllocator, ReallocateInPlaceAtTheTopAndMovesBelowIt)
{
    char* bottom = static_cast<char*>(m_Stack.Allocate(100, 16));
    std::memset(bottom, 1, 100);
    char* top = static_cast<char*>(m_Stack.Allocate(100, 16));
    EXPECT_EQ(top, m_Stack.Reallocate(top, 5000, 16));
    EXPECT_EQ(5000u, m_Stack.GetPtrSize(top));
    EXPECT_EQ(5100u, m_Stack.GetAllocatedMemorySize());
    // Shrinking works in place below the top, but growing does not: the request for 300 copies the
    // 50 remaining bytes to a new entry above top and marks the old one freed.
    EXPECT_EQ(bottom, m_Stack.Reallocate(bottom, 50, 16));
    char* moved = static_cast<char*>(m_Stack.Reallocate(bottom, 300, 16));
    EXPECT_GT(moved, top);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(1, moved[i]);
    char* big = static_cast<char*>(m_Stack.Reallocate(moved, 200 * 1024, 16));
    EXPECT_TRUE(m_Overflow.Contains(big));
    EXPECT_EQ(1, big[0]);
    m_Stack.Deallocate(big);
    // bottom was marked freed when it moved, so removing top empties the stack.
    m_Stack.Deallocate(top);
    EXPECT_EQ(nullptr, m_Stack.GetTop());
    EXPECT_EQ(0u, m_Stack.GetAllocatedMemorySize());
}

TEST_F(StackAllocator, SetBlockSizeKeepsLiveEntries)
{
    int* a = static_cast<int*>(m_Stack.Allocate(sizeof(int), 16));
    int* b = static_cast<int*>(m_Stack.Allocate(sizeof(int), 16));
    *a = 11;
    *b = 22;
    // The block may move here, so a and b must not be read afterwards; the walk supplies the
    // current addresses.
    m_Stack.SetBlockSize(4 * 1024 * 1024);
    EXPECT_EQ(4u * 1024 * 1024, m_Stack.GetBlockSize());
    std::vector<const void*> live;
    m_Stack.WalkAllocations(CollectBlock, &live);
    ASSERT_EQ(2u, live.size());
    EXPECT_EQ(22, *static_cast<const int*>(live[0]));
    EXPECT_EQ(11, *static_cast<const int*>(live[1]));
}

TEST(TLSAllocator, ThreadsWithoutAStackGetNothing)
{
    // ThreadInitialize is not called on this instance, so requests return null and frees are
    // refused.
    TLSAllocator allocator("ALLOC_TEST_TLS", GetMemoryManager());
    EXPECT_FALSE(allocator.IsActive());
    EXPECT_EQ(nullptr, allocator.Allocate(10, 16));
    EXPECT_FALSE(allocator.TryDeallocate(reinterpret_cast<void*>(0x1000)));
}

TEST(TLSAllocator, SecondInstanceIsReportedAndStillServesEveryThreadsStack)
{
    const std::string output = CaptureLogInChild([] {
        MemoryManager& manager = GetMemoryManager();
        TLSAllocator allocator("ALLOC_TEST_TLS", manager);
        DynamicHeapAllocator overflow(0x100000, 0, true, nullptr, "OVERFLOW");
        auto makeStack = [&] {
            void* memory = manager.Allocate(sizeof(ThreadStackAllocator), 16, kMemManager);
            allocator.ThreadInitialize(new (memory) ThreadStackAllocator(kBlockSize, "ALLOC_TEMP_THREAD", &overflow));
        };
        makeStack();
        void* mainBlock = allocator.Allocate(1000, 16);
        size_t together = 0;
        std::thread other([&] {
            makeStack();
            void* block = allocator.Allocate(500, 16);
            // Read while both blocks are live: 1000 + 500 = 1500 bytes across the two stacks.
            together = allocator.GetAllocatedMemorySize();
            const bool ownsMain = allocator.Contains(mainBlock);
            allocator.Deallocate(block);
            allocator.ThreadCleanup();
            std::printf("other sees main block: %d\n", ownsMain ? 1 : 0);
        });
        // After the join only the main thread's stack is left, so the reserved size is one block
        // of 65536 bytes. The join also makes together readable without a race.
        other.join();
        std::printf("together %zu reserved %zu active %d\n", together, allocator.GetReservedMemorySize(), allocator.IsActive() ? 1 : 0);
        allocator.Deallocate(mainBlock);
        allocator.ThreadCleanup();
    });
    EXPECT_NE(std::string::npos, output.find("Only one instance of the TLS allocator is allowed because of TLS implementation"));
    EXPECT_NE(std::string::npos, output.find("other sees main block: 0"));
    EXPECT_NE(std::string::npos, output.find("together 1500 reserved 65536 active 1"));
}

TEST(TLSAllocator, EngineThreadsGetTheirOwnStackThroughTheHooks)
{
    struct Result
    {
        bool fromStack = false;
        size_t blockSize = 0;
    } result;
    Thread thread;
    thread.Run([](void* user) -> void* {
        Result& r = *static_cast<Result*>(user);
        void* block = malloc_internal(128, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
        TLSAllocator* tls = static_cast<TLSAllocator*>(GetMemoryManager().GetAllocator(kMemTempAlloc));
        // The top equals the fresh block only if this thread's own stack served the request; this
        // has to be checked before the free moves the top.
        r.fromStack = tls->GetThreadAllocator() != nullptr && tls->GetThreadAllocator()->GetTop() == block;
        r.blockSize = tls->GetThreadAllocator() != nullptr ? tls->GetThreadAllocator()->GetBlockSize() : 0;
        free_alloc_internal(block, kMemTempAlloc);
        return nullptr;
    }, &result);
    // The thread writes result, so it is read only after the thread has ended.
    thread.WaitForExit();
    EXPECT_TRUE(result.fromStack);
    EXPECT_EQ(64u * 1024, result.blockSize);
}

// The memory manager's scratch path frees straight through FreeInBlock: a null pointer or a block
// the stack never made is refused without touching the stack, empty or not.
TEST_F(StackAllocator, FreeInBlockRefusesNullAndForeignBlocksAndKeepsTheStack)
{
    EXPECT_FALSE(m_Stack.FreeInBlock(nullptr));
    void* block = m_Stack.AllocateInBlock(64, 16);
    ASSERT_NE(nullptr, block);
    EXPECT_FALSE(m_Stack.FreeInBlock(nullptr));
    // The pointer sits 16 bytes in, so the two header words in front of it would still lie inside
    // the array.
    char foreign[32];
    EXPECT_FALSE(m_Stack.FreeInBlock(foreign + 16));
    EXPECT_EQ(block, m_Stack.GetTop());
    EXPECT_TRUE(m_Stack.FreeInBlock(block));
    EXPECT_EQ(nullptr, m_Stack.GetTop());
    EXPECT_EQ(0u, m_Stack.GetAllocatedMemorySize());
}

TEST(MemoryManagerScratch, FreeingNullWithTheScratchLabelIsANoOp)
{
    free_alloc_internal(nullptr, kMemTempAlloc);
    void* block = malloc_internal(32, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
    ASSERT_NE(nullptr, block);
    // A scratch block is live this time, and freeing null must leave it for the next line to free.
    free_alloc_internal(nullptr, kMemTempAlloc);
    free_alloc_internal(block, kMemTempAlloc);
}
