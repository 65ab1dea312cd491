#include "Runtime/BaseClasses/BehaviourManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"

namespace
{
BaseBehaviourManager* gManagers[4] = {nullptr, nullptr, nullptr, nullptr};
enum { kBehaviour, kFixed, kLate, kUpdate };

// Where a running pass goes on: the node it calls next, or its main list's head at the end. A node
// that leaves any list while it is a pass's next moves that pass on to the node after it, so the
// pass never follows a node that was unlinked (or freed) during a call. Passes nest (innermost first).
struct PassCursor;
PassCursor* gRunningPasses = nullptr;
struct PassCursor
{
    explicit PassCursor(ListElement* first) : next(first), outer(gRunningPasses) { gRunningPasses = this; }
    ~PassCursor() { gRunningPasses = outer; }
    PassCursor(const PassCursor&) = delete;
    PassCursor& operator=(const PassCursor&) = delete;

    ListElement* next;
    PassCursor* const outer;
};
// Counts every change to any manager's lists, so a pass knows when the nodes it looked ahead at
// may no longer be listed.
uint32_t gListChanges = 0;

// Moves every pass whose next node is this one past it; the node is still linked.
void StepPassesPast(BehaviourListNode& node)
{
    ++gListChanges;
    for (PassCursor* pass = gRunningPasses; pass != nullptr; pass = pass->outer)
    {
        if (pass->next == &node)
            pass->next = node.GetNext();
    }
}

// Moves every node of one list to the end of another, keeping their order.
void AppendAll(BehaviourList& from, BehaviourList& to)
{
    while (!from.empty())
        to.push_back(from.front());
}

const size_t kCacheLine = 64;
const size_t kMostPrefetchedLines = 4;

// Starts loading the cache lines of [start, end): the first few and the last.
void PrefetchRange(const void* start, const void* end)
{
    const char* line = static_cast<const char*>(start);
    for (size_t count = 0; count < kMostPrefetchedLines && line < static_cast<const char*>(end); ++count, line += kCacheLine)
        __builtin_prefetch(line);
    __builtin_prefetch(static_cast<const char*>(end) - 1);
}

// Starts loading a listed behaviour's fields from its start up to the end of its node.
void PrefetchBehaviour(const BehaviourListNode& node)
{
    PrefetchRange(node.GetData(), &node + 1);
}

// Starts loading what a call reads past the behaviour: its game object and its managed object.
void PrefetchBehaviourTargets(const Tolva::Behaviour& behaviour)
{
    if (const Tolva::GameObject* gameObject = behaviour.GetGameObjectPtr())
        PrefetchRange(gameObject, gameObject + 1);
    if (const void* instance = behaviour.GetCachedScriptingObject())
        __builtin_prefetch(instance);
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
    if (node.IsInList())
        StepPassesPast(node);
    node.RemoveFromList();
    found->second.pending->push_back(node);
}

void BaseBehaviourManager::RemoveBehaviour(BehaviourListNode& node)
{
    if (!node.IsInList())
        return;
    StepPassesPast(node);
    node.RemoveFromList();
}

void BaseBehaviourManager::IntegrateLists()
{
    ++gListChanges;
    for (ListMap::value_type& entry : m_Lists)
        AppendAll(*entry.second.pending, *entry.second.main);
}

template<void (Tolva::Behaviour::*kCall)()>
void BaseBehaviourManager::CommonUpdate()
{
    IntegrateLists();
    for (ListMap::value_type& entry : m_Lists)
    {
        // The main list is walked in place: the nodes stay where they are, removal steps the
        // cursor past a node before unlinking it, and additions wait in the pending lists.
        BehaviourList& list = *entry.second.main;
        if (list.empty())
            continue;
        const BehaviourList::iterator end = list.end();
        PassCursor pass(&list.front());
        // Two nodes past the next one are looked at ahead, for prefetching only; they are followed
        // again only while no list changed since.
        ListElement* second = nullptr;
        ListElement* third = nullptr;
        uint32_t seenChanges = gListChanges - 1;
        while (BehaviourList::iterator(pass.next) != end)
        {
            BehaviourListNode& node = *static_cast<BehaviourListNode*>(pass.next);
            pass.next = node.GetNext();
            if (seenChanges != gListChanges)
            {
                second = BehaviourList::iterator(pass.next) != end ? pass.next->GetNext() : pass.next;
                third = BehaviourList::iterator(second) != end ? second->GetNext() : second;
                seenChanges = gListChanges;
            }
            else
            {
                second = third;
                third = BehaviourList::iterator(third) != end ? third->GetNext() : third;
            }
            // Three steps ahead its node, two its behaviour, one what the call reads beyond.
            if (BehaviourList::iterator(pass.next) != end)
            {
                __builtin_prefetch(third);
                if (BehaviourList::iterator(second) != end)
                    PrefetchBehaviour(*static_cast<BehaviourListNode*>(second));
                PrefetchBehaviourTargets(*static_cast<BehaviourListNode*>(pass.next)->GetData());
            }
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
