/*
 * Wraps posix_memalign and mmap, turning their failures into null; each kind of block must go back
 * through its own release function.
 */
#include "Runtime/Threads/LockFreeMemory.h"

#include <sys/mman.h>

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

void* MapZeroedLockFreeMemory(size_t size)
{
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED, which is not null.
    return block != MAP_FAILED ? block : nullptr;
}

void UnmapLockFreeMemory(void* block, size_t size)
{
    if (block != nullptr)
        munmap(block, size);
}
