#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <cstdint>

class MemoryManager;

// Label "TempJobAlloc": short-lived job memory bumped atomically out of a set of large blocks. A
// block is reused once all its allocations are freed; when every block is busy and no more may be
// made, requests overflow to the heap under "TempOverflow" until some block empties.
//
// Header (64-bit), the 16 bytes before each block U with raw start R:
//   U - 16  the requested size (64-bit)
//   U - 8   32-bit ((U - R) << 9) | (block index << 1) | overflow bit, then 32-bit 0xCACEF00D
//           (0xCDCDCDCD once freed; a marker for debuggers)
class ThreadsafeLinearAllocator : public BaseAllocator
{
public:
    ThreadsafeLinearAllocator(size_t blockSize, int maxBlocks, const char* name, MemoryManager& overflowManager);
    ~ThreadsafeLinearAllocator() override;

    void*  Allocate(size_t size, size_t alignment) override;
    void*  Reallocate(void* pointer, size_t size, size_t alignment) override;
    void   Deallocate(void* pointer) override;
    bool   TryDeallocate(void* pointer) override { Deallocate(pointer); return true; }
    bool   Contains(const void* pointer) const override;
    size_t GetPtrSize(const void* pointer) const override { return GetRequestedPtrSize(pointer); }
    size_t GetAllocatedMemorySize() const override;   // used bytes of blocks with live allocations
    size_t GetReservedMemorySize() const override;    // blocks made × block size
    ProfilerAllocationHeader* GetProfilerHeader(const void*) const override { return nullptr; }
    size_t GetRequestedPtrSize(const void* pointer) const override;

    // The block currently bumped, -1 in overflow state.
    int GetCurrentBlockIndex() const { return m_CurrentBlock.load(); }
    int GetBlockCount() const { return m_NumBlocks.load(); }
    int GetOverflowCount() const { return m_OverflowCount.load(); }

private:
    // A block's live allocations (high 24 bits) and used bytes (low 40 bits) share one word, so
    // that a bump counts its allocation in the same step and a block is reset only by a
    // compare-and-swap that sees no live allocation. Used bytes may pass the block size: failed
    // bumps are not taken back.
    struct Block
    {
        char* memory;
        std::atomic<uint64_t> state;
    };
    static const int      kUsedBits = 40;
    static const uint64_t kUsedMask = (uint64_t(1) << kUsedBits) - 1;
    static const uint64_t kOneLive = uint64_t(1) << kUsedBits;
    static uint64_t LiveAllocations(uint64_t state) { return state >> kUsedBits; }
    static uint64_t UsedBytes(uint64_t state)       { return state & kUsedMask; }

    void* AllocateOverflow(size_t size, size_t alignment, size_t need);
    bool  SwitchBlock(int current, size_t need);  // false when the allocator went to overflow
    bool  ResetIfEmpty(int index);   // used := 0 when the block has no live allocation; under m_Lock
    static void* WriteHeader(char* raw, size_t size, size_t alignment, int blockIndex, bool overflow);

    Block* m_Blocks;
    std::atomic<int> m_CurrentBlock;
    std::atomic<int> m_NumBlocks;
    std::atomic<int> m_OverflowCount;
    size_t m_BlockSize;
    int m_MaxBlocks;
    Mutex m_Lock;
    MemoryManager& m_Manager;
};
