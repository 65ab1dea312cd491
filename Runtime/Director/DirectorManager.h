#pragma once

// The one director of the process: it advances the clocks of the registered playable controllers
// once a frame and once a fixed step, and at seven points of the frame (the phases) prepares each
// bound graph (script-free ones in parallel jobs, the others too when all their players allow it)
// and calls the players' phase callbacks. It also keeps the connection pool, the table of script
// playables' callbacks, the live script playables and the queues through which playables and
// controllers come and go from any thread. Main thread only, but for the queues.

#include "Runtime/Director/BindingRecord.h"
#include "Runtime/Director/PlayableConnections.h"
#include "Runtime/Director/PlayableScripting.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class DirectorPlayer;
class Playable;
class PlayableController;

typedef void (*DirectorPhaseCallback)(dynamic_array<BindingRecord>& records);

// The prepare walks of a phase's bindings, handed to a callback that walks them itself: Walk(i)
// walks the binding of records[i] (its topology hash taken, its player told of a change, as the
// director does); true when the topology changed. Each binding once, in the records' order, by
// one of three ways: Walk(i); WalkOffMainThread(i), on any thread, and then, on the main thread,
// TellWalked(i) when it returned true; or WalkAll() for every binding, which with workers walks
// in jobs and then tells the players in order, as the director does before the callbacks.
class DirectorWalks
{
public:
    explicit DirectorWalks(dynamic_array<BindingRecord>& bindings) : m_Bindings(bindings) {}
    bool    Walk(size_t index) const;
    bool    WalkOffMainThread(size_t index) const;
    void    TellWalked(size_t index) const;
    void    WalkAll() const;

private:
    dynamic_array<BindingRecord>& m_Bindings;
};

// A phase callback that takes the walks of its records: the director offers it the walks instead
// of running them before the phase's callbacks when nothing could tell the difference, that is
// when its records are all the phase's bindings (no other callback of the phase has any) and no
// walk runs a script or reaches beyond its own graph, so that any thread may run it.
typedef void (*DirectorWalkingPhaseCallback)(dynamic_array<BindingRecord>& records, const DirectorWalks& walks);

struct PhaseCallbackEntry
{
    DirectorPhaseCallback       callback;
    dynamic_array<BindingRecord> records;
    DirectorWalkingPhaseCallback walking;   // null for none
};

class DirectorManager
{
public:
    enum { kPhaseCount = 7 };

    DirectorManager();
    ~DirectorManager();             // removes what is queued, destroys the live playables
    DirectorManager(const DirectorManager&) = delete;
    DirectorManager& operator=(const DirectorManager&) = delete;

    void    AddController(PlayableController& controller);
    void    RemoveController(PlayableController& controller);
    // Removes the frame-time controllers whose one binding plays for the player.
    void    ForgetPlayer(const DirectorPlayer& player);
    // Drops every binding whose root is the playable, from its controller and from the phases,
    // and tells each player.
    void    ForgetRoot(const Playable& root);
    // Queued from any thread; applied at the start of the next phase.
    void    QueueControllerRemoval(PlayableController& controller);

    // Once a frame before the fixed steps: the pool's refill, then every frame-time controller
    // advances by the delta of its mode (0 and 1 scaled, 2 unscaled).
    void    UpdateTime(float deltaTime, float unscaledDeltaTime, float timeScale);
    // At the start of each fixed step: the fixed-time controllers advance by the fixed delta.
    void    UpdateFixedTime(float fixedDeltaTime, float timeScale);
    // The queues, the prepare traversals (jobs for script-free graphs, and for the others too
    // when every one of them may be prepared off the main thread), then the callbacks.
    void    RunPhase(int phase);
    void    ProcessControllerRemovals();

    // The callbacks' entry (counted from 1) for the class, -1 when it has none of them.
    int16_t GetScriptMethodsIndex(void* klass);
    const ScriptPlayableMethods* GetScriptMethods(int16_t index) const;
    void    QueueCreated(Playable& playable);
    // Detaches the script object and queues the playable's destruction.
    void    ScheduleDestroy(Playable& playable);
    void    ProcessPlayableQueues();
    // Forgets the script callbacks and destroys every live script playable at once.
    void    DestroyAllPlayables();
    static uint32_t GenerateUniqueId();
    // A playable was linked to another, or a player's graph may have changed in a way that decides
    // whether it may be prepared off the main thread: the phases ask their players again. Links
    // made by a prepare walk that runs in a job, or that could have, do not count.
    static void NoteGraphChanged();

    PlayableConnectionPool& GetConnectionPool()     { return m_Pool; }
    int     GetLivePlayableCount() const            { return static_cast<int>(m_LivePlayables.size()); }
    int     GetFrameTimeControllerCount() const     { return static_cast<int>(m_FrameTimeControllers.size()); }
    int     GetFixedTimeControllerCount() const     { return static_cast<int>(m_FixedTimeControllers.size()); }
    const dynamic_array<BindingRecord>& GetJobBindings(int phase) const         { return m_JobBindings[phase]; }
    const dynamic_array<BindingRecord>& GetMainThreadBindings(int phase) const  { return m_MainThreadBindings[phase]; }

    void    TrackController(PlayableController& controller);
    // Also forgets the roots and players the controller named.
    void    UntrackController(PlayableController& controller);
    // The controller bound the root to the player: from now on ForgetRoot and ForgetPlayer find
    // the controller through them, without looking at the others.
    void    NoteBinding(PlayableController& controller, Playable& root, DirectorPlayer& player);

private:
    typedef std::unordered_multimap<const void*, PlayableController*> ControllersByName;

    // Every controller that bound the root or the player, in the order of the list of every
    // controller (the order ForgetRoot tells the players in).
    static dynamic_array<PlayableController*> ControllersNaming(const ControllersByName& index, const void* name);
    void    Name(PlayableController& controller, const void* address, bool isPlayer);
    static void Unname(ControllersByName& index, const void* address, const PlayableController& controller);
    void    AddRecord(PlayableController& controller, dynamic_array<BindingRecord>& records, BindingRecord record);
    // Removes the records at the places (each place of a record the predicate picks), leaving the
    // other records of their lists as the scan from the front that moves the last record into each
    // hole leaves them, the other records' places kept up.
    template<class Predicate>
    static void RemoveRecordsAt(dynamic_array<BindingRecordPlace>& places, Predicate picked);
    void    AdvanceControllers(dynamic_array<PlayableController*>& controllers, float scaledDelta, float unscaledDelta,
                               float timeScale);
    void    RemoveRecordsOf(PlayableController& controller);
    // The records naming the root, of the controllers that bound it.
    void    RemoveRecordsWithRoot(const Playable& root, const dynamic_array<PlayableController*>& controllers);
    void    Unlist(PlayableController& controller);
    // Whether the phase's main-thread bindings are prepared in jobs this time: with workers, when
    // each of them may be (asked again after NoteGraphChanged).
    bool    PreparesMainThreadBindingsInJobs(int phase);
    // Whether the walk of every main-thread binding of the phase may run off the main thread: its
    // player says so and its graph has no script playable nor a shared one (asked again after
    // NoteGraphChanged).
    bool    AllMainThreadWalksStayInTheirGraphs(int phase);
    // The phase callback that takes the phase's walks, when it may: see DirectorWalkingPhaseCallback.
    PhaseCallbackEntry* TakerOfTheWalks(int phase);
    // The prepare walks of the phase's bindings, in jobs where they may run there.
    void    PrepareBindings(int phase);

    dynamic_array<BindingRecord> m_JobBindings[kPhaseCount];
    dynamic_array<BindingRecord> m_MainThreadBindings[kPhaseCount];
    // Per phase, the graph-change count the main-thread bindings were last asked at (0: never),
    // and whether every one of them may be prepared in jobs.
    uint32_t m_AskedAtChange[kPhaseCount] = {};
    // Per phase, the graph-change count TakerOfTheWalks last looked at (0: never), and the index
    // of the callback that may take the walks then (negative for none).
    uint32_t m_WalksTakenAtChange[kPhaseCount] = {};
    int      m_WalksTaker[kPhaseCount] = {};
    bool    m_AllPrepareInJobs[kPhaseCount] = {};
    // Each phase's callbacks in the order they first came, with their records; an entry stays at
    // its address while a callback that plays another player type adds one.
    std::vector<std::unique_ptr<PhaseCallbackEntry>> m_PhaseCallbacks[kPhaseCount];
    dynamic_array<PlayableController*> m_FrameTimeControllers;
    dynamic_array<PlayableController*> m_FixedTimeControllers;
    // Every controller alive, registered or not, so a destroyed root is forgotten by all.
    dynamic_array<PlayableController*> m_AllControllers;
    // The controllers that bound each root and each player (while both are alive, or until the
    // root is forgotten).
    ControllersByName m_ControllersOfRoot;
    ControllersByName m_ControllersOfPlayer;
    std::map<void*, int16_t> m_ScriptClassMap;
    std::vector<ScriptPlayableMethods> m_ScriptMethods;
    dynamic_array<Playable*> m_LivePlayables;
    PlayableConnectionPool m_Pool;
    AtomicStack*    m_ControllerRemovals;
    AtomicStack*    m_DestroyRequests;
    AtomicStack*    m_CreatedPlayables;
};

// The process's director, made at start-up by the init registry and destroyed at its cleanup.
DirectorManager& GetDirectorManager();
