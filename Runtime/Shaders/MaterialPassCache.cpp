/*
 * Keeps recordings in fixed slots and tracks their order of use separately, so a look-up or a
 * store moves a few bytes and never an entry. Used slots stay together at the front of the recency
 * list, because a store takes the last byte and puts it first; that is why a search can stop at
 * the first unused one.
 */
#include "Runtime/Shaders/MaterialPassCache.h"

#include "Runtime/GfxDevice/GfxDisplayList.h"

#include <cstring>

MaterialPassCache::MaterialPassCache()
{
    // Needed for the recency list, which has no initial values of its own; the entries start out
    // null, so nothing is released.
    Clear();
}

const PassCacheEntry* MaterialPassCache::Find(const ShaderKeywordSet& keywords)
{
    for (int position = 0; position < kSlotCount; position++)
    {
        const uint8_t named = m_Recency[position];
        if ((named & kInUse) == 0)
            return nullptr;
        const PassCacheEntry& entry = m_Entries[named & kSlotMask];
        if (std::memcmp(entry.keywords.words, keywords.words, sizeof(keywords.words)) != 0)
            continue;
        // A hit at position 2 moves bytes 0 and 1 back over its own; at position 0 nothing moves.
        // The ranges overlap, hence memmove.
        std::memmove(m_Recency + 1, m_Recency, position);
        m_Recency[0] = named;
        return &entry;
    }
    return nullptr;
}

void MaterialPassCache::Store(GfxDisplayList* displayList, const ChannelAssigns* channelAssigns,
                              const ShaderKeywordSet& keywords)
{
    // An unused slot, while there is one, is at the end: after Clear, slot 0 is taken first, then
    // 1.
    const int slot = m_Recency[kSlotCount - 1] & kSlotMask;
    PassCacheEntry& entry = m_Entries[slot];
    if (entry.displayList != nullptr)
        entry.displayList->Release();
    entry.displayList = displayList;
    entry.channelAssigns = channelAssigns;
    entry.keywords = keywords;
    std::memmove(m_Recency + 1, m_Recency, kSlotCount - 1);
    m_Recency[0] = static_cast<uint8_t>(slot | kInUse);
}

void MaterialPassCache::Clear()
{
    for (int slot = 0; slot < kSlotCount; slot++)
    {
        if (m_Entries[slot].displayList != nullptr)
            m_Entries[slot].displayList->Release();
        m_Entries[slot] = PassCacheEntry();
        m_Recency[slot] = static_cast<uint8_t>(kSlotCount - 1 - slot);
    }
}

int MaterialPassCache::GetUsedCount() const
{
    int used = 0;
    for (uint8_t named : m_Recency)
        used += (named & kInUse) != 0 ? 1 : 0;
    return used;
}

const PassCacheEntry* MaterialPassCache::GetEntryAt(int position) const
{
    if (position < 0 || position >= kSlotCount || (m_Recency[position] & kInUse) == 0)
        return nullptr;
    return &m_Entries[m_Recency[position] & kSlotMask];
}

void MaterialListNode::InsertAfter(MaterialListNode& head)
{
    if (head.next == nullptr)
        head.next = head.previous = &head;
    previous = &head;
    next = head.next;
    head.next->previous = this;
    head.next = this;
}

void MaterialListNode::Unlink()
{
    if (next == nullptr)
        return;
    previous->next = next;
    next->previous = previous;
    previous = next = nullptr;
}
