#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/CreationMutex.h"
#include "Runtime/BaseClasses/InstanceIDMapErasures.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/ObjectMemoryStatistics.h"
#include "Runtime/BaseClasses/ObjectScriptingInterface.h"
#include "Runtime/BaseClasses/PersistentObjectSource.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdarg>

InstanceIdToObjectPtrHashMap* Object::ms_IDToPointer = nullptr;

namespace
{
enum
{
    kInitialBucketCount = 131072, // room for 65,536 objects before the map grows; it never shrinks below
    kEmptyKey = -1,
    kDeletedKey = -2,
    kFirstRuntimeCounter = -10,     // the first run-time object gets -12
    kManagersLoadedCounter = -10000, // after the global managers: -10002 and below
};

const ProfilerInformation gCreateObjectLockMarker("Object.CreateObject mutex lock", kProfilerLoading);

CreationMutex gObjectCreationLock;
int gLowestRuntimeInstanceID = kFirstRuntimeCounter; // guarded by gObjectCreationLock
void (*gDestroyedCallback)(int instanceID) = nullptr;
// Entries that left the map, and the map's own end. Read on any thread; counted only by the
// holder of gObjectCreationLock (or at shutdown), so a count is a load and a store, not a locked add.
std::atomic<uint32_t> gMapErasures{0};
bool gDisableImmediateDestruction = false;
// The lowest ID ever entered in the map other than by the counter, guarded by gObjectCreationLock:
// a counter ID below it cannot be in the map.
int gLowestIDEnteredOtherwise = INT_MAX;

void CountMapErasure()
{
    gMapErasures.store(gMapErasures.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

int ObjectInstanceID(const Object* object) { return object->GetInstanceID(); }

void TellRegistered(Object& object)
{
    if (ObjectMemoryStatistics* statistics = GetObjectMemoryStatistics())
        statistics->RegisterObject(object);
}

// Enters the object under the ID it holds; true when the map then holds this very object under
// it. The first object keeps an ID; a second one stays out of the map.
bool InsertInMap(InstanceIdToObjectPtrHashMap* map, Object* object, int instanceID)
{
    if (map == nullptr || instanceID == 0 || instanceID == kEmptyKey || instanceID == kDeletedKey)
    {
        ErrorString(Format("An object cannot be registered under the instance ID %d", instanceID).c_str());
        return false;
    }
    gLowestIDEnteredOtherwise = std::min(gLowestIDEnteredOtherwise, instanceID);
    std::pair<InstanceIdToObjectPtrHashMap::iterator, bool> inserted = map->insert(std::make_pair(instanceID, object));
    if (!inserted.second)
    {
        if (inserted.first->second != object)
            ErrorString(Format("The instance ID %d is already registered to another object", instanceID).c_str());
        return inserted.first->second == object;
    }
    TellRegistered(*object);
    return true;
}

class CreationLockScope
{
public:
    CreationLockScope() { AcquireObjectCreationLock(); }
    ~CreationLockScope() { ReleaseObjectCreationLock(); }
    CreationLockScope(const CreationLockScope&) = delete;
    CreationLockScope& operator=(const CreationLockScope&) = delete;
};

// The lock for one object's creation: nearly always free, so taken in place, and waited for
// (with the profiler's marker) only when another thread holds it.
class CreationLockTakenInPlace
{
public:
    CreationLockTakenInPlace()
    {
        if (!gObjectCreationLock.TryLock())
            AcquireObjectCreationLock();
    }
    ~CreationLockTakenInPlace() { gObjectCreationLock.Unlock(); }
    CreationLockTakenInPlace(const CreationLockTakenInPlace&) = delete;
    CreationLockTakenInPlace& operator=(const CreationLockTakenInPlace&) = delete;
};

// Appends every live object of the map derived from any of the classes.
template<class Output>
void CollectObjectsOf(const int* classIDs, size_t classCount, Output output)
{
    InstanceIdToObjectPtrHashMap* map = Object::GetIDToPointerMapInternal();
    if (map == nullptr)
        return;
    for (InstanceIdToObjectPtrHashMap::iterator it = map->begin(); it != map->end(); ++it)
    {
        Object* object = it->second;
        if (object == nullptr)
            continue;
        for (size_t i = 0; i < classCount; ++i)
        {
            if (Object::IsDerivedFromClassID(object->GetClassID(), classIDs[i]))
            {
                output(object);
                break;
            }
        }
    }
}

// The class IDs that follow first, up to the ending -1.
void ReadClassList(int first, va_list args, dynamic_array<int>& classIDs)
{
    for (int classID = first; classID != -1; classID = va_arg(args, int))
        classIDs.push_back(classID);
}
}

void AcquireObjectCreationLock()
{
    if (gObjectCreationLock.TryLock())
        return;
    profiler_begin(&gCreateObjectLockMarker);
    gObjectCreationLock.Lock();
    profiler_end();
}

void ReleaseObjectCreationLock()
{
    gObjectCreationLock.Unlock();
}

void Object::StaticInitialize()
{
    if (ms_IDToPointer != nullptr)
        return;
    ms_IDToPointer = TOLVA_NEW(InstanceIdToObjectPtrHashMap, kMemBaseObject)(SetCurrentMemoryOwner(kMemSTL));
    ms_IDToPointer->set_empty_key(kEmptyKey);
    ms_IDToPointer->set_deleted_key(kDeletedKey);
    ms_IDToPointer->set_minimum_buckets(kInitialBucketCount);
    profiler_set_object_instance_id_function(ObjectInstanceID);
}

void Object::StaticDestroy()
{
    profiler_set_object_instance_id_function(nullptr);
    CountMapErasure();
    TOLVA_DELETE(ms_IDToPointer, kMemBaseObject);
    ms_IDToPointer = nullptr;
}

namespace
{
// The hashes of the last runs of four IDs hashed, one for the odd runs and one for the even: each
// run is hashed once while its IDs are used one after another, also by turns with a neighbouring
// run's.
class RecentRunHashes
{
public:
    // The ID's hash, its run's kept or made and kept.
    uint32_t Of(int instanceID)
    {
        uint32_t onward;                // unread: the compiler drops its computing
        return Of(instanceID, onward);
    }

    // As Of; onward is the run a walk through neighbouring runs enters next when this ID starts a
    // run next to the one entered before it (objects taken in the order they were made, or in its
    // reverse): the run beyond it in the same direction. Else kNoRun.
    __attribute__((always_inline)) uint32_t Of(int instanceID, uint32_t& onward)
    {
        const uint32_t run = static_cast<uint32_t>(instanceID) >> 3;
        Entry& entry = m_Entries[run & 1];
        onward = kNoRun;
        if (entry.run != run)
        {
            const uint32_t previous = m_Entries[(run & 1) ^ 1u].run;
            if (previous == run + 1)
                onward = run - 1;
            else if (previous == run - 1)
                onward = run + 1;
            entry.run = run;
            entry.hash = InstanceIdHash::OfRun(instanceID);
        }
        return InstanceIdHash::WithinRun(entry.hash, instanceID);
    }

    static const uint32_t kNoRun = 0xFFFFFFFFu;

private:
    struct Entry
    {
        uint32_t run;
        uint32_t hash;
    };
    // No run: an ID shifted by three never reaches it.
    Entry m_Entries[2] = {{kNoRun, 0}, {kNoRun, 0}};
};

// The counter's runs, under the creation lock: a run is hashed when its first ID's slot is
// prefetched, and its IDs reuse the hash.
RecentRunHashes gCounterRuns;
// The runs of the objects that leave the map on this thread: a game object's slots are asked for
// before its destruction (on the main thread, without the lock) and its objects leave the map at
// the commit; its objects' IDs lie in one run or two neighbouring ones.
thread_local RecentRunHashes tLeavingRuns;
}

__attribute__((always_inline)) inline void Object::AssignNextRuntimeInstanceID(Object* object)
{
    gLowestRuntimeInstanceID -= 2;
    object->m_InstanceID = gLowestRuntimeInstanceID;
    CalculateCachedClassID(object);
    // A counter ID is never a reserved key: the map takes it straight. Below every ID entered
    // otherwise it is absent, and the walk stops at the first free bucket; else an ID entered by
    // hand before the counter reached it keeps its first object, as any registration does.
    if (ms_IDToPointer != nullptr && gLowestRuntimeInstanceID < gLowestIDEnteredOtherwise)
    {
        ms_IDToPointer->insert_absent(gLowestRuntimeInstanceID, object, gCounterRuns.Of(gLowestRuntimeInstanceID));
        TellRegistered(*object);
    }
    else if (ms_IDToPointer != nullptr && ms_IDToPointer->insert_unreserved(gLowestRuntimeInstanceID, object, gCounterRuns.Of(gLowestRuntimeInstanceID)))
        TellRegistered(*object);
    else
        InsertObjectInMap(object);
    // The hash scatters the runs of IDs over the whole table. The first ID of a run asks for the
    // next run's line, four objects before its first slot is taken; the run's hash is kept for it.
    const int id = gLowestRuntimeInstanceID;
    if (ms_IDToPointer != nullptr && !InstanceIdHash::ShareFirstLine(id + 2, id))
        ms_IDToPointer->prefetch_hash(gCounterRuns.Of(id - 8));
}

Object* Object::AllocateAndAssignInstanceID(Object* object)
{
    CreationLockTakenInPlace lock;
    AssignNextRuntimeInstanceID(object);
    return object;
}

Object* Object::AllocateAndAssignInstanceIDNoLock(Object* object)
{
    AssignNextRuntimeInstanceID(object);
    return object;
}

void Object::RegisterInstanceID(Object* object)
{
    CreationLockScope lock;
    InsertObjectInMap(object);
}

void Object::RegisterInstanceIDNoLock(Object* object)
{
    CalculateCachedClassID(object);
    InsertObjectInMap(object);
}

void Object::InsertObjectInMap(Object* object)
{
    InsertInMap(ms_IDToPointer, object, object->GetInstanceID());
}

uint32_t GetInstanceIDMapErasureCount()
{
    return gMapErasures.load(std::memory_order_relaxed);
}

bool RegisterInstanceIDAsItselfNoLock(Object* object, int instanceID, int classID)
{
    if (classID == 0)
    {
        Object::RegisterInstanceIDNoLock(object);
        return Object::IDToPointer(instanceID) == object;
    }
    return InsertInMap(Object::GetIDToPointerMapInternal(), object, instanceID);
}

int TakeNextRuntimeInstanceID()
{
    CreationLockScope lock;
    gLowestRuntimeInstanceID -= 2;
    return gLowestRuntimeInstanceID;
}

void Object::DoneLoadingManagers()
{
    CreationLockScope lock;
    if (gLowestRuntimeInstanceID > kManagersLoadedCounter)
        gLowestRuntimeInstanceID = kManagersLoadedCounter;
}

Object* Object::IDToPointerThreadSafe(int instanceID)
{
    CreationLockScope lock;
    return IDToPointer(instanceID);
}

int Object::GetLoadedObjectCount()
{
    return ms_IDToPointer != nullptr ? static_cast<int>(ms_IDToPointer->size()) : 0;
}

void Object::CheckInstanceIDsLoaded(int* instanceIDs, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (instanceIDs[i] != 0 && IDToPointer(instanceIDs[i]) != nullptr)
            instanceIDs[i] = 0;
    }
}

void Object::RegisterDestroyedCallback(void (*callback)(int instanceID))
{
    gDestroyedCallback = callback;
}

void Object::FindObjectsOfType(int classID, dynamic_array<Object*>& result, bool sorted)
{
    CollectObjectsOf(&classID, 1, [&result](Object* object) { result.push_back(object); });
    if (sorted)
        std::sort(result.begin(), result.end(), [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

void Object::FindInstanceIDsOfType(int classID, dynamic_array<int>& result, bool sorted)
{
    CollectObjectsOf(&classID, 1, [&result](Object* object) { result.push_back(object->GetInstanceID()); });
    if (sorted)
        std::sort(result.begin(), result.end());
}

void Object::FindObjectsOfTypes(dynamic_array<Object*>& result, int classID, ...)
{
    dynamic_array<int> classIDs(kMemTempAlloc);
    va_list args;
    va_start(args, classID);
    ReadClassList(classID, args, classIDs);
    va_end(args);
    CollectObjectsOf(classIDs.data(), classIDs.size(), [&result](Object* object) { result.push_back(object); });
}

void Object::FindInstanceIDsOfTypes(dynamic_array<int>& result, int classID, ...)
{
    dynamic_array<int> classIDs(kMemTempAlloc);
    va_list args;
    va_start(args, classID);
    ReadClassList(classID, args, classIDs);
    va_end(args);
    CollectObjectsOf(classIDs.data(), classIDs.size(), [&result](Object* object) { result.push_back(object->GetInstanceID()); });
}

bool Object::FindAnyObjectOfType(int classID)
{
    InstanceIdToObjectPtrHashMap* map = ms_IDToPointer;
    if (map == nullptr)
        return false;
    for (InstanceIdToObjectPtrHashMap::iterator it = map->begin(); it != map->end(); ++it)
    {
        if (it->second != nullptr && IsDerivedFromClassID(it->second->GetClassID(), classID))
            return true;
    }
    return false;
}

Object* ReadObjectFromPersistentManager(int instanceID)
{
    if (instanceID <= 0)
        return nullptr;
    PersistentObjectSource* source = GetPersistentObjectSource();
    return source != nullptr ? source->ReadObject(instanceID) : nullptr;
}

Object* InstanceIDToObjectPartiallyLoadedThreadSafe(int instanceID, bool threaded)
{
    if (!threaded)
    {
        if (instanceID == 0)
            return nullptr;
        Object* object = Object::IDToPointer(instanceID);
        return object != nullptr ? object : ReadObjectFromPersistentManager(instanceID);
    }
    if (Object* object = Object::IDToPointerThreadSafe(instanceID))
        return object;
    PersistentObjectSource* source = GetPersistentObjectSource();
    return source != nullptr ? source->FindCompletedInActivationQueue(instanceID) : nullptr;
}

Object* InstanceIDToObjectThreaded(int instanceID, bool threaded)
{
    if (!threaded)
        return InstanceIDToObjectPartiallyLoadedThreadSafe(instanceID, false);
    PersistentObjectSource* source = GetPersistentObjectSource();
    return source != nullptr ? source->PreallocateObjectThreaded(instanceID) : nullptr;
}

bool IsReadingFileOnCurrentThread()
{
    PersistentObjectSource* source = GetPersistentObjectSource();
    return source != nullptr && source->IsReadingFileOnCurrentThread();
}

bool IsInstanceIDAvailable(int instanceID)
{
    if (Object::IDToPointer(instanceID) != nullptr)
        return true;
    PersistentObjectSource* source = GetPersistentObjectSource();
    return source != nullptr && source->IsObjectAvailable(instanceID);
}

void PrefetchMapSlotOfDestroyedObject(int instanceID)
{
    InstanceIdToObjectPtrHashMap* map = Object::GetIDToPointerMapInternal();
    if (map == nullptr)
        return;
    // The slot is read a few steps later, too soon for its line to come: objects destroyed one
    // after another in the order they were made (or its reverse) go a run at a time, so the next
    // run's line is asked for as well, two game objects ahead of its reads.
    uint32_t onward;
    map->prefetch_hash(tLeavingRuns.Of(instanceID, onward));
    if (onward != RecentRunHashes::kNoRun)
        map->prefetch_hash(InstanceIdHash::OfRun(static_cast<int>(onward << 3)));
}

void PrepareObjectForDeletion(Object* object)
{
    PrepareObjectsForDeletion(&object, 1);
}

void PrepareObjectsForDeletion(Object* const* objects, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Object* const object = objects[i];
        if (object == nullptr)
            continue;
        if (ObjectMemoryStatistics* statistics = GetObjectMemoryStatistics())
            statistics->UnregisterObject(*object);
        if (object->HasEvents())
        {
            object->InvokeEvent(kWillDestroyEvent);
            object->ReleaseEvents();
        }
        const int instanceID = object->GetInstanceID();
        // Only the object's own entry leaves the map: an object that was refused a taken ID must not
        // remove the object that holds it. One walk finds and erases it.
        if (InstanceIdToObjectPtrHashMap* map = Object::ms_IDToPointer)
        {
            if (map->erase_entry(instanceID, object, tLeavingRuns.Of(instanceID)))
                CountMapErasure();
        }
        if (gDestroyedCallback != nullptr)
            gDestroyedCallback(instanceID);
        object->MainThreadCleanup();
        object->m_InstanceID = 0;
        ObjectScriptingInterface* scripting = GetObjectScriptingInterface();
        if (object->m_CachedScriptingObject != nullptr)
        {
            if (scripting != nullptr)
                scripting->SetInstanceIDOnScriptingWrapper(object->m_CachedScriptingObject, 0);
            object->SetCachedScriptingObject(nullptr);
        }
        else if (object->m_GCHandle != 0 && scripting != nullptr)
        {
            // Only a weak handle is held: free it, or it would outlive the object.
            scripting->GCHandleFree(object->m_GCHandle);
            object->m_GCHandle = 0;
        }
    }
}

void DeleteObjectMemory(Object* object)
{
    const MemLabelId label = CreateMemLabel(static_cast<MemLabelIdentifier>(object->GetMemoryLabelIdentifier()));
    object->~Object();
    free_alloc_internal(object, label);
}

void DestroySingleObject(Object* object)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent())
    {
        if (PersistentObjectSource* source = GetPersistentObjectSource())
            source->MakeObjectUnpersistent(object->GetInstanceID(), kUnpersistAndMarkDestroyed);
    }
    DeleteObjectLocked(object);
}

void DeleteObjectLocked(Object* object)
{
    if (object == nullptr)
        return;
    CreationLockScope lock;
    DeleteObjectNoLock(object);
}

void DeleteObjectNoLock(Object* object)
{
    if (object == nullptr)
        return;
    PrepareObjectForDeletion(object);
    DeleteObjectMemory(object);
}

void DestroyObjectByInstanceID(int instanceID)
{
    if (PersistentObjectSource* source = GetPersistentObjectSource())
        source->MakeObjectUnpersistent(instanceID, kUnpersistOnly);
    DeleteObjectLocked(Object::IDToPointer(instanceID));
}

void SetDisableImmediateDestruction(bool disable) { gDisableImmediateDestruction = disable; }
bool GetDisableImmediateDestruction()            { return gDisableImmediateDestruction; }
