#include "Runtime/Allocator/DualThreadAllocator.h"

#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/BucketAllocator.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Thread.h"

#include <algorithm>
#include <atomic>
#include <cstring>

// Main-heap blocks freed on other threads wait for the main thread in a stack linked through
// their own first word (a freed block's contents are dead, and every block has room for a
// pointer; a block with room for two keeps a look-ahead in its second). Other threads push with
// one compare-and-swap; only the main thread takes, and it takes the whole stack at once, so a
// node is never popped while another thread reads its link.
__thread bool tFreesMainThreadBlocks TOLVA_PROGRAM_TLS = false;

namespace
{
void*& DeferredLink(void* block)
{
    return static_cast<void**>(block)[0];
}

// The blocks this thread queued last, whichever allocator's stack they went to: the newest at
// newest, each linked to the one before it in the ring while known counts them. A stack's head
// still being the newest shows that no other thread pushed to it and the main thread took
// nothing since, so the blocks below a new one are known without reading the stack.
struct RecentDeferrals
{
    void* blocks[DualThreadAllocator::kDeferredLookAhead];
    unsigned newest;
    unsigned known;
};
static_assert((DualThreadAllocator::kDeferredLookAhead & (DualThreadAllocator::kDeferredLookAhead - 1)) == 0, "a ring of a power of two");
__thread RecentDeferrals tRecentDeferrals TOLVA_PROGRAM_TLS = {};
}

DualThreadAllocator::DualThreadAllocator(const char* name, BucketAllocator* bucketAllocator, DynamicHeapAllocator* mainHeap,
                                         DynamicHeapAllocator* threadHeap, MemoryManager& manager)
    : BaseAllocator(name)
    , m_BucketAllocator(bucketAllocator)
    , m_MainHeap(mainHeap)
    , m_ThreadHeap(threadHeap)
    , m_DeferredHead(nullptr)
    , m_Manager(manager)
{
}

DynamicHeapAllocator* DualThreadAllocator::CallerHeap() const
{
    return Thread::CurrentThreadIsMainThread() ? m_MainHeap : m_ThreadHeap;
}

DynamicHeapAllocator* DualThreadAllocator::OtherHeap() const
{
    return Thread::CurrentThreadIsMainThread() ? m_ThreadHeap : m_MainHeap;
}

void* DualThreadAllocator::Allocate(size_t size, size_t alignment)
{
    if (m_BucketAllocator != nullptr && size <= m_BucketAllocator->GetMaxBucketSize() && alignment <= 16)
    {
        if (void* block = m_BucketAllocator->Allocate(size, alignment))
            return block;
    }
    DynamicHeapAllocator* heap = CallerHeap();
    if (heap == m_MainHeap && HasDeferredFrees())
        FreeDeferred();
    return heap->Allocate(size, alignment);
}

void* DualThreadAllocator::AllocateOnMainThread(size_t size)
{
    if (HasDeferredFrees())
        FreeDeferred();
    return m_MainHeap->AllocateUnlocked(size);
}

bool DualThreadAllocator::TryDeallocateObserved(void* pointer, DeallocationObserver observer, void* context)
{
    if (m_BucketAllocator != nullptr && m_BucketAllocator->Contains(pointer))
    {
        if (observer != nullptr)
            observer(pointer, context);
        m_BucketAllocator->Deallocate(pointer);
        return true;
    }
    if (Thread::CurrentThreadIsMainThread())
    {
        if (m_MainHeap->TryDeallocateObserved(pointer, observer, context))
            return true;
        return m_ThreadHeap->TryDeallocateObserved(pointer, observer, context);
    }
    // A thread that frees the main thread's objects asks the main heap's pools first, under one
    // lock, before its own heap's pools and large blocks.
    if (CallerFreesMainThreadBlocks() && TryDeferMainHeapBlock(pointer, observer, context))
        return true;
    if (m_ThreadHeap->TryDeallocateObserved(pointer, observer, context))
        return true;
    // The main heap has no lock: its blocks are freed by the main thread.
    if (!m_MainHeap->Contains(pointer))
        return false;
    if (observer != nullptr)
        observer(pointer, context);
    DeferFree(pointer);
    return true;
}

bool DualThreadAllocator::TryDeferMainHeapBlock(void* pointer, DeallocationObserver observer, void* context)
{
    if (Thread::CurrentThreadIsMainThread() || !m_MainHeap->ContainsPooled(pointer))
        return false;
    if (observer != nullptr)
        observer(pointer, context);
    DeferFree(pointer);
    return true;
}

void DualThreadAllocator::DeferFree(void* pointer)
{
    constexpr unsigned kRingMask = kDeferredLookAhead - 1;
    RecentDeferrals& recent = tRecentDeferrals;
    const bool lookAhead = KeepsDeferredLookAhead(pointer);
    void* head = m_DeferredHead.load(std::memory_order_relaxed);
    bool continues;
    do
    {
        continues = recent.known != 0 && head == recent.blocks[recent.newest];
        DeferredLink(pointer) = head;
        // The farthest block below this one that this thread knows of.
        if (lookAhead)
            DeferredLookAheadSlot(pointer) = continues ? recent.blocks[(recent.newest - (recent.known - 1)) & kRingMask] : head;
    }
    while (!m_DeferredHead.compare_exchange_weak(head, pointer, std::memory_order_release, std::memory_order_relaxed));
    recent.newest = (recent.newest + 1) & kRingMask;
    recent.blocks[recent.newest] = pointer;
    recent.known = continues ? std::min(recent.known + 1, kDeferredLookAhead) : 1;
}

void DualThreadAllocator::FreeDeferredBlocks(bool takeBack)
{
    // Only the main thread frees main-heap blocks, so no lock is needed for them.
    void* block = m_DeferredHead.exchange(nullptr, std::memory_order_acquire);
    if (takeBack)
    {
        m_Manager.TakeBackRemoteSmallBlocks(block, m_MainHeap);
        return;
    }
    while (block != nullptr)
    {
        void* const next = DeferredLink(block);
        PrefetchDeferredLookAhead(block);
        m_MainHeap->Deallocate(block);
        block = next;
    }
}

void* DualThreadAllocator::Reallocate(void* pointer, size_t size, size_t alignment)
{
    if (m_BucketAllocator != nullptr && m_BucketAllocator->Contains(pointer))
    {
        return m_BucketAllocator->ReallocateOrMove(pointer, size, alignment, *this);
    }

    DynamicHeapAllocator* heap = CallerHeap();
    if (pointer == nullptr || heap->Contains(pointer))
        return heap->Reallocate(pointer, size, alignment);

    const size_t oldSize = OtherHeap()->GetPtrSize(pointer);
    void* block = heap->Allocate(size, alignment);
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, pointer, oldSize < size ? oldSize : size);
    TryDeallocate(pointer);
    return block;
}

bool DualThreadAllocator::Contains(const void* pointer) const
{
    if (m_BucketAllocator != nullptr && m_BucketAllocator->Contains(pointer))
        return true;
    return CallerHeap()->Contains(pointer) || OtherHeap()->Contains(pointer);
}

size_t DualThreadAllocator::GetPtrSize(const void* pointer) const
{
    if (m_BucketAllocator != nullptr && m_BucketAllocator->Contains(pointer))
        return m_BucketAllocator->GetPtrSize(pointer);
    return m_MainHeap->GetPtrSize(pointer);
}

bool DualThreadAllocator::CheckIntegrity()
{
    bool sound = m_ThreadHeap->CheckIntegrity();
    if (Thread::CurrentThreadIsMainThread())
        sound = m_MainHeap->CheckIntegrity() && sound;
    return sound;
}

size_t DualThreadAllocator::GetAllocatedMemorySize() const
{
    return m_MainHeap->GetAllocatedMemorySize() + m_ThreadHeap->GetAllocatedMemorySize();
}

size_t DualThreadAllocator::GetReservedMemorySize() const
{
    return m_MainHeap->GetReservedMemorySize() + m_ThreadHeap->GetReservedMemorySize();
}

size_t DualThreadAllocator::GetBookKeepingMemorySize() const
{
    return m_MainHeap->GetBookKeepingMemorySize() + m_ThreadHeap->GetBookKeepingMemorySize();
}

size_t DualThreadAllocator::GetPeakAllocatedMemorySize() const
{
    return m_MainHeap->GetPeakAllocatedMemorySize() + m_ThreadHeap->GetPeakAllocatedMemorySize();
}

size_t DualThreadAllocator::GetNumberOfAllocations() const
{
    return m_MainHeap->GetNumberOfAllocations() + m_ThreadHeap->GetNumberOfAllocations();
}

void DualThreadAllocator::FrameMaintenance(bool cleanup)
{
    if (HasDeferredFrees())
        FreeDeferredBlocks(false);
    m_MainHeap->FrameMaintenance(cleanup);
    m_ThreadHeap->FrameMaintenance(cleanup);
}

void DualThreadAllocator::ThreadCleanup()
{
    if (Thread::CurrentThreadIsMainThread())
        FreeDeferredBlocks(false);
}

size_t DualThreadAllocator::GetDeferredCount() const
{
    // The links below the head stay as they are until the main thread takes the stack.
    size_t count = 0;
    for (void* block = m_DeferredHead.load(std::memory_order_acquire); block != nullptr; block = DeferredLink(block))
        ++count;
    return count;
}

ProfilerAllocationHeader* DualThreadAllocator::GetProfilerHeader(const void* pointer) const
{
    return AllocationHeader::GetProfilerHeader(pointer);
}

size_t DualThreadAllocator::GetRequestedPtrSize(const void* pointer) const
{
    return AllocationHeader::GetRequestedSize(pointer);
}
