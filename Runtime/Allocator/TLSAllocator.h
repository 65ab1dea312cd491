#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ThreadSpecificValue.h"

class MemoryManager;
class ThreadStackAllocator;

// Label "TempAlloc": forwards every request to the calling thread's ThreadStackAllocator, found
// through a thread-local slot. A thread without one gets null (the manager then uses the job
// allocator). Only one instance is meant to exist; a second one is reported.
class TLSAllocator : public BaseAllocator
{
public:
    enum { kMaxThreads = 128 };

    // owner frees the stack allocators it made (label "Manager") at each thread's cleanup.
    TLSAllocator(const char* name, MemoryManager& owner);
    ~TLSAllocator() override;

    void*  Allocate(size_t size, size_t alignment) override;                   // null without a stack
    void*  Reallocate(void* pointer, size_t size, size_t alignment) override;  // null without a stack
    void   Deallocate(void* pointer) override;
    bool   TryDeallocate(void* pointer) override;                              // false without a stack
    bool   Contains(const void* pointer) const override;
    size_t GetPtrSize(const void* pointer) const override;
    bool   IsActive() const override;                                          // the caller has a stack
    size_t GetAllocatedMemorySize() const override;                            // all threads' stacks
    size_t GetReservedMemorySize() const override;
    size_t GetBookKeepingMemorySize() const override;
    ProfilerAllocationHeader* GetProfilerHeader(const void*) const override { return nullptr; }
    size_t GetRequestedPtrSize(const void* pointer) const override;
    void   WalkAllocations(WalkAllocationsCallback callback, void* userData) const override; // the first thread's
    void   ThreadInitialize(BaseAllocator* stackAllocator) override;           // the caller's stack
    void   ThreadCleanup() override;                                           // destroys the caller's stack
    void   FrameMaintenance(bool cleanup) override;

    // The calling thread's stack allocator, or null. Inline: every temporary block asks it.
    ThreadStackAllocator* GetThreadAllocator() const
    {
        const ThreadStackCache& cached = tCachedStack;
        if (__builtin_expect(cached.allocatorId == m_AllocatorIdentifier, 1))
            return cached.stack;
        return LookUpThreadAllocator();
    }
    // The same when the calling thread asked this instance last, else null without the lookup.
    ThreadStackAllocator* GetCachedThreadAllocator() const
    {
        const ThreadStackCache& cached = tCachedStack;
        return cached.allocatorId == m_AllocatorIdentifier ? cached.stack : nullptr;
    }

private:
    // The calling thread's stack of the instance last asked, in front of the slot's lookup.
    struct ThreadStackCache
    {
        int allocatorId;
        ThreadStackAllocator* stack;
    };
    inline static thread_local ThreadStackCache tCachedStack = {0, nullptr};

    ThreadStackAllocator* LookUpThreadAllocator() const;

    MemoryManager& m_Owner;
    mutable Mutex m_TableLock;
    ThreadStackAllocator* m_Threads[kMaxThreads];
    ThreadSpecificValue m_Slot;
};
