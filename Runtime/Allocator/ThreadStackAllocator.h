#pragma once

#include "Runtime/Allocator/BaseAllocator.h"

#include <cstdint>

// One thread's scratch stack: allocation moves a pointer forward through one block; blocks freed
// in reverse order give their space back at once, others when everything above them is freed.
// What does not fit overflows to another allocator (the job allocator) and the block grows at the
// next frame maintenance that finds the stack empty. Used by its own thread only: no lock.
//
// Entry (64-bit): U - 16 holds the previous top, U - 8 (size << 1) | freed. The entry header is
// 16 bytes rounded up to the alignment.
class ThreadStackAllocator final : public BaseAllocator
{
public:
    ThreadStackAllocator(size_t blockSize, const char* name, BaseAllocator* overflowAllocator);
    ~ThreadStackAllocator() override;

    void*  Allocate(size_t size, size_t alignment) override;
    void*  Reallocate(void* pointer, size_t size, size_t alignment) override;
    void   Deallocate(void* pointer) override { TryDeallocate(pointer); }
    bool   TryDeallocate(void* pointer) override;                 // always true
    bool   Contains(const void* pointer) const override;          // live stack entry, or the overflow's
    size_t GetPtrSize(const void* pointer) const override;        // the requested size
    ProfilerAllocationHeader* GetProfilerHeader(const void*) const override { return nullptr; }
    size_t GetRequestedPtrSize(const void* pointer) const override { return GetPtrSize(pointer); }
    void   FrameMaintenance(bool cleanup) override;               // grows the block after an overflow
    void   WalkAllocations(WalkAllocationsCallback callback, void* userData) const override;

    // Resizes the block, keeping its contents.
    void SetBlockSize(size_t size);
    size_t GetBlockSize() const { return m_BlockSize; }
    // The most recent live entry, null when the stack is empty.
    const void* GetTop() const { return m_Top; }
    uint64_t GetCurrentOverflowBytes() const { return m_CurrentOverflow; }
    uint64_t GetPeakOverflowBytes() const { return m_PeakOverflow; }

    // The requested size stored in an entry of any thread's stack.
    static size_t GetEntrySize(const void* pointer);

private:
    bool InBlock(const void* pointer) const;
    char* TopEnd() const;
    void NoteOverflow(int64_t change);

    char* m_Block;
    size_t m_BlockSize;
    char* m_Top;
    uint64_t m_CurrentOverflow;
    uint64_t m_PeakOverflow;
    BaseAllocator* m_Overflow;
};
