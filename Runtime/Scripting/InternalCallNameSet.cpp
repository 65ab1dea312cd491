#include "Runtime/Scripting/InternalCallNameSet.h"

#include <cstring>
#include <functional>

namespace
{
// The engine registers a few thousand names of about forty characters each.
const size_t kTextBlockSize = 32 * 1024;
const size_t kFirstSlotCount = 1024;
// A name in a free slot has no text at all; an empty name still has some.
const char kEmptyName[] = "";
}

size_t InternalCallNameSet::FindSlot(std::string_view name, size_t hash) const
{
    const size_t mask = m_Slots.size() - 1;
    for (size_t index = hash & mask;; index = (index + 1) & mask)
    {
        const Slot& slot = m_Slots[index];
        if (slot.name.data() == nullptr || (slot.hash == hash && slot.name == name))
            return index;
    }
}

void InternalCallNameSet::Grow()
{
    std::vector<Slot> slots(m_Slots.empty() ? kFirstSlotCount : m_Slots.size() * 2);
    m_Slots.swap(slots);
    for (const Slot& slot : slots)
    {
        if (slot.name.data() != nullptr)
            m_Slots[FindSlot(slot.name, slot.hash)] = slot;
    }
}

std::string_view InternalCallNameSet::Copy(std::string_view name)
{
    if (name.empty())
        return std::string_view(kEmptyName, 0);
    if (m_Blocks.empty() || m_BlockSize - m_BlockUsed < name.size())
    {
        m_BlockSize = name.size() > kTextBlockSize ? name.size() : kTextBlockSize;
        m_Blocks.push_back(std::unique_ptr<char[]>(new char[m_BlockSize]));
        m_BlockUsed = 0;
    }
    char* text = m_Blocks.back().get() + m_BlockUsed;
    std::memcpy(text, name.data(), name.size());
    m_BlockUsed += name.size();
    return std::string_view(text, name.size());
}

bool InternalCallNameSet::Insert(std::string_view name)
{
    // At most half the slots are taken, so that a probe ends soon.
    if ((m_Order.size() + 1) * 2 > m_Slots.size())
        Grow();
    const size_t hash = std::hash<std::string_view>()(name);
    Slot& slot = m_Slots[FindSlot(name, hash)];
    if (slot.name.data() != nullptr)
        return false;
    slot.hash = hash;
    slot.name = Copy(name);
    m_Order.push_back(slot.name);
    return true;
}

bool InternalCallNameSet::Contains(std::string_view name) const
{
    if (m_Slots.empty())
        return false;
    return m_Slots[FindSlot(name, std::hash<std::string_view>()(name))].name.data() != nullptr;
}
