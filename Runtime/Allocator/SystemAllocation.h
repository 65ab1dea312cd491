#pragma once

#include <cstddef>

// The only way allocators take memory from the operating system. Every block is 16-byte aligned;
// a process-wide counter keeps the bytes handed out.

// A block of size bytes, or null.
void* SystemMalloc(size_t size);
// The block resized (contents kept), or null with the old block untouched.
void* SystemRealloc(void* pointer, size_t newSize, size_t oldSize);
// Returns a block of size bytes; nothing for null.
void SystemFree(void* pointer, size_t size);
// A zero-filled block of count * size bytes; null (logged) when the product overflows.
void* SystemCalloc(size_t count, size_t size);
// The bytes currently handed out by the functions above.
size_t GetSystemAllocatedBytes();

// Fault injection for out-of-memory paths: while a hook is set, a request for which it returns
// true fails as if the system had no memory. Null removes it.
typedef bool (*SystemAllocationFailHook)(size_t size);
void SetSystemAllocationFailHook(SystemAllocationFailHook hook);
