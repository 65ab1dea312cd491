#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The 16 bytes in front of every block of the heap and of the bucket allocator (64-bit layout):
//   U - 8   the block's ProfilerAllocationHeader (root word; null until the profiler sets it)
//   U - 16  (requested size << 1) | hasPadding
//   U - 24  the padding length, present only when hasPadding
// A block of size S and alignment A is carved from a raw region R of at least S + A + 15 bytes:
// padding P = A - ((R + 15) mod A), U = R + (P - 1) + 16; the P - 1 bytes from R hold 0xAA.
// Raw regions are 8-aligned, so a padding length is 0 or at least 8 and fits its word.
namespace AllocationHeader
{
enum
{
    kSize = 16,
    kPaddingByte = 0xAA,
};

// Raw bytes a block of this size and alignment needs.
inline size_t GetRequiredSize(size_t size, size_t alignment) { return size + alignment + kSize - 1; }

// Writes the header into the raw region and returns the block.
inline void* Init(void* raw, size_t size, size_t alignment)
{
    const uintptr_t rawAddress = reinterpret_cast<uintptr_t>(raw);
    const size_t padding = alignment - ((rawAddress + kSize - 1) & (alignment - 1)) - 1; // P - 1
    uint8_t* block = static_cast<uint8_t*>(raw) + padding + kSize;
    if (padding != 0)
    {
        // The padding length takes the last 8 padding bytes.
        if (padding > 8)
            std::memset(raw, kPaddingByte, padding - 8);
        reinterpret_cast<uint64_t*>(block)[-3] = padding;
    }
    // In a bucket element this word is the free-list link, which a thread still popping a stale
    // snapshot may read: store it atomically (a plain store on x86-64).
    __atomic_store_n(&reinterpret_cast<uint64_t*>(block)[-2], (static_cast<uint64_t>(size) << 1) | (padding != 0 ? 1u : 0u), __ATOMIC_RELAXED);
    reinterpret_cast<ProfilerAllocationHeader*>(block)[-1] = nullptr;
    return block;
}

// Gives a freed block to a new request of that size: its padding stays, its root word is cleared.
inline void Reuse(void* block, size_t size)
{
    uint64_t* words = static_cast<uint64_t*>(block);
    words[-2] = (static_cast<uint64_t>(size) << 1) | (words[-2] & 1);
    reinterpret_cast<ProfilerAllocationHeader**>(block)[-1] = nullptr;
}

// The size requested for the block.
inline size_t GetRequestedSize(const void* block) { return static_cast<size_t>(static_cast<const uint64_t*>(block)[-2] >> 1); }
// The padding bytes in front of the header. Half the pooled blocks have padding, so a branch on
// it would be mispredicted: the word read is the padding length or the size word itself.
inline size_t GetPadding(const void* block)
{
    const uint64_t* words = static_cast<const uint64_t*>(block);
    const uint64_t padded = __atomic_load_n(&words[-2], __ATOMIC_RELAXED) & 1;
    uint64_t mask = 0 - padded;
    __asm__("" : "+r"(mask)); // keeps the mask arithmetic from becoming a branch
    return static_cast<size_t>(__atomic_load_n(&words[-2] - padded, __ATOMIC_RELAXED) & mask);
}
// The start of the block's raw region.
inline void* GetRawStart(const void* block)
{
    return const_cast<uint8_t*>(static_cast<const uint8_t*>(block)) - kSize - GetPadding(block);
}
// The block's root word.
inline ProfilerAllocationHeader* GetProfilerHeader(const void* block)
{
    return reinterpret_cast<ProfilerAllocationHeader*>(const_cast<void*>(block)) - 1;
}
}
