/*
 * Wraps the C heap with a process-wide byte counter and an optional hook that can make requests
 * fail. No size is stored with a block, so callers pass it back to resize or free, and the counter
 * stays right only when that size matches.
 */
#include "Runtime/Allocator/SystemAllocation.h"

#include "Runtime/Logging/LogAssert.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace
{
std::atomic<size_t> gSystemAllocatedBytes{0};
std::atomic<SystemAllocationFailHook> gFailHook{nullptr};

bool ShouldFail(size_t size)
{
    // Acquire pairs with the release store in the setter, so a thread that sees the hook also sees
    // what was written before it was set.
    const SystemAllocationFailHook hook = gFailHook.load(std::memory_order_acquire);
    return hook != nullptr && hook(size);
}
}

// glibc's malloc gives 16-byte alignment on x86-64, which is what every caller expects.
static_assert(alignof(std::max_align_t) >= 16, "malloc must give 16-byte alignment");

void* SystemMalloc(size_t size)
{
    if (ShouldFail(size))
        return nullptr;
    void* block = std::malloc(size);
    if (block != nullptr)
        gSystemAllocatedBytes.fetch_add(size, std::memory_order_relaxed);
    return block;
}

void* SystemRealloc(void* pointer, size_t newSize, size_t oldSize)
{
    if (ShouldFail(newSize))
        return nullptr;
    // When a block shrinks, the unsigned difference wraps: going from 100 to 40 adds 2^64 - 60,
    // which takes 60 off the counter.
    void* block = std::realloc(pointer, newSize);
    if (block != nullptr)
        gSystemAllocatedBytes.fetch_add(newSize - oldSize, std::memory_order_relaxed);
    return block;
}

void SystemFree(void* pointer, size_t size)
{
    if (pointer == nullptr)
        return;
    std::free(pointer);
    gSystemAllocatedBytes.fetch_sub(size, std::memory_order_relaxed);
}

// With count 65536 a size of 65535 passes, but 65536 is refused, since 0xFFFFFFFF / 65536 is
// 65535.
void* SystemCalloc(size_t count, size_t size)
{
    // Sizes stay within 32 bits throughout the allocators.
    if (count != 0 && 0xFFFFFFFFu / count < size)
    {
        DebugStringToFile("Size overflow in allocator.", 0, "Runtime/Allocator/MemoryManager", 792, kLogModeError);
        return nullptr;
    }
    void* block = SystemMalloc(count * size);
    if (block != nullptr)
        std::memset(block, 0, count * size);
    return block;
}

size_t GetSystemAllocatedBytes()
{
    return gSystemAllocatedBytes.load(std::memory_order_relaxed);
}

void SetSystemAllocationFailHook(SystemAllocationFailHook hook)
{
    gFailHook.store(hook, std::memory_order_release);
}
