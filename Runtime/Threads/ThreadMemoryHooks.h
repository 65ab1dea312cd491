#pragma once

// The memory manager's per-thread set-up and tear-down, which every engine thread runs around its
// entry function. The memory manager installs them; until then both are null and skipped, so
// threads do not depend on the allocators.

#include <cstddef>

struct ThreadMemoryHooks
{
    void (*threadInitialize)(size_t blockSize); // gives the calling thread its temporary allocator
    void (*threadCleanup)();                    // releases what threadInitialize made
};

// Installs the hooks; call before the first engine thread starts.
void SetThreadMemoryHooks(const ThreadMemoryHooks& hooks);

// The installed hooks (both null when none are installed).
const ThreadMemoryHooks& GetThreadMemoryHooks();
