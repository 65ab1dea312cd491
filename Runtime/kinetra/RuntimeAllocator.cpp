/*
 * Forwards record allocations either to the memory manager under a label or to a blob allocator.
 */
#include "Runtime/kinetra/RuntimeAllocator.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/kinetra/BlobAllocator.h"

namespace kinetra
{
void* HeapRuntimeAllocator::Allocate(size_t size, size_t alignment)
{
    // With this option exhaustion comes back as null, which AllocateArray hands on.
    return malloc_internal(size, alignment, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void HeapRuntimeAllocator::Deallocate(void* pointer)
{
    if (pointer != nullptr)
        TOLVA_FREE(m_Label, pointer);
}

void* BlobRuntimeAllocator::Allocate(size_t size, size_t alignment)
{
    return m_Blob.Allocate(size, alignment);
}
}
