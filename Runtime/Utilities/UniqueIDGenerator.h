#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// A 32-bit handle: slot index in the low 24 bits, the slot's version in the high 8. 0 is never valid.
struct UniqueSmallID
{
    uint32_t    value;

    uint32_t    GetIndex() const    { return value & 0x00FFFFFFu; }
    uint32_t    GetVersion() const  { return value >> 24; }
};

// Hands out small integer handles from slots with a free list; a freed slot's next ID carries a
// new version, so stale IDs stop being valid (until the 8-bit version wraps after 256 reuses).
// Slot 0 is reserved. IsValid, Destroy and DestroyPureIndex take only IDs and indices this
// generator handed out: destroying one twice corrupts the free list.
class UniqueIDGenerator
{
public:
    explicit UniqueIDGenerator(MemLabelId label);

    UniqueSmallID   CreateID();                         // a free slot (last freed first), or a new one
    uint32_t        CreatePureIndex()                   { return CreateID().GetIndex(); }
    bool            IsValid(UniqueSmallID id) const;    // the slot holds this very index and version
    void            Destroy(UniqueSmallID id)           { DestroyPureIndex(id.GetIndex()); }
    void            DestroyPureIndex(uint32_t index);   // puts the slot at the head of the free list
    void            DestroyAll();                       // frees every slot in use, lowest index first
    void            Cleanup();                          // frees the slots; construct again before further use

    uint32_t        GetSlotCount() const                { return static_cast<uint32_t>(m_Slots.size()); }

private:
    dynamic_array<uint32_t> m_Slots;
    uint32_t                m_FreeHead;
};
