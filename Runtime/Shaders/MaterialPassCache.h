#pragma once

// The recorded set-ups of one pass of a material: up to four display lists, each made with one
// combined keyword set, replaced least recently used first. A recency list names the slots, most
// recent first; each byte holds a slot index and, in its top bit, whether the slot is in use.
// The records are plain values owned by their material, which empties them before it lets go.

#include "Runtime/Shaders/ShaderKeywordSet.h"

#include <cstdint>

class ChannelAssigns;
class GfxDisplayList;

struct PassCacheEntry
{
    GfxDisplayList*       displayList = nullptr;    // one reference; null when empty
    const ChannelAssigns* channelAssigns = nullptr; // owned by the pass
    ShaderKeywordSet      keywords;
};

class MaterialPassCache
{
public:
    enum { kSlotCount = 4, kInUse = 0x80, kSlotMask = 0x7F };

    MaterialPassCache();

    // The slot recorded with keywords, made the most recent; null when none is.
    const PassCacheEntry* Find(const ShaderKeywordSet& keywords);
    // Puts a recording (its reference passes to the cache) into the least recently used slot,
    // dropping what that slot held, and makes it the most recent.
    void Store(GfxDisplayList* displayList, const ChannelAssigns* channelAssigns, const ShaderKeywordSet& keywords);
    // Drops every recording; the recency list is back to 3, 2, 1, 0 with none in use.
    void Clear();

    int GetUsedCount() const;
    // The entry at a position of the recency list (0 the most recent); null when not in use.
    const PassCacheEntry* GetEntryAt(int position) const;

private:
    PassCacheEntry m_Entries[kSlotCount];
    uint8_t        m_Recency[kSlotCount];
};

// A node of the list of materials holding recordings: circular and doubly linked through a
// sentinel; a node in no list has both links null.
struct MaterialListNode
{
    MaterialListNode* previous = nullptr;
    MaterialListNode* next = nullptr;
    void*             owner = nullptr;

    bool IsLinked() const { return next != nullptr; }
    // Links this node right after head (a sentinel).
    void InsertAfter(MaterialListNode& head);
    void Unlink();
};
