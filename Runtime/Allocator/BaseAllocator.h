#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <atomic>
#include <cstddef>

// The allocators' thread-local words that their short paths read: the allocators link into
// programs only, never into a shared library, so each sits at a fixed distance from the thread
// pointer and takes one read.
#define TOLVA_PROGRAM_TLS __attribute__((tls_model("local-exec")))

// A statistics counter with one writer at a time (the allocator's lock or its only thread) that
// any thread may read while it changes, e.g. the profiler's memory statistics. Changes are a
// plain load and store, no locked instruction.
class AllocatorCounter
{
public:
    AllocatorCounter() : m_Value(0) {}
    AllocatorCounter(const AllocatorCounter&) = delete;
    AllocatorCounter& operator=(const AllocatorCounter&) = delete;

    size_t Get() const { return m_Value.load(std::memory_order_relaxed); }
    void Set(size_t value) { m_Value.store(value, std::memory_order_relaxed); }
    void Add(size_t delta) { Set(Get() + delta); }
    void Subtract(size_t delta) { Set(Get() - delta); }
    // Raises the counter to value when it is lower.
    void Raise(size_t value)
    {
        if (value > Get())
            Set(value);
    }

private:
    std::atomic<size_t> m_Value;
};

// The interface every allocator implements. The counters are changed under the allocator's own
// lock or from its one thread, and read from any thread.
class BaseAllocator
{
public:
    // Called once per live block by WalkAllocations.
    typedef void (*WalkAllocationsCallback)(const void* block, size_t size, void* userData);
    // Told about a block right before it is freed, while its header is intact.
    typedef void (*DeallocationObserver)(void* block, void* context);

    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() {}
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, size_t alignment) = 0;                  // null on failure
    virtual void* Reallocate(void* pointer, size_t size, size_t alignment) = 0; // null on failure
    virtual void  Deallocate(void* pointer) = 0;
    virtual bool  TryDeallocate(void* pointer);                                 // frees when Contains; whether it did
    // As TryDeallocate, calling observer (unless null) on an owned block before it is freed.
    virtual bool  TryDeallocateObserved(void* pointer, DeallocationObserver observer, void* context);
    virtual bool  Contains(const void* pointer) const = 0;                      // the block is this allocator's
    virtual size_t GetPtrSize(const void* pointer) const = 0;                   // usable size of the block
    virtual bool  IsActive() const { return true; }
    virtual bool  CheckIntegrity() { return true; }

    // The figures leave out the blocks held by a cache in front of the allocator (see
    // SetHeldBlocksQuery); the peak may include them.
    virtual size_t GetAllocatedMemorySize() const     { return Unheld(m_TotalAllocatedBytes.Get(), GetHeldBlocks().bytes); }
    virtual size_t GetReservedMemorySize() const      { return m_TotalReservedBytes.Get(); }
    virtual size_t GetPeakAllocatedMemorySize() const { return m_PeakAllocatedBytes.Get(); }
    virtual size_t GetBookKeepingMemorySize() const   { return Unheld(m_BookKeepingMemoryUsage.Get(), GetHeldBlocks().bookkeeping); }
    virtual size_t GetNumberOfAllocations() const     { return Unheld(m_NumAllocations.Get(), GetHeldBlocks().count); }

    // Blocks of this allocator that a cache in front of it keeps for reuse, not freed here: they
    // count as freed in the figures above.
    struct HeldBlocks
    {
        size_t bytes; // usable bytes
        size_t bookkeeping;
        size_t count;
    };
    typedef HeldBlocks (*HeldBlocksQuery)(const BaseAllocator& allocator, const void* context);
    // The cache in front of the allocator reports what it holds through query (null: none).
    void SetHeldBlocksQuery(HeldBlocksQuery query, const void* context)
    {
        m_HeldBlocksQuery = query;
        m_HeldBlocksContext = context;
    }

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
    HeldBlocks GetHeldBlocks() const
    {
        return m_HeldBlocksQuery != nullptr ? m_HeldBlocksQuery(*this, m_HeldBlocksContext) : HeldBlocks{0, 0, 0};
    }
    // A figure less the held blocks' part, read while both may change.
    static size_t Unheld(size_t total, size_t held) { return total > held ? total - held : 0; }
    // One more block of size bytes with bookkeeping overhead; raises the peak.
    void RegisterAllocationData(size_t size, size_t bookkeeping)
    {
        m_NumAllocations.Add(1);
        m_TotalAllocatedBytes.Add(size);
        m_BookKeepingMemoryUsage.Add(bookkeeping);
        m_PeakAllocatedBytes.Raise(m_TotalAllocatedBytes.Get());
    }
    // One block fewer.
    void RegisterDeallocationData(size_t size, size_t bookkeeping)
    {
        m_NumAllocations.Subtract(1);
        m_TotalAllocatedBytes.Subtract(size);
        m_BookKeepingMemoryUsage.Subtract(bookkeeping);
    }
    // A live block changes size from oldSize to newSize; raises the peak.
    void ResizeAllocationData(size_t oldSize, size_t newSize)
    {
        m_TotalAllocatedBytes.Add(newSize - oldSize);
        m_PeakAllocatedBytes.Raise(m_TotalAllocatedBytes.Get());
    }

    const char* m_Name;
    int m_AllocatorIdentifier;
    AllocatorCounter m_NumAllocations;
    AllocatorCounter m_TotalAllocatedBytes;
    AllocatorCounter m_TotalReservedBytes;
    AllocatorCounter m_PeakAllocatedBytes;
    AllocatorCounter m_BookKeepingMemoryUsage;
    HeldBlocksQuery m_HeldBlocksQuery;
    const void* m_HeldBlocksContext;
};

// Reallocation by moving: a block of size from destination receives the first
// min(oldSize, size) bytes of pointer, which source then frees. Null (pointer kept) when
// destination has no memory.
void* MoveAllocation(BaseAllocator& source, void* pointer, size_t oldSize, BaseAllocator& destination, size_t size,
                     size_t alignment);
