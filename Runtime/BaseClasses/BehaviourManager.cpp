#include "Runtime/BaseClasses/BehaviourManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/Behaviour.h"

namespace
{
BaseBehaviourManager* gManagers[4] = {nullptr, nullptr, nullptr, nullptr};
enum { kBehaviour, kFixed, kLate, kUpdate };

// Moves every node of one list to the end of another, keeping their order.
void AppendAll(BehaviourList& from, BehaviourList& to)
{
    while (!from.empty())
        to.push_back(from.front());
}
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    // Each head's destructor unlinks the nodes still in it, so no behaviour keeps a link into
    // freed memory.
    for (ListMap::value_type& entry : m_Lists)
    {
        TOLVA_DELETE(entry.second.main, kMemDefault);
        TOLVA_DELETE(entry.second.pending, kMemDefault);
    }
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int32_t executionOrder)
{
    ListMap::iterator found = m_Lists.find(executionOrder);
    if (found == m_Lists.end())
        found = m_Lists.emplace(executionOrder, Lists{TOLVA_NEW(BehaviourList, kMemDefault)(), TOLVA_NEW(BehaviourList, kMemDefault)()}).first;
    node.RemoveFromList();
    found->second.pending->push_back(node);
}

void BaseBehaviourManager::RemoveBehaviour(BehaviourListNode& node)
{
    node.RemoveFromList();
}

void BaseBehaviourManager::IntegrateLists()
{
    for (ListMap::value_type& entry : m_Lists)
        AppendAll(*entry.second.pending, *entry.second.main);
}

template<void (Tolva::Behaviour::*kCall)()>
void BaseBehaviourManager::CommonUpdate()
{
    IntegrateLists();
    for (ListMap::value_type& entry : m_Lists)
    {
        // Each node goes back to the main list just before its call, so removing a behaviour
        // at any time unlinks it from whichever list holds it.
        BehaviourList running;
        AppendAll(*entry.second.main, running);
        while (!running.empty())
        {
            BehaviourListNode& node = running.front();
            entry.second.main->push_back(node);
            (node.GetData()->*kCall)();
        }
    }
}

void BehaviourManager::Update()      { CommonUpdate<&Tolva::Behaviour::Update>(); }
void FixedBehaviourManager::Update() { CommonUpdate<&Tolva::Behaviour::FixedUpdate>(); }
void LateBehaviourManager::Update()  { CommonUpdate<&Tolva::Behaviour::LateUpdate>(); }

BaseBehaviourManager& GetBehaviourManager()      { return *gManagers[kBehaviour]; }
BaseBehaviourManager& GetFixedBehaviourManager() { return *gManagers[kFixed]; }
BaseBehaviourManager& GetLateBehaviourManager()  { return *gManagers[kLate]; }
BaseBehaviourManager& GetUpdateManager()         { return *gManagers[kUpdate]; }

void CreateBehaviourManagers()
{
    if (gManagers[kBehaviour] != nullptr)
        return;
    gManagers[kBehaviour] = TOLVA_NEW(BehaviourManager, kMemDefault)();
    gManagers[kFixed] = TOLVA_NEW(FixedBehaviourManager, kMemDefault)();
    gManagers[kLate] = TOLVA_NEW(LateBehaviourManager, kMemDefault)();
    gManagers[kUpdate] = TOLVA_NEW(BehaviourManager, kMemDefault)();
}

void DestroyBehaviourManagers()
{
    for (BaseBehaviourManager*& manager : gManagers)
    {
        if (manager != nullptr)
            TOLVA_DELETE(manager, kMemDefault);
        manager = nullptr;
    }
}

bool BehaviourManagersExist()
{
    return gManagers[kBehaviour] != nullptr;
}
