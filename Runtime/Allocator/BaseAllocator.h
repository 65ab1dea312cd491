#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>

// The interface every allocator implements. The counters are plain fields: an allocator used
// from several threads keeps them under its own lock or changes them from one thread only.
class BaseAllocator
{
public:
    // Called once per live block by WalkAllocations.
    typedef void (*WalkAllocationsCallback)(const void* block, size_t size, void* userData);

    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() {}
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, size_t alignment) = 0;                  // null on failure
    virtual void* Reallocate(void* pointer, size_t size, size_t alignment) = 0; // null on failure
    virtual void  Deallocate(void* pointer) = 0;
    virtual bool  TryDeallocate(void* pointer);                                 // frees when Contains; whether it did
    virtual bool  Contains(const void* pointer) const = 0;                      // the block is this allocator's
    virtual size_t GetPtrSize(const void* pointer) const = 0;                   // usable size of the block
    virtual bool  IsActive() const { return true; }
    virtual bool  CheckIntegrity() { return true; }

    virtual size_t GetAllocatedMemorySize() const     { return m_TotalAllocatedBytes; }
    virtual size_t GetReservedMemorySize() const      { return m_TotalReservedBytes; }
    virtual size_t GetPeakAllocatedMemorySize() const { return m_PeakAllocatedBytes; }
    virtual size_t GetBookKeepingMemorySize() const   { return m_BookKeepingMemoryUsage; }
    virtual size_t GetNumberOfAllocations() const     { return m_NumAllocations; }

    virtual void ThreadInitialize(BaseAllocator* /*allocator*/) {} // a thread starts
    virtual void ThreadCleanup() {}                                // the calling thread ends
    virtual void FrameMaintenance(bool /*cleanup*/) {}             // once per frame; twice at shutdown with true

    // The block's root word, or null for an allocator that keeps none.
    virtual ProfilerAllocationHeader* GetProfilerHeader(const void* pointer) const = 0;
    // The size requested when the block was allocated.
    virtual size_t GetRequestedPtrSize(const void* pointer) const = 0;
    virtual void WalkAllocations(WalkAllocationsCallback /*callback*/, void* /*userData*/) const {}

    const char* GetName() const          { return m_Name; }
    int         GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }

protected:
    // One more block of size bytes with bookkeeping overhead; raises the peak.
    void RegisterAllocationData(size_t size, size_t bookkeeping);
    // One block fewer.
    void RegisterDeallocationData(size_t size, size_t bookkeeping);

    const char* m_Name;
    int m_AllocatorIdentifier;
    size_t m_NumAllocations;
    size_t m_TotalAllocatedBytes;
    size_t m_TotalReservedBytes;
    size_t m_PeakAllocatedBytes;
    size_t m_BookKeepingMemoryUsage;
};

// Reallocation by moving: a block of size from destination receives the first
// min(oldSize, size) bytes of pointer, which source then frees. Null (pointer kept) when
// destination has no memory.
void* MoveAllocation(BaseAllocator& source, void* pointer, size_t oldSize, BaseAllocator& destination, size_t size,
                     size_t alignment);
