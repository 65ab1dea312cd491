#pragma once

// The player's procedural-texture system. It owns the kit's context and runs every generation on
// one worker thread, "TolvaSubstanceThread". The main thread queues commands; once a frame its
// step hands the queue to an idle worker as one batch, runs the results the worker queued (taking
// the results lock only when it is free, never waiting for it), serves a texture input the worker
// asked for, and uploads the outputs of at most 40 materials into their textures. After a step
// that uploaded outputs and left none outstanding, a CPU fence goes into the graphics device's
// command stream and the worker waits for the device to pass it before it runs later commands,
// so that generation does not run ahead of the uploads; the system is busy until then.
//
// A material's pending-generation count goes down once per accepted request: when the outputs
// of its job are uploaded, when its job ends without outputs (refused, dropped by StopRebuilds,
// a graph that cannot be linked), or at once when the request merges into one already queued.

#include "External/Substance/SubstanceKit.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct ProceduralMaterialData;
struct SubstanceLinkedData;

class ThreadedSubstanceSystem : public SubstanceSystem
{
public:
    static const int kMaxMaterialsIntegratedPerUpdate = 40;

    ThreadedSubstanceSystem();
    ~ThreadedSubstanceSystem() override;

    bool IsBusy() const override;
    void Update(bool stopping) override;
    void QueueGeneration(ProceduralMaterial& material, bool clearCache, const SubstanceOutputSet& outputs) override;
    void ClearQueue() override;
    void SetProcessorUsage(int usage) override;
    int  GetProcessorUsage() const override             { return m_ProcessorUsage.load(); }
    int  GetWorkerPriority() const override             { return m_Thread.GetPriority(); }
    void ForgetMaterial(int instanceID) override;
    void ReleaseLink(int instanceID) override;

    bool IsWorkerIdle() const                           { return m_WorkerBusy.load() == 0; }
    bool IsWorkerWaitingForTextureInput() const         { return m_TextureRequest.load() != 0; }
    // Materials whose outputs wait to be uploaded.
    size_t GetPendingOutputMaterialCount() const        { return m_PendingOutputs.size(); }
    // The resource record last given to the kit for the material's handle; false when it has
    // none. Only while the worker is idle (IsBusy false).
    bool GetHardwareRecord(int material, uint8_t record[kSubstanceHardwareRecordSize]) const;
    int  GetActiveBudgetLevel(int material) const;      // -1 without a handle; worker idle only
    // Of the link the material's outputs wait with, the materials not yet integrated; -1 for none.
    int  GetPendingLinkIntegrations(int material) const;

protected:
    // Ends at once when queued commands wait for an idle worker (the next step hands them over),
    // else when the worker queued results, asked for a texture input or went idle since the last
    // wait, or after the time.
    void WaitForProgress(double seconds) override;

private:
    enum CommandKind
    {
        kCommandClearCache = 1,         // main to worker: idle budget of the owner's handle
        kCommandReportError = 2,        // worker to main: logs the text for the material
        kCommandReportLink = 3,         // worker to main: logs the linker's text for the material (code 1: a warning)
        kCommandAcceptJobs = 5,         // main to worker
        kCommandGenerate = 6,           // main to worker
        kCommandReleaseKitHandle = 10,  // main to worker: the material's handle
        kCommandApplyJob = 11,          // worker to main: the job's results applied, job freed
        kCommandOutputReady = 12,       // worker to main: one output of a material
        kCommandWaitFence = 13,         // main to worker: waits until the device passed the fence
        kCommandNoOutput = 14           // worker to main: a job ended without outputs
    };
    struct Command
    {
        CommandKind kind;
        int material;                   // the owner's instance ID
        ProceduralMaterialData* job;    // kinds 1, 6 and 11
        int texture;                    // kind 12
        SubstanceOutputImage image;     // kind 12
        unsigned code;                  // kind 2
        std::string text;               // kind 2
        uint32_t fence = 0;             // kind 13
    };
    typedef std::vector<Command> Commands;
    struct PendingOutput
    {
        int texture;
        SubstanceOutputImage image;
    };
    struct MaterialOutputs
    {
        std::vector<PendingOutput> records;
        int finishedJobs = 0;
        SubstanceLinkedData* link = nullptr;    // the material's new link, one reference held, taken in with its outputs
    };
    struct Linked                       // worker only
    {
        SubstanceHandle* handle = nullptr;
        SubstanceLinkedData* record = nullptr;  // the shared link that owns the handle
        std::vector<int> inputIndices;          // per input of the material: its index in the handle's graph
        std::vector<uint32_t> outputUids;       // per output of the material: its UID in the handle's graph
        std::vector<float> pushed;      // four per input: the values the handle holds
        std::vector<bool> pushedOnce;   // per input: a value was pushed since the handle was made
        int activeLevel = 0;
        int idleLevel = 0;
    };

    static void* ThreadMain(void* system);
    static void OnOutputCompleted(SubstanceHandle* handle, unsigned outputIndex, void* user);
    static void OnRaiseBudget(SubstanceHandle* handle, void* user);
    static void* OnMalloc(size_t size, size_t alignment);
    static void OnFree(void* memory);
    static void OnTextureInput(SubstanceHandle* handle, void* user, unsigned inputIndex, SubstanceTextureInputImage* image);

    void Queue(Commands& queue, Command command);
    void ProcessCommands(Commands& commands, bool onWorker);
    void Execute(Command& command);
    void DiscardCommand(Command& command);

    // Worker side.
    void GenerateJob(ProceduralMaterialData* job);
    Linked* LinkJob(ProceduralMaterialData& job);
    // Links together the batch's materials that are not linked yet and whose packages hold prototypes.
    void LinkBatch(Commands& commands);
    void ReleaseLinked(Linked& linked);
    // Links the job when needed, pushes its changed values and hints, and computes the outputs it
    // wants that are not in cached into m_CurrentOutputs, writing them to the output cache;
    // whether the table holds any output (false too when nothing had to be computed).
    bool ComputeJob(ProceduralMaterialData& job, const SubstanceOutputSet& cached);
    void ApplyMemoryBudget(Linked& linked, bool active, bool fromKit);
    void ActivateLinked(Linked& linked);
    bool LockResults();
    void UnlockResults();
    void QueueResult(Command command);          // under the results lock
    void ReportError(int material, const char* text, unsigned code);
    void NoteProgress();                        // something for the main-thread step
    bool RequestTextureInput(int material, int texture, std::vector<uint8_t>& pixels, int& width, int& height);

    // Main side.
    void ApplyJob(ProceduralMaterialData* job);
    void ServeTextureInput();
    void IntegrateOutputs();
    void ReleasePixels(SubstanceOutputImage& image);
    bool HasQueued(CommandKind kind, int material) const;

    SubstanceContext* m_Context = nullptr;
    Semaphore m_WorkSemaphore;
    Semaphore m_WakeSemaphore;
    std::atomic<int> m_PendingCommands{0};
    std::atomic<int> m_WorkerBusy{0};
    Commands m_Commands;                        // main thread
    Commands m_Batch;                           // worker, between hand-over and idle
    Commands m_Results;                         // under the results lock
    std::atomic<int> m_ResultsLock{0};
    std::atomic<int> m_LockWaiter{0};
    std::atomic<int> m_OutstandingOutputs{0};
    std::atomic<int> m_OutstandingFences{0};   // fences after uploads the worker has not passed yet
    std::atomic<int> m_AcceptingJobs{1};
    std::atomic<int> m_Stopping{0};
    std::atomic<int> m_ProcessorUsage{1};
    std::mutex m_ProgressMutex;
    std::condition_variable m_Progress;
    uint64_t m_ProgressCount = 0;               // under the progress mutex

    // Worker only.
    std::map<int, Linked> m_Linked;             // by material instance ID
    Linked* m_BudgetHolder = nullptr;
    ProceduralMaterialData* m_CurrentJob = nullptr;
    Linked* m_CurrentLinked = nullptr;
    std::map<int, SubstanceOutputImage> m_CurrentOutputs;   // by texture instance ID
    std::vector<uint8_t> m_TextureInputPixels;

    // The texture-input request: written by the worker before the flag is raised, served by
    // the main thread before it wakes the worker.
    std::atomic<int> m_TextureRequest{0};
    int m_RequestMaterial = 0;
    int m_RequestTexture = 0;
    std::vector<uint8_t>* m_RequestPixels = nullptr;
    int m_RequestWidth = 0;
    int m_RequestHeight = 0;

    // Main only.
    std::map<int, MaterialOutputs> m_PendingOutputs;       // by material instance ID
    uint64_t m_SeenProgress = 0;

    Thread m_Thread;
};
