#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/InstanceIDMapErasures.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Utilities/Prefetch.h"

#include <algorithm>
#include <utility>
#include <vector>

const ProfilerInformation gAwakeFromLoadMarker("Loading.AwakeFromLoad", kProfilerLoading);

namespace
{
enum : int32_t
{
    kGameObjectClassID = 1,
    kComponentClassID = 2,
    kGameManagerClassID = 9,
    kRigidbody2DClassID = 50,
    kCollider2DClassID = 53,
    kRigidbodyClassID = 54,
    kAnimatorClassID = 95,
    kMonoBehaviourClassID = 114,
    kTerrainDataClassID = 156,
    kCanvasClassID = 223,
    kRectTransformClassID = 224,
};

AwakeFromLoadQueue::ScriptExecutionOrderFunction gScriptExecutionOrder = nullptr;

// A batch's objects lie scattered in memory and each pass touches every one, and its instance-ID
// map slot: the first two cache lines of the object a few items ahead, and that item's slot, are
// fetched while this one is handled. Only a hint: the stored pointer may be stale, and a prefetch
// never faults.
const size_t kPrefetchDistance = 8;

enum PrefetchedParts { kPrefetchSlot = 1, kPrefetchObject = 2 };

void PrefetchAhead(const dynamic_array<AwakeFromLoadQueue::Item>& group, size_t index, int parts)
{
    if (index + kPrefetchDistance >= group.size())
        return;
    const AwakeFromLoadQueue::Item& ahead = group[index + kPrefetchDistance];
    if (parts & kPrefetchObject)
    {
        const char* object = reinterpret_cast<const char*>(ahead.object);
        PrefetchLine(object);
        PrefetchLine(object + 64);
    }
    if (parts & kPrefetchSlot)
        Object::PrefetchInstanceIDSlot(ahead.instanceID);
}

// The item's object found again: the map first (no lock), else the persistent manager; null skips.
Object* ResolveItem(const AwakeFromLoadQueue::Item& item)
{
    if (item.instanceID == 0)
        return nullptr;
    Object* object = Object::IDToPointer(item.instanceID);
    return object != nullptr ? object : ReadObjectFromPersistentManager(item.instanceID);
}
}

// Each group is made with its label directly: a queue is made for every activation change, and
// an unlabelled array made first would look up the thread's allocation root only to be dropped.
AwakeFromLoadQueue::AwakeFromLoadQueue(MemLabelId label)
    : m_Groups{dynamic_array<Item>(label), dynamic_array<Item>(label), dynamic_array<Item>(label), dynamic_array<Item>(label),
               dynamic_array<Item>(label), dynamic_array<Item>(label), dynamic_array<Item>(label), dynamic_array<Item>(label),
               dynamic_array<Item>(label), dynamic_array<Item>(label)}
{
    static_assert(kGroupCount == 10, "one labelled array per group");
}

void AwakeFromLoadQueue::Clear()
{
    m_Registered = false;
    for (dynamic_array<Item>& group : m_Groups)
    {
        dynamic_array<Item> empty(group.get_label());
        group.swap(empty);
    }
}

void AwakeFromLoadQueue::Reserve(size_t count)
{
    for (int i = 1; i < kGroupCount; ++i)
        m_Groups[i].reserve(count);
}

void AwakeFromLoadQueue::Reserve(const size_t (&counts)[kGroupCount])
{
    for (int i = 0; i < kGroupCount; ++i)
        m_Groups[i].reserve(counts[i]);
}

int AwakeFromLoadQueue::DetermineQueueIndex(int32_t classID)
{
    if (classID == kMonoBehaviourClassID)
        return 9;
    if (classID == kTerrainDataClassID)
        return 1;
    if (classID == kAnimatorClassID)
        return 8;
    if (classID == kRigidbodyClassID || classID == kRigidbody2DClassID)
        return 5;
    if (Object::IsDerivedFromClassID(classID, kCollider2DClassID))
        return 6;
    if (classID == kCanvasClassID)
        return 3;
    if (classID == kRectTransformClassID)
        return 4;
    if (classID == kGameObjectClassID || Object::IsDerivedFromClassID(classID, kComponentClassID))
        return 7;
    if (Object::IsDerivedFromClassID(classID, kGameManagerClassID))
        return 0;
    return 2;
}

void AwakeFromLoadQueue::Add(Object& object)
{
    const Item item = {&object, object.GetInstanceID(), object.GetClassID()};
    m_Groups[DetermineQueueIndex(item.classID)].push_back(item);
    m_Registered = false;
}

bool AwakeFromLoadQueue::IsEmpty() const
{
    for (const dynamic_array<Item>& group : m_Groups)
        if (group.size() != 0)
            return false;
    return true;
}

void AwakeFromLoadQueue::RegisterInstanceIDs()
{
    bool asThemselves = true;
    AcquireObjectCreationLock();
    m_RegisteredErasures = GetInstanceIDMapErasureCount();
    for (const dynamic_array<Item>& group : m_Groups)
        for (size_t i = 0; i < group.size(); ++i)
        {
            PrefetchAhead(group, i, kPrefetchSlot);
            // An item holds its object's ID and class ID as they were when it was queued: the
            // object is read only by the memory statistics, when they run, until it is awoken.
            const Item& item = group[i];
            asThemselves &= RegisterInstanceIDAsItselfNoLock(item.object, item.instanceID, item.classID);
        }
    ReleaseObjectCreationLock();
    m_Registered = asThemselves;
}

bool AwakeFromLoadQueue::HoldsRegisteredObjects() const
{
    return m_Registered && GetInstanceIDMapErasureCount() == m_RegisteredErasures;
}

void AwakeFromLoadQueue::SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction function)
{
    gScriptExecutionOrder = function;
}

int AwakeFromLoadQueue::GetScriptExecutionOrder(int32_t instanceID)
{
    Item item = {nullptr, instanceID, 0};
    Object* object = ResolveItem(item);
    if (object == nullptr || !object->IsDerivedFrom(kMonoBehaviourClassID) || gScriptExecutionOrder == nullptr)
        return 0;
    return gScriptExecutionOrder(*object);
}

// Each item's order is looked up once (it may load objects and run scripting code), then the
// items are sorted by (order ascending, instance ID descending), so the comparison itself is pure.
void AwakeFromLoadQueue::SortByExecutionOrder(dynamic_array<Item>& group)
{
    std::vector<std::pair<int, Item>> keyed;
    keyed.reserve(group.size());
    for (const Item& item : group)
        keyed.emplace_back(GetScriptExecutionOrder(item.instanceID), item);
    std::sort(keyed.begin(), keyed.end(), [](const std::pair<int, Item>& a, const std::pair<int, Item>& b)
    {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second.instanceID > b.second.instanceID;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        group[i] = keyed[i].second;
}

void AwakeFromLoadQueue::AwakeFromLoad(AwakeFromLoadMode mode, bool checkConsistency)
{
    for (int index = 0; index < kGroupCount; ++index)
    {
        dynamic_array<Item>& group = m_Groups[index];
        if (index == kScriptBehaviourGroup)
            SortByExecutionOrder(group);
        if (checkConsistency)
            for (size_t i = 0; i < group.size(); ++i)
                if (Object* object = ResolveItem(group[i]))
                    object->CheckConsistency();
        for (size_t i = 0; i < group.size(); ++i)
            if (Object* object = ResolveItem(group[i]))
                object->AwakeFromLoad(mode);
    }
}

void AwakeFromLoadQueue::AwakeFromLoadAfterPersistentLoad()
{
    for (dynamic_array<Item>& group : m_Groups)
    {
        const auto byInstanceID = [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; };
        if (!std::is_sorted(group.begin(), group.end(), byInstanceID))   // a bulk read queues in ascending ID
            std::sort(group.begin(), group.end(), byInstanceID);
        for (size_t i = 0; i < group.size(); ++i)
        {
            // An awake that destroys objects sends the rest to the map.
            const bool held = HoldsRegisteredObjects();
            PrefetchAhead(group, i, held ? kPrefetchObject : kPrefetchObject | kPrefetchSlot);
            const Item& item = group[i];
            ProfilerAutoSample sample(&gAwakeFromLoadMarker, item.instanceID);
            if (Object* object = held ? item.object : ResolveItem(item))
                object->AwakeFromLoad(kPersistentManagerAwakeFromLoad);
        }
    }
}
