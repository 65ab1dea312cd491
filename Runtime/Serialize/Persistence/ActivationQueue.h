#pragma once

#include "Runtime/Containers/DenseHashMap.h"
#include "Runtime/Serialize/Persistence/InstanceIDHash.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>
#include <utility>

class Object;
class TypeTree;

// An object read (or only produced) by a loading thread, waiting to be integrated.
struct ActivationEntry
{
    int32_t instanceID = 0;
    const TypeTree* oldTypeTree = nullptr;  // the stored tree it was read with
    Object* object = nullptr;               // owned by the object system
    int32_t classID = 0;                    // the object's, taken when it was produced
    int32_t awakeGroup = 0;                 // AwakeFromLoadQueue::DetermineQueueIndex of the class ID
    bool readWithTypeTree = false;          // read through the type-tree guided reader
    bool completed = false;                 // read and AwakeFromLoadThreaded run
    bool readStarted = false;               // some reader claimed it
};

// The entries waiting for integration, kept in the order they were made (a bulk read makes them
// in ascending instance ID) with an index from instance ID to entry. The newest entries, while
// their IDs ascend, stay out of the index and are found by binary search: a bulk read that is
// integrated whole never builds an index for them. An ID below the last one, or an erase among
// them, indexes them first. Erasing leaves a hole that the next RemoveIf (or an erase that leaves
// the holes outnumbering the entries) closes. An entry reference stays valid until the next
// FindOrInsert, Reserve, Erase or RemoveIf. The index hashes so that ascending IDs sit side by side.
class ActivationQueue
{
public:
    explicit ActivationQueue(MemLabelId label);
    ActivationQueue(const ActivationQueue&) = delete;
    ActivationQueue& operator=(const ActivationQueue&) = delete;

    ActivationEntry* Find(int instanceID);                      // null when absent
    // Find, first trying the position an entry had when it was inserted or found.
    ActivationEntry* Find(int instanceID, size_t position);
    size_t PositionOf(const ActivationEntry& entry) const       { return size_t(&entry - m_Entries.begin()); }
    // The entry of the instance ID and false when present; else a new entry of the ID, its other
    // fields at their defaults, filled in place by the caller, and true. Null for the reserved keys.
    std::pair<ActivationEntry*, bool> FindOrInsert(int instanceID);
    static constexpr size_t kNoPosition = size_t(-1);
    void   Erase(ActivationEntry& entry);
    void   Reserve(size_t count);                               // room for count more entries
    void   Clear();                                             // frees the storage too
    size_t Size() const                                         { return m_Index.size() + (m_Entries.size() - m_IndexedEnd); }
    bool   Empty() const                                        { return Size() == 0; }

    // visit(entry) for every entry, in order. visit must not insert or erase.
    template<class Visit>
    void ForEach(Visit visit)
    {
        for (size_t i = 0; i < m_Entries.size(); ++i)
            if (IsLive(m_Entries[i]))
                visit(m_Entries[i]);
    }
    // Drops, in order, every entry for which take(entry) is true; the rest keep their order.
    // take must not insert or erase.
    template<class Take>
    void RemoveIf(Take take)
    {
        size_t kept = 0;
        for (size_t i = 0; i < m_Entries.size(); ++i)
        {
            ActivationEntry& entry = m_Entries[i];
            if (!IsLive(entry) || take(entry))
                continue;
            if (kept != i)
                m_Entries[kept] = entry;
            ++kept;
        }
        Rebuild(kept);
    }

private:
    static bool IsLive(const ActivationEntry& entry);
    void   Rebuild(size_t liveCount);                           // the first liveCount entries are the live ones
    void   CloseHoles();
    void   IndexTail();                                         // the entries past m_IndexedEnd join the index
    ActivationEntry* FindInTail(int instanceID);

    dynamic_array<ActivationEntry> m_Entries;
    DenseHashMap<int, uint32_t, InstanceIDHash> m_Index;        // the entries before m_IndexedEnd
    size_t m_IndexedEnd = 0;                                    // the rest are live, in ascending ID
};
