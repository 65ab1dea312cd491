#pragma once

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Containers/ListNode.h"

#include <cstdint>
#include <map>
#include <utility>

namespace Tolva { class Behaviour; }

typedef ListNode<Tolva::Behaviour> BehaviourListNode;
typedef List<BehaviourListNode> BehaviourList;

// A per-frame pass over behaviours, ordered by execution order (smaller keys first, then the
// order they joined). The list may change from inside the pass: a behaviour added during it
// waits for the next pass, one removed before its turn is not called.
class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;
    virtual ~BaseBehaviourManager();            // unlinks every node still listed, then frees the heads

    // Moves the node (from any list) to the end of the key's pending list.
    void AddBehaviour(BehaviourListNode& node, int32_t executionOrder);
    // Unlinks the node; nothing when it is in no list.
    void RemoveBehaviour(BehaviourListNode& node);
    // Runs the pass: pending behaviours join first, then every key in ascending order.
    virtual void Update() = 0;

protected:
    // Appends each key's pending list to its main list.
    void IntegrateLists();
    // The pass itself, calling the member on each behaviour.
    template<void (Tolva::Behaviour::*kCall)()>
    void CommonUpdate();

private:
    struct Lists
    {
        BehaviourList* main;
        BehaviourList* pending;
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
