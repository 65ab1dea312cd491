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
DirectorManager* gDirectorManager = nullptr;
std::atomic<uint32_t> gLastPlayableId{ 0 };
// Counts the graph changes (DirectorManager::NoteGraphChanged); starts past 0, which no phase
// has asked at.
std::atomic<uint32_t> gGraphChanges{ 1 };
// Set while the thread runs a prepare walk that may run off the main thread: what it links is
// the graph's own, of playables without scripts.
thread_local bool tInWalkOffMainThread = false;

void DestroyAllPlayablesAtPlayEnd()
{
    if (gDirectorManager != nullptr)
        gDirectorManager->DestroyAllPlayables();
}

void DestroyDirectorManager(void*)
{
    TOLVA_DELETE(gDirectorManager, kMemDirector);
    gDirectorManager = nullptr;
}

InitCleanupRegistration gDirectorManagerRegistration(nullptr, DestroyDirectorManager);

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
    dynamic_array<T*> items(kMemTempAlloc);
    for (AtomicNode* node = queue.PopAll(); node != nullptr;)
    {
        AtomicNode* next = node->m_Next;
        items.push_back(static_cast<T*>(node->m_Data[0]));
        TOLVA_DELETE(node, kMemDirector);
        node = next;
    }
    for (size_t i = items.size(); i-- > 0;)
        function(*items[i]);
}

template<class T>
bool RemoveBySwap(dynamic_array<T>& items, const T& item)
{
    typename dynamic_array<T>::iterator found = std::find(items.begin(), items.end(), item);
    if (found == items.end())
        return false;
    *found = items.back();
    items.pop_back();
    return true;
}

template<class Predicate>
void RemoveRecordsWhere(dynamic_array<BindingRecord>& records, Predicate predicate)
{
    for (size_t i = 0; i < records.size();)
    {
        if (predicate(records[i]))
        {
            records[i] = records.back();
            records.pop_back();
        }
        else
            ++i;
    }
}

// The hash of a binding's prepare walk: a changed one flags the controller's frame and tells the
// player.
void TakeWalkedHash(BindingRecord& record, uint64_t hash)
{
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

void PrepareBindingJob(void* userData, unsigned index)
{
    PrepareBinding(static_cast<BindingRecord*>(userData)[index]);
}

// The prepare walk alone, on any thread: the main thread then tells the player of a changed
// topology, whose hash is kept for it. Whether it changed; the record is written only then.
bool WalkBindingOffMainThread(BindingRecord& record)
{
    tInWalkOffMainThread = true;
    const uint64_t hash = record.controller->ComputeTopologyHash(*record.root);
    tInWalkOffMainThread = false;
    if (hash == record.topologyHash)
        return false;
    record.walkedHash = hash;
    return true;
}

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
    SyncJobFence(walks);
    for (size_t i = 0; i < bindings.size(); ++i)
        TakeWalkedHash(bindings[i], bindings[i].walkedHash);
}

// Whether no playable of the graph calls a script or feeds more than one playable or player.
bool IsOwnScriptFreeGraph(const Playable& root)
{
    if (root.GetScriptMethodIndex() >= 1 || root.GetOutputCount() > 1)
        return false;
    for (int i = 0; i < root.GetInputCount(); ++i)
        if (const Playable* input = root.GetInput(i))
            if (!IsOwnScriptFreeGraph(*input))
                return false;
    return true;
}
} // namespace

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
    BindingRecord& record = m_Bindings[index];
    const uint64_t before = record.topologyHash;
    PrepareOwnGraphBinding(record);
    return record.topologyHash != before;
}

bool DirectorWalks::WalkOffMainThread(size_t index) const
{
    return WalkBindingOffMainThread(m_Bindings[index]);
}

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
    for (size_t i = 0; i < m_Bindings.size(); ++i)
        Walk(i);
}

uint32_t DirectorManager::GenerateUniqueId()
{
    return gLastPlayableId.fetch_add(1) + 1;
}

void DirectorManager::NoteGraphChanged()
{
    if (!tInWalkOffMainThread)
        gGraphChanges.fetch_add(1, std::memory_order_relaxed);
}

void DirectorManager::TrackController(PlayableController& controller)
{
    m_AllControllers.push_back(&controller);
}

void DirectorManager::UntrackController(PlayableController& controller)
{
    RemoveBySwap(m_AllControllers, &controller);
}

void DirectorManager::AddController(PlayableController& controller)
{
    NoteGraphChanged();
    const int phase = controller.GetUpdatePhase();
    (phase == 0 ? m_FixedTimeControllers : m_FrameTimeControllers).push_back(&controller);
    dynamic_array<DirectorPhaseCallbackPair> callbacks(kMemTempAlloc);
    for (int i = 0; i < controller.GetBindingCount(); ++i)
    {
        Playable* root = controller.GetRoot(i);
        BindingRecord record = { &controller, controller.GetPlayer(i), controller.GetOutputPort(i), root,
                                 controller.GetTopologyHash(i), 0, false, root != nullptr ? root->GetKind() : uint8_t(0) };
        (controller.GetFrameData().allScriptFree ? m_JobBindings : m_MainThreadBindings)[phase].push_back(record);
        callbacks.clear();
        record.player->GetPhaseCallbacks(callbacks);
        for (const DirectorPhaseCallbackPair& pair : callbacks)
        {
            if (pair.phase < 0 || pair.phase >= kPhaseCount)
                continue;
            std::vector<std::unique_ptr<PhaseCallbackEntry>>& entries = m_PhaseCallbacks[pair.phase];
            std::vector<std::unique_ptr<PhaseCallbackEntry>>::iterator entry = std::find_if(entries.begin(), entries.end(),
                [&](const std::unique_ptr<PhaseCallbackEntry>& e) { return e->callback == pair.callback; });
            if (entry == entries.end())
            {
                entries.emplace_back(new PhaseCallbackEntry{ pair.callback, dynamic_array<BindingRecord>(kMemDirector), pair.walking });
                entry = entries.end() - 1;
            }
            (*entry)->records.push_back(record);
        }
    }
}

void DirectorManager::RemoveRecordsOf(const PlayableController& controller, int phase)
{
    const auto ofController = [&](const BindingRecord& record) { return record.controller == &controller; };
    RemoveRecordsWhere(m_MainThreadBindings[phase], ofController);
    RemoveRecordsWhere(m_JobBindings[phase], ofController);
}

void DirectorManager::RemoveController(PlayableController& controller)
{
    if (!RemoveBySwap(m_FrameTimeControllers, &controller) && !RemoveBySwap(m_FixedTimeControllers, &controller))
        return;
    NoteGraphChanged();
    RemoveRecordsOf(controller, controller.GetUpdatePhase());
    for (std::vector<std::unique_ptr<PhaseCallbackEntry>>& entries : m_PhaseCallbacks)
        for (std::unique_ptr<PhaseCallbackEntry>& entry : entries)
            RemoveRecordsWhere(entry->records, [&](const BindingRecord& record) { return record.controller == &controller; });
}

void DirectorManager::ForgetPlayer(const DirectorPlayer& player)
{
    dynamic_array<PlayableController*> doomed(kMemTempAlloc);
    for (PlayableController* controller : m_FrameTimeControllers)
    {
        bool plays = false;
        for (int i = 0; i < controller->GetBindingCount(); ++i)
            plays = plays || controller->GetPlayer(i) == &player;
        if (plays && controller->GetBindingCount() == 1)
            doomed.push_back(controller);
    }
    for (PlayableController* controller : doomed)
        RemoveController(*controller);
}

void DirectorManager::RemoveRecordsWithRoot(const Playable& root)
{
    NoteGraphChanged();
    const auto withRoot = [&](const BindingRecord& record) { return record.root == &root; };
    for (int phase = 0; phase < kPhaseCount; ++phase)
    {
        RemoveRecordsWhere(m_MainThreadBindings[phase], withRoot);
        RemoveRecordsWhere(m_JobBindings[phase], withRoot);
        for (std::unique_ptr<PhaseCallbackEntry>& entry : m_PhaseCallbacks[phase])
            RemoveRecordsWhere(entry->records, withRoot);
    }
}

void DirectorManager::ForgetRoot(const Playable& root)
{
    dynamic_array<DirectorPlayer*> players(kMemTempAlloc);
    for (PlayableController* controller : m_AllControllers)
    {
        for (int i = 0; i < controller->GetBindingCount(); ++i)
            if (controller->GetRoot(i) == &root && std::find(players.begin(), players.end(), controller->GetPlayer(i)) == players.end())
                players.push_back(controller->GetPlayer(i));
        controller->RemoveBindingsOf(root);
    }
    // The records of controllers waiting for removal may still name it.
    RemoveRecordsWithRoot(root);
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
    AdvanceControllers(m_FixedTimeControllers, fixedDeltaTime, fixedDeltaTime, timeScale);
}

void DirectorManager::RunPhase(int phase)
{
    if (phase < 0 || phase >= kPhaseCount)
        return;
    ProcessControllerRemovals();
    ProcessPlayableQueues();
    // A callback that takes the walks runs each next to its own work on the binding.
    PhaseCallbackEntry* taker = TakerOfTheWalks(phase);
    if (taker == nullptr)
        PrepareBindings(phase);
    // A callback may stop players, which only queues their removal, or play others, which may add
    // entries; each entry keeps its address.
    for (size_t i = 0; i < m_PhaseCallbacks[phase].size(); ++i)
    {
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
            tInWalkOffMainThread = asked && mainBindings[i].preparesInJobs;
            PrepareBinding(mainBindings[i]);
            tInWalkOffMainThread = false;
        }
    }
    if (HasJobQueue())
        SyncJobFence(fence);
    else
        for (size_t i = 0; i < jobBindings.size(); ++i)
            PrepareBinding(jobBindings[i]);
}

bool DirectorManager::PreparesMainThreadBindingsInJobs(int phase)
{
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
        for (size_t i = 0; i < callbacks.size(); ++i)
            if (!callbacks[i]->records.empty())
                m_WalksTaker[phase] = m_WalksTaker[phase] == -1 ? int(i) : -2;
        const dynamic_array<BindingRecord>& bindings = m_MainThreadBindings[phase];
        bool taken = m_WalksTaker[phase] >= 0 && callbacks[size_t(m_WalksTaker[phase])]->walking != nullptr && m_JobBindings[phase].empty();
        const dynamic_array<BindingRecord>* records = taken ? &callbacks[size_t(m_WalksTaker[phase])]->records : nullptr;
        taken = taken && records->size() == bindings.size();
        for (size_t i = 0; taken && i < bindings.size(); ++i)
            taken = (*records)[i].player == bindings[i].player && (*records)[i].root == bindings[i].root;
        if (!taken || !AllMainThreadWalksStayInTheirGraphs(phase))
            m_WalksTaker[phase] = -1;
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
        m_ScriptClassMap[key] = -1;
        return -1;
    }
    m_ScriptMethods.push_back(methods);
    const int16_t index = static_cast<int16_t>(m_ScriptMethods.size());
    m_ScriptClassMap[key] = index;
    return index;
}

const ScriptPlayableMethods* DirectorManager::GetScriptMethods(int16_t index) const
{
    return index >= 1 && static_cast<size_t>(index) <= m_ScriptMethods.size() ? &m_ScriptMethods[index - 1] : nullptr;
}

void DirectorManager::QueueCreated(Playable& playable)
{
    PushRequest(*m_CreatedPlayables, &playable);
}

void DirectorManager::ScheduleDestroy(Playable& playable)
{
    if (!playable.MarkDestroyScheduled())
        return;
    PlayableScripting* scripting = GetPlayableScripting();
    if (playable.GetScriptHandle() != 0 && scripting != nullptr)
        scripting->DetachScriptObject(playable.GetScriptHandle());
    PushRequest(*m_DestroyRequests, &playable);
}

void DirectorManager::ProcessPlayableQueues()
{
    DrainRequests<Playable>(*m_CreatedPlayables, [this](Playable& playable) { m_LivePlayables.push_back(&playable); });
    DrainRequests<Playable>(*m_DestroyRequests, [this](Playable& playable) {
        RemoveBySwap(m_LivePlayables, &playable);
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
    m_ScriptClassMap.clear();
    m_ScriptMethods.clear();
    ProcessPlayableQueues();
    dynamic_array<Playable*> live(m_LivePlayables, kMemTempAlloc);
    for (Playable* playable : live)
        ScheduleDestroy(*playable);
    ProcessPlayableQueues();
}
