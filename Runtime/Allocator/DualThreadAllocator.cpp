#include "Runtime/Allocator/DualThreadAllocator.h"

#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/Allocator/BucketAllocator.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/PersistentMutex.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <cstring>
#include <new>

// Main-heap blocks freed on other threads, waiting for the main thread.
// The main thread swaps the filled array for its spare under the lock and frees the blocks after
// releasing it, so a thread that queues a block never waits for a long run of frees.
struct DualThreadAllocator::DeferredFreeQueue
{
    void** array;
    size_t count;
    size_t capacity;
    DynamicHeapAllocator* freeingHeap; // the main heap
    DynamicHeapAllocator* arrayHeap;   // the thread heap
    Mutex lock;
    void** spare;                      // main thread only: the array last emptied
    size_t spareCapacity;
};

namespace
{
const size_t kMinDeferredCapacity = 128;
// Other threads free main-heap blocks until the process ends.
PersistentMutex gDeferredQueueCreationLock;
}

DualThreadAllocator::DualThreadAllocator(const char* name, BucketAllocator* bucketAllocator, DynamicHeapAllocator* mainHeap,
                                         DynamicHeapAllocator* threadHeap, MemoryManager& manager)
    : BaseAllocator(name)
    , m_BucketAllocator(bucketAllocator)
    , m_MainHeap(mainHeap)
    , m_ThreadHeap(threadHeap)
    , m_DeferredQueue(nullptr)
    , m_DeferredPending(false)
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
    DeferredFreeQueue* queue = __atomic_load_n(&m_DeferredQueue, __ATOMIC_ACQUIRE);
    if (heap == m_MainHeap && queue != nullptr && m_DeferredPending.load())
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
    // Other threads free mostly the main thread's objects: its pools are asked first, under one
    // lock, before the thread heap's pools and large blocks.
    if (TryDeferMainHeapBlock(pointer, observer, context))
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
    DeferredFreeQueue* queue = __atomic_load_n(&m_DeferredQueue, __ATOMIC_ACQUIRE);
    if (queue == nullptr)
    {
        Mutex::AutoLock creationLock(gDeferredQueueCreationLock.Get());
        queue = m_DeferredQueue;
        if (queue == nullptr)
        {
            AutoHideAllocationRoot hideRoot;
            void* memory = m_Manager.Allocate(sizeof(DeferredFreeQueue), 16, kMemManager, kAllocateOptionNone, __FILE__, __LINE__);
            if (memory == nullptr)
                return;
            queue = new (memory) DeferredFreeQueue();
            queue->array = nullptr;
            queue->count = 0;
            queue->capacity = 0;
            queue->freeingHeap = m_MainHeap;
            queue->arrayHeap = m_ThreadHeap;
            queue->spare = nullptr;
            queue->spareCapacity = 0;
            __atomic_store_n(&m_DeferredQueue, queue, __ATOMIC_RELEASE);
        }
    }

    Mutex::AutoLock lock(queue->lock);
    if (queue->count == queue->capacity)
    {
        const size_t capacity = queue->capacity * 2 > kMinDeferredCapacity ? queue->capacity * 2 : kMinDeferredCapacity;
        void** array = static_cast<void**>(queue->arrayHeap->Reallocate(queue->array, capacity * sizeof(void*), 16));
        if (array == nullptr)
        {
            ErrorString("Could not queue a block for the main thread to free; it is leaked");
            return;
        }
        queue->array = array;
        queue->capacity = capacity;
    }
    queue->array[queue->count++] = pointer;
    m_DeferredPending.store(true);
}

void DualThreadAllocator::FreeDeferredBlocks(bool takeBack)
{
    DeferredFreeQueue* queue = m_DeferredQueue;
    void** taken;
    size_t count;
    size_t capacity;
    {
        Mutex::AutoLock lock(queue->lock);
        m_DeferredPending.store(false);
        taken = queue->array;
        count = queue->count;
        capacity = queue->capacity;
        queue->array = queue->spare;
        queue->capacity = queue->spareCapacity;
        queue->count = 0;
    }
    // Only the main thread frees main-heap blocks, so no lock is needed for them.
    for (size_t i = 0; i < count; ++i)
    {
        if (!takeBack || !m_Manager.TryTakeBackRemoteSmallBlock(taken[i], queue->freeingHeap))
            queue->freeingHeap->Deallocate(taken[i]);
    }
    queue->spare = taken;
    queue->spareCapacity = capacity;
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
    DeferredFreeQueue* queue = __atomic_load_n(&m_DeferredQueue, __ATOMIC_ACQUIRE);
    if (queue != nullptr)
        FreeDeferredBlocks(false);
    m_MainHeap->FrameMaintenance(cleanup);
    m_ThreadHeap->FrameMaintenance(cleanup);
    if (queue == nullptr)
        return;
    if (!cleanup)
        return;
    {
        Mutex::AutoLock lock(queue->lock);
        queue->arrayHeap->Deallocate(queue->array);
        queue->array = nullptr;
        queue->capacity = 0;
    }
    queue->arrayHeap->Deallocate(queue->spare);
    queue->spare = nullptr;
    queue->spareCapacity = 0;
    ThreadCleanup();
}

void DualThreadAllocator::ThreadCleanup()
{
    DeferredFreeQueue* queue = __atomic_load_n(&m_DeferredQueue, __ATOMIC_ACQUIRE);
    if (queue == nullptr || !Thread::CurrentThreadIsMainThread())
        return;
    FreeDeferredBlocks(false);
    queue->arrayHeap->Deallocate(queue->array);
    queue->arrayHeap->Deallocate(queue->spare);
    __atomic_store_n(&m_DeferredQueue, static_cast<DeferredFreeQueue*>(nullptr), __ATOMIC_RELEASE);
    queue->~DeferredFreeQueue();
    m_Manager.Deallocate(queue, kMemManager);
}

size_t DualThreadAllocator::GetDeferredCount() const
{
    DeferredFreeQueue* queue = __atomic_load_n(&m_DeferredQueue, __ATOMIC_ACQUIRE);
    if (queue == nullptr)
        return 0;
    Mutex::AutoLock lock(queue->lock);
    return queue->count;
}

size_t DualThreadAllocator::GetDeferredCapacity() const
{
    DeferredFreeQueue* queue = __atomic_load_n(&m_DeferredQueue, __ATOMIC_ACQUIRE);
    if (queue == nullptr)
        return 0;
    Mutex::AutoLock lock(queue->lock);
    return queue->capacity;
}

ProfilerAllocationHeader* DualThreadAllocator::GetProfilerHeader(const void* pointer) const
{
    return AllocationHeader::GetProfilerHeader(pointer);
}

size_t DualThreadAllocator::GetRequestedPtrSize(const void* pointer) const
{
    return AllocationHeader::GetRequestedSize(pointer);
}
