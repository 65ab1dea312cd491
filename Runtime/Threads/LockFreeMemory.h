#pragma once

// Where the lock-free containers get their memory (heads, placeholder nodes, rings): one pair of
// functions, so the memory manager can take it over under its thread label.

#include <cstddef>

// An aligned block of size bytes (alignment a power of two, at least pointer-sized); null when
// the system has no memory.
void* AllocateLockFreeMemory(size_t size, size_t alignment);

// Frees a block from AllocateLockFreeMemory; null is ignored.
void FreeLockFreeMemory(void* block);

// A page-aligned block of size bytes mapped from the system's zeroed pages, for a large buffer
// that must read as zero before it is written: no page of it is touched, nor takes memory,
// before it is used. Null when the system has no memory.
void* MapZeroedLockFreeMemory(size_t size);

// Unmaps a block from MapZeroedLockFreeMemory of that size; null is ignored.
void UnmapLockFreeMemory(void* block, size_t size);
