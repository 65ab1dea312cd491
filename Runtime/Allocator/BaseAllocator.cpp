/*
 * Supplies what allocators share: a process-wide identifier, freeing that first asks Contains, and
 * moving a block between two allocators. TryDeallocate goes through TryDeallocateObserved, so
 * overriding the latter changes both.
 */
#include "Runtime/Allocator/BaseAllocator.h"

#include <cstring>

#include <atomic>

namespace
{
// Identifiers start at 17: the counter starts at 16 and is raised before each allocator takes it.
std::atomic<int> gAllocatorIdentifier{16};
}

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name)
    , m_AllocatorIdentifier(gAllocatorIdentifier.fetch_add(1) + 1)
    , m_HeldBlocksQuery(nullptr)
    , m_HeldBlocksContext(nullptr)
{
}

bool BaseAllocator::TryDeallocate(void* pointer)
{
    return TryDeallocateObserved(pointer, nullptr, nullptr);
}

bool BaseAllocator::TryDeallocateObserved(void* pointer, DeallocationObserver observer, void* context)
{
    if (!Contains(pointer))
        return false;
    if (observer != nullptr)
        observer(pointer, context);
    Deallocate(pointer);
    return true;
}

void* MoveAllocation(BaseAllocator& source, void* pointer, size_t oldSize, BaseAllocator& destination, size_t size,
                     size_t alignment)
{
    // Allocating first leaves pointer untouched on failure; source frees it only once its bytes
    // are copied.
    void* block = destination.Allocate(size, alignment);
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, pointer, oldSize < size ? oldSize : size);
    source.Deallocate(pointer);
    return block;
}
