#include "Runtime/Utilities/UniqueIDGenerator.h"

namespace
{
const uint32_t kIndexMask = 0x00FFFFFFu;
const uint32_t kVersionMask = 0xFF000000u;
const uint32_t kVersionStep = 0x01000000u;
}

UniqueIDGenerator::UniqueIDGenerator(MemLabelId label)
    : m_Slots(label)
    , m_FreeHead(1)
{
    m_Slots.push_back(kIndexMask);   // slot 0: never its own index, never handed out
}

UniqueSmallID UniqueIDGenerator::CreateID()
{
    if (m_FreeHead == m_Slots.size())
        m_Slots.push_back((m_FreeHead + 1) & kIndexMask);

    const uint32_t index = m_FreeHead;
    const uint32_t slot = m_Slots[index];
    m_FreeHead = slot & kIndexMask;
    const uint32_t version = (slot & kVersionMask) + kVersionStep;   // wraps from 255 to 0
    m_Slots[index] = version | index;

    UniqueSmallID id = { version | index };
    return id;
}

bool UniqueIDGenerator::IsValid(UniqueSmallID id) const
{
    return m_Slots[id.GetIndex()] == id.value;
}

void UniqueIDGenerator::DestroyPureIndex(uint32_t index)
{
    m_Slots[index] = (m_Slots[index] & kVersionMask) | m_FreeHead;
    m_FreeHead = index;
}

void UniqueIDGenerator::DestroyAll()
{
    for (uint32_t index = 1; index < m_Slots.size(); ++index)
        if ((m_Slots[index] & kIndexMask) == index)
            DestroyPureIndex(index);
}

void UniqueIDGenerator::Cleanup()
{
    dynamic_array<uint32_t> released(m_Slots.get_label());
    m_Slots.swap(released);
    m_FreeHead = 0xFFFFFFFFu;
}
