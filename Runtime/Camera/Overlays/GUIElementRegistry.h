#pragma once

// The process's GUI elements: an ordered set of instance IDs (ascending) and the membership
// changes queued since it was last applied. Elements queue themselves as they become active and
// enabled or stop being so; the set changes only when a GUI layer draws (ApplyPendingChanges),
// never while it is walked. Main thread only.

#include "Runtime/Utilities/MemoryPoolAllocator.h"

#include <functional>
#include <set>
#include <utility>
#include <vector>

class GUIElementRegistry
{
public:
    // The set's nodes come from the shared pool whose blocks are exactly a node's size.
    typedef std::set<int, std::less<int>, memory_pool_allocator<int>> ElementSet;
    enum Change { kAdd, kRemove };

    void QueueAdd(int instanceID)               { m_Pending.emplace_back(kAdd, instanceID); }
    void QueueRemove(int instanceID)            { m_Pending.emplace_back(kRemove, instanceID); }
    void ApplyPendingChanges();                 // in order of queueing, then the queue is empty
    const ElementSet& GetElements() const       { return m_Elements; }
    size_t GetPendingCount() const              { return m_Pending.size(); }

private:
    ElementSet m_Elements;
    std::vector<std::pair<Change, int>> m_Pending;
};

// The registry, made on first use and destroyed at cleanup.
GUIElementRegistry& GetGUIElementRegistry();
