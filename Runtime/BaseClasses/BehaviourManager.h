#pragma once

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <map>
#include <utility>

namespace Tolva { class Behaviour; }

class BehaviourListNode;
struct BehaviourSlots;

// A call that a pass makes for a behaviour without asking the behaviour: the behaviour sets it
// while its callback would take exactly this route, and clears it when anything the route rests
// on changes; leaving a manager drops it. The pass reads it from its packed array, so a call
// that takes it touches neither the behaviour nor its game object.
struct BehaviourDirectCall
{
    // Makes the call; false (having called nothing) when the route no longer holds, and the pass
    // then calls the behaviour's callback instead.
    typedef bool (*Invoke)(const BehaviourDirectCall& call, Tolva::Behaviour& behaviour);
    // Makes the direct calls of a run of entries in one go: from the entry at index, whose direct
    // call has this run, it calls each entry in turn (skipping holes) while the entry's direct
    // call has the same run and its route holds, reading the array again after every call.
    // Returns the index of the first entry it did not call, which the pass handles as usual.
    typedef size_t (*InvokeRun)(BehaviourSlots& slots, size_t index);

    Invoke   invoke = nullptr;                  // null: no direct call
    InvokeRun run = nullptr;                    // null: invoke entry by entry
    void*    target = nullptr;
    void   (*function)() = nullptr;
    uint32_t tag = 0;                           // what the invoker checks the route against
    int32_t  contextInstanceID = 0;             // the behaviour's, read before the call, which may destroy it
};

// One execution-order key's behaviours, packed in the order they joined. A behaviour that leaves
// empties its entry (a hole) so that a running pass never calls it; holes are closed up between passes.
struct BehaviourSlots
{
    struct Entry
    {
        BehaviourListNode*  node;               // null: a hole
        Tolva::Behaviour*   behaviour;
        BehaviourDirectCall direct;
    };

    explicit BehaviourSlots(MemLabelId label) : entries(label) {}

    void Append(BehaviourListNode& node);       // the node must be in no list
    void MoveAllTo(BehaviourSlots& to);         // appends every listed node to the other array, keeping their order
    void CloseHoles();                          // packs the listed nodes, keeping their order
    void Release();                             // takes every listed node out and empties the array

    dynamic_array<Entry> entries;
    size_t holes = 0;
};

// A behaviour's place in one manager: a member of the behaviour, one per manager it can join.
// It is in at most one manager's lists at a time; destroying it leaves them.
class BehaviourListNode
{
public:
    explicit BehaviourListNode(Tolva::Behaviour* data = nullptr) : m_Data(data) {}
    BehaviourListNode(const BehaviourListNode&) = delete;
    BehaviourListNode& operator=(const BehaviourListNode&) = delete;
    ~BehaviourListNode()                        { RemoveFromList(); }

    Tolva::Behaviour* GetData() const           { return m_Data; }
    bool IsInList() const                       { return m_Slots != nullptr; }
    void RemoveFromList();                      // leaves its entry as a hole; nothing when in no list
    void SetDirectCall(const BehaviourDirectCall& call); // on its entry; nothing when in no list
    void ForgetDirectCall();                    // its entry's, if any

private:
    friend struct BehaviourSlots;
    Tolva::Behaviour* m_Data;
    BehaviourSlots*   m_Slots = nullptr;        // the array holding its entry
    uint32_t          m_Index = 0;              // its entry's index there
};

// A per-frame pass over behaviours, ordered by execution order (smaller keys first, then the
// order they joined). The lists may change from inside the pass: a behaviour added during it
// waits for the next pass, one removed before its turn is not called.
class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;
    virtual ~BaseBehaviourManager();            // takes every node still listed out, then frees the lists

    // Moves the node (from any list) to the end of the key's pending list.
    void AddBehaviour(BehaviourListNode& node, int32_t executionOrder);
    // Takes the node out; nothing when it is in no list.
    void RemoveBehaviour(BehaviourListNode& node);
    // Runs the pass: pending behaviours join first, then every key in ascending order.
    virtual void Update() = 0;

protected:
    // Appends each key's pending list to its main list, closing the main lists' holes first
    // unless a pass is running.
    void IntegrateLists();
    // The pass itself, calling the member on each behaviour.
    template<void (Tolva::Behaviour::*kCall)()>
    void CommonUpdate();

private:
    struct Lists
    {
        BehaviourSlots* main;
        BehaviourSlots* pending;
    };
    typedef std::map<int32_t, Lists, std::less<int32_t>, stl_allocator<std::pair<const int32_t, Lists>, MemLabelIdentifier_Default, 16>> ListMap;

    ListMap m_Lists;
};

// Calls Update.
class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Calls FixedUpdate.
class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Calls LateUpdate.
class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

BaseBehaviourManager& GetBehaviourManager();        // Update, in the frame's script update
BaseBehaviourManager& GetFixedBehaviourManager();   // FixedUpdate, once per fixed step
BaseBehaviourManager& GetLateBehaviourManager();    // LateUpdate
BaseBehaviourManager& GetUpdateManager();           // Update, near the end of the frame's update work

// Behaviour's class initialisation (once) and clean-up: the four managers in the order above.
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
// Whether the managers exist (between the two calls above).
bool BehaviourManagersExist();
