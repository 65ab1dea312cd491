/*
 * Keeps running object counts, so that a profiler frame need not walk every loaded object. Create
 * counts the objects that already exist and hooks the instance into the object registry within one
 * locked section; from then on RegisterObject and UnregisterObject keep the lists and counts in
 * step. Each tracked object stores its own position in its list, which lets a removal skip the
 * search. The lists and per-class counts depend on the object-creation lock, while the three
 * persistence counts are atomics.
 */
#include "Runtime/Profiler/Statistics/MemoryProfilerStats.h"

#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Threads/Thread.h"

namespace
{
MemoryProfilerStats* gMemoryProfilerStats = nullptr;

// The tracked list of the class ID; -1 for the other classes.
int TrackedIndexOf(int classID)
{
    for (int i = 0; i < MemoryProfilerStats::kTrackedClassCount; ++i)
    {
        if (MemoryProfilerStats::kTrackedClassIDs[i] == classID)
            return i;
    }
    return -1;
}
}

// The order has to follow TrackedClass, because a position in this array is also the index into
// m_Tracked: class 43 is at position 1, kTrackedMesh.
const int MemoryProfilerStats::kTrackedClassIDs[kTrackedClassCount] = {28, 43, 21, 74, 83};

MemoryProfilerStats::MemoryProfilerStats() : m_AssetCount(0), m_SceneObjectCount(0), m_SceneGameObjectCount(0)
{
}

void MemoryProfilerStats::Create()
{
    if (gMemoryProfilerStats != nullptr)
        return;
    Profiler* profiler = GetProfilerPointer();
    // The pop below depends on this result, which keeps the stack of allocation roots balanced
    // when there is no profiler.
    const bool pushed = profiler != nullptr && push_allocation_root(profiler, nullptr, false);
    MemoryProfilerStats* stats = TOLVA_NEW(MemoryProfilerStats, kMemProfiler)();
    if (pushed)
        pop_allocation_root();
    // Objects made before now (the start-up's own) are counted as if they were made now; the map
    // does not change while the lock is held, and later objects are reported.
    AcquireObjectCreationLock();
    if (InstanceIdToObjectPtrHashMap* map = Object::GetIDToPointerMapInternal())
    {
        // RegisterObject takes the creation lock again while it is held here, so the lock has to
        // allow nested entry by its owner.
        for (InstanceIdToObjectPtrHashMap::iterator it = map->begin(); it != map->end(); ++it)
            stats->RegisterObject(*it->second);
    }
    gMemoryProfilerStats = stats;
    // The registry is told before the lock is released; otherwise an object made between the count
    // and this call would be missed.
    SetObjectMemoryStatistics(stats);
    ReleaseObjectCreationLock();
}

void MemoryProfilerStats::Destroy()
{
    if (gMemoryProfilerStats == nullptr)
        return;
    // The registry lets go of the instance before it is freed, or it would go on reporting to a
    // dead object.
    AcquireObjectCreationLock();
    SetObjectMemoryStatistics(nullptr);
    ReleaseObjectCreationLock();
    TOLVA_DELETE(gMemoryProfilerStats, kMemProfiler);
    gMemoryProfilerStats = nullptr;
}

MemoryProfilerStats* MemoryProfilerStats::Get()
{
    return gMemoryProfilerStats;
}

void MemoryProfilerStats::CountPersistence(const Object& object, bool persistent, int change)
{
    // A change of -1 becomes 4294967295, and unsigned addition wraps: 5 + 4294967295 gives 4.
    const uint32_t delta = static_cast<uint32_t>(change);
    if (persistent)
    {
        m_AssetCount.fetch_add(delta, std::memory_order_relaxed);
        return;
    }
    m_SceneObjectCount.fetch_add(delta, std::memory_order_relaxed);
    // A scene game object is counted twice on purpose: among the scene objects and in its own
    // subset.
    if (object.GetClassID() == Tolva::GameObject::GetClassIDStatic())
        m_SceneGameObjectCount.fetch_add(delta, std::memory_order_relaxed);
}

void MemoryProfilerStats::RegisterObject(Object& object)
{
    const int classID = object.GetClassID();
    const int tracked = TrackedIndexOf(classID);
    AcquireObjectCreationLock();
    if (tracked >= 0)
    {
        // The size before the push is the position the object is about to take.
        object.SetMemoryStatisticsIndex(static_cast<int>(m_Tracked[tracked].size()));
        m_Tracked[tracked].push_back(&object);
    }
    // With 29 slots, the first object of class 43 grows the array to 44, the new slots starting at
    // zero. It does not shrink again.
    if (m_ClassCounts.size() <= static_cast<size_t>(classID))
        m_ClassCounts.resize_initialized(static_cast<size_t>(classID) + 1, 0);
    ++m_ClassCounts[static_cast<size_t>(classID)];
    ReleaseObjectCreationLock();
    CountPersistence(object, object.IsPersistent(), 1);
}

void MemoryProfilerStats::UnregisterObject(Object& object)
{
    const int classID = object.GetClassID();
    const int tracked = TrackedIndexOf(classID);
    AcquireObjectCreationLock();
    const int index = object.GetMemoryStatisticsIndex();
    // An object is in its list at its index unless it never entered the map while these
    // statistics existed.
    if (tracked >= 0 && index >= 0 && static_cast<size_t>(index) < m_Tracked[tracked].size() &&
        m_Tracked[tracked][static_cast<size_t>(index)] == &object)
    {
        // The last object fills the gap: removing A from [A, B, C] leaves [C, B] with C at index
        // 0. If the object is itself the last, it is written over itself, so its index must be set
        // to -1 after the move.
        dynamic_array<Object*>& list = m_Tracked[tracked];
        Object* last = list.back();
        list[static_cast<size_t>(index)] = last;
        last->SetMemoryStatisticsIndex(index);
        list.pop_back();
        object.SetMemoryStatisticsIndex(-1);
    }
    if (static_cast<size_t>(classID) < m_ClassCounts.size() && m_ClassCounts[static_cast<size_t>(classID)] != 0)
        --m_ClassCounts[static_cast<size_t>(classID)];
    ReleaseObjectCreationLock();
    CountPersistence(object, object.IsPersistent(), -1);
}

void MemoryProfilerStats::ChangePersistence(Object& object, bool oldValue, bool newValue)
{
    if (oldValue == newValue || !Thread::CurrentThreadIsMainThread() || Object::IDToPointer(object.GetInstanceID()) != &object)
        return;
    // Both values come from the arguments rather than from IsPersistent, since the report may
    // arrive before the object's own bit changes.
    CountPersistence(object, oldValue, -1);
    CountPersistence(object, newValue, 1);
}

void MemoryProfilerStats::GetTrackedTotals(TrackedTotal (&totals)[kTrackedClassCount]) const
{
    // The lock is held through the whole sum, so no listed object can be unregistered while its
    // size is being read.
    AcquireObjectCreationLock();
    for (int i = 0; i < kTrackedClassCount; ++i)
    {
        totals[i].count = static_cast<uint32_t>(m_Tracked[i].size());
        totals[i].bytes = 0;
        for (const Object* object : m_Tracked[i])
            totals[i].bytes += static_cast<uint64_t>(object->GetRuntimeMemorySize());
    }
    ReleaseObjectCreationLock();
}

void MemoryProfilerStats::CopyTrackedObjects(TrackedClass tracked, dynamic_array<Object*>& objects) const
{
    AcquireObjectCreationLock();
    // The copy holds plain pointers and keeps no object alive; they are good only while the
    // objects exist.
    objects.assign(m_Tracked[tracked].begin(), m_Tracked[tracked].end());
    ReleaseObjectCreationLock();
}

void MemoryProfilerStats::CopyClassCounts(dynamic_array<uint32_t>& counts) const
{
    AcquireObjectCreationLock();
    counts.assign(m_ClassCounts.begin(), m_ClassCounts.end());
    ReleaseObjectCreationLock();
}
