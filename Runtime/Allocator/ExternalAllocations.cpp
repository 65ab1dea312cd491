/*
 * Keeps a ledger of blocks keyed by address, with a running byte total. Registering adds an entry,
 * raises the total and charges the memory profiler if there is one; unregistering looks the entry
 * up and undoes those steps with the stored size. One mutex guards the map, the pointer to it and
 * the total, and it stays held during the profiler calls.
 */
#include "Runtime/Allocator/ExternalAllocations.h"

#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include "Runtime/Threads/Mutex.h"

#include <cinttypes>
#include <cstdio>
#include <map>

namespace
{
struct ExternalAllocation
{
    size_t size;
    const void* relatedObject;
    // Kept as the caller's pointer and printed when the address is registered again, so the text
    // must outlive the entry, as a string literal does.
    const char* file;
    int line;
};

typedef std::map<const void*, ExternalAllocation, std::less<const void*>,
                 stl_allocator<std::pair<const void* const, ExternalAllocation>, MemLabelIdentifier_MemoryProfiler, 16>> ExternalAllocationMap;

Mutex gExternalLock;
ExternalAllocationMap* gExternalAllocations = nullptr;
size_t gExternalTotal = 0;
}

void register_external_allocation(const void* address, size_t size, const void* relatedObject, const char* file, int line)
{
    Mutex::AutoLock lock(gExternalLock);
    if (gExternalAllocations == nullptr)
    {
        AutoHideAllocationRoot hideRoot;
        gExternalAllocations = new ExternalAllocationMap(ExternalAllocationMap::allocator_type(kMemMemoryProfiler));
    }
    const ExternalAllocationMap::const_iterator found = gExternalAllocations->find(address);
    if (found != gExternalAllocations->end())
    {
        // The first registration stands; counting the second would make the totals drift.
        char message[512];
        std::snprintf(message, sizeof(message), "allocation 0x%" PRIxPTR " already registered @ %s:l%d size %d; now calling from %s:l%d size %d?",
                      reinterpret_cast<uintptr_t>(address), found->second.file, found->second.line, static_cast<int>(found->second.size), file, line,
                      static_cast<int>(size));
        DebugStringToFile(message, 0, "Runtime/Allocator/MemoryManager", 1293, kLogModeError);
        return;
    }
    gExternalAllocations->emplace(address, ExternalAllocation{size, relatedObject, file, line});
    // Registering 100 bytes at one address and 50 at another gives 150; a repeat of the first with
    // 70 leaves 150, and unregistering it then leaves 50.
    gExternalTotal += size;
    if (MemoryProfiler* profiler = GetMemoryProfiler())
        profiler->AddRelatedMemory(relatedObject != nullptr ? relatedObject : address, size);
}

void unregister_external_allocation(const void* address)
{
    if (address == nullptr)
        return;
    Mutex::AutoLock lock(gExternalLock);
    if (gExternalAllocations == nullptr)
        return;
    const ExternalAllocationMap::iterator found = gExternalAllocations->find(address);
    if (found == gExternalAllocations->end())
        return;
    // Copied because erase destroys the map node, while the size and the related object are still
    // needed for the profiler.
    const ExternalAllocation entry = found->second;
    gExternalTotal -= entry.size;
    gExternalAllocations->erase(found);
    // The same choice as in registration, so the charge comes off the object it was put on.
    if (MemoryProfiler* profiler = GetMemoryProfiler())
        profiler->RemoveRelatedMemory(entry.relatedObject != nullptr ? entry.relatedObject : address, entry.size);
    // The map lives only while it has entries; the next registration builds a new one.
    if (gExternalAllocations->empty())
    {
        delete gExternalAllocations;
        gExternalAllocations = nullptr;
    }
}

size_t GetExternalAllocationTotal()
{
    Mutex::AutoLock lock(gExternalLock);
    return gExternalTotal;
}
