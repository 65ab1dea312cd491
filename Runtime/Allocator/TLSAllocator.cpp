/*
 * Hands temporary allocations to a stack allocator belonging to the calling thread.
 * ThreadInitialize must run on a thread first: it puts the stack in the thread's slot, in a
 * one-entry thread-local cache and in a table shared by the threads. Requests look in the cache,
 * then in the slot, and take no lock here; the table serves the size totals. ThreadCleanup undoes
 * the registration on the same thread, then destroys the stack.
 */
#include "Runtime/Allocator/TLSAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/ThreadStackAllocator.h"
#include "Runtime/Logging/LogAssert.h"

#include <atomic>

namespace
{
std::atomic<int> gTLSAllocatorInstances{0};
}

TLSAllocator::TLSAllocator(const char* name, MemoryManager& owner)
    : BaseAllocator(name)
    , m_Owner(owner)
    , m_Threads{}
{
    // fetch_add returns the count before this instance, so the first one sees 0 and a second sees
    // 1 and logs; construction goes on either way.
    if (gTLSAllocatorInstances.fetch_add(1) > 0)
        DebugStringToFile("Only one instance of the TLS allocator is allowed because of TLS implementation", 0,
                          "Runtime/Allocator/TLSAllocator", 19, kLogModeError);
}

TLSAllocator::~TLSAllocator()
{
    gTLSAllocatorInstances.fetch_sub(1);
}

ThreadStackAllocator* TLSAllocator::LookUpThreadAllocator() const
{
    ThreadStackAllocator* stack = static_cast<ThreadStackAllocator*>(m_Slot.GetValue());
    // Null is cached as well, so a thread without a stack pays for the slot lookup once, until it
    // asks another instance.
    tCachedStack = {m_AllocatorIdentifier, stack};
    return stack;
}

void* TLSAllocator::Allocate(size_t size, size_t alignment)
{
    ThreadStackAllocator* stack = GetThreadAllocator();
    return stack != nullptr ? stack->Allocate(size, alignment) : nullptr;
}

void* TLSAllocator::Reallocate(void* pointer, size_t size, size_t alignment)
{
    ThreadStackAllocator* stack = GetThreadAllocator();
    return stack != nullptr ? stack->Reallocate(pointer, size, alignment) : nullptr;
}

// The calling thread must have a stack, because the pointer is used without a check.
void TLSAllocator::Deallocate(void* pointer)
{
    GetThreadAllocator()->TryDeallocate(pointer);
}

bool TLSAllocator::TryDeallocate(void* pointer)
{
    ThreadStackAllocator* stack = GetThreadAllocator();
    return stack != nullptr && stack->TryDeallocate(pointer);
}

bool TLSAllocator::Contains(const void* pointer) const
{
    ThreadStackAllocator* stack = GetThreadAllocator();
    return stack != nullptr && stack->Contains(pointer);
}

// The size comes from a static function, so the answer does not depend on the calling thread
// having a stack.
size_t TLSAllocator::GetPtrSize(const void* pointer) const
{
    return ThreadStackAllocator::GetEntrySize(pointer);
}

bool TLSAllocator::IsActive() const
{
    return GetThreadAllocator() != nullptr;
}

namespace
{
// Statistics read the table without the lock; entries change only at thread start and end.
template <typename Query>
size_t SumStacks(ThreadStackAllocator* const* threads, Query query)
{
    size_t total = 0;
    for (int i = 0; i < TLSAllocator::kMaxThreads; ++i)
    {
        const ThreadStackAllocator* stack = __atomic_load_n(&threads[i], __ATOMIC_ACQUIRE);
        if (stack != nullptr)
            total += query(stack);
    }
    return total;
}
}

size_t TLSAllocator::GetAllocatedMemorySize() const
{
    return SumStacks(m_Threads, [](const ThreadStackAllocator* s) { return s->GetAllocatedMemorySize(); });
}

size_t TLSAllocator::GetReservedMemorySize() const
{
    return SumStacks(m_Threads, [](const ThreadStackAllocator* s) { return s->GetReservedMemorySize(); });
}

size_t TLSAllocator::GetBookKeepingMemorySize() const
{
    return SumStacks(m_Threads, [](const ThreadStackAllocator* s) { return s->GetBookKeepingMemorySize(); });
}

size_t TLSAllocator::GetRequestedPtrSize(const void* pointer) const
{
    const ThreadStackAllocator* first = __atomic_load_n(&m_Threads[0], __ATOMIC_ACQUIRE);
    return first != nullptr ? first->GetRequestedPtrSize(pointer) : 0;
}

void TLSAllocator::WalkAllocations(WalkAllocationsCallback callback, void* userData) const
{
    const ThreadStackAllocator* first = __atomic_load_n(&m_Threads[0], __ATOMIC_ACQUIRE);
    if (first != nullptr)
        first->WalkAllocations(callback, userData);
}

void TLSAllocator::ThreadInitialize(BaseAllocator* stackAllocator)
{
    ThreadStackAllocator* stack = static_cast<ThreadStackAllocator*>(stackAllocator);
    m_Slot.SetValue(stack);
    // The cache may hold null from an earlier request, and the inline lookup would keep returning
    // it if only the slot changed.
    tCachedStack = {m_AllocatorIdentifier, stack};
    if (stack == nullptr)
        return;
    Mutex::AutoLock lock(m_TableLock);
    for (ThreadStackAllocator*& entry : m_Threads)
    {
        if (entry == nullptr)
        {
            // The release store pairs with the acquire loads of the readers, so whoever sees the
            // pointer also sees the constructed stack.
            __atomic_store_n(&entry, stack, __ATOMIC_RELEASE);
            return;
        }
    }
}

void TLSAllocator::ThreadCleanup()
{
    ThreadStackAllocator* stack = GetThreadAllocator();
    if (stack == nullptr)
        return;
    // Slot, cache and table are cleared before the destructor runs, so later lookups on this
    // thread give null and new size totals skip the stack.
    m_Slot.SetValue(nullptr);
    tCachedStack = {m_AllocatorIdentifier, nullptr};
    {
        Mutex::AutoLock lock(m_TableLock);
        for (ThreadStackAllocator*& entry : m_Threads)
            if (entry == stack)
                __atomic_store_n(&entry, static_cast<ThreadStackAllocator*>(nullptr), __ATOMIC_RELEASE);
    }
    // The destructor is called by hand because the owner is handed plain memory, not an object.
    stack->~ThreadStackAllocator();
    m_Owner.Deallocate(stack, kMemManager);
}

void TLSAllocator::FrameMaintenance(bool cleanup)
{
    if (ThreadStackAllocator* stack = GetThreadAllocator())
        stack->FrameMaintenance(cleanup);
}
