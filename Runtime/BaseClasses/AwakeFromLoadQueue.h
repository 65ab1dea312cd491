#pragma once

#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Utilities/dynamic_array.h"

class Object;
struct ProfilerInformation;

// "Loading.AwakeFromLoad" (loading group): around every AwakeFromLoad of an object read from a file.
extern const ProfilerInformation gAwakeFromLoadMarker;

// Objects that came into being in one batch, waiting for AwakeFromLoad in a fixed order of ten
// groups by class: game managers, terrain data, other assets, canvases, rect transforms, rigid
// bodies, 2D colliders, game objects and other components, animators, script behaviours. A plain
// value used by one thread at a time; items are resolved again by instance ID when processed.
class AwakeFromLoadQueue
{
public:
    enum { kGroupCount = 10, kScriptBehaviourGroup = 9 };

    struct Item
    {
        Object* object;
        int32_t instanceID;
        int32_t classID;
    };

    explicit AwakeFromLoadQueue(MemLabelId label);
    AwakeFromLoadQueue(const AwakeFromLoadQueue&) = delete;
    AwakeFromLoadQueue& operator=(const AwakeFromLoadQueue&) = delete;

    void Clear();                       // frees every group's storage
    void Reserve(size_t count);         // sizes groups 1 to 9 for count items each
    void Reserve(const size_t (&counts)[kGroupCount]);   // sizes each group for its own count
    void Add(Object& object);           // at the end of its class's group; twice queues twice
    // Add for a caller that holds the object's instance ID, class ID and their group
    // (DetermineQueueIndex of the class ID) already, without reading the object.
    void Add(const Item& item, int group)                   { m_Groups[group].push_back(item); m_Registered = false; }
    bool IsEmpty() const;

    const dynamic_array<Item>& GetGroup(int index) const   { return m_Groups[index]; }
    static int DetermineQueueIndex(int32_t classID);

    // Inserts every item's object in the instance-ID map under one hold of the creation lock.
    // While nothing is added and no entry leaves the map, the items' objects are then taken from
    // the queue instead of being looked up again.
    void RegisterInstanceIDs();
    // Group by group: script behaviours sorted by execution order, then CheckConsistency on every
    // item when asked, then AwakeFromLoad(mode).
    void AwakeFromLoad(AwakeFromLoadMode mode, bool checkConsistency);
    // Group by group in ascending instance ID: AwakeFromLoad for objects read from files.
    void AwakeFromLoadAfterPersistentLoad();

    // Orders of behaviours come from the scripting layer: the execution order of a behaviour's
    // script, or 0. Without a function every order is 0.
    typedef int (*ScriptExecutionOrderFunction)(Object& behaviour);
    static void SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction function);
    static int  GetScriptExecutionOrder(int32_t instanceID);

private:
    void SortByExecutionOrder(dynamic_array<Item>& group);
    bool HoldsRegisteredObjects() const;                // every item's object is the map's for its ID

    dynamic_array<Item> m_Groups[kGroupCount];
    bool     m_Registered = false;                      // each item was registered as itself ...
    uint32_t m_RegisteredErasures = 0;                  // ... when the map's erasure count was this
};
