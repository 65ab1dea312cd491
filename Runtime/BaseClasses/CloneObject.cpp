/*
 * Clones an object in passes: empty copies are produced and recorded as source and copy ID pairs
 * in a CloneRemapTable, stored data is then written out of a source and read into its copy, and
 * last the copies wake through a queue. The table ties the passes together: production fills and
 * sorts it, the remapping of references searches it, and waking walks it. Renaming and placement
 * come between copying and waking, so that wake-up code already sees the final name and position.
 */
#include "Runtime/BaseClasses/CloneObject.h"

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/ComponentScriptingInterface.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/CachedWriter.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"

#include <algorithm>

using Tolva::Component;
using Tolva::GameObject;

namespace
{
// This marker spans a whole CloneObject call, with the three below nested inside it. A caller that
// uses InstantiateObject and AwakeClonedObjects directly gets the inner ones without it.
const ProfilerInformation gInstantiateMarker("Instantiate", kProfilerOther);
const ProfilerInformation gInstantiateProduceMarker("Instantiate.Produce", kProfilerOther);
const ProfilerInformation gInstantiateCopyMarker("Instantiate.Copy", kProfilerOther);
const ProfilerInformation gInstantiateAwakeMarker("Instantiate.Awake", kProfilerOther);

// Compared through IsDerivedFrom in PrepareScriptClones, so classes derived from this one match
// too.
const int kMonoBehaviourClassID = 114;
// Set only on the read that fills a clone with its source's copied data.
const TransferInstructionFlags kCloneCopyRead = TransferInstructionFlags(0x10000000);
const char kCloneSuffix[] = "(Clone)";

// The object of an instance ID, read through the persistent manager when it is not in memory.
Object* FindObject(int32_t instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr ? object : ReadObjectFromPersistentManager(instanceID);
}

// One empty object of the class under a new ID; the caller holds the creation lock.
Object* ProduceSingleClone(int classID)
{
    return Object::Produce(classID, 0, kMemBaseObject, kObjectCreateLockHeld);
}

// The copies of a game object, its components and, recursively, its children, in pre-order;
// answers the copy's transform (null when the game object has none).
Transform* CloneGameObjectHierarchy(GameObject& gameObject, Transform* transform, CloneRemapTable& table)
{
    GameObject* copy = static_cast<GameObject*>(ProduceSingleClone(GameObject::GetClassIDStatic()));
    if (copy == nullptr)
        return nullptr;
    // Recorded before the components and children are visited, which is what makes the table's
    // first order pre-order.
    table.Add(gameObject.GetInstanceID(), copy->GetInstanceID());
    gameObject.CopyProperties(*copy);

    // A component that is missing, or whose class cannot be produced, is left out of the copy.
    GameObject::Container& components = copy->GetComponentContainerInternal();
    components.reserve(static_cast<size_t>(gameObject.GetComponentCount()));
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* original = gameObject.GetComponentPtrAtIndex(i);
        if (original == nullptr)
            continue;
        // A skipped component also gets no pair in the table, so a reference to it from inside the
        // copied set goes on naming the source's component.
        Component& component = *original;
        Component* componentCopy = static_cast<Component*>(ProduceSingleClone(component.GetClassID()));
        if (componentCopy == nullptr)
            continue;
        components.push_back(Tolva::ComponentPair{gameObject.GetComponentClassIDAtIndex(i), componentCopy});
        componentCopy->SetGameObjectInternal(copy);
        table.Add(component.GetInstanceID(), componentCopy->GetInstanceID());
    }
    // The list was filled through its raw container, so the object is told of the change once the
    // list is complete and before it is asked for its transform.
    copy->ComponentListChanged();
    Transform* transformCopy = copy->QueryComponentTransform();
    if (transform == nullptr || transformCopy == nullptr)
        return nullptr;

    // A component is produced empty, so the local values come over here. The parent is not among
    // the things set: the topmost copy gets none from this function, and a child gets its own from
    // the loop below.
    transformCopy->CopyTRSNoNotification(*transform);
    Transform::TransformComList& children = transformCopy->GetChildrenInternal();
    children.reserve(static_cast<size_t>(transform->GetChildrenCount()));
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform& child = transform->GetChild(i);
        GameObject* childObject = child.GetGameObjectPtr();
        if (childObject == nullptr)
            continue;
        if (Transform* childCopy = CloneGameObjectHierarchy(*childObject, &child, table))
        {
            // Both directions of the link are written by hand, the child's parent pointer and the
            // parent's child list, and they must agree. Appending in source order keeps the order
            // of the siblings.
            childCopy->GetParentPtrInternal() = transformCopy;
            children.push_back(childCopy);
        }
    }
    return transformCopy;
}

// Script components take over their source's script before any data reaches them. That may run
// script code and load the script, so it happens after the creation lock is released.
void PrepareScriptClones(const CloneRemapTable& table)
{
    ComponentScriptingInterface* scripting = GetComponentScriptingInterface();
    if (scripting == nullptr)
        return;
    for (const CloneRemapTable::Pair& pair : table)
    {
        // The copy is looked up in memory only, while its source may still have to be read in.
        Object* clone = Object::IDToPointer(pair.cloneID);
        if (clone == nullptr || !clone->IsDerivedFrom(kMonoBehaviourClassID))
            continue;
        if (Object* source = FindObject(pair.sourceID))
            scripting->PrepareScriptClone(*static_cast<Component*>(clone), *static_cast<Component*>(source));
    }
}

// Produces the empty copies and leaves the table sorted, which CloneObjectImpl and CopyClonedData
// rely on. For a component the whole game object is copied, so the table holds far more than the
// one pair for source.
void ProduceClones(Object& source, CloneRemapTable& table)
{
    ProfilerAutoSample sample(&gInstantiateProduceMarker, source.GetInstanceID());
    table.Reserve(64);
    GameObject* gameObject = GetGameObjectOf(&source);
    // Held once around the whole recursion, because ProduceSingleClone tells Object::Produce that
    // the lock is already taken. No path between here and the release may return early.
    AcquireObjectCreationLock();
    if (gameObject != nullptr)
    {
        CloneGameObjectHierarchy(*gameObject, gameObject->QueryComponentTransform(), table);
    }
    else if (Object* clone = ProduceSingleClone(source.GetClassID()))
    {
        table.Add(source.GetInstanceID(), clone->GetInstanceID());
    }
    ReleaseObjectCreationLock();

    PrepareScriptClones(table);
    // Must come after the last Add and before the first FindClone, which is a binary search.
    table.Sort();
}

// Copies every source's stored state into its copy, then points the copy's references into the
// copied set.
void CopyClonedData(const CloneRemapTable& table)
{
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    CloneRemapFunctor functor(table);
    // The remapping runs over the copies themselves and asks the functor for the new ID of a
    // reference. It needs the complete table: a component on the root may refer to a grandchild
    // that was produced long after it.
    RemapPPtrTransfer remap(kCopyTransfer, true);
    remap.SetGenerateIDFunctor(&functor);
    for (const CloneRemapTable::Pair& pair : table)
    {
        Object* source = FindObject(pair.sourceID);
        if (source == nullptr)
            continue;
        // A game object's and a plain transform's state was copied while they were produced.
        const int classID = source->GetClassID();
        // The class IDs are compared exactly, so a RectTransform is not skipped: its anchors and
        // size go through the stored data below.
        if (classID == GameObject::GetClassIDStatic() || classID == Transform::GetClassIDStatic())
            continue;
        Object* clone = FindObject(pair.cloneID);
        if (clone == nullptr)
            continue;

        // One source is written to memory blocks in full and then read back into its copy, using
        // the class's own transfer code for both directions.
        StreamedBinaryWrite<0> writer;
        CachedWriter& cache = writer.Init(kCopyTransfer, BuildTargetSelection::NoTarget());
        cache.InitWrite(blocks);
        source->VirtualRedirectTransfer(writer);
        cache.CompleteWriting();

        BlockListCacheReader bytes(blocks.GetBlocks(), BlockMemoryCacheWriter::kBlockSize, blocks.GetSourceLength());
        StreamedBinaryRead<0> reader;
        reader.SetFlags(kCopyTransfer | kCloneCopyRead);
        reader.SetMemoryLabel(clone->GetMemoryLabel());
        reader.GetCachedReader().InitRead(bytes, 0, blocks.GetSourceLength());
        clone->VirtualRedirectTransfer(reader);
        reader.GetCachedReader().End();

        // Only now, since the read has just filled the copy with the source's references.
        // Remapping earlier would be overwritten by it.
        clone->VirtualRedirectTransfer(remap);
    }
}

// Answers the copy that corresponds to source itself, not the top of the hierarchy: cloning a
// component gives that component's copy. Null when source's own class could not be produced,
// though the table may then still list other copies.
Object* CloneObjectImpl(Object& source, CloneRemapTable& table)
{
    ProduceClones(source, table);
    {
        ProfilerAutoSample sample(&gInstantiateCopyMarker, source.GetInstanceID());
        CopyClonedData(table);
    }
    const int32_t cloneID = table.FindClone(source.GetInstanceID());
    return cloneID != 0 ? FindObject(cloneID) : nullptr;
}

// On a component this renames its game object: a cloned component of "Root" leaves a game object
// named "Root(Clone)".
void AppendCloneSuffix(Object& clone)
{
    TolvaStr name = clone.GetName();
    name += kCloneSuffix;
    clone.SetName(name.c_str());
}
}

void CloneRemapTable::Sort()
{
    std::sort(m_Pairs.begin(), m_Pairs.end(), [](const Pair& a, const Pair& b) { return a.sourceID < b.sourceID; });
}

// Finds the first pair whose source ID is not below the wanted one, then checks that it is equal.
// With sources -8, 4, 12 and 30, looking up 5 lands on 12 and gives 0, and 31 runs off the end and
// gives 0 as well.
int32_t CloneRemapTable::FindClone(int32_t sourceID) const
{
    const_iterator found = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), sourceID,
                                            [](const Pair& pair, int32_t id) { return pair.sourceID < id; });
    return found != m_Pairs.end() && found->sourceID == sourceID ? found->cloneID : 0;
}

// Falls back to the old ID when the table has no pair for it, so with a pair (12, -6) the ID 12
// becomes -6 while an unlisted 5 stays 5.
int32_t CloneRemapFunctor::GenerateInstanceID(int32_t oldInstanceID, TransferMetaFlags)
{
    const int32_t cloneID = m_Table.FindClone(oldInstanceID);
    return cloneID != 0 ? cloneID : oldInstanceID;
}

Object* CloneObject(Object& source)
{
    ProfilerAutoSample sample(&gInstantiateMarker, source.GetInstanceID());
    CloneRemapTable table;
    Object* clone = CloneObjectImpl(source, table);
    if (clone != nullptr)
        AppendCloneSuffix(*clone);
    // Runs even when clone is null, because copies of other objects may have been produced and
    // still need waking.
    AwakeClonedObjects(table);
    return clone;
}

Object* CloneObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    ProfilerAutoSample sample(&gInstantiateMarker, source.GetInstanceID());
    CloneRemapTable table;
    Object* clone = InstantiateObject(source, position, rotation, table);
    AwakeClonedObjects(table);
    return clone;
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation, CloneRemapTable& table)
{
    Object* clone = CloneObjectImpl(source, table);
    if (clone == nullptr)
        return nullptr;
    GameObject* gameObject = GetGameObjectOf(clone);
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    AppendCloneSuffix(*clone);
    if (transform != nullptr)
    {
        // A RectTransform is woken here ahead of its placement. It stays in the table, so
        // AwakeClonedObjects wakes it a second time with the rest.
        if (transform->GetClassID() == RectTransform::GetClassIDStatic())
            transform->AwakeFromLoad(kDefaultAwakeFromLoad);
        transform->SetPosition(position);
        transform->SetRotationSafe(rotation);
    }
    return clone;
}

// Works in two steps, gathering first and waking afterwards, so the hide flags of all the copies
// are cleared before the first of them wakes.
void AwakeClonedObjects(const CloneRemapTable& table)
{
    ProfilerAutoSample sample(&gInstantiateAwakeMarker);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Reserve(table.size());
    for (const CloneRemapTable::Pair& pair : table)
    {
        Object* clone = FindObject(pair.cloneID);
        if (clone == nullptr)
            continue;
        clone->SetHideFlags(0);
        queue.Add(*clone);
    }
    queue.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad, false);
}
