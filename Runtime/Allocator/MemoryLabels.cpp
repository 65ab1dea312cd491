/*
 * Turns label identifiers into names and gives labels their root, taken either from an existing
 * block or from the calling thread's current root.
 */
#include "Runtime/Allocator/MemoryLabels.h"

#include "Runtime/Profiler/MemoryProfiler.h"

namespace
{
// Expanded from the same list as the enum, so each name sits at its identifier's index.
const char* const kMemLabelNames[kMemLabelBuiltinCount] = {
#define TOLVA_MEM_LABEL(Name) #Name,
#define TOLVA_MEM_LABEL_MARKER(Name, Text) Text,
    TOLVA_MEM_LABEL_LIST
#undef TOLVA_MEM_LABEL
#undef TOLVA_MEM_LABEL_MARKER
};
}

const char* GetMemLabelName(MemLabelIdentifier identifier)
{
    if (identifier < 0)
        return "";
    return identifier < kMemLabelBuiltinCount ? kMemLabelNames[identifier] : "Custom";
}

MemLabelId CreateMemLabel(MemLabelIdentifier identifier, const void* block)
{
    // Reads the word one pointer before the block, so block must be non-null and have that word.
    return CreateMemLabel(identifier, static_cast<const ProfilerAllocationHeader*>(block) - 1);
}

MemLabelId SetCurrentMemoryOwner(MemLabelId label)
{
    if (!UseAutoRoot(label))
        return label;
    // Every container made reads it: the calling thread's top root read here, without a call.
    const MemoryProfiler* profiler = GetMemoryProfiler();
    return CreateMemLabel(label, profiler != nullptr ? profiler->GetCurrentRootReference() : nullptr);
}
