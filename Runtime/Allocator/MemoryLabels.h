#pragma once

#include "Runtime/Allocator/MemoryLabelList.h"

// Memory labels: every allocation names one. The identifier picks the allocator and the
// statistics line; the root reference names the owner the block is charged to.

struct AllocationRootReference;
typedef AllocationRootReference* ProfilerAllocationHeader; // the root word an allocator keeps per block

enum MemLabelIdentifier : int
{
#define TOLVA_MEM_LABEL(Name) MemLabelIdentifier_##Name,
#define TOLVA_MEM_LABEL_MARKER(Name, Text) MemLabelIdentifier_##Name,
    TOLVA_MEM_LABEL_LIST
#undef TOLVA_MEM_LABEL
#undef TOLVA_MEM_LABEL_MARKER
    MemLabelIdentifier_BuiltinCount, // 121; custom labels are 121 + registry slot
};

const int kMemLabelBuiltinCount = MemLabelIdentifier_BuiltinCount;
const int kMemLabelCustomSlotCount = 512;

struct MemLabelId
{
    MemLabelIdentifier identifier;
    AllocationRootReference* rootReference;
};

#define TOLVA_MEM_LABEL(Name) inline constexpr MemLabelId kMem##Name = { MemLabelIdentifier_##Name, nullptr };
#define TOLVA_MEM_LABEL_MARKER(Name, Text)
TOLVA_MEM_LABEL_LIST
#undef TOLVA_MEM_LABEL
#undef TOLVA_MEM_LABEL_MARKER

// The label's name for messages; "Custom" for custom identifiers.
const char* GetMemLabelName(MemLabelIdentifier identifier);

// Label construction.
inline MemLabelId CreateMemLabel(MemLabelIdentifier identifier)                                    { return { identifier, nullptr }; }
inline MemLabelId CreateMemLabel(MemLabelIdentifier identifier, AllocationRootReference* root)     { return { identifier, root }; }
inline MemLabelId CreateMemLabel(MemLabelIdentifier identifier, const ProfilerAllocationHeader* h) { return { identifier, h ? *h : nullptr }; }
inline MemLabelId CreateMemLabel(MemLabelId label, AllocationRootReference* root)                  { return { label.identifier, root }; }
inline MemLabelId CreateMemLabel(MemLabelId label, const ProfilerAllocationHeader* header)         { return CreateMemLabel(label.identifier, header); }
// The identifier with the root of an existing heap block (read from the word just before it).
MemLabelId CreateMemLabel(MemLabelIdentifier identifier, const void* block);

// Label queries.
inline AllocationRootReference* GetRootReference(MemLabelId label) { return label.rootReference; }
inline bool IsTempLabel(MemLabelId label)                          { return label.identifier < MemLabelIdentifier_RegularLabels; }
inline bool UseAutoRoot(MemLabelId label)                          { return !IsTempLabel(label) && label.rootReference == nullptr; }
// The label with the calling thread's current root when it has none (and a profiler exists).
MemLabelId SetCurrentMemoryOwner(MemLabelId label);
