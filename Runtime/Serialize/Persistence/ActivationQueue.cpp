#include "Runtime/Serialize/Persistence/ActivationQueue.h"

#include <algorithm>

namespace
{
const int kEmptyKey = -1;
const int kHoleKey = -2;   // the index's deleted key: never an entry's, so it marks a hole
}

ActivationQueue::ActivationQueue(MemLabelId label)
    : m_Entries(label), m_Index(label)
{
    m_Index.set_empty_key(kEmptyKey);
    m_Index.set_deleted_key(kHoleKey);
}

bool ActivationQueue::IsLive(const ActivationEntry& entry)
{
    return entry.instanceID != kHoleKey;
}

ActivationEntry* ActivationQueue::Find(int instanceID, size_t position)
{
    // Live entries have distinct IDs, so an entry of this ID at the position is the one.
    if (position < m_Entries.size() && m_Entries[position].instanceID == instanceID)
        return &m_Entries[position];
    return Find(instanceID);
}

ActivationEntry* ActivationQueue::Find(int instanceID)
{
    DenseHashMap<int, uint32_t, InstanceIDHash>::iterator found = m_Index.find(instanceID);
    return found != m_Index.end() ? &m_Entries[found->second] : nullptr;
}

std::pair<ActivationEntry*, bool> ActivationQueue::FindOrInsert(int instanceID)
{
    const size_t position = m_Entries.size();
    const std::pair<DenseHashMap<int, uint32_t, InstanceIDHash>::iterator, bool> indexed =
        m_Index.insert(std::make_pair(instanceID, uint32_t(position)));
    if (!indexed.second)
        return std::make_pair(indexed.first != m_Index.end() ? &m_Entries[indexed.first->second] : nullptr, false);
    // Written field by field in place: a copy of an entry just built on the stack would read it back
    // across its narrower stores, which waits for every store still pending.
    if (position == m_Entries.capacity())
        m_Entries.reserve(std::max<size_t>(16, 2 * position));
    m_Entries.resize_uninitialized(position + 1);
    ActivationEntry& entry = m_Entries[position];
    entry.instanceID = instanceID;
    entry.oldTypeTree = nullptr;
    entry.object = nullptr;
    entry.classID = 0;
    entry.awakeGroup = 0;
    entry.readWithTypeTree = false;
    entry.completed = false;
    entry.readStarted = false;
    return std::make_pair(&entry, true);
}

void ActivationQueue::Erase(ActivationEntry& entry)
{
    m_Index.erase(entry.instanceID);
    entry = ActivationEntry();
    entry.instanceID = kHoleKey;
    if (m_Index.empty())
        Clear();
    else if (m_Entries.size() > 64 && m_Entries.size() > 2 * size_t(m_Index.size()))
        CloseHoles();
}

void ActivationQueue::Reserve(size_t count)
{
    const size_t wanted = size_t(m_Index.size()) + count;
    m_Entries.reserve(m_Entries.size() + count);
    m_Index.resize(DenseHashMinBuckets(uint32_t(wanted), 0));
}

void ActivationQueue::Clear()
{
    dynamic_array<ActivationEntry> empty(m_Entries.get_label());
    m_Entries.swap(empty);
    m_Index.clear();
}

void ActivationQueue::Rebuild(size_t liveCount)
{
    if (liveCount == 0)
    {
        Clear();
        return;
    }
    m_Entries.resize_uninitialized(liveCount);
    m_Index.clear();
    m_Index.resize(DenseHashMinBuckets(uint32_t(liveCount), 0));
    for (size_t i = 0; i < liveCount; ++i)
        m_Index.insert(std::make_pair(m_Entries[i].instanceID, uint32_t(i)));
}

void ActivationQueue::CloseHoles()
{
    RemoveIf([](const ActivationEntry&) { return false; });
}
