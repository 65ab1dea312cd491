#pragma once

#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/BaseAllocator.h"

#include <atomic>
#include <cstdint>

class BucketAllocator;
class DynamicHeapAllocator;
class MemoryManager;

extern __thread bool tFreesMainThreadBlocks TOLVA_PROGRAM_TLS;

// Pairs the main thread's lock-free heap with a locked heap for every other thread, serves small
// requests from the shared bucket allocator first, and defers frees of main-heap blocks made on
// other threads until the main thread next allocates or runs frame maintenance.
class DualThreadAllocator : public BaseAllocator
{
public:
    // manager takes back the deferred blocks its small-block cache keeps.
    DualThreadAllocator(const char* name, BucketAllocator* bucketAllocator, DynamicHeapAllocator* mainHeap,
                        DynamicHeapAllocator* threadHeap, MemoryManager& manager);

    void*  Allocate(size_t size, size_t alignment) override;
    void*  Reallocate(void* pointer, size_t size, size_t alignment) override;
    void   Deallocate(void* pointer) override { TryDeallocate(pointer); }
    bool   TryDeallocate(void* pointer) override { return TryDeallocateObserved(pointer, nullptr, nullptr); }
    bool   TryDeallocateObserved(void* pointer, DeallocationObserver observer, void* context) override;
    bool   Contains(const void* pointer) const override;
    size_t GetPtrSize(const void* pointer) const override;
    bool   CheckIntegrity() override;
    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetBookKeepingMemorySize() const override;
    size_t GetPeakAllocatedMemorySize() const override;
    size_t GetNumberOfAllocations() const override;
    void   ThreadCleanup() override;                   // main thread: frees the deferred blocks
    void   FrameMaintenance(bool cleanup) override;    // frees the deferred blocks, then the heaps' maintenance
    ProfilerAllocationHeader* GetProfilerHeader(const void* pointer) const override;
    size_t GetRequestedPtrSize(const void* pointer) const override;

    // The main thread's short path past the bucket step: frees the deferred blocks when some wait,
    // then allocates size bytes (alignment 16) from the main heap; null on failure.
    void*  AllocateOnMainThread(size_t size);
    BucketAllocator* GetBucketAllocator() const { return m_BucketAllocator; } // null when there is none
    DynamicHeapAllocator* GetMainHeap() const { return m_MainHeap; }
    DynamicHeapAllocator* GetThreadHeap() const { return m_ThreadHeap; }
    // Main-heap blocks freed on other threads wait for the main thread.
    bool HasDeferredFrees() const { return m_DeferredHead.load(std::memory_order_relaxed) != nullptr; }

    // On the main thread: frees the blocks that wait for it. Those the main thread's small-block
    // cache keeps (MemoryManager::TakeBackRemoteSmallBlocks) go back to it, for the requests
    // that follow; the rest go back to the main heap.
    void FreeDeferred() { FreeDeferredBlocks(true); }

    // A thread that frees mostly the main thread's blocks (the deletion thread) has its frees
    // look in the main heap first; every other thread looks in its own heap first.
    static void SetCallerFreesMainThreadBlocks(bool mainHeapFirst);
    static bool CallerFreesMainThreadBlocks();

    // On a thread other than the main thread: a pooled block of the main heap is told to the
    // observer and queued for the main thread, true; false, with nothing done, for any other
    // block (and on the main thread).
    bool TryDeferMainHeapBlock(void* pointer, DeallocationObserver observer, void* context);
    // Queues a pooled block of the main heap that a thread other than the main thread frees, its
    // statistics already given back, for the main thread.
    void DeferMainHeapBlock(void* pointer) { DeferFree(pointer); }

    // Blocks waiting for the main thread (counted on the main thread).
    size_t GetDeferredCount() const;

    // The blocks waiting for the main thread form a stack through their first word. In a block
    // of at least kDeferredLookAheadMinSize requested bytes the second names a block further
    // down, up to kDeferredLookAhead places, that the queuing thread knew of. A walk of the stack
    // asks for that block (and the header before it) while it takes this one, so the walk's
    // misses overlap instead of following one another. It is a hint only, never followed: by
    // the time it is read that block may be another's. Always inlined: out of line, the
    // compiler finds it free of effects and drops every call.
    static constexpr unsigned kDeferredLookAhead = 8;
    static constexpr size_t kDeferredLookAheadMinSize = 2 * sizeof(void*);
    __attribute__((always_inline)) static void PrefetchDeferredLookAhead(void* block)
    {
        if (!KeepsDeferredLookAhead(block))
            return;
        const uintptr_t ahead = reinterpret_cast<uintptr_t>(DeferredLookAheadSlot(block));
        __builtin_prefetch(reinterpret_cast<const void*>(ahead), 1);
        __builtin_prefetch(reinterpret_cast<const void*>(ahead - AllocationHeader::kSize), 1);
    }

private:
    static bool KeepsDeferredLookAhead(const void* block)
    {
        return AllocationHeader::GetRequestedSize(block) >= kDeferredLookAheadMinSize;
    }
    static void*& DeferredLookAheadSlot(void* block) { return static_cast<void**>(block)[1]; }

    DynamicHeapAllocator* CallerHeap() const;
    DynamicHeapAllocator* OtherHeap() const;
    void DeferFree(void* pointer);
    // As FreeDeferred; every block goes back to the main heap without takeBack (frame
    // maintenance, which lets the pools empty, and cleanup).
    void FreeDeferredBlocks(bool takeBack);

    BucketAllocator* m_BucketAllocator;
    DynamicHeapAllocator* m_MainHeap;
    DynamicHeapAllocator* m_ThreadHeap;
    std::atomic<void*> m_DeferredHead; // the last block queued for the main thread, linked to the earlier ones
    MemoryManager& m_Manager;
};

inline void DualThreadAllocator::SetCallerFreesMainThreadBlocks(bool mainHeapFirst)
{
    tFreesMainThreadBlocks = mainHeapFirst;
}

inline bool DualThreadAllocator::CallerFreesMainThreadBlocks()
{
    return tFreesMainThreadBlocks;
}
