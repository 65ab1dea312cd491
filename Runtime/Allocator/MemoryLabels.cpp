#include "Runtime/Allocator/MemoryLabels.h"

#include "Runtime/Allocator/AllocationRoots.h"

namespace
{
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
    return CreateMemLabel(identifier, static_cast<const ProfilerAllocationHeader*>(block) - 1);
}

MemLabelId SetCurrentMemoryOwner(MemLabelId label)
{
    if (!UseAutoRoot(label))
        return label;
    return CreateMemLabel(label, get_current_allocation_root_reference_internal());
}
