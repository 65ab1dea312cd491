#include "Runtime/BaseClasses/BehaviourManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Utilities/Prefetch.h"

namespace
{
BaseBehaviourManager* gManagers[4] = {nullptr, nullptr, nullptr, nullptr};
enum { kBehaviour, kFixed, kLate, kUpdate };

// Passes running now, of any manager (they nest). Holes are closed only while none runs, so a
// running pass's index into its array stays on the entry it called.
int gRunningPasses = 0;
struct RunningPass
{
    RunningPass()  { ++gRunningPasses; }
    ~RunningPass() { --gRunningPasses; }
    RunningPass(const RunningPass&) = delete;
    RunningPass& operator=(const RunningPass&) = delete;
};

const size_t kCacheLine = 64;
const size_t kMostPrefetchedLines = 4;
// How many entries ahead of the call a pass starts loading an entry's first reads, and what a
// behaviour's callback reads beyond it (by then the behaviour's fields have arrived).
const size_t kBehaviourAhead = 16;
const size_t kTargetsAhead = 8;

// Starts loading the cache lines of [start, end): the first few and the last.
void PrefetchHeadAndTail(const void* start, const void* end)
{
    const char* line = static_cast<const char*>(start);
    for (size_t count = 0; count < kMostPrefetchedLines && line < static_cast<const char*>(end); ++count, line += kCacheLine)
        PrefetchLine(line);
    PrefetchLine(static_cast<const char*>(end) - 1);
}

// Starts loading what an entry's call reads first: the direct call's target, else the
// behaviour's fields from its start up to the end of its node.
void PrefetchEntry(const BehaviourSlots::Entry& entry)
{
    if (entry.node == nullptr)
        return;
    if (entry.direct.invoke != nullptr)
        PrefetchLine(entry.direct.target);
    else
        PrefetchHeadAndTail(entry.behaviour, entry.node + 1);
}

// Starts loading what a behaviour's own callback reads past the behaviour: its game object and
// its managed object. Nothing for a direct call, which reads neither the behaviour nor these.
void PrefetchCallbackTargets(const BehaviourSlots::Entry& entry)
{
    if (entry.node == nullptr || entry.direct.invoke != nullptr)
        return;
    if (const Tolva::GameObject* gameObject = entry.behaviour->GetGameObjectPtr())
        PrefetchHeadAndTail(gameObject, gameObject + 1);
    if (const void* instance = entry.behaviour->GetCachedScriptingObject())
        PrefetchLine(instance);
}
}

void BehaviourListNode::RemoveFromList()
{
    if (m_Slots == nullptr)
        return;
    m_Slots->entries[m_Index] = BehaviourSlots::Entry{nullptr, nullptr, BehaviourDirectCall()};
    ++m_Slots->holes;
    m_Slots = nullptr;
}

void BehaviourListNode::SetDirectCall(const BehaviourDirectCall& call)
{
    if (m_Slots != nullptr)
        m_Slots->entries[m_Index].direct = call;
}

void BehaviourListNode::ForgetDirectCall()
{
    SetDirectCall(BehaviourDirectCall());
}

void BehaviourSlots::Append(BehaviourListNode& node)
{
    node.m_Slots = this;
    node.m_Index = static_cast<uint32_t>(entries.size());
    entries.push_back(Entry{&node, node.GetData(), BehaviourDirectCall()});
}

void BehaviourSlots::MoveAllTo(BehaviourSlots& to)
{
    for (const Entry& entry : entries)
    {
        if (entry.node != nullptr)
            to.Append(*entry.node);
    }
    entries.clear();
    holes = 0;
}

void BehaviourSlots::CloseHoles()
{
    if (holes == 0)
        return;
    size_t kept = 0;
    for (const Entry& entry : entries)
    {
        if (entry.node == nullptr)
            continue;
        entry.node->m_Index = static_cast<uint32_t>(kept);
        entries[kept++] = entry;
    }
    entries.resize_uninitialized(kept);
    holes = 0;
}

void BehaviourSlots::Release()
{
    for (const Entry& entry : entries)
    {
        if (entry.node != nullptr)
            entry.node->m_Slots = nullptr;
    }
    entries.clear();
    holes = 0;
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    // No behaviour keeps a link into the freed arrays.
    for (ListMap::value_type& entry : m_Lists)
    {
        entry.second.main->Release();
        entry.second.pending->Release();
        TOLVA_DELETE(entry.second.main, kMemDefault);
        TOLVA_DELETE(entry.second.pending, kMemDefault);
    }
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int32_t executionOrder)
{
    ListMap::iterator found = m_Lists.find(executionOrder);
    if (found == m_Lists.end())
    {
        Lists lists{TOLVA_NEW(BehaviourSlots, kMemDefault)(kMemDefault), TOLVA_NEW(BehaviourSlots, kMemDefault)(kMemDefault)};
        found = m_Lists.emplace(executionOrder, lists).first;
    }
    node.RemoveFromList();
    found->second.pending->Append(node);
}

void BaseBehaviourManager::RemoveBehaviour(BehaviourListNode& node)
{
    node.RemoveFromList();
}

void BaseBehaviourManager::IntegrateLists()
{
    for (ListMap::value_type& entry : m_Lists)
    {
        if (gRunningPasses == 0)
            entry.second.main->CloseHoles();
        entry.second.pending->MoveAllTo(*entry.second.main);
    }
}

template<void (Tolva::Behaviour::*kCall)()>
void BaseBehaviourManager::CommonUpdate()
{
    IntegrateLists();
    RunningPass running;
    for (ListMap::value_type& entry : m_Lists)
    {
        // The array is walked by index and its size read again after every call: removal leaves
        // a hole that is skipped, additions wait in the pending lists, and an array that grows
        // (a nested pass integrating) may move.
        BehaviourSlots& slots = *entry.second.main;
        for (size_t index = 0; index < slots.entries.size(); ++index)
        {
            const size_t size = slots.entries.size();
            if (index + kBehaviourAhead < size)
                PrefetchEntry(slots.entries[index + kBehaviourAhead]);
            if (index + kTargetsAhead < size)
                PrefetchCallbackTargets(slots.entries[index + kTargetsAhead]);
            const BehaviourSlots::Entry& listed = slots.entries[index];
            if (listed.node == nullptr)
                continue;
            if (listed.direct.run != nullptr)
            {
                // The run makes the calls of this entry and the like ones after it without
                // coming back here for each.
                const size_t next = listed.direct.run(slots, index);
                if (next > index)
                {
                    index = next - 1;
                    continue;
                }
            }
            const BehaviourSlots::Entry call = slots.entries[index];
            if (call.direct.invoke == nullptr || !call.direct.invoke(call.direct, *call.behaviour))
                (call.behaviour->*kCall)();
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
