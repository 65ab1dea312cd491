#pragma once

#include <cstddef>

// Memory that graphics drivers allocate outside the memory manager, accounted by address and
// charged to a related object's driver memory.

// Records size bytes at address for relatedObject (address itself when null). A second
// registration of an address is logged and changes nothing.
void register_external_allocation(const void* address, size_t size, const void* relatedObject, const char* file, int line);
// Forgets the address and its size; unknown addresses and null do nothing.
void unregister_external_allocation(const void* address);
// The bytes currently registered.
size_t GetExternalAllocationTotal();
