#pragma once

// The kit's multithreaded CPU update manager: the systems, probe sets, lights and environment it
// solves, the worker that owns them, and the solve itself.
//
// The application calls the manager on one thread (its main thread). A solve spreads its work
// over the thread group in two runs: the light of every system's points in bands, then every
// system's texels in bands and every probe set. Changes travel to the
// worker as commands through a single-producer queue; with UpdateManagerProperties::
// m_UseWorkerThread the worker runs on a thread of its own, otherwise each command executes at
// once on the calling thread. A solve runs on the worker and spreads its systems over the
// application's thread group; its results stay in the kit until the next Update publishes them
// on the calling thread (each system's texels copied into the memory its outputs name, each
// probe set's 12 floats per probe into its destination), so the application never reads memory
// the kit is writing.
//
// The light a sample point receives is the environment seen along its normal (the six faces'
// average colours weighted by max(0, n . axis)) plus its direct lights; a texel's irradiance is
// indirect scale x (bounce scale x bounce weight x albedo x light + emission), stored as RGBA32
// bytes (each channel clamped to 0..1, times 255, rounded; alpha 255). The directional output
// holds the dominant direction of the direct light, (d + 1) / 2 as bytes (0.5 without light).
// A probe's record has, per colour channel, L0 = indirect scale x (the environment's average
// colour + its direct lights, unattenuated by any normal), and zero L1 terms. Direct light: a
// directional light gives its colour x max(0, n . -direction); a point light its colour x the
// falloff at distance / range x max(0, n . to-light); a spot light the same inside its cone.

#include "External/Enlighten/EnlightenObjects.h"
#include "External/Enlighten/EnlightenThreadGroup.h"
#include "External/Enlighten/GpuTexture.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/SortedHashArray.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Enlighten
{
enum
{
    kOutputKindCount = 5,
    kIrradianceOutput = 0,
    kDirectionalOutput = 1,
    kFalloffTableSize = 16,
    kProbeFloats = 12,
};

using Hash128Less = SortedHashOrder;

// The manager's construction record. The values the kit does not use are kept as given.
struct UpdateManagerProperties
{
    IGpuTextureAllocator*   m_TextureAllocator = nullptr;
    int32_t                 m_Reserved1 = 0;
    int32_t                 m_IrradianceFormat = 6;
    int32_t                 m_DirectionalFormat = 6;
    int32_t                 m_Reserved4 = 1;
    int32_t                 m_UseWorkerThread = 1;      // non-zero: the worker runs on its own thread
    int32_t                 m_ProbeOutputCode = 4;
    int32_t                 m_Reserved7 = 0;
    int32_t                 m_Reserved8 = 0;
    IThreadGroup*           m_ThreadGroup = nullptr;    // null: the worker solves alone
    int32_t                 m_Reserved10 = 0;
    int32_t                 m_Reserved11 = 0;
    int32_t                 m_Reserved12 = -1;
    int32_t                 m_Reserved13 = -1;
    int32_t                 m_Reserved14 = 0;
    bool                    m_Reserved15 = false;
};

// The solver's global values; the kit's defaults as constructed.
struct GlobalState
{
    int32_t m_Mode = 1;
    float   m_IndirectOutputScale = 1.0f;
    float   m_BounceScale = 0.9f;
    float   m_TemporalCoherenceThreshold = 1.0f;
    float   m_ProbeThreshold = 0.0625f;
    float   m_Value5 = 1.0f;
    float   m_Value6 = 0.0f;
    bool    m_Flags[4] = {false, false, false, false};
    bool    m_Enabled[3] = {true, true, true};
    bool    m_Reset = false;
};

enum LightKind { kSpotLight = 0, kDirectionalLight = 1, kPointLight = 2 };

struct LightRecord
{
    int32_t m_Kind = kPointLight;
    float   m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float   m_Position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float   m_Direction[4] = {0.0f, 0.0f, 1.0f, 0.0f};     // where the light travels
    float   m_Range = 10.0f;
    float   m_SpotAngle = 0.0f;                             // full cone angle, radians
    float   m_Falloff[kFalloffTableSize] = {};              // attenuation at kFalloffDistances
};
// The kit's default record of a kind (its default falloff table included).
LightRecord MakeDefaultLight(LightKind kind);
// The normalised distances of the falloff table's entries, from 1 down to 0.
extern const float kFalloffDistances[kFalloffTableSize];
// The attenuation at normalised distance s: the table interpolated linearly between entries; 0
// at 1 or beyond.
float EvaluateFalloff(const float table[kFalloffTableSize], float s);

class CpuSystem;
class Worker;

// Work for the worker. Commands are made in memory the queue reserves and destroyed by it.
class Command
{
public:
    virtual ~Command() {}
    virtual void Execute(Worker& worker) = 0;
};

// The single-producer queue between the calling thread and the worker.
class CommandQueue
{
public:
    void*       Reserve(size_t bytes);              // memory for one command; null when out of memory
    void        Commit(Command* command);           // the command joins the queue; the wake event is set
    // The worker's side: the next command, waiting for the wake event while empty; null once stopped.
    Command*    WaitForCommand();
    void        Stop();                             // wakes the worker for good
    void        Destroy(Command* command);          // after it executed

private:
    std::mutex              m_Mutex;
    std::condition_variable m_Wake;
    std::deque<Command*>    m_Commands;
    bool                    m_Stopped = false;
};

// A kit system: one precomputed system, its albedo and emission and its solved output.
class CpuSystem
{
public:
    CpuSystem(const RadSystemCore& core, const InputWorkspace& input, const void* visibility);
    virtual ~CpuSystem();
    // The output of kind, or null: where the kit writes that output. Asked for kinds 0 and 1 while
    // the system is created; owner is the kit's request argument.
    virtual IGpuTexture* CreateOutput(int kind, uintptr_t owner);
    // After Update published outputs: bit k of writtenMask for every output kind written.
    virtual void OnOutputsWritten(uint32_t writtenMask);

    const Hash128&  GetGuid() const                     { return m_Guid; }
    const RadSystemCore& GetCore() const                { return m_Core; }
    const InputWorkspace& GetInputWorkspace() const     { return m_Input; }
    // Solves still wanted of this system (the application's synchronous mode sets it, each
    // published solve takes one).
    void    SetSolvesOutstanding(int count)             { m_SolvesOutstanding.store(count); }
    int     GetSolvesOutstanding() const                { return m_SolvesOutstanding.load(); }

    // The worker's part.
    void    SetEnvironmentGuid(uint64_t low, uint64_t high);
    void    SetMaterialBuffers(const AlbedoBuffer* albedo, const EmissiveBuffer* emissive);
    bool    HasChanged() const                          { return m_Changed; }
    const Hash128& GetEnvironmentGuid() const           { return m_EnvironmentGuid; }
    // The light each point receives, four floats per point (for debug views).
    const std::vector<float>& GetInputLighting() const  { return m_PointLight; }

private:
    friend class Worker;
    friend class MultithreadCpuUpdateManager;

    const RadSystemCore&    m_Core;
    const InputWorkspace&   m_Input;
    const void*             m_Visibility;
    Hash128                 m_Guid;
    Hash128                 m_EnvironmentGuid;
    bool                    m_Changed = false;
    IGpuTexture*            m_Outputs[kOutputKindCount] = {};
    std::vector<float>      m_Albedo;                   // per point, four floats; empty: white
    std::vector<float>      m_Emission;                 // per point; empty: none
    std::vector<float>      m_PointLight;               // per point, from the last solve
    std::vector<float>      m_PointDirection;           // per point, the direct light's direction
    std::vector<uint8_t>    m_Solved[2];                // the outputs' texels, row after row
    bool                    m_HasSolve = false;         // a solve waits to be published
    std::atomic<int>        m_SolvesOutstanding{0};
};

// A kit probe set: probes lit from their nearest sample points.
class CpuProbeSet
{
public:
    CpuProbeSet(const RadProbeSetCore& core, const float* positions, float* destination);
    const Hash128&  GetGuid() const                     { return m_Guid; }
    int             GetProbeCount() const               { return m_ProbeCount; }
    float*          GetDestination() const              { return m_Destination; }
    void            SetEnvironmentGuid(uint64_t low, uint64_t high);
    // Where the next published coefficients go (kProbeFloats per probe).
    void            SetDestination(float* destination)  { m_Destination = destination; }

private:
    friend class Worker;
    friend class MultithreadCpuUpdateManager;

    const RadProbeSetCore&  m_Core;
    const float*            m_Positions;
    float*                  m_Destination;
    Hash128                 m_Guid;
    Hash128                 m_EnvironmentGuid;
    int                     m_ProbeCount = 0;
    std::vector<float>      m_Solved;
    bool                    m_HasSolve = false;
};

// The block a worker operation receives from a call-on-worker command.
struct WorkerCallBlock
{
    Hash128 systemGuid;
    void*   argument;
};

// Owns what the kit solves; every member runs on the worker.
class Worker
{
public:
    ~Worker();                                          // destroys every system and probe set left

    CpuSystem*      FindSystem(const Hash128& guid);    // null when absent
    CpuProbeSet*    FindProbeSet(const Hash128& guid);
    // The same, by the kind of the second argument (for commands).
    CpuSystem*      Find(const Hash128& guid, CpuSystem*)   { return FindSystem(guid); }
    CpuProbeSet*    Find(const Hash128& guid, CpuProbeSet*) { return FindProbeSet(guid); }
    void            AddSystem(CpuSystem* system);
    void            AddProbeSet(CpuProbeSet* probeSet);
    void            RemoveSystem(const Hash128& guid);  // destroys it
    void            RemoveProbeSet(const Hash128& guid);
    void            AddLight(const Hash128& guid, const LightRecord& light);
    void            RemoveLight(const Hash128& guid);
    void            SetEnvironment(int resolution, const std::vector<float>& texels);
    void            ClearEnvironment();
    void            SetGlobalState(const GlobalState& state) { m_State = state; }
    // Copies the system's input lighting into a new array of four floats per point (the kit's
    // allocator); the block's argument is a float** that receives it (null without the system).
    void            CopyInputLighting(const WorkerCallBlock& block);
    void            Solve(IThreadGroup* group);

    const std::vector<CpuSystem*>&      GetSystems() const      { return m_Systems; }
    const std::vector<CpuProbeSet*>&    GetProbeSets() const    { return m_ProbeSets; }
    size_t                              GetLightCount() const   { return m_Lights.size(); }

private:
    struct SolveItem;
    struct SolveJob;
    static bool SolveStep(void* context, void* argument);
    static void RunSolvePart(IThreadGroup* group, SolveJob& job);
    void        SolvePoints(CpuSystem& system, uint32_t begin, uint32_t end) const;
    void        SolveTexels(CpuSystem& system, uint32_t begin, uint32_t end) const;
    void        SolveProbeSet(CpuProbeSet& probeSet) const;
    void        EnvironmentAlong(const float normal[3], float out[3]) const;
    // The direct light at a position (normal null: no cosine) and its dominant direction.
    void        DirectLight(const float position[3], const float* normal, float out[3], float direction[3]) const;

    std::vector<CpuSystem*>     m_Systems;              // sorted by GUID
    std::vector<CpuProbeSet*>   m_ProbeSets;            // sorted by GUID
    std::map<Hash128, LightRecord, Hash128Less> m_Lights;
    std::vector<float>          m_Environment;          // six faces' average colours, three floats each
    bool                        m_HasEnvironment = false;
    GlobalState                 m_State;
};

class MultithreadCpuUpdateManager
{
public:
    explicit MultithreadCpuUpdateManager(const UpdateManagerProperties& properties);
    virtual void Release();                             // destroys the manager through the kit's allocator
    virtual ~MultithreadCpuUpdateManager();             // stops the worker, destroys what it holds
    // Publishes the last solve (outputs, probe coefficients, written notifications) on this
    // thread, then has the worker start the next solve.
    virtual void Update();
    // A new system (its outputs requested), or null; the core's first 16 bytes are its GUID.
    virtual CpuSystem* CreateSystem(const RadSystemCore* core, const InputWorkspace* input, const void* visibility, int flags);

    void    Flush();                                    // returns once every queued command executed
    void    StopWorker();
    bool    IsBusy() const;                             // a solve is queued or running
    CpuProbeSet* CreateProbeSet(const RadProbeSetCore* core, int flags, const float* positions, int outputCode, float* destination);
    void    SetGlobalState(const GlobalState& state);
    bool    AddSystem(CpuSystem* system);               // false for null or a GUID already added
    void    ReleaseSystem(CpuSystem* system);           // one that was never added
    bool    AddProbeSet(CpuProbeSet* probeSet);
    void    ReleaseProbeSet(CpuProbeSet* probeSet);     // one that was never added
    void    RemoveSystem(const Hash128& guid, int flags);
    void    RemoveProbeSet(const Hash128& guid, int flags);
    void    EnqueueAddLight(const Hash128& guid, const LightRecord& light, bool directional, bool enabled, int32_t a, int32_t b);
    void    RemoveLight(const Hash128& guid);
    void    ClearEnvironment(const Hash128& guid);
    void    SetEnvironment(const Hash128& guid, int resolution, const float* texels);
    void    EnvironmentChanged()                        { ++m_EnvironmentChanges; }
    void    Invalidate(int what)                        { (void)what; ++m_Invalidations; }
    // A command for the worker: executed at once without a worker thread.
    void    Enqueue(Command* command);
    template<class T, class... Args>
    bool    EnqueueCommand(Args&&... args);

    // What the calling thread knows of the kit's objects (added and not removed).
    const std::map<Hash128, CpuSystem*, Hash128Less>& GetSystems() const { return m_AddedSystems; }
    int     GetInvalidationCount() const                { return m_Invalidations; }
    int     GetEnvironmentChangeCount() const           { return m_EnvironmentChanges; }
    int     GetSolveCount() const                       { return m_SolveCount; }
    const UpdateManagerProperties& GetProperties() const { return m_Properties; }
    // For tests of the worker's tables: call only while the worker is idle (after Flush).
    const Worker& GetWorker() const                     { return m_Worker; }

protected:
    // Requests the outputs of kinds 0 and 1 of a new system.
    void    RequestOutputs(CpuSystem& system);

private:
    void    RunWorker();
    void    Publish();

    UpdateManagerProperties m_Properties;
    Worker                  m_Worker;
    CommandQueue            m_Queue;
    std::thread             m_Thread;
    mutable std::mutex      m_IdleMutex;
    std::condition_variable m_Idle;
    int64_t                 m_Queued = 0;               // commands committed (calling thread)
    int64_t                 m_Executed = 0;             // commands executed (under m_IdleMutex)
    std::atomic<bool>       m_SolveQueued{false};
    bool                    m_ThreadGroupStarted = false;
    bool                    m_Stopped = false;
    std::map<Hash128, CpuSystem*, Hash128Less>   m_AddedSystems;
    std::map<Hash128, CpuProbeSet*, Hash128Less> m_AddedProbeSets;
    int                     m_Invalidations = 0;
    int                     m_EnvironmentChanges = 0;
    int                     m_SolveCount = 0;
};

template<class T, class... Args>
bool MultithreadCpuUpdateManager::EnqueueCommand(Args&&... args)
{
    void* memory = m_Queue.Reserve(sizeof(T));
    if (memory == nullptr)
        return false;
    Enqueue(new (memory) T(std::forward<Args>(args)...));
    return true;
}

// Command kinds the application uses: a function called on the worker's system or probe set of
// a GUID (nothing when absent), and a worker operation called with {GUID, argument}.
template<class Target>
class CallOnObjectCommand : public Command
{
public:
    typedef void (*Function)(Target& target, uint64_t a, uint64_t b);
    CallOnObjectCommand(const Hash128& guid, Function function, uint64_t a, uint64_t b) : m_Guid(guid), m_Function(function), m_A(a), m_B(b) {}
    void Execute(Worker& worker) override
    {
        if (Target* target = worker.Find(m_Guid, static_cast<Target*>(nullptr)))
            m_Function(*target, m_A, m_B);
    }
private:
    Hash128 m_Guid; Function m_Function; uint64_t m_A, m_B;
};
typedef CallOnObjectCommand<CpuSystem> CallOnSystemCommand;
typedef CallOnObjectCommand<CpuProbeSet> CallOnProbeSetCommand;

class CallOnWorkerCommand : public Command
{
public:
    typedef void (Worker::*Operation)(const WorkerCallBlock& block);
    CallOnWorkerCommand(Operation operation, const Hash128& guid, void* argument) : m_Operation(operation), m_Block{guid, argument} {}
    void Execute(Worker& worker) override       { (worker.*m_Operation)(m_Block); }
private:
    Operation m_Operation; WorkerCallBlock m_Block;
};
}
