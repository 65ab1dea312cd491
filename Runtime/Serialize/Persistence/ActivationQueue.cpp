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
    return found != m_Index.end() ? &m_Entries[found->second] : FindInTail(instanceID);
}

ActivationEntry* ActivationQueue::FindInTail(int instanceID)
{
    if (m_IndexedEnd == m_Entries.size() || instanceID < m_Entries[m_IndexedEnd].instanceID || instanceID > m_Entries.back().instanceID)
        return nullptr;
    ActivationEntry* found = std::lower_bound(m_Entries.begin() + m_IndexedEnd, m_Entries.end(), instanceID,
        [](const ActivationEntry& entry, int id) { return entry.instanceID < id; });
    return found != m_Entries.end() && found->instanceID == instanceID ? found : nullptr;
}

void ActivationQueue::IndexTail()
{
    const size_t tailCount = m_Entries.size() - m_IndexedEnd;
    if (tailCount == 0)
        return;
    m_Index.resize(DenseHashMinBuckets(uint32_t(m_Index.size() + tailCount), 0));
    for (size_t i = m_IndexedEnd; i < m_Entries.size(); ++i)
        m_Index.insert(std::make_pair(m_Entries[i].instanceID, uint32_t(i)));
    m_IndexedEnd = m_Entries.size();
}

std::pair<ActivationEntry*, bool> ActivationQueue::FindOrInsert(int instanceID)
{
    if (ActivationEntry* found = Find(instanceID))
        return std::make_pair(found, false);
    if (instanceID == kEmptyKey || instanceID == kHoleKey)
    {
        m_Index.insert(std::make_pair(instanceID, 0u));   // refused and logged
        return std::make_pair(nullptr, false);
    }
    const size_t position = m_Entries.size();
    // The tail keeps ascending IDs; one out of order indexes it and starts a new one.
    if (position != m_IndexedEnd && instanceID < m_Entries.back().instanceID)
        IndexTail();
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
    // A hole would break the tail's order.
    if (PositionOf(entry) >= m_IndexedEnd)
        IndexTail();
    m_Index.erase(entry.instanceID);
    entry = ActivationEntry();
    entry.instanceID = kHoleKey;
    // The tail's entries count too: an erase before the tail may empty the index alone.
    if (Empty())
        Clear();
    else if (m_Entries.size() > 64 && m_Entries.size() > 2 * Size())
        CloseHoles();
}

void ActivationQueue::Reserve(size_t count)
{
    // The index is sized when entries join it.
    m_Entries.reserve(m_Entries.size() + count);
}

void ActivationQueue::Clear()
{
    dynamic_array<ActivationEntry> empty(m_Entries.get_label());
    m_Entries.swap(empty);
    m_Index.clear();
    m_IndexedEnd = 0;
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
    m_IndexedEnd = 0;
    IndexTail();
}

void ActivationQueue::CloseHoles()
{
    RemoveIf([](const ActivationEntry&) { return false; });
}
