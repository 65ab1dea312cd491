/*
 * Keeps the process's controllers, their bindings and the live script playables, and drives them
 * frame by frame. AddController copies each binding into a phase list and into the entry of each
 * phase callback its player names; RunPhase then drains the request queues, walks the phase's
 * graphs and calls those entries. Requests to remove or destroy wait in atomic stacks until a
 * drain, so nothing is freed in the middle of a walk or callback pass. Lists are packed by moving
 * the last item into a hole, which is why controllers, playables and records carry their own
 * index. The graph-change count tells each phase when its cached answers about jobs and callbacks
 * are out of date.
 */
#include "Runtime/Director/DirectorManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableController.h"
#include "Runtime/Director/PlayableTraverser.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>
#include <atomic>

namespace
{
// Set by the first GetDirectorManager call, as the registration below has a cleanup function but
// no initialise function.
DirectorManager* gDirectorManager = nullptr;
// The last id handed out. GenerateUniqueId returns the old value plus one, so the first playable
// gets 1.
std::atomic<uint32_t> gLastPlayableId{ 0 };
// Counts the graph changes (DirectorManager::NoteGraphChanged); starts past 0, which no phase
// has asked at.
std::atomic<uint32_t> gGraphChanges{ 1 };
// Set while the thread runs a prepare walk that may run off the main thread: what it links is
// the graph's own, of playables without scripts.
thread_local bool tInWalkOffMainThread = false;

void DestroyAllPlayablesAtPlayEnd()
{
    // Reads the pointer directly: GetDirectorManager would make a director only to empty it.
    if (gDirectorManager != nullptr)
        gDirectorManager->DestroyAllPlayables();
}

void DestroyDirectorManager(void*)
{
    TOLVA_DELETE(gDirectorManager, kMemDirector);
    // Without this, a later GetDirectorManager call would return the freed director instead of
    // making a new one.
    gDirectorManager = nullptr;
}

InitCleanupRegistration gDirectorManagerRegistration(nullptr, DestroyDirectorManager);

// The queue owns the node until DrainRequests frees it, but not the object it points to, which
// must stay alive until the drain.
void PushRequest(AtomicStack& queue, void* pointer)
{
    AtomicNode* node = TOLVA_NEW(AtomicNode, kMemDirector)();
    node->m_Data[0] = pointer;
    queue.Push(node);
}

// Takes every request, oldest first, and frees its block.
template<class T, class Function>
void DrainRequests(AtomicStack& queue, Function function)
{
    // The stack yields the newest request first, so the items are gathered and then walked from
    // the back. Pushes of A, B, C pop as C, B, A, and the last loop calls the function for A, B,
    // C.
    dynamic_array<T*> items(kMemTempAlloc);
    for (AtomicNode* node = queue.PopAll(); node != nullptr;)
    {
        // Read before the node is freed, as the link lies inside it.
        AtomicNode* next = node->m_Next;
        items.push_back(static_cast<T*>(node->m_Data[0]));
        TOLVA_DELETE(node, kMemDirector);
        node = next;
    }
    // Runs after the whole stack was taken, so a request the function pushes waits for the next
    // drain. With no items the test fails at once, before the unsigned index could wrap.
    for (size_t i = items.size(); i-- > 0;)
        function(*items[i]);
}

// Moves the last item into the slot at the index, which the moved item's index field then holds.
template<class T, class Index>
void RemoveAtBySwap(dynamic_array<T*>& items, size_t at, Index T::*indexField)
{
    // Removing index 0 of [A, B, C] gives [C, B], with C's field now 0. The index must lie in the
    // list. The removed item's own field is not cleared, even when it is the last and is moved
    // onto itself, so callers that test it later set it to -1.
    items[at] = items.back();
    items[at]->*indexField = static_cast<Index>(at);
    items.pop_back();
}

// The hash of a binding's prepare walk: a changed one flags the controller's frame and tells the
// player.
void TakeWalkedHash(BindingRecord& record, uint64_t hash)
{
    // An unchanged hash leaves the frame's flags and the player alone. Otherwise the flag is set
    // before the player gets the frame, and the new hash is stored last, in this copy of the
    // record alone; the copies held for phase callbacks are not touched here.
    if (hash == record.topologyHash)
        return;
    FrameData& frame = record.controller->GetFrameData();
    frame.flags |= FrameData::kTopologyChanged;
    record.player->OnGraphTopologyChanged(frame, *record.root, record.outputPort);
    record.topologyHash = hash;
}

// The prepare walk of one binding, then its hash taken.
void PrepareBinding(BindingRecord& record)
{
    TakeWalkedHash(record, record.controller->ComputeTopologyHash(*record.root));
}

// The prepare walk of one binding that may run off the main thread, run on it.
void PrepareOwnGraphBinding(BindingRecord& record)
{
    tInWalkOffMainThread = true;
    PrepareBinding(record);
    tInWalkOffMainThread = false;
}

// Used for the job bindings, so the frame is flagged and the player told inside the job. The jobs
// index the list's raw storage, which must not grow or shrink until their fence is synced.
void PrepareBindingJob(void* userData, unsigned index)
{
    PrepareBinding(static_cast<BindingRecord*>(userData)[index]);
}

// The prepare walk alone, on any thread: the main thread then tells the player of a changed
// topology, whose hash is kept for it. Whether it changed; the record is written only then.
bool WalkBindingOffMainThread(BindingRecord& record)
{
    // While this is set, NoteGraphChanged ignores what the walk links. It is cleared right after,
    // as the same thread may later make links that must count.
    tInWalkOffMainThread = true;
    const uint64_t hash = record.controller->ComputeTopologyHash(*record.root);
    tInWalkOffMainThread = false;
    if (hash == record.topologyHash)
        return false;
    record.walkedHash = hash;
    return true;
}

// An unchanged walk writes nothing, so walkedHash could still hold an older value. Setting it to
// the current hash makes the later TakeWalkedHash do nothing: with a topology hash of 7 and
// walkedHash still at its initial 0, the player would otherwise be told of a change that never
// happened.
void WalkBindingJob(void* userData, unsigned index)
{
    BindingRecord& record = static_cast<BindingRecord*>(userData)[index];
    if (!WalkBindingOffMainThread(record))
        record.walkedHash = record.topologyHash;
}

// The walks of bindings that may run off the main thread in jobs, then the players told of the
// changed topologies in the bindings' order, as when the walks run on the main thread.
void WalkInJobsAndTellInOrder(dynamic_array<BindingRecord>& bindings)
{
    JobFence walks = kNullJobGroupID;
    ScheduleForEachJobWithFence(walks, &WalkBindingJob, bindings.data(), static_cast<int>(bindings.size()), nullptr);
    // Each walkedHash must be written before the loop below reads it.
    SyncJobFence(walks);
    for (size_t i = 0; i < bindings.size(); ++i)
        TakeWalkedHash(bindings[i], bindings[i].walkedHash);
}

// Whether no playable of the graph calls a script or feeds more than one playable or player.
bool IsOwnScriptFreeGraph(const Playable& root)
{
    // Callback entries count from 1, so 0 and -1 both mean no script. As a playable with two
    // outputs is refused, the recursion goes down a tree and meets each playable once.
    if (root.GetScriptMethodIndex() >= 1 || root.GetOutputCount() > 1)
        return false;
    // Unconnected inputs are null and are skipped. One script or shared playable at any depth
    // makes the answer false for the whole graph.
    for (int i = 0; i < root.GetInputCount(); ++i)
        if (const Playable* input = root.GetInput(i))
            if (!IsOwnScriptFreeGraph(*input))
                return false;
    return true;
}
} // namespace

// The test and the creation take no lock, so the first call must not race with another.
DirectorManager& GetDirectorManager()
{
    if (gDirectorManager == nullptr)
        gDirectorManager = TOLVA_NEW(DirectorManager, kMemDirector)();
    return *gDirectorManager;
}

DirectorManager::DirectorManager()
    : m_FrameTimeControllers(kMemDirector)
    , m_FixedTimeControllers(kMemDirector)
    , m_AllControllers(kMemDirector)
    , m_LivePlayables(kMemDirector)
    , m_ControllerRemovals(CreateAtomicStack())
    , m_DestroyRequests(CreateAtomicStack())
    , m_CreatedPlayables(CreateAtomicStack())
{
    GlobalCallbacks::Get().playerQuit.Register(&DestroyAllPlayablesAtPlayEnd);
}

// The order matters: DestroyAllPlayables still pushes to and drains the playable queues, so the
// stacks go last. The quit callback is unregistered first, so that it no longer leads to this
// director.
DirectorManager::~DirectorManager()
{
    GlobalCallbacks::Get().playerQuit.Unregister(&DestroyAllPlayablesAtPlayEnd);
    ProcessControllerRemovals();
    DestroyAllPlayables();
    DestroyAtomicStack(m_ControllerRemovals);
    DestroyAtomicStack(m_DestroyRequests);
    DestroyAtomicStack(m_CreatedPlayables);
}

bool DirectorWalks::Walk(size_t index) const
{
    // The walk itself returns nothing, so a change is seen by comparing the stored hash from
    // before and after.
    BindingRecord& record = m_Bindings[index];
    const uint64_t before = record.topologyHash;
    PrepareOwnGraphBinding(record);
    return record.topologyHash != before;
}

bool DirectorWalks::WalkOffMainThread(size_t index) const
{
    return WalkBindingOffMainThread(m_Bindings[index]);
}

// Valid only after WalkOffMainThread returned true for this index: on false it leaves walkedHash
// unwritten, and an old value there would pass for a change.
void DirectorWalks::TellWalked(size_t index) const
{
    TakeWalkedHash(m_Bindings[index], m_Bindings[index].walkedHash);
}

void DirectorWalks::WalkAll() const
{
    if (HasJobQueue() && GetJobWorkerThreadCount() != 0)
    {
        WalkInJobsAndTellInOrder(m_Bindings);
        return;
    }
    // Here each player is told right after its own walk, not after all the walks as in the branch
    // above; the players' order is the same.
    for (size_t i = 0; i < m_Bindings.size(); ++i)
        Walk(i);
}

uint32_t DirectorManager::GenerateUniqueId()
{
    return gLastPlayableId.fetch_add(1) + 1;
}

void DirectorManager::NoteGraphChanged()
{
    // Relaxed order is enough because the count is only compared for equality and publishes no
    // other data.
    if (!tInWalkOffMainThread)
        gGraphChanges.fetch_add(1, std::memory_order_relaxed);
}

void DirectorManager::TrackController(PlayableController& controller)
{
    controller.m_TrackedAt = static_cast<uint32_t>(m_AllControllers.size());
    m_AllControllers.push_back(&controller);
}

void DirectorManager::UntrackController(PlayableController& controller)
{
    // The names go even if the controller is no longer in the list; a pair left behind would lead
    // ForgetRoot or ForgetPlayer to a controller that is gone.
    for (const PlayableController::Name& name : controller.m_Names)
        Unname(name.isPlayer ? m_ControllersOfPlayer : m_ControllersOfRoot, name.address, controller);
    const uint32_t at = controller.m_TrackedAt;
    // The slot is compared with the controller, as a stale index may lie past the end or belong to
    // another that was moved there.
    if (at >= m_AllControllers.size() || m_AllControllers[at] != &controller)
        return;
    RemoveAtBySwap(m_AllControllers, at, &PlayableController::m_TrackedAt);
}

void DirectorManager::NoteBinding(PlayableController& controller, Playable& root, DirectorPlayer& player)
{
    // A root and its player, as most controllers name, in one block.
    if (controller.m_Names.empty())
        controller.m_Names.reserve(2);
    Name(controller, &root, false);
    Name(controller, &player, true);
}

void DirectorManager::Name(PlayableController& controller, const void* address, bool isPlayer)
{
    // Keeps one pair per controller and address. A controller binding root R to players P1 and P2
    // gets the names R, P1, P2; a second R would make ControllersNaming return it twice. The kind
    // is compared too, because roots and players live in separate tables.
    for (const PlayableController::Name& name : controller.m_Names)
        if (name.address == address && name.isPlayer == isPlayer)
            return;
    controller.m_Names.push_back(PlayableController::Name{ address, isPlayer });
    (isPlayer ? m_ControllersOfPlayer : m_ControllersOfRoot).emplace(address, &controller);
}

void DirectorManager::Unname(ControllersByName& index, const void* address, const PlayableController& controller)
{
    const std::pair<ControllersByName::iterator, ControllersByName::iterator> named = index.equal_range(address);
    // Several controllers may share the address, so the pair is picked by controller. Name added
    // at most one, and the erased iterator can't be advanced, hence the return.
    for (ControllersByName::iterator it = named.first; it != named.second; ++it)
        if (it->second == &controller)
        {
            index.erase(it);
            return;
        }
}

// A hash table has no useful order of its own, so the result is sorted by place in the list of
// every controller. It is a copy, which lets the caller change the index while going through it.
dynamic_array<PlayableController*> DirectorManager::ControllersNaming(const ControllersByName& index, const void* name)
{
    dynamic_array<PlayableController*> controllers(kMemTempAlloc);
    const std::pair<ControllersByName::const_iterator, ControllersByName::const_iterator> named = index.equal_range(name);
    for (ControllersByName::const_iterator it = named.first; it != named.second; ++it)
        controllers.push_back(it->second);
    std::sort(controllers.begin(), controllers.end(),
              [](const PlayableController* a, const PlayableController* b) { return a->m_TrackedAt < b->m_TrackedAt; });
    return controllers;
}

void DirectorManager::AddRecord(PlayableController& controller, dynamic_array<BindingRecord>& records, BindingRecord record)
{
    // Links both ways: the record knows its slot among the controller's places, and the slot knows
    // the list and index. For a controller with 2 places and a list of 5 records, the record gets
    // place 2 and the slot gets index 5. Both are read before the pushes. The slot keeps the
    // list's address, so the list object must not move; callback entries are held by pointer for
    // that reason.
    record.place = static_cast<uint32_t>(controller.m_RecordPlaces.size());
    controller.m_RecordPlaces.push_back(BindingRecordPlace{ &records, static_cast<uint32_t>(records.size()) });
    records.push_back(record);
}

void DirectorManager::AddController(PlayableController& controller)
{
    NoteGraphChanged();
    // Indexes the phase arrays below without a check, so it must be from 0 to 6. Phase 0 puts the
    // controller on the fixed-time clock, the others on the frame's.
    const int phase = controller.GetUpdatePhase();
    dynamic_array<PlayableController*>& listed = phase == 0 ? m_FixedTimeControllers : m_FrameTimeControllers;
    controller.m_ListedAt = static_cast<int32_t>(listed.size());
    // Unlist picks the list from this, so removal looks where the controller was put.
    controller.m_ListedFixedTime = phase == 0;
    listed.push_back(&controller);
    dynamic_array<DirectorPhaseCallbackPair> callbacks(kMemTempAlloc);
    for (int i = 0; i < controller.GetBindingCount(); ++i)
    {
        Playable* root = controller.GetRoot(i);
        // The walked hash and preparesInJobs are filled in later, and AddRecord overwrites the
        // final 0 with the real place.
        const BindingRecord record = { &controller, controller.GetPlayer(i), controller.GetOutputPort(i), root,
                                       controller.GetTopologyHash(i), 0, false, root != nullptr ? root->GetKind() : uint8_t(0), 0 };
        callbacks.clear();
        record.player->GetPhaseCallbacks(callbacks);
        // Room for the phase list's record and one for each callback. A player with two callbacks
        // in valid phases gives its binding three places; a pair skipped below leaves a spare.
        controller.m_RecordPlaces.reserve(controller.m_RecordPlaces.size() + 1 + callbacks.size());
        AddRecord(controller, (controller.GetFrameData().allScriptFree ? m_JobBindings : m_MainThreadBindings)[phase], record);
        for (const DirectorPhaseCallbackPair& pair : callbacks)
        {
            if (pair.phase < 0 || pair.phase >= kPhaseCount)
                continue;
            std::vector<std::unique_ptr<PhaseCallbackEntry>>& entries = m_PhaseCallbacks[pair.phase];
            // Entries are matched by function, so players naming the same callback in a phase
            // share one entry and one call. The walking function of the first to come is kept.
            std::vector<std::unique_ptr<PhaseCallbackEntry>>::iterator entry = std::find_if(entries.begin(), entries.end(),
                [&](const std::unique_ptr<PhaseCallbackEntry>& e) { return e->callback == pair.callback; });
            if (entry == entries.end())
            {
                entries.emplace_back(new PhaseCallbackEntry{ pair.callback, dynamic_array<BindingRecord>(kMemDirector), pair.walking });
                entry = entries.end() - 1;
            }
            AddRecord(controller, (*entry)->records, record);
        }
    }
}

template<class Predicate>
void DirectorManager::RemoveRecordsAt(dynamic_array<BindingRecordPlace>& places, Predicate picked)
{
    // Sorting by list and then by rising index lets each hole be filled from the front. std::less
    // is used because a plain comparison of unrelated pointers has no guaranteed order.
    std::sort(places.begin(), places.end(), [](const BindingRecordPlace& a, const BindingRecordPlace& b) {
        return a.records != b.records ? std::less<const void*>()(a.records, b.records) : a.index < b.index;
    });
    // Each hole, from the front, takes the last record until that is one that stays.
    for (const BindingRecordPlace& place : places)
    {
        dynamic_array<BindingRecord>& records = *place.records;
        // With X picked and A staying, [X1, A, X2, X3] has places 0, 2 and 3. At 0, X3 moves in,
        // then X2, then A, each time with a pop, leaving [A] with its index set to 0. Places 2 and
        // 3 now lie past the end and are skipped.
        while (place.index < records.size() && picked(records[place.index]))
        {
            BindingRecord& hole = records[place.index];
            // Done before the hole is overwritten, which would lose the slot number. The slot is
            // nulled rather than erased, because other records refer to their slots by number.
            hole.controller->m_RecordPlaces[hole.place].records = nullptr;
            hole = records.back();
            records.pop_back();
            // False when the hole was itself the last record: it is gone after the pop and has no
            // moved record to update.
            if (place.index < records.size())
                hole.controller->m_RecordPlaces[hole.place].index = place.index;
        }
    }
}

void DirectorManager::RemoveRecordsOf(PlayableController& controller)
{
    dynamic_array<BindingRecordPlace> places(kMemTempAlloc);
    for (const BindingRecordPlace& place : controller.m_RecordPlaces)
        if (place.records != nullptr)
            places.push_back(place);
    RemoveRecordsAt(places, [&](const BindingRecord& record) { return record.controller == &controller; });
    // Cleared only now, as RemoveRecordsAt writes to these places while it works.
    controller.m_RecordPlaces.clear();
}

void DirectorManager::Unlist(PlayableController& controller)
{
    dynamic_array<PlayableController*>& listed = controller.m_ListedFixedTime ? m_FixedTimeControllers : m_FrameTimeControllers;
    RemoveAtBySwap(listed, size_t(controller.m_ListedAt), &PlayableController::m_ListedAt);
    controller.m_ListedAt = -1;
}

void DirectorManager::RemoveController(PlayableController& controller)
{
    // A negative index marks a controller already off its list, so a second removal does nothing.
    if (controller.m_ListedAt < 0)
        return;
    Unlist(controller);
    NoteGraphChanged();
    RemoveRecordsOf(controller);
}

void DirectorManager::ForgetPlayer(const DirectorPlayer& player)
{
    // Gathered first and removed afterwards. A controller with more than one binding stays, even
    // if one of them plays for this player.
    dynamic_array<PlayableController*> doomed(kMemTempAlloc);
    for (PlayableController* controller : ControllersNaming(m_ControllersOfPlayer, &player))
        if (controller->m_ListedAt >= 0 && !controller->m_ListedFixedTime && controller->GetBindingCount() == 1 && controller->GetPlayer(0) == &player)
            doomed.push_back(controller);
    // In the order of the frame-time list, as they go by swaps.
    std::sort(doomed.begin(), doomed.end(),
              [](const PlayableController* a, const PlayableController* b) { return a->m_ListedAt < b->m_ListedAt; });
    // The order of removal decides the order left behind: from [A, B, C, D], taking A then B
    // leaves [D, C], while B then A leaves [C, D].
    for (PlayableController* controller : doomed)
        RemoveController(*controller);
}

void DirectorManager::RemoveRecordsWithRoot(const Playable& root, const dynamic_array<PlayableController*>& controllers)
{
    NoteGraphChanged();
    dynamic_array<BindingRecordPlace> places(kMemTempAlloc);
    // A null list marks a record already gone and must be tested before the index is used. Records
    // of the same controllers with other roots stay.
    for (const PlayableController* controller : controllers)
        for (const BindingRecordPlace& place : controller->m_RecordPlaces)
            if (place.records != nullptr && (*place.records)[place.index].root == &root)
                places.push_back(place);
    RemoveRecordsAt(places, [&](const BindingRecord& record) { return record.root == &root; });
}

void DirectorManager::ForgetRoot(const Playable& root)
{
    // Taken before the erase below, which drops the root's entries at once. A later playable at
    // the same address then doesn't lead to these controllers.
    const dynamic_array<PlayableController*> controllers = ControllersNaming(m_ControllersOfRoot, &root);
    m_ControllersOfRoot.erase(&root);
    dynamic_array<DirectorPlayer*> players(kMemTempAlloc);
    for (PlayableController* controller : controllers)
    {
        // Players are noted before RemoveBindingsOf drops the bindings that name them, and each is
        // noted once however many bindings it shares with the root.
        for (int i = 0; i < controller->GetBindingCount(); ++i)
            if (controller->GetRoot(i) == &root && std::find(players.begin(), players.end(), controller->GetPlayer(i)) == players.end())
                players.push_back(controller->GetPlayer(i));
        controller->RemoveBindingsOf(root);
        dynamic_array<PlayableController::Name>& names = controller->m_Names;
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i].address == &root && !names[i].isPlayer)
            {
                names[i] = names.back();
                names.pop_back();
                break;
            }
    }
    // The records of controllers waiting for removal may still name it.
    RemoveRecordsWithRoot(root, controllers);
    // Told last, when the bindings and records no longer name the root; the root itself is still
    // whole.
    for (DirectorPlayer* player : players)
        player->OnRootPlayableDestroyed(root);
}

void DirectorManager::QueueControllerRemoval(PlayableController& controller)
{
    PushRequest(*m_ControllerRemovals, &controller);
}

void DirectorManager::ProcessControllerRemovals()
{
    DrainRequests<PlayableController>(*m_ControllerRemovals, [this](PlayableController& controller) {
        // Taken off the lists and records before any deletion. A controller that is not destroyed
        // stays allocated and is merely no longer registered.
        RemoveController(controller);
        if (controller.IsDestroyed())
            TOLVA_DELETE(&controller, kMemDirector);
    });
}

void DirectorManager::AdvanceControllers(dynamic_array<PlayableController*>& controllers, float scaledDelta,
                                         float unscaledDelta, float timeScale)
{
    // A few stores a controller: here, where jobs would cost more in scheduling and waiting than
    // they take off (1,000 controllers: some 5 microseconds here, 25 to 40 in jobs).
    for (PlayableController* controller : controllers)
    {
        // With a scaled delta of 0.01 and an unscaled one of 0.02, the scaled and game modes get
        // 0.01 and the unscaled mode 0.02. Any other mode still gets its AdvanceTime call, with 0.
        const int mode = controller->GetTimeUpdateMode();
        const float delta = mode == PlayableController::kScaledTime || mode == PlayableController::kGameTime ? scaledDelta
                          : mode == PlayableController::kUnscaledTime ? unscaledDelta : 0.0f;
        controller->AdvanceTime(delta, timeScale);
    }
}

void DirectorManager::UpdateTime(float deltaTime, float unscaledDeltaTime, float timeScale)
{
    m_Pool.Refill();
    AdvanceControllers(m_FrameTimeControllers, deltaTime, unscaledDeltaTime, timeScale);
}

void DirectorManager::UpdateFixedTime(float fixedDeltaTime, float timeScale)
{
    // The fixed delta is passed as both deltas, so the unscaled mode advances by it as well.
    AdvanceControllers(m_FixedTimeControllers, fixedDeltaTime, fixedDeltaTime, timeScale);
}

void DirectorManager::RunPhase(int phase)
{
    if (phase < 0 || phase >= kPhaseCount)
        return;
    // Both drains come before the walks, so that no stopped controller is prepared and no
    // destroyed playable is walked in this phase.
    ProcessControllerRemovals();
    ProcessPlayableQueues();
    // A callback that takes the walks runs each next to its own work on the binding.
    PhaseCallbackEntry* taker = TakerOfTheWalks(phase);
    // A taker is chosen only while the phase has no job bindings, so the main-thread walks it is
    // handed are all the phase has.
    if (taker == nullptr)
        PrepareBindings(phase);
    // A callback may stop players, which only queues their removal, or play others, which may add
    // entries; each entry keeps its address.
    for (size_t i = 0; i < m_PhaseCallbacks[phase].size(); ++i)
    {
        // The size is read again on each turn, so an entry added by a callback is still reached in
        // this pass.
        PhaseCallbackEntry& entry = *m_PhaseCallbacks[phase][i];
        if (&entry == taker)
            entry.walking(entry.records, DirectorWalks(m_MainThreadBindings[phase]));
        else
            entry.callback(entry.records);
    }
}

void DirectorManager::PrepareBindings(int phase)
{
    dynamic_array<BindingRecord>& jobBindings = m_JobBindings[phase];
    dynamic_array<BindingRecord>& mainBindings = m_MainThreadBindings[phase];
    JobFence fence = kNullJobGroupID;
    // These jobs run alongside the main-thread walks below and are waited for at the end. Without
    // a job queue they are walked there instead, one by one.
    if (!jobBindings.empty() && HasJobQueue())
        ScheduleForEachJobWithFence(fence, &PrepareBindingJob, jobBindings.data(), static_cast<int>(jobBindings.size()), nullptr);
    if (PreparesMainThreadBindingsInJobs(phase))
    {
        // The walks run no script and each stays in its own graph.
        WalkInJobsAndTellInOrder(mainBindings);
    }
    else
    {
        // What the walks of bindings that could run in jobs link does not count, as in a job.
        const bool asked = m_AskedAtChange[phase] == gGraphChanges.load(std::memory_order_relaxed);
        for (size_t i = 0; i < mainBindings.size(); ++i)
        {
            // The binding's answer is used only if it was given at the present change count;
            // otherwise the flag stays off and what the walk links does count.
            tInWalkOffMainThread = asked && mainBindings[i].preparesInJobs;
            PrepareBinding(mainBindings[i]);
            tInWalkOffMainThread = false;
        }
    }
    // The phase callbacks run right after this function, so all the walks must have ended here.
    if (HasJobQueue())
        SyncJobFence(fence);
    else
        for (size_t i = 0; i < jobBindings.size(); ++i)
            PrepareBinding(jobBindings[i]);
}

bool DirectorManager::PreparesMainThreadBindingsInJobs(int phase)
{
    // With no bindings, no queue or no workers, the answer is no without asking the players.
    if (m_MainThreadBindings[phase].empty() || !HasJobQueue() || GetJobWorkerThreadCount() == 0)
        return false;
    return AllMainThreadWalksStayInTheirGraphs(phase);
}

PhaseCallbackEntry* DirectorManager::TakerOfTheWalks(int phase)
{
    const std::vector<std::unique_ptr<PhaseCallbackEntry>>& callbacks = m_PhaseCallbacks[phase];
    // The bindings, the callbacks and their records change only with a graph change.
    const uint32_t changes = gGraphChanges.load(std::memory_order_relaxed);
    if (m_WalksTakenAtChange[phase] != changes)
    {
        // The one callback with records, which are the phase's bindings in their order.
        m_WalksTaker[phase] = -1;
        // Ends at -1 for no callback with records, at its index for exactly one, and at -2 for
        // more. Record counts of 0, 4, 0 give 1; counts of 3, 4 give 0 and then -2.
        for (size_t i = 0; i < callbacks.size(); ++i)
            if (!callbacks[i]->records.empty())
                m_WalksTaker[phase] = m_WalksTaker[phase] == -1 ? int(i) : -2;
        const dynamic_array<BindingRecord>& bindings = m_MainThreadBindings[phase];
        bool taken = m_WalksTaker[phase] >= 0 && callbacks[size_t(m_WalksTaker[phase])]->walking != nullptr && m_JobBindings[phase].empty();
        const dynamic_array<BindingRecord>* records = taken ? &callbacks[size_t(m_WalksTaker[phase])]->records : nullptr;
        taken = taken && records->size() == bindings.size();
        // The taker works on records[i] while Walk(i) walks bindings[i], so both must have the
        // same player and root at each index.
        for (size_t i = 0; taken && i < bindings.size(); ++i)
            taken = (*records)[i].player == bindings[i].player && (*records)[i].root == bindings[i].root;
        // Asked last, as it may go through every graph. A -2 also becomes -1 here, since it never
        // counts as taken.
        if (!taken || !AllMainThreadWalksStayInTheirGraphs(phase))
            m_WalksTaker[phase] = -1;
        // Stores the count read before the checks, so a change made meanwhile causes a new look
        // next time.
        m_WalksTakenAtChange[phase] = changes;
    }
    return m_WalksTaker[phase] >= 0 ? callbacks[size_t(m_WalksTaker[phase])].get() : nullptr;
}

bool DirectorManager::AllMainThreadWalksStayInTheirGraphs(int phase)
{
    dynamic_array<BindingRecord>& records = m_MainThreadBindings[phase];
    const uint32_t changes = gGraphChanges.load(std::memory_order_relaxed);
    if (m_AskedAtChange[phase] == changes)
        return m_AllPrepareInJobs[phase];
    // The loop goes on after a no, because PrepareBindings reads the answer of each record. The
    // graph is searched only when the player agrees. An empty list gives true.
    bool all = true;
    for (BindingRecord& record : records)
    {
        record.preparesInJobs = record.player->PreparesOffMainThread(*record.root) && IsOwnScriptFreeGraph(*record.root);
        all = all && record.preparesInJobs;
    }
    m_AskedAtChange[phase] = changes;
    m_AllPrepareInJobs[phase] = all;
    return all;
}

int16_t DirectorManager::GetScriptMethodsIndex(void* klass)
{
    PlayableScripting* scripting = GetPlayableScripting();
    if (klass == nullptr || scripting == nullptr)
        return -1;
    // Results are stored under the class GetCallbackClass returns, so a class that maps to another
    // misses here and is found by the second lookup.
    std::map<void*, int16_t>::const_iterator found = m_ScriptClassMap.find(klass);
    if (found != m_ScriptClassMap.end())
        return found->second;
    void* key = scripting->GetCallbackClass(klass);
    found = m_ScriptClassMap.find(key);
    if (found != m_ScriptClassMap.end())
        return found->second;
    ScriptPlayableMethods methods;
    scripting->FindCallbacks(key, methods);
    if (!methods.HasAny())
    {
        // The miss is stored too, so the callbacks of this class are not searched for again.
        m_ScriptClassMap[key] = -1;
        return -1;
    }
    m_ScriptMethods.push_back(methods);
    // Taken after the push, so the first entry gets 1 and lies at position 0 of the vector.
    const int16_t index = static_cast<int16_t>(m_ScriptMethods.size());
    m_ScriptClassMap[key] = index;
    return index;
}

const ScriptPlayableMethods* DirectorManager::GetScriptMethods(int16_t index) const
{
    // Gives null for 0, negative and too large indices. The pointer leads into the vector and
    // holds only until another class is added or the table is cleared.
    return index >= 1 && static_cast<size_t>(index) <= m_ScriptMethods.size() ? &m_ScriptMethods[index - 1] : nullptr;
}

void DirectorManager::QueueCreated(Playable& playable)
{
    PushRequest(*m_CreatedPlayables, &playable);
}

void DirectorManager::ScheduleDestroy(Playable& playable)
{
    // A playable already scheduled stops here, so it is queued and deleted once.
    if (!playable.MarkDestroyScheduled())
        return;
    PlayableScripting* scripting = GetPlayableScripting();
    // The script object is detached right away, while the playable lives on until its request is
    // drained.
    if (playable.GetScriptHandle() != 0 && scripting != nullptr)
        scripting->DetachScriptObject(playable.GetScriptHandle());
    PushRequest(*m_DestroyRequests, &playable);
}

void DirectorManager::ProcessPlayableQueues()
{
    // Created ones go first: a playable made and destroyed between two drains then enters the live
    // list and leaves it again. The other way round, it would be deleted and then added as a
    // dangling pointer.
    DrainRequests<Playable>(*m_CreatedPlayables, [this](Playable& playable) {
        playable.m_LiveAt = static_cast<int32_t>(m_LivePlayables.size());
        m_LivePlayables.push_back(&playable);
    });
    DrainRequests<Playable>(*m_DestroyRequests, [this](Playable& playable) {
        // A playable outside the live list has a negative index and has no slot to give up.
        if (playable.m_LiveAt >= 0)
            RemoveAtBySwap(m_LivePlayables, size_t(playable.m_LiveAt), &Playable::m_LiveAt);
        playable.m_LiveAt = -1;
        // Its players let it go while it is whole: a player may still ask its kind's parts (the
        // destructor's own forgetting then finds no binding left).
        if (playable.IsBoundAsRoot())
            ForgetRoot(playable);
        playable.ReleaseScriptObject();
        TOLVA_DELETE(&playable, kMemDirector);
    });
}

void DirectorManager::DestroyAllPlayables()
{
    // Cleared together, because the map's values are indices into the table and would otherwise
    // lead to wrong entries once it is refilled.
    m_ScriptClassMap.clear();
    m_ScriptMethods.clear();
    // Brings newly created playables into the live list, so that the loop below reaches them as
    // well; the second drain then destroys what the loop queued.
    ProcessPlayableQueues();
    dynamic_array<Playable*> live(m_LivePlayables, kMemTempAlloc);
    for (Playable* playable : live)
        ScheduleDestroy(*playable);
    ProcessPlayableQueues();
}
