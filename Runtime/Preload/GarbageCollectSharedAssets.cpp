/*
 * Finds the loaded objects that nothing reaches and destroys them, by marking outwards from roots
 * over a flat list of entries. Objects are handled by their index in that list: FindRoots settles
 * the indices, CreateObjectMapping leads from instance IDs to them, and the root list and mark
 * stacks hold them. MarkObjects follows references until nothing new turns up, and DeleteObjects
 * takes what is left unmarked. Each step relies on what the one before left in
 * GarbageCollectorState, so their order is fixed. A second entry point uses the same scanning
 * without deleting, to record which object refers to which.
 */
#include "Runtime/Preload/GarbageCollectSharedAssets.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/BatchDeleteObjects.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GarbageCollectorState.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectScriptingInterface.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrames.h"
#include "Runtime/Profiler/TimeHelper.h"
#include "Runtime/Scripting/ScriptingLiveness.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Utilities/StringFormat.h"

using Tolva::Component;
using Tolva::GameObject;

namespace
{
enum
{
    kGameObjectClassID = 1,
    kComponentClassID = 2,
    kTransformClassID = 4,
    kMonoBehaviourClassID = 114,
    kAssetBundleClassID = 142,
    // A bit of an object's hide flags, unlike the class IDs above it.
    kDontUnloadHideFlag = 32,
};

const ProfilerInformation gCollectMarker("GarbageCollectAssetsProfile", kProfilerLoading);
const ProfilerInformation gFindLiveObjectsMarker("GC.FindLiveObjects", kProfilerLoading);
const ProfilerInformation gMarkDependenciesMarker("GC.MarkDependencies", kProfilerLoading);
const ProfilerInformation gDeleteMarker("GC.DeleteUnusedAssets", kProfilerLoading);
const ProfilerInformation gScriptableObjectDisableMarker("ScriptableObject.OnDestroy", kProfilerLoading);

double TicksToMilliseconds(uint64_t ticks)
{
    return static_cast<double>(TicksToNanoseconds(ticks)) * 1e-6;
}

// A MonoBehaviour without a game object is a script object that belongs to no scene, so it does
// not count and has to be reached or flagged to survive. Persistence is not looked at here; the
// callers test it themselves.
bool IsSceneComponent(const GarbageCollectorObjectEntry& entry)
{
    if (!Object::IsDerivedFromClassID(entry.GetClassID(), kComponentClassID))
        return false;
    return entry.GetClassID() != kMonoBehaviourClassID || static_cast<Component*>(entry.object)->GetGameObjectPtr() != nullptr;
}

// One entry per object of the instance-ID map, in the map's slot order.
void FindLiveObjects(GarbageCollectorState& state)
{
    ProfilerAutoSample sample(&gFindLiveObjectsMarker);
    // Taken before anything else, because GarbageCollectSharedAssets compares it after marking to
    // notice objects loaded meanwhile.
    state.objectCountAtStart = Object::GetLoadedObjectCount();
    state.entries.reserve(static_cast<size_t>(state.objectCountAtStart));
    InstanceIdToObjectPtrHashMap* map = Object::GetIDToPointerMapInternal();
    if (map == nullptr)
        return;
    for (InstanceIdToObjectPtrHashMap::iterator it = map->begin(); it != map->end(); ++it)
    {
        Object* object = it->second;
        GarbageCollectorObjectEntry entry;
        entry.object = object;
        // Class ID and flags share one word. The mask keeps the ID out of the flag bits that are
        // added next.
        entry.bits = static_cast<uint32_t>(object->GetClassID()) & GarbageCollectorObjectEntry::kClassIDMask;
        if (object->IsPersistent())
            entry.bits |= GarbageCollectorObjectEntry::kPersistentBit;
        if (object->TestHideFlag(kDontUnloadHideFlag))
            entry.bits |= GarbageCollectorObjectEntry::kDontUnloadBit;
        state.entries.push_back(entry);
    }
}

enum RootDecision { kRemoveEntry, kRootEntry, kCandidateEntry };

// Asset bundles are removed before any other test, whatever their flags, so this collector never
// deletes them. Scene game objects and transforms are removed too, while scene components become
// roots, so what a scene uses is found through its components. The rest, such as loaded assets and
// script objects, are candidates unless flagged to stay.
RootDecision DecideRoot(const GarbageCollectorObjectEntry& entry)
{
    const int classID = entry.GetClassID();
    if (classID == kAssetBundleClassID)
        return kRemoveEntry;
    if (!entry.IsPersistent())
    {
        if (classID == kGameObjectClassID || classID == kTransformClassID)
            return kRemoveEntry;
        if (IsSceneComponent(entry))
            return kRootEntry;
    }
    return entry.HasDontUnloadFlag() ? kRootEntry : kCandidateEntry;
}

// Removes the scene hierarchy and the asset bundles from the entries (the last entry takes a
// removed one's place) and marks the roots onto the root list.
void FindRoots(GarbageCollectorState& state)
{
    for (size_t i = 0; i < state.entries.size();)
    {
        const RootDecision decision = DecideRoot(state.entries[i]);
        if (decision == kRemoveEntry)
        {
            state.entries[i] = state.entries.back();
            state.entries.pop_back();
            // The index stays the same, because the entry moved into this place has not been
            // judged yet.
            continue;
        }
        // The index can be stored already: later removals only take entries from the end and fill
        // places at or after the current one, so a marked entry does not move.
        if (decision == kRootEntry)
            MarkEntryAndQueue(state, state.rootList, static_cast<uint32_t>(i));
        ++i;
    }
}

// Only unmarked entries are mapped: a reference to a marked or removed object finds nothing.
void CreateObjectMapping(GarbageCollectorState& state)
{
    state.mapping.clear();
    state.mapping.resize(static_cast<uint32_t>(state.entries.size() * 2));
    for (size_t i = 0; i < state.entries.size(); ++i)
    {
        if (!state.entries[i].IsMarked())
            state.mapping.insert(std::make_pair(state.entries[i].object->GetInstanceID(), static_cast<uint32_t>(i)));
    }
}

// The global managers; the per-scene ones come through the scene manager's callback.
void MarkManagers(GarbageCollectorState& state, dynamic_array<uint32_t>& stack)
{
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
    {
        Object* manager = GetManagerFromContext(slot);
        if (manager == nullptr)
            continue;
        // A manager that is already a root, for example through its flag to stay, is missing from
        // the mapping and needs nothing more. The mark is tested as well because the mapping is
        // not updated when entries become marked.
        DenseHashMap<int, uint32_t>::iterator found = state.mapping.find(manager->GetInstanceID());
        if (found != state.mapping.end() && !state.entries[found->second].IsMarked())
            MarkEntryAndQueue(state, stack, found->second);
    }
}

// Called back during a walk of the managed heap with the wrappers it found. The user data is the
// thread state given to BeginScriptLiveness, and the marks are made through it.
void RegisterScriptReachableObjects(ScriptingObjectPtr* objects, int count, void* userData)
{
    GarbageCollectorThreadState& threadState = *static_cast<GarbageCollectorThreadState*>(userData);
    for (int i = 0; i < count; ++i)
        MarkInstanceIDAsRoot(Scripting::GetInstanceIDFromScriptingWrapper(objects[i]), threadState);
}

void IgnoreWorldStateChange() {}

// Opens the walk that EndScriptLiveness must close. The liveness can be null afterwards, and
// MarkObjects then falls back on the objects that have managed wrappers.
void BeginScriptLiveness(GarbageCollectorThreadState& threadState)
{
    ScriptingManager* scripting = GetScriptingManagerPtr();
    ScriptingClassPtr filter = scripting != nullptr && scripting->GetClassIDTableSize() > 0 ? scripting->ClassIDToScriptingClass(0) : nullptr;
    threadState.liveness = ScriptingLivenessBegin(filter, static_cast<int>(threadState.state.entries.size()), RegisterScriptReachableObjects,
                                                  &threadState, IgnoreWorldStateChange, IgnoreWorldStateChange);
}

void EndScriptLiveness(GarbageCollectorThreadState& threadState)
{
    ScriptingLivenessEnd(threadState.liveness);
    threadState.liveness = nullptr;
}

// Whether managed code may hold the object: a cached wrapper, or a weak handle whose wrapper the
// managed collector has not reclaimed.
bool HasManagedWrapper(const Object& object)
{
    if (object.GetCachedScriptingObject() != nullptr)
        return true;
    ObjectScriptingInterface* scripting = GetObjectScriptingInterface();
    return object.GetGCHandle() != 0 && scripting != nullptr && scripting->GCHandleGetTarget(object.GetGCHandle()) != nullptr;
}

// Without a walk of the managed heap, every object managed code may hold is a root.
void MarkObjectsWithManagedWrappers(GarbageCollectorThreadState& threadState)
{
    GarbageCollectorState& state = threadState.state;
    for (size_t i = 0; i < state.entries.size(); ++i)
    {
        if (!state.entries[i].IsMarked() && HasManagedWrapper(*state.entries[i].object))
            MarkEntryAndQueue(state, threadState.markStack, static_cast<uint32_t>(i));
    }
}

// Whether the behaviour's script references were followed through the managed heap; otherwise
// its serialized fields are visited like any other class's.
bool MarkBehaviourDependencies(GarbageCollectorThreadState& threadState, const GarbageCollectorObjectEntry& entry)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(entry.object);
    // Done before either return, so it holds both when the managed heap is walked and when the
    // serialized fields are visited instead.
    if (entry.IsPersistent())
        behaviour.MarkGameObjectAndComponentDependencies(threadState);
    if (!threadState.state.followScriptReferences || threadState.liveness == nullptr)
        return false;
    // The script asset is marked by hand, because returning true skips the visit to the serialized
    // fields and the script would otherwise look unused.
    MarkInstanceIDAsRoot(behaviour.GetScript().GetInstanceID(), threadState);
    ScriptingLivenessFromRoot(behaviour.GetCachedScriptingObject(), threadState.liveness);
    // Objects held only by a running coroutine are reached through its enumerator. Without this
    // loop they could be destroyed while the coroutine still needs them.
    for (Coroutine& coroutine : behaviour.GetActiveCoroutines())
        ScriptingLivenessFromRoot(coroutine.enumerator, threadState.liveness);
    return true;
}

// Marks what one entry refers to, by the class's own mark function if it has one and otherwise by
// a transfer over its serialized fields. Persistent entries also mark through their game object
// and its components. Scene entries need no such step in a collection, since scene game objects
// and transforms were removed from the list and scene components are roots already.
void MarkObjectDependencies(GarbageCollectorThreadState& threadState, uint32_t entryIndex)
{
    const GarbageCollectorObjectEntry& entry = threadState.state.entries[entryIndex];
    Object& object = *entry.object;
    const int classID = entry.GetClassID();
    switch (classID)
    {
    case kGameObjectClassID:
        if (entry.IsPersistent())
            static_cast<GameObject&>(object).MarkGameObjectAndComponentDependencies(threadState);
        return;
    case kTransformClassID:
        if (entry.IsPersistent())
            static_cast<Transform&>(object).MarkGameObjectAndComponentDependencies(threadState);
        static_cast<Transform&>(object).MarkDependencies(threadState);
        return;
    case kMonoBehaviourClassID:
        if (MarkBehaviourDependencies(threadState, entry))
            return;
        // Leaves the switch for the transfer at the end, which visits the serialized fields.
        break;
    default:
        if (CollectorMarkFunction mark = GetCollectorMarkFunction(classID))
        {
            if (entry.IsPersistent() && Object::IsDerivedFromClassID(classID, kComponentClassID))
                static_cast<Component&>(object).MarkGameObjectAndComponentDependencies(threadState);
            mark(object, threadState);
            return;
        }
        break;
    }
    object.VirtualRedirectTransfer(threadState.transfer);
}

// Scans claimed roots and everything they mark until neither is left.
void ProcessMarkStack(GarbageCollectorThreadState& threadState)
{
    const uint64_t start = GetHighResolutionTicks();
    GarbageCollectorState& state = threadState.state;
    for (;;)
    {
        // The counter runs down through the root list: with three roots the claims are 2, 1 and 0,
        // and then -1 means that none is left. Taking and lowering the counter is a single atomic
        // step, so no root is claimed twice.
        const int32_t claimed = state.rootCounter.fetch_sub(1) - 1;
        if (claimed >= 0)
        {
            MarkObjectDependencies(threadState, state.rootList[static_cast<size_t>(claimed)]);
            ++threadState.rootsProcessed;
        }
        // Works through everything reached so far with a stack of its own, so long chains of
        // references cause no deep recursion. It also runs when no root was claimed, so marks that
        // callbacks or script statics left on the stack are scanned even if the root list is
        // empty.
        while (!threadState.markStack.empty())
        {
            const uint32_t index = threadState.markStack.back();
            threadState.markStack.pop_back();
            MarkObjectDependencies(threadState, index);
        }
        if (claimed < 0)
            break;
    }
    // Added up in seconds.
    threadState.markingTime += static_cast<float>(TicksToNanoseconds(GetHighResolutionTicks() - start) * 1e-9);
}

void MarkObjects(GarbageCollectorState& state)
{
    // The managers join the root list, so this has to come before the counter below takes the
    // list's size.
    MarkManagers(state, state.rootList);
    ProfilerAutoSample sample(&gMarkDependenciesMarker);
    GarbageCollectorThreadState threadState(state);
    if (state.followScriptReferences)
        BeginScriptLiveness(threadState);
    state.rootCounter.store(static_cast<int32_t>(state.rootList.size()));
    // By now the counter is set, so whatever the callbacks mark has to land on this thread's
    // stack. An index added to the root list from here on would not be claimed.
    GlobalCallbacks::Get().unloadUnusedAssets.Invoke(threadState);
    if (state.followScriptReferences)
    {
        if (threadState.liveness != nullptr)
            ScriptingLivenessFromStatics(threadState.liveness);
        else
            MarkObjectsWithManagedWrappers(threadState);
    }
    // The walk must still be open here, because scanning a MonoBehaviour follows its managed
    // references through it.
    ProcessMarkStack(threadState);
    EndScriptLiveness(threadState);
}

// Destroys every unmarked entry; script objects get their disable callbacks first.
void DeleteObjects(GarbageCollectorState& state)
{
    ProfilerAutoSample sample(&gDeleteMarker);
    dynamic_array<int> unused(kMemTempAlloc);
    dynamic_array<int> scriptObjects(kMemTempAlloc);
    for (const GarbageCollectorObjectEntry& entry : state.entries)
    {
        if (entry.IsMarked())
            continue;
        // Instance IDs are kept and not pointers, since the disable callbacks below may destroy
        // objects that are on these lists.
        unused.push_back(entry.object->GetInstanceID());
        if (entry.GetClassID() == kMonoBehaviourClassID)
            scriptObjects.push_back(entry.object->GetInstanceID());
    }
    {
        ProfilerAutoSample disableSample(&gScriptableObjectDisableMarker);
        for (int instanceID : scriptObjects)
        {
            // Looked up again for each one, so an object destroyed by an earlier callback is
            // passed over.
            if (Object* object = Object::IDToPointer(instanceID))
                static_cast<MonoBehaviour*>(object)->DisableScriptableObject();
        }
    }
    // Comes after all the disable callbacks, so that while they run this function has not yet
    // destroyed any of the unused objects.
    BatchDeleteObjects(unused.data(), static_cast<uint32_t>(unused.size()));
}

// Turns what one scan left on the mark stack into a record: its length goes to the counts and its
// indices to the references. The marks are taken back as well, so the next scan can report the
// same objects again.
void RecordObjectReferences(GarbageCollectorThreadState& threadState, dynamic_array<uint32_t>& counts, dynamic_array<uint32_t>& references)
{
    counts.push_back(static_cast<uint32_t>(threadState.markStack.size()));
    for (uint32_t index : threadState.markStack)
    {
        references.push_back(index);
        threadState.state.entries[index].SetMarked(false);
    }
    threadState.markStack.clear();
}

// 1: a scene game object or transform, or an asset bundle; 2: a scene component, or an object
// flagged to stay; 0: anything else.
int ClassifyRootKind(const GarbageCollectorObjectEntry& entry)
{
    const int classID = entry.GetClassID();
    if (classID == kAssetBundleClassID || (!entry.IsPersistent() && (classID == kGameObjectClassID || classID == kTransformClassID)))
        return 1;
    if ((!entry.IsPersistent() && IsSceneComponent(entry)) || entry.HasDontUnloadFlag())
        return 2;
    return 0;
}

// Scene transforms are included, since their class derives from Component and IsSceneComponent
// accepts them.
bool IsSceneObject(const GarbageCollectorObjectEntry& entry)
{
    return !entry.IsPersistent() && (entry.GetClassID() == kGameObjectClassID || IsSceneComponent(entry));
}

void AppendRootGroup(const char* name, const GarbageCollectorState& state, bool (*member)(const GarbageCollectorObjectEntry&),
                     std::vector<TolvaStr>& names, dynamic_array<uint32_t>& counts, dynamic_array<uint32_t>& references)
{
    names.push_back(name);
    uint32_t count = 0;
    for (const GarbageCollectorObjectEntry& entry : state.entries)
        count += member(entry) ? 1 : 0;
    // The count goes in before the indices, and both loops use the same test. They must agree,
    // because a reader finds where the next group's indices begin by adding up the counts.
    counts.push_back(count);
    for (size_t i = 0; i < state.entries.size(); ++i)
    {
        if (member(state.entries[i]))
            references.push_back(static_cast<uint32_t>(i));
    }
}

void CollectRootGroupsForSnapshot(const GarbageCollectorState& state, std::vector<TolvaStr>& names, dynamic_array<uint32_t>& counts,
                                  dynamic_array<uint32_t>& references)
{
    AppendRootGroup("Scene Object", state, IsSceneObject, names, counts, references);
    AppendRootGroup("HideAndDontSave, Manager or AssetBundle", state,
                    [](const GarbageCollectorObjectEntry& entry) { return !IsSceneObject(entry) && ClassifyRootKind(entry) != 0; },
                    names, counts, references);
    AppendRootGroup("Asset has been edited and not yet saved to disk", state,
                    [](const GarbageCollectorObjectEntry&) { return false; }, names, counts, references);
}
}

void GarbageCollectSharedAssets(bool followScriptReferences)
{
    ProfilerAutoSample sample(&gCollectMarker);
    printf_console("System memory in use before: %s.\n", FormatBytes(static_cast<int64_t>(GetUsedHeapSize())).c_str());
    const uint64_t start = GetHighResolutionTicks();

    GarbageCollectorState state(followScriptReferences, false);
    FindLiveObjects(state);
    FindRoots(state);
    const uint64_t afterFind = GetHighResolutionTicks();
    // Has to follow FindRoots, whose removals move entries to other indices. It leaves out the
    // roots marked there, and the managers are looked up in it next.
    CreateObjectMapping(state);
    const uint64_t afterMapping = GetHighResolutionTicks();
    MarkObjects(state);
    const uint64_t afterMarking = GetHighResolutionTicks();

    // Only reported: the deletion goes ahead with the entries found at the start, and an object
    // loaded since then is not among them.
    if (Object::GetLoadedObjectCount() != state.objectCountAtStart)
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.");

    DeleteObjects(state);
    const uint64_t end = GetHighResolutionTicks();

    const int countNow = Object::GetLoadedObjectCount();
    printf_console("System memory in use after: %s.\n", FormatBytes(static_cast<int64_t>(GetUsedHeapSize())).c_str());
    // The number is the difference between the two object counts, not the length of the deletion
    // list, so objects that came or went in other ways during the run affect it too.
    printf_console("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n", state.objectCountAtStart - countNow,
                   countNow);
    // The time given for FindLiveObjects also covers FindRoots.
    printf_console("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: %f ms)\n\n",
                   TicksToMilliseconds(end - start), TicksToMilliseconds(afterFind - start), TicksToMilliseconds(afterMapping - afterFind),
                   TicksToMilliseconds(afterMarking - afterMapping), TicksToMilliseconds(end - afterMarking));
}

// Fills flat arrays: the counts hold one number per object, in the order of "objects", and then
// one per root group, while the references hold the indices back to back in that order. Counts of
// 2, 0, 1 with references 5, 7, 3 mean that object 0 refers to 5 and 7, object 1 to nothing and
// object 2 to 3. Only "objects" is cleared here; the other arrays are added to, so they have to
// arrive empty for the positions to match.
void CollectObjectReferencesForSnapshot(dynamic_array<Object*>& objects, std::vector<TolvaStr>& rootGroupNames,
                                        dynamic_array<uint32_t>& counts, dynamic_array<uint32_t>& references)
{
    GarbageCollectorState state(true, true);
    FindLiveObjects(state);
    // FindRoots is left out on purpose of the result: scene objects and asset bundles stay in the
    // list, and with nothing marked yet the mapping covers all the entries.
    CreateObjectMapping(state);
    objects.clear();
    for (const GarbageCollectorObjectEntry& entry : state.entries)
        objects.push_back(entry.object);
    counts.reserve(state.entries.size() + 20);
    references.reserve(state.entries.size() * 2);

    GarbageCollectorThreadState threadState(state);
    for (size_t i = 0; i < state.entries.size(); ++i)
    {
        const int classID = state.entries[i].GetClassID();
        if (classID == kMonoBehaviourClassID)
            BeginScriptLiveness(threadState);
        if (!IsCollectorLeafClass(classID))
        {
            // Marked during its own scan, so a reference to itself reads as already marked and is
            // not listed.
            state.entries[i].SetMarked(true);
            MarkObjectDependencies(threadState, static_cast<uint32_t>(i));
            state.entries[i].SetMarked(false);
        }
        if (classID == kMonoBehaviourClassID)
            EndScriptLiveness(threadState);
        // Also runs for leaf classes, which add a count of 0. Skipping them would shift the counts
        // of all later objects.
        RecordObjectReferences(threadState, counts, references);
    }

    rootGroupNames.push_back("ManagedStaticReferences");
    BeginScriptLiveness(threadState);
    ScriptingLivenessFromStatics(threadState.liveness);
    EndScriptLiveness(threadState);
    RecordObjectReferences(threadState, counts, references);

    rootGroupNames.push_back("Managers");
    // The managers go onto the mark stack here and not the root list, because the stack is what
    // RecordObjectReferences reads.
    MarkManagers(state, threadState.markStack);
    RecordObjectReferences(threadState, counts, references);

    rootGroupNames.push_back("Selection");
    // Nothing has been marked since the last record, so this group gets a count of 0.
    RecordObjectReferences(threadState, counts, references);

    CollectRootGroupsForSnapshot(state, rootGroupNames, counts, references);
}
