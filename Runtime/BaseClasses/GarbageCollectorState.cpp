/*
 * Marks loaded objects as reachable and queues them for scanning. References arrive as instance
 * IDs, from marking functions or from the serialized visit through MarkInstanceIDCallback, and
 * meet in MarkInstanceIDAsRoot. It turns an ID into an entry index, and MarkEntryAndQueue sets the
 * bit and pushes that index on the pass's stack. Nothing here recurses: a marking function only
 * queues, so a deep hierarchy does not deepen the call stack.
 */
#include "Runtime/BaseClasses/GarbageCollectorState.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TolvaScene.h"
#include "Runtime/BaseClasses/Transform.h"

namespace
{
// Indexed by class ID and zero-initialised, so a null slot means no marking function.
CollectorMarkFunction gMarkFunctions[Object::kMaxClassID] = {};
}

GarbageCollectorState::GarbageCollectorState(bool followScripts, bool pushAllEntries)
    : entries(kMemTempAlloc)
    , rootList(kMemDynamicArray)
    , rootCounter(0)
    , mapping(kMemTempAlloc)
    , objectCountAtStart(0)
    , followScriptReferences(followScripts)
    , pushAll(pushAllEntries)
{
    // The hash map reserves these two keys for empty and erased buckets, so no entry may be stored
    // under -1 or -2.
    mapping.set_empty_key(-1);
    mapping.set_deleted_key(-2);
}

int32_t MarkInstanceIDCallback::GenerateInstanceID(int32_t oldInstanceID, TransferMetaFlags)
{
    MarkInstanceIDAsRoot(oldInstanceID, m_State);
    return oldInstanceID;
}

GarbageCollectorThreadState::GarbageCollectorThreadState(GarbageCollectorState& sharedState)
    : liveness(nullptr)
    , state(sharedState)
    , markStack(kMemDynamicArray)
    , rootsProcessed(0)
    , markingTime(0.0f)
    , markCallback(*this)
    , transfer(kNoNonCriticalMetaFlags | kPerformUnloadDependencyTracking, false)
{
    // Fill entries before building a pass: the stack takes its capacity from their count, which
    // suffices while each entry is queued once.
    markStack.reserve(sharedState.entries.size());
    transfer.SetGenerateIDFunctor(&markCallback);
}

bool IsCollectorLeafClass(int classID)
{
    switch (classID)
    {
    case 27:    // Texture
    case 28:    // Texture2D
    case 43:    // Mesh
    case 78:    // TagManager
    case 84:    // RenderTexture
    case 89:    // Cubemap
    case 115:   // MonoScript
    case 117:   // Texture3D
    case 142:   // AssetBundle
    case 147:   // ResourceManager
    case 149:   // NetworkManager
    case 150:   // PreloadData
    case 158:   // WebCamTexture
    case 171:   // SparseTexture
        return true;
    default:
        return false;
    }
}

void MarkEntryAndQueue(GarbageCollectorState& state, dynamic_array<uint32_t>& stack, uint32_t entryIndex)
{
    GarbageCollectorObjectEntry& entry = state.entries[entryIndex];
    entry.SetMarked(true);
    // With push all off, a Texture2D (28) gets its bit but no place on the stack.
    if (state.pushAll || !IsCollectorLeafClass(entry.GetClassID()))
        stack.push_back(entryIndex);
}

void MarkInstanceIDAsRoot(int instanceID, GarbageCollectorThreadState& threadState)
{
    if (instanceID == 0)
        return;
    GarbageCollectorState& state = threadState.state;
    DenseHashMap<int, uint32_t>::iterator found = state.mapping.find(instanceID);
    // The marked test ends cycles: a transform marks its child, the child names its father, and
    // that second visit stops here.
    if (found == state.mapping.end() || state.entries[found->second].IsMarked())
        return;
    MarkEntryAndQueue(state, threadState.markStack, found->second);
}

void MarkObjectAsRoot(const Object* object, GarbageCollectorThreadState& state)
{
    if (object != nullptr)
        MarkInstanceIDAsRoot(object->GetInstanceID(), state);
}

void RegisterCollectorMarkFunction(int classID, CollectorMarkFunction function)
{
    if (classID >= 0 && classID < Object::kMaxClassID)
        gMarkFunctions[classID] = function;
}

CollectorMarkFunction GetCollectorMarkFunction(int classID)
{
    return classID >= 0 && classID < Object::kMaxClassID ? gMarkFunctions[classID] : nullptr;
}

// The object model's own links.

void Tolva::Component::MarkGameObjectAndComponentDependencies(GarbageCollectorThreadState& state) const
{
    MarkInstanceIDAsRoot(GetGameObjectInstanceID(), state);
}

void Tolva::GameObject::MarkGameObjectAndComponentDependencies(GarbageCollectorThreadState& state) const
{
    // Together with the component's link back, this keeps a game object and its listed components
    // as one group.
    for (const ComponentPair& pair : m_Component)
        MarkInstanceIDAsRoot(pair.second.GetInstanceID(), state);
}

void Transform::MarkDependencies(GarbageCollectorThreadState& state) const
{
    // Children and father both count, so reaching one transform leads step by step to its whole
    // hierarchy.
    for (const ImmediatePtr<Transform>& child : m_Children)
        MarkInstanceIDAsRoot(child.GetInstanceID(), state);
    MarkInstanceIDAsRoot(m_Father.GetInstanceID(), state);
}

void TolvaScene::MarkLevelManagersAsRoots(GarbageCollectorThreadState& state) const
{
    for (int32_t instanceID : m_LevelGameManagers)
        MarkInstanceIDAsRoot(instanceID, state);
}
