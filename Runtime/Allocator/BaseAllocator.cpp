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
    , m_NumAllocations(0)
    , m_TotalAllocatedBytes(0)
    , m_TotalReservedBytes(0)
    , m_PeakAllocatedBytes(0)
    , m_BookKeepingMemoryUsage(0)
{
}

bool BaseAllocator::TryDeallocate(void* pointer)
{
    if (!Contains(pointer))
        return false;
    Deallocate(pointer);
    return true;
}

void BaseAllocator::RegisterAllocationData(size_t size, size_t bookkeeping)
{
    ++m_NumAllocations;
    m_TotalAllocatedBytes += size;
    m_BookKeepingMemoryUsage += bookkeeping;
    if (m_TotalAllocatedBytes > m_PeakAllocatedBytes)
        m_PeakAllocatedBytes = m_TotalAllocatedBytes;
}

void BaseAllocator::RegisterDeallocationData(size_t size, size_t bookkeeping)
{
    --m_NumAllocations;
    m_TotalAllocatedBytes -= size;
    m_BookKeepingMemoryUsage -= bookkeeping;
}

void* MoveAllocation(BaseAllocator& source, void* pointer, size_t oldSize, BaseAllocator& destination, size_t size,
                     size_t alignment)
{
    void* block = destination.Allocate(size, alignment);
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, pointer, oldSize < size ? oldSize : size);
    source.Deallocate(pointer);
    return block;
}
