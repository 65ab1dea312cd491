#include "Runtime/Threads/LockFreeMemory.h"

#include <cstdlib>

void* AllocateLockFreeMemory(size_t size, size_t alignment)
{
    void* block = nullptr;
    if (posix_memalign(&block, alignment, size) != 0)
        return nullptr;
    return block;
}

void FreeLockFreeMemory(void* block)
{
    std::free(block);
}
