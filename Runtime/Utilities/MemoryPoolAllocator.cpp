/*
 * Builds a pool outside any allocation root and hands its ownership to the static pool list, which
 * deletes it at shutdown.
 */
#include "Runtime/Utilities/MemoryPoolAllocator.h"

#include "Runtime/Allocator/AllocationRoots.h"

MemoryPool* CreateStaticMemoryPool(int blockSize)
{
    AutoHideAllocationRoot outsideAnyRoot;
    MemoryPool* pool = TOLVA_NEW(MemoryPool, kMemPoolAlloc)(false, "mempoolalloc", blockSize, 0x8000, kMemPoolAlloc);
    MemoryPool::RegisterStaticMemoryPool(pool);
    return pool;
}
