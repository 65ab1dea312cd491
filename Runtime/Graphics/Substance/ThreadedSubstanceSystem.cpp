/*
 * Generates procedural textures on a worker thread and brings their pixels back to the main
 * thread. Requests gather in m_Commands; Update swaps them into m_Batch when the worker is idle,
 * and the worker links, reads the cache or computes, and leaves its outcome in m_Results under the
 * results lock. A later Update executes those results, uploads the outputs and queues a fence
 * wait. During a computation the kit calls back for memory, image inputs and finished outputs. The
 * worker can sleep until Update serves it, so the main thread has to keep stepping while IsBusy.
 */
#include "Runtime/Graphics/Substance/ThreadedSubstanceSystem.h"

#include "External/Substance/SubstanceGraph.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Substance/ProceduralLinker.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralMaterialData.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceBudget.h"
#include "Runtime/Graphics/Substance/SubstanceLinkedData.h"
#include "Runtime/Graphics/Substance/SubstancePackageData.h"
#include "Runtime/Graphics/Substance/SubstanceTextureInputFormat.h"
#include "Runtime/Graphics/Substance/SubstanceOutputCache.h"
#include "Runtime/Graphics/Substance/SubstancePixelBlocks.h"
#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <unistd.h>

namespace
{
// A queue of up to 42 commands is cleared and kept for reuse; one of 43 or more is swapped for an
// empty one, so a single burst does not hold on to its memory.
const size_t kReusedBatchCapacity = 42;
// ComputeJob selects outputs with this value and OnOutputCompleted fetches them with it, so the
// two calls stay in step.
const unsigned kOutputFlags = 2;
const uint8_t kMissingTexel[4] = {255, 0, 0, 255};

// Commands name objects by instance ID because a material or texture may be destroyed while its
// job is out. The ID is looked up on the main thread at the moment of use, and gives null when the
// object is gone or is of another class.
template<class T>
T* Resolve(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->IsDerivedFrom(T::GetClassIDStatic()) ? static_cast<T*>(object) : nullptr;
}

int ProcessorCount()
{
    // sysconf gives -1 on failure, which counts as one processor.
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? int(count) : 1;
}
}

ThreadedSubstanceSystem::ThreadedSubstanceSystem()
{
    if (SubstanceContextInit(&m_Context, this, kSubstanceKitVersion, 0) != kSubstanceKitOK)
    {
        ErrorString("Failed to create the procedural-texture kit's context");
        m_Context = nullptr;
    }
    else
    {
        SubstanceContextSetCallback(m_Context, kSubstanceCallbackMalloc, reinterpret_cast<void*>(&OnMalloc));
        SubstanceContextSetCallback(m_Context, kSubstanceCallbackFree, reinterpret_cast<void*>(&OnFree));
        SubstanceContextSetCallback(m_Context, kSubstanceCallbackTextureInput, reinterpret_cast<void*>(&OnTextureInput));
        SubstanceContextSetCallback(m_Context, kSubstanceCallbackNothing, nullptr);
        SubstanceContextSetCallback(m_Context, kSubstanceCallbackRaiseBudget, reinterpret_cast<void*>(&OnRaiseBudget));
        SubstanceContextSetCallback(m_Context, kSubstanceCallbackOutputCompleted, reinterpret_cast<void*>(&OnOutputCompleted));
    }
    // The worker starts last, when the context and its callbacks are in place.
    m_Thread.SetName("TolvaSubstanceThread");
    m_Thread.Run(&ThreadedSubstanceSystem::ThreadMain, this);
    m_Thread.SetPriority(kLowPriority);
}

// The worker may be blocked on the wake semaphore (a results lock or a texture input that only
// the main thread's step releases): the stopping flag makes every such wait give up, and what
// is still queued is freed here once the worker has ended.
ThreadedSubstanceSystem::~ThreadedSubstanceSystem()
{
    // The flag is set before the semaphores are signalled, so a worker that wakes sees it and does
    // not begin more work. Both are signalled because it may be asleep in ThreadMain or in the
    // middle of a job.
    m_Stopping.store(1);
    m_Thread.SignalQuit();
    m_WakeSemaphore.Signal();
    m_WorkSemaphore.Signal();
    m_Thread.WaitForExit(false);
    // With the worker ended, the queues are walked without the results lock. A command may own a
    // job copy and pixels, so it is discarded before the queue is cleared.
    for (Commands* queue : {&m_Commands, &m_Batch, &m_Results})
    {
        for (Command& command : *queue)
            DiscardCommand(command);
        queue->clear();
    }
    for (auto& entry : m_PendingOutputs)
    {
        for (PendingOutput& record : entry.second.records)
            ReleasePixels(record.image);
        if (entry.second.link != nullptr)
            entry.second.link->Release();
    }
    m_PendingOutputs.clear();
    FreeSubstancePixelBlocks(&OnFree);
    // Links go before the context they were packed with.
    for (auto& entry : m_Linked)
        ReleaseLinked(entry.second);
    m_Linked.clear();
    if (m_Context != nullptr)
        SubstanceContextRelease(m_Context);
}

bool ThreadedSubstanceSystem::IsBusy() const
{
    // The counts follow the work: commands in a queue or being run, outputs waiting for upload,
    // then fences not yet passed. All three have to be zero before the system counts as idle.
    return m_PendingCommands.load() > 0 || m_OutstandingOutputs.load() > 0 || m_OutstandingFences.load() > 0;
}

void* ThreadedSubstanceSystem::ThreadMain(void* user)
{
    ThreadedSubstanceSystem& system = *static_cast<ThreadedSubstanceSystem*>(user);
    while (!system.m_Thread.IsQuitSignaled())
    {
        // The flag is read again after the wait, since the destructor signals this semaphore
        // without handing over a batch.
        if (!system.m_WorkSemaphore.WaitForSignal() || system.m_Stopping.load() != 0)
            break;
        system.ProcessCommands(system.m_Batch, true);
        // m_Batch belongs to the worker while m_WorkerBusy is 1; storing 0 gives it back, emptied,
        // for Update to swap. Progress is noted afterwards, so a main thread woken by it finds the
        // worker idle and can hand over the next batch.
        system.m_WorkerBusy.store(0);
        system.NoteProgress();
    }
    return nullptr;
}

// --- Commands ---

void ThreadedSubstanceSystem::Queue(Commands& queue, Command command)
{
    m_PendingCommands.fetch_add(1);
    queue.push_back(std::move(command));
}

void ThreadedSubstanceSystem::ProcessCommands(Commands& commands, bool onWorker)
{
    if (onWorker && m_Stopping.load() == 0 && m_AcceptingJobs.load() != 0)
        LinkBatch(commands);
    for (Command& command : commands)
    {
        // The flag is read for every command: a batch overtaken by shutdown frees its remaining
        // jobs and does not compute them.
        if (onWorker && m_Stopping.load() != 0)
            DiscardCommand(command);
        else
            Execute(command);
        // Lowered after the command has run. Whatever it queued or made outstanding is counted by
        // then, so IsBusy does not turn false between a generation and its results.
        m_PendingCommands.fetch_sub(1);
    }
    if (commands.size() <= kReusedBatchCapacity)
        commands.clear();
    else
        Commands().swap(commands);
}

// Frees what a command owns without running it. A fence command also lowers its own count, as
// running it would have done; m_PendingCommands is left to the caller.
void ThreadedSubstanceSystem::DiscardCommand(Command& command)
{
    if (command.kind == kCommandWaitFence)
        m_OutstandingFences.fetch_sub(1);
    if (command.job != nullptr)
        DestroyProceduralMaterialData(command.job);
    command.job = nullptr;
    ReleasePixels(command.image);
}

void ThreadedSubstanceSystem::Execute(Command& command)
{
    switch (command.kind)
    {
        case kCommandClearCache:
        {
            // A linked material's handle goes to its idle budget here, and the next job's
            // ActivateLinked sets the active one again. Without a link there is nothing to do.
            auto found = m_Linked.find(command.material);
            if (found != m_Linked.end())
                ApplyMemoryBudget(found->second, false, false);
            DiscardCommand(command);
            break;
        }
        case kCommandReportError:
        {
            // Results are executed on the main thread, where the name can be looked up; the worker
            // sent just the ID, text and code. A material destroyed since is named INVALID and
            // gives no context object.
            const ProceduralMaterial* material = Resolve<ProceduralMaterial>(command.material);
            ErrorStringObject(Format("%s Material(%s) Error Code (%u)", command.text.c_str(), material != nullptr ? material->GetName() : "INVALID",
                                     command.code).c_str(),
                              material != nullptr ? command.material : 0);
            break;
        }
        case kCommandReportLink:
        {
            const int context = Resolve<ProceduralMaterial>(command.material) != nullptr ? command.material : 0;
            DebugStringToFile(command.text.c_str(), 0, __FILE__, __LINE__, command.code == 1 ? kLogModeWarning : kLogModeError, context);
            break;
        }
        case kCommandAcceptJobs:
            m_AcceptingJobs.store(1);
            break;
        case kCommandGenerate:
            // GenerateJob takes over the job, so the command must not keep a pointer to it.
            GenerateJob(command.job);
            command.job = nullptr;
            break;
        case kCommandReleaseKitHandle:
        {
            auto found = m_Linked.find(command.material);
            if (found != m_Linked.end())
            {
                // The holder points into m_Linked. If it were left set, the next ActivateLinked
                // would lower the budget of an erased entry.
                if (m_BudgetHolder == &found->second)
                    m_BudgetHolder = nullptr;
                ReleaseLinked(found->second);
                m_Linked.erase(found);
            }
            break;
        }
        case kCommandApplyJob:
            ApplyJob(command.job);
            command.job = nullptr;
            break;
        case kCommandOutputReady:
            // The pixels pass to the record, and the command's image is reset so that one owner
            // remains. The output then counts as outstanding until IntegrateOutputs has dealt with
            // it.
            m_PendingOutputs[command.material].records.push_back(PendingOutput{command.texture, command.image});
            command.image = SubstanceOutputImage();
            m_OutstandingOutputs.fetch_add(1);
            break;
        case kCommandNoOutput:
            if (ProceduralMaterial* material = Resolve<ProceduralMaterial>(command.material))
                material->DropPendingGeneration();
            break;
        case kCommandWaitFence:
            if (IsGfxDevice())
                GetGfxDevice().WaitOnCPUFence(command.fence);
            m_OutstandingFences.fetch_sub(1);
            break;
    }
}

// --- Worker side ---

bool ThreadedSubstanceSystem::LockResults()
{
    int expected = 0;
    while (!m_ResultsLock.compare_exchange_strong(expected, 1))
    {
        if (m_Stopping.load() != 0)
            return false;
        // Asks Update, the other user of the lock, for a signal once it has unlocked. If Update
        // unlocked just before this store, its next call finds the flag and signals, so the wait
        // may last one more step of the main thread.
        m_LockWaiter.store(1);
        m_WakeSemaphore.WaitForSignal();
        // A failed exchange writes the value it found into expected. Left at 1, the next attempt
        // would succeed on a lock that is held.
        expected = 0;
    }
    return true;
}

// Signals nobody: Update wakes a waiting worker itself, and the main thread does not wait for this
// lock but tries again at its next step.
void ThreadedSubstanceSystem::UnlockResults()
{
    m_ResultsLock.store(0);
}

void ThreadedSubstanceSystem::NoteProgress()
{
    {
        // The count changes under the mutex, so a main thread that has tested it and is about to
        // sleep in WaitForProgress cannot miss the notification.
        std::lock_guard<std::mutex> lock(m_ProgressMutex);
        ++m_ProgressCount;
    }
    m_Progress.notify_one();
}

void ThreadedSubstanceSystem::QueueResult(Command command)
{
    Queue(m_Results, std::move(command));
}

// Takes the results lock itself, so it must not be called with the lock held: the worker would
// wait for itself. The message is dropped when the system is stopping.
void ThreadedSubstanceSystem::ReportError(int material, const char* text, unsigned code)
{
    if (!LockResults())
        return;
    Command command{kCommandReportError, material, nullptr, 0, SubstanceOutputImage(), code, text};
    QueueResult(std::move(command));
    UnlockResults();
    NoteProgress();
}

// Packs the first job of each material that needs a link, all in one call. Take the batch generate
// 7, release 7, generate 7. If 7 is linked, the first job runs on the old link and the second is
// packed. If it is not, both are packed, because the release takes 7 out of owners again.
void ThreadedSubstanceSystem::LinkBatch(Commands& commands)
{
    // A material whose link is released earlier in the batch is linked again for its later jobs.
    std::vector<ProceduralMaterialData*> batch;
    std::set<int> owners;
    std::set<int> released;
    for (Command& command : commands)
    {
        if (command.kind == kCommandReleaseKitHandle)
        {
            released.insert(command.material);
            owners.erase(command.material);
        }
        else if (command.kind == kCommandGenerate && command.job != nullptr &&
                 (m_Linked.count(command.material) == 0 || released.count(command.material) != 0) && owners.insert(command.material).second)
            batch.push_back(command.job);
    }
    if (batch.empty())
        return;
    ProceduralLinkMessages messages;
    PackSubstances(batch, m_Context, messages);
    if (messages.empty() || !LockResults())
        return;
    // The code carries the severity: 1 is logged as a warning and 0 as an error when the main
    // thread executes kCommandReportLink.
    for (ProceduralLinkMessage& message : messages)
        QueueResult(Command{kCommandReportLink, message.owner, nullptr, 0, SubstanceOutputImage(), message.warning ? 1u : 0u, std::string(message.text.c_str())});
    UnlockResults();
    NoteProgress();
}

// The handle was taken from the record and is not released by itself, so both pointers are cleared
// together.
void ThreadedSubstanceSystem::ReleaseLinked(Linked& linked)
{
    if (linked.record != nullptr)
        linked.record->Release();
    linked.record = nullptr;
    linked.handle = nullptr;
}

// A material linked before keeps its handle, and its jobs take the indices and UIDs of its link.
ThreadedSubstanceSystem::Linked* ThreadedSubstanceSystem::LinkJob(ProceduralMaterialData& job)
{
    auto found = m_Linked.find(job.owner);
    if (found != m_Linked.end())
    {
        Linked& linked = found->second;
        // The levels come from the job every time, so a level raised by OnRaiseBudget lasts until
        // the material's next computing job.
        linked.activeLevel = job.activeBudgetLevel;
        linked.idleLevel = job.idleBudgetLevel;
        // Inputs past the end of the link's table get -1, which ComputeJob leaves out. With three
        // inputs and two stored indices, the third takes no part.
        for (size_t index = 0; index < job.inputs.size(); ++index)
            job.inputs[index].index = index < linked.inputIndices.size() ? linked.inputIndices[index] : -1;
        for (size_t index = 0; index < job.outputs.size(); ++index)
            if (index < linked.outputUids.size())
                job.outputs[index].linkedUid = linked.outputUids[index];
        return &linked;
    }
    if ((job.flags & kFlagBroken) != 0)
        return nullptr;
    if (job.linked == nullptr)
        return nullptr;
    Linked& linked = m_Linked[job.owner];
    linked.record = job.linked;
    // The table holds its own reference, so the handle outlives this job, which ApplyJob destroys.
    linked.record->Retain();
    linked.handle = job.linked->m_Handle;
    for (const ProceduralMaterialData::Input& input : job.inputs)
        linked.inputIndices.push_back(input.index);
    for (const ProceduralMaterialData::Output& output : job.outputs)
        linked.outputUids.push_back(output.linkedUid);
    linked.activeLevel = job.activeBudgetLevel;
    linked.idleLevel = job.idleBudgetLevel;
    return &linked;
}

// The pass reads what the output cache holds first and computes only the outputs it lacks, then
// writes those back.
void ThreadedSubstanceSystem::GenerateJob(ProceduralMaterialData* job)
{
    const int owner = job->owner;
    bool produced = false;
    if (m_AcceptingJobs.load() != 0)
    {
        m_CurrentOutputs.clear();
        SubstanceOutputSet cached;
        // A graph that failed to link breaks its material even when the cache could serve it.
        job->linkFailed = (job->flags & kFlagBroken) != 0;
        // ReadSubstanceCache comes first and notes in cached what it found. When it returns true
        // ComputeJob is not called, so the kit's handle is not touched for this job.
        produced = !job->linkFailed && (ReadSubstanceCache(*job, m_CurrentOutputs, cached, &OnMalloc, &OnFree) || ComputeJob(*job, cached));
        // The cache may have delivered some pixels before ComputeJob gave up. They are freed here
        // because no result will carry them.
        if (!produced)
            for (auto& entry : m_CurrentOutputs)
                ReleasePixels(entry.second);
    }
    else
    {
        // A job that reaches the worker after ClearQueue ends here unrun. The kCommandNoOutput
        // result below is still sent, so the material drops its pending generation.
        DestroyProceduralMaterialData(job);
        job = nullptr;
    }
    if (job != nullptr)
        job->producedOutputs = produced;
    if (LockResults())
    {
        // The job goes before its outputs, all under one hold of the lock, so a single Update
        // applies the flags and the link, collects the pixels and integrates them together. Split
        // up, a generation could be integrated before its textures had arrived.
        if (job != nullptr)
            QueueResult(Command{kCommandApplyJob, owner, job, 0, SubstanceOutputImage(), 0, std::string()});
        if (produced)
            for (auto& entry : m_CurrentOutputs)
                QueueResult(Command{kCommandOutputReady, owner, nullptr, entry.first, entry.second, 0, std::string()});
        else
            QueueResult(Command{kCommandNoOutput, owner, nullptr, 0, SubstanceOutputImage(), 0, std::string()});
        UnlockResults();
        NoteProgress();
    }
    else
    {
        // The lock is refused just when the system is stopping. No result can carry the job and
        // pixels then, so they are freed on the spot.
        if (job != nullptr)
            DestroyProceduralMaterialData(job);
        if (produced)
            for (auto& entry : m_CurrentOutputs)
                ReleasePixels(entry.second);
    }
    // Clearing forgets the pixel pointers, which by now belong to the results or have been freed.
    // With m_CurrentJob null, OnOutputCompleted and OnTextureInput return without acting.
    m_CurrentOutputs.clear();
    m_CurrentJob = nullptr;
    m_CurrentLinked = nullptr;
}

// Values go to the kit only where they differ from what the handle holds (every value for a new
// handle), image inputs at every pass; each marks the outputs it alters as wanted. Inputs that
// scripts modified or marked as cached are then pushed as hints. A readable material, one without
// inputs and textures without generated pixels want every (or that) output. Nothing is computed
// when no value changed, no input is cached and no texture lacks pixels, unless the material is
// readable or has no inputs.
bool ThreadedSubstanceSystem::ComputeJob(ProceduralMaterialData& job, const SubstanceOutputSet& cached)
{
    Linked* linked = LinkJob(job);
    if (linked == nullptr)
        return false;
    ActivateLinked(*linked);
    // Inputs by their index in the handle's graph; those without one take no part.
    const unsigned graphInputs = SubstanceHandleGetInputCount(linked->handle);
    std::vector<unsigned> indexed;
    for (unsigned input = 0; input < job.inputs.size(); ++input)
        if (job.inputs[input].index >= 0 && unsigned(job.inputs[input].index) < graphInputs)
            indexed.push_back(input);
    const size_t inputCount = indexed.size();
    // Four floats are held per input, so input 2 has elements 8 to 11. Resizing keeps what a used
    // handle holds; on a new one pushedOnce is false, so even a value of all zeros is pushed the
    // first time.
    linked->pushed.resize(job.inputs.size() * 4, 0.0f);
    linked->pushedOnce.resize(job.inputs.size(), false);
    std::set<uint32_t> wanted;
    bool changed = false;
    for (unsigned input : indexed)
    {
        const float* value = &job.values[size_t(input) * 4];
        float* held = &linked->pushed[size_t(input) * 4];
        const bool image = job.inputs[input].image;
        // The comparison is of bytes: 0.0 and -0.0 count as different, and an unchanged NaN as
        // equal.
        if (!image && linked->pushedOnce[input] && std::memcmp(value, held, 4 * sizeof(float)) == 0)
            continue;
        if (!image)
        {
            const int pushed = SubstanceHandlePushInputValue(linked->handle, unsigned(job.inputs[input].index), value, 0);
            // After a failed push the held value stays as it was, so the input is tried again at
            // the next pass, and it marks no output as wanted now.
            if (pushed != kSubstanceKitOK)
            {
                ReportError(job.owner, "Failed to apply substance input", 0);
                continue;
            }
            std::memcpy(held, value, 4 * sizeof(float));
            linked->pushedOnce[input] = true;
            changed = true;
        }
        wanted.insert(job.inputs[input].alteredOutputs.begin(), job.inputs[input].alteredOutputs.end());
    }
    if (job.readable || inputCount == 0)
        for (const ProceduralMaterialData::Output& output : job.outputs)
            wanted.insert(output.uid);
    for (const ProceduralMaterialData::Output& output : job.outputs)
        if (!output.generated)
        {
            wanted.insert(output.uid);
            changed = true;
        }
    for (unsigned input : indexed)
    {
        const uint32_t flags = job.inputs[input].flags;
        if ((flags & (kSubstanceInputModified | kSubstanceInputCached)) == 0)
            continue;
        // A modified input by itself leads to a hint but not to a computation; a cached one leads
        // to both.
        changed = changed || (flags & kSubstanceInputCached) != 0;
        if ((flags & kSubstanceInputNoHint) != 0)
            continue;
        const int hinted = SubstanceHandlePushInputValue(linked->handle, unsigned(job.inputs[input].index), nullptr, kSubstanceInputHint);
        if (hinted != kSubstanceKitOK)
            ReportError(job.owner, "Failed to apply substance input as hint", unsigned(hinted));
    }
    // wanted and cached use the material's own UIDs while the handle knows those of the link,
    // hence the change from uid to linkedUid. With 10, 11 and 12 wanted and 11 cached, the linked
    // UIDs of 10 and 12 are selected.
    std::vector<uint32_t> selection;
    for (const ProceduralMaterialData::Output& output : job.outputs)
        if (wanted.count(output.uid) != 0 && cached.count(output.uid) == 0)
            selection.push_back(output.linkedUid);
    if (selection.empty())
        changed = false;
    if (!changed && !job.readable && inputCount != 0)
        return false;
    const int selected = SubstanceHandleSelectOutputs(linked->handle, kOutputFlags, selection.data(), unsigned(selection.size()));
    if (selected != kSubstanceKitOK)
        ReportError(job.owner, "Failed to apply substance texture outputs", unsigned(selected));
    // Set before the start because the callbacks made during the computation read both. The code
    // below counts on the finished outputs being in m_CurrentOutputs when the start call returns.
    m_CurrentJob = &job;
    m_CurrentLinked = linked;
    const int started = SubstanceHandleStart(linked->handle, 0);
    if (started != kSubstanceKitOK)
        ReportError(job.owner, "Failed to start substance computation", unsigned(started));
    // Values of a pass that delivered nothing go to the kit again next time, so that its outputs
    // are not left behind them.
    if (m_CurrentOutputs.empty())
        linked->pushedOnce.assign(linked->pushedOnce.size(), false);
    WriteSubstanceCache(job, m_CurrentOutputs, cached);
    return !m_CurrentOutputs.empty();
}

void ThreadedSubstanceSystem::ApplyMemoryBudget(Linked& linked, bool active, bool fromKit)
{
    uint8_t record[kSubstanceHardwareRecordSize];
    // One step per request of the kit, capped at the level without a limit; from there
    // OnRaiseBudget asks no further.
    if (fromKit)
        linked.activeLevel = std::min(linked.activeLevel + 1, kSubstanceBudgetNoLimitLevel);
    const uint32_t budget = active ? SubstanceActiveBudgetBytes(linked.activeLevel) : SubstanceBudgetBytes(linked.idleLevel);
    // The processor usage is read here, so a new setting reaches a handle the next time its budget
    // is applied.
    BuildSubstanceHardwareRecord(m_ProcessorUsage.load(), ProcessorCount(), budget, record);
    if (SubstanceHandleSetHardwareResources(linked.handle, 0, record, sizeof(record)) != kSubstanceKitOK)
        ErrorString("Failed to set substance memory budget");
}

void ThreadedSubstanceSystem::ActivateLinked(Linked& linked)
{
    // One link at a time has the active budget. The previous holder goes down to its idle budget
    // before this one is raised, so the two do not hold active budgets together. A link that
    // already is the holder is applied again, since its job may have brought another level.
    Linked* previous = m_BudgetHolder;
    m_BudgetHolder = nullptr;
    if (previous != nullptr && previous != &linked)
        ApplyMemoryBudget(*previous, false, false);
    ApplyMemoryBudget(linked, true, false);
    m_BudgetHolder = &linked;
}

bool ThreadedSubstanceSystem::RequestTextureInput(int material, int texture, std::vector<uint8_t>& pixels, int& width, int& height)
{
    m_RequestMaterial = material;
    m_RequestTexture = texture;
    m_RequestPixels = &pixels;
    // The flag is stored after the request's fields, so a main thread that sees it finds them
    // complete. The worker then sleeps, and until the signal the main thread may write to pixels
    // and the size fields without a lock.
    m_TextureRequest.store(1);
    NoteProgress();
    m_WakeSemaphore.WaitForSignal();
    // The destructor signals the same semaphore, so waking up does not prove that the request was
    // served.
    if (m_Stopping.load() != 0)
        return false;
    width = m_RequestWidth;
    height = m_RequestHeight;
    return true;
}

void ThreadedSubstanceSystem::OnOutputCompleted(SubstanceHandle* handle, unsigned outputIndex, void* user)
{
    ThreadedSubstanceSystem& system = *static_cast<ThreadedSubstanceSystem*>(user);
    SubstanceOutputDescription description;
    if (system.m_CurrentJob == nullptr || SubstanceHandleGetOutputDescription(handle, outputIndex, &description) != kSubstanceKitOK)
        return;
    const std::vector<ProceduralMaterialData::Output>& outputs = system.m_CurrentJob->outputs;
    // The kit reports the link's UID, which may differ from the material's own, so the job's
    // output is found by linkedUid.
    auto output = std::find_if(outputs.begin(), outputs.end(),
                               [&description](const ProceduralMaterialData::Output& o) { return o.linkedUid == description.outputId; });
    if (output == outputs.end())
        return;
    SubstanceOutputImage& slot = system.m_CurrentOutputs[output->texture];
    // An output may be delivered more than once in a pass; the earlier pixels are freed before the
    // new ones take the slot.
    system.ReleasePixels(slot);
    if (SubstanceHandleGetOutputs(handle, kOutputFlags, description.outputId, 1, &slot) != kSubstanceKitOK)
    {
        // Without the erase, the empty slot would be queued as a finished output.
        system.m_CurrentOutputs.erase(output->texture);
        system.ReportError(system.m_CurrentJob->owner, "Failed to retrieve substance texture data", 0);
    }
}

void ThreadedSubstanceSystem::OnRaiseBudget(SubstanceHandle*, void* user)
{
    ThreadedSubstanceSystem& system = *static_cast<ThreadedSubstanceSystem*>(user);
    if (system.m_CurrentLinked != nullptr && system.m_CurrentLinked->activeLevel != kSubstanceBudgetNoLimitLevel)
        system.ApplyMemoryBudget(*system.m_CurrentLinked, true, true);
}

void* ThreadedSubstanceSystem::OnMalloc(size_t size, size_t alignment)
{
    // Kept blocks serve requests of up to 16 bytes' alignment. A request for 8 tries them and
    // otherwise allocates at 16; one for 32 goes straight to a new allocation at 32.
    if (alignment <= 16)
        if (void* kept = TakeSubstancePixelBlock(size))
            return kept;
    void* memory = malloc_internal(size, std::max<size_t>(alignment, 16), kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
        ErrorString(Format("Could not allocate %d bytes in OnMalloc (SubstanceSystem)", int(size)).c_str());
    return memory;
}

void ThreadedSubstanceSystem::OnFree(void* memory)
{
    TOLVA_FREE(kMemSubstance, memory);
}

// Image inputs are asked of the main thread, which owns the textures; one that cannot be read
// counts as opaque red.
void ThreadedSubstanceSystem::OnTextureInput(SubstanceHandle*, void* user, unsigned inputIndex, SubstanceTextureInputImage* image)
{
    ThreadedSubstanceSystem& system = *static_cast<ThreadedSubstanceSystem*>(user);
    ProceduralMaterialData* job = system.m_CurrentJob;
    if (job == nullptr)
        return;
    // A shared graph asks for the image inputs of every material in it: only the job's own are served.
    auto input = std::find_if(job->inputs.begin(), job->inputs.end(),
                              [inputIndex](const ProceduralMaterialData::Input& each) { return each.index == int(inputIndex); });
    const size_t rank = size_t(input - job->inputs.begin());
    // For an input that was not found, rank equals the input count. The end test comes first, and
    // nothing below uses the iterator unless it passed.
    if (input == job->inputs.end() || rank >= job->textureInputs.size() || job->textureInputs[rank] == 0)
        return;
    // Tested before the request, so an unsupported format does not put the worker to sleep for
    // pixels it could not use.
    if (!IsSubstanceTextureInputFormat(image->format))
    {
        ErrorString(Format("Failed to push Substance texture input : unsupported format %d for input %s", int(image->format), input->name.c_str()).c_str());
        return;
    }
    // A member and not a local, because the kit is given a pointer into it that has to stay valid
    // after this callback returns.
    std::vector<uint8_t>& pixels = system.m_TextureInputPixels;
    int width = 0, height = 0;
    if (!system.RequestTextureInput(job->owner, job->textureInputs[rank], pixels, width, height) ||
        !ConvertSubstanceTextureInput(image->format, pixels, width, height, pixels))
        return;
    image->pixels = pixels.data();
    image->width = width;
    image->height = height;
}

// --- Main side ---

void ThreadedSubstanceSystem::ReleasePixels(SubstanceOutputImage& image)
{
    if (image.pixels != nullptr)
        OnFree(image.pixels);
    image.pixels = nullptr;
}

// Looks just at commands not yet handed over; those in the worker's batch are not seen.
bool ThreadedSubstanceSystem::HasQueued(CommandKind kind, int material) const
{
    return std::any_of(m_Commands.begin(), m_Commands.end(),
                       [kind, material](const Command& command) { return command.kind == kind && command.material == material; });
}

void ThreadedSubstanceSystem::QueueGeneration(ProceduralMaterial& material, bool clearCache, const SubstanceOutputSet&)
{
    if (material.HasFlag(kFlagBroken))
        return;
    const int id = material.GetInstanceID();
    if (clearCache)
    {
        // One clearing command per material is enough while it waits in m_Commands, so a repeated
        // request adds nothing.
        if (!HasQueued(kCommandClearCache, id))
            Queue(m_Commands, Command{kCommandClearCache, id, nullptr, 0, SubstanceOutputImage(), 0, std::string()});
        return;
    }
    material.SetLinked();
    // A request that merges into a generation still queued refreshes that job's copy, so the
    // values set since it was queued are the ones generated. A generation queued before the
    // material's link was released runs on that link and takes no request made after.
    for (auto command = m_Commands.rbegin(); command != m_Commands.rend(); ++command)
    {
        // The search runs from the newest command back and stops at a release. With generate 7,
        // release 7 queued, a request for 7 appends a second generation; the next request
        // refreshes that one and leaves the first alone.
        if (command->material != id)
            continue;
        if (command->kind == kCommandReleaseKitHandle)
            break;
        if (command->kind == kCommandGenerate)
        {
            DestroyProceduralMaterialData(command->job);
            command->job = CreateProceduralMaterialData(material);
            // One job settles one pending generation, so the request that merged gives up its own.
            material.DropPendingGeneration();
            return;
        }
    }
    Queue(m_Commands, Command{kCommandGenerate, id, CreateProceduralMaterialData(material), 0, SubstanceOutputImage(), 0, std::string()});
}

// Generations still in the main thread's queue are dropped here at once; those already handed to
// the worker are dropped there, before it meets the command that accepts jobs again.
void ThreadedSubstanceSystem::ClearQueue()
{
    Commands kept;
    for (Command& command : m_Commands)
    {
        // Releases, fence waits and cache clears have to survive: dropping them would leave a link
        // held or a count raised.
        if (command.kind != kCommandGenerate)
        {
            kept.push_back(std::move(command));
            continue;
        }
        if (ProceduralMaterial* material = Resolve<ProceduralMaterial>(command.material))
            material->DropPendingGeneration();
        DiscardCommand(command);
        // The command will not pass through ProcessCommands, which lowers the count otherwise.
        m_PendingCommands.fetch_sub(1);
    }
    m_Commands.swap(kept);
    // The worker drops generations from this store on, until it executes the accepting command
    // queued next. Requests made after this call stand behind that command and are run.
    m_AcceptingJobs.store(0);
    Queue(m_Commands, Command{kCommandAcceptJobs, 0, nullptr, 0, SubstanceOutputImage(), 0, std::string()});
}

// The jobs of a destroyed material find no material when their results come back.
void ThreadedSubstanceSystem::ForgetMaterial(int instanceID)
{
    ReleaseLink(instanceID);
}

void ThreadedSubstanceSystem::ReleaseLink(int instanceID)
{
    Queue(m_Commands, Command{kCommandReleaseKitHandle, instanceID, nullptr, 0, SubstanceOutputImage(), 0, std::string()});
}

void ThreadedSubstanceSystem::SetProcessorUsage(int usage)
{
    // The worker reads the usage when it next applies a budget; the thread's priority changes at
    // once.
    m_ProcessorUsage.store(usage);
    m_Thread.SetPriority(usage == 2 || usage == 3 ? kNormalPriority : kLowPriority);
}

void ThreadedSubstanceSystem::ApplyJob(ProceduralMaterialData* job)
{
    if (ProceduralMaterial* material = Resolve<ProceduralMaterial>(job->owner))
    {
        if (job->linkFailed)
            material->SetFlag(kFlagBroken, true);
        if (job->cacheWritten)
            material->SetFlag(kFlagCacheWritten, true);
        // Counts generations to integrate once the outputs are uploaded. A job without outputs is
        // settled by its kCommandNoOutput result.
        if (job->producedOutputs)
            ++m_PendingOutputs[job->owner].finishedJobs;
        // The first job after a link carries it; the link counts as taken in once the outputs of
        // that job are (or at once, when it yields none).
        if ((job->flags & kFlagLinkPending) != 0 && job->linked != nullptr)
        {
            MaterialOutputs& outputs = m_PendingOutputs[job->owner];
            // Several jobs may come back with the pending flag before the first integration. One
            // reference to the link is kept for the entry, and IntegrateOutputs releases it.
            if (outputs.link == nullptr)
            {
                job->linked->Retain();
                outputs.link = job->linked;
                material->SetFlag(kFlagLinkPending, true);
            }
        }
    }
    DestroyProceduralMaterialData(job);
}

void ThreadedSubstanceSystem::Update(bool stopping)
{
    int expected = 0;
    // The lock is tried once, so the main thread does not stall: when the worker holds it, the
    // results wait for the next step.
    if (m_ResultsLock.compare_exchange_strong(expected, 1))
    {
        ProcessCommands(m_Results, false);
        UnlockResults();
        int waiting = 1;
        if (m_LockWaiter.compare_exchange_strong(waiting, 0))
            m_WakeSemaphore.Signal();
    }
    int idle = 0;
    // Setting the busy flag from 0 to 1 claims m_Batch, which the worker left empty, so the swap
    // also leaves m_Commands empty. While the worker is busy, requests go on gathering and can
    // still be merged.
    if (!m_Commands.empty() && m_WorkerBusy.compare_exchange_strong(idle, 1))
    {
        m_Commands.swap(m_Batch);
        m_WorkSemaphore.Signal();
    }
    ServeTextureInput();
    if (!stopping && !IsWaiting() && IsWorldPlaying())
    {
        if (const TimeManager* time = GetTimeManager())
            UpdateAnimatedMaterials(float(time->GetCurTime()));
    }
    IntegrateOutputs();
    // With no work left, nothing is about to reuse the kept pixel blocks, so their memory is given
    // back.
    if (!IsBusy())
        FreeSubstancePixelBlocks(&OnFree);
}

void ThreadedSubstanceSystem::WaitForProgress(double seconds)
{
    // Returns at once when commands wait and the worker is idle: the next Update is what moves
    // things on, and sleeping would only delay it.
    if (!m_Commands.empty() && IsWorkerIdle())
        return;
    std::unique_lock<std::mutex> lock(m_ProgressMutex);
    // Progress made between two calls is not lost. If the count is 5 and 4 was seen last, the wait
    // ends without sleeping. With no progress it ends after the given seconds.
    m_Progress.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_ProgressCount != m_SeenProgress; });
    m_SeenProgress = m_ProgressCount;
}

void ThreadedSubstanceSystem::ServeTextureInput()
{
    int requested = 1;
    // Takes the request back to 0, so it is served once. The worker stays asleep until the signal
    // at the end, which makes its vector free to write here.
    if (!m_TextureRequest.compare_exchange_strong(requested, 0))
        return;
    std::vector<uint8_t>& pixels = *m_RequestPixels;
    const Texture* texture = Resolve<Texture>(m_RequestTexture);
    bool filled = false;
    if (texture != nullptr)
    {
        const int width = std::max(texture->GetDataWidth(), 1);
        const int height = std::max(texture->GetDataHeight(), 1);
        // Four bytes per pixel: a 3 by 2 texture takes 24 bytes in rows of 12.
        pixels.assign(size_t(width) * size_t(height) * 4u, 0);
        ImageReference image(width, height, width * 4, kTexFormatRGBA32, pixels.data());
        filled = texture->ExtractImageImpl(&image, ImageReference::kBlitBilinear, true, 0);
        if (filled)
        {
            std::vector<uint8_t> row(size_t(width) * 4u);
            // Turns the rows upside down in place. With a height of 5, rows 0 and 4 and rows 1 and
            // 3 change places and row 2 stays.
            for (int y = 0; y < height / 2; ++y)
            {
                uint8_t* top = pixels.data() + size_t(y) * row.size();
                uint8_t* bottom = pixels.data() + size_t(height - 1 - y) * row.size();
                std::memcpy(row.data(), top, row.size());
                std::memcpy(top, bottom, row.size());
                std::memcpy(bottom, row.data(), row.size());
            }
            m_RequestWidth = width;
            m_RequestHeight = height;
        }
        else
        {
            const ProceduralMaterial* material = Resolve<ProceduralMaterial>(m_RequestMaterial);
            ErrorStringObject(Format("ProceduralMaterial(%s): Unexpected error (Texture input is not in RAM), try a reimport",
                                     material != nullptr ? material->GetName() : "").c_str(),
                              m_RequestTexture);
        }
    }
    // A missing texture and a failed read both end as a single texel, so the worker always gets a
    // size and pixels that match.
    if (!filled)
    {
        pixels.assign(kMissingTexel, kMissingTexel + 4);
        m_RequestWidth = 1;
        m_RequestHeight = 1;
    }
    // Signalled last, when the pixels and both sizes are written, because the worker reads them as
    // soon as it wakes.
    m_WakeSemaphore.Signal();
}

void ThreadedSubstanceSystem::IntegrateOutputs()
{
    int integrated = 0;
    // The cap spreads the uploads over several steps; materials left over stay in m_PendingOutputs
    // and keep IsBusy true through their outstanding outputs.
    while (!m_PendingOutputs.empty() && integrated < kMaxMaterialsIntegratedPerUpdate)
    {
        auto entry = m_PendingOutputs.begin();
        MaterialOutputs& outputs = entry->second;
        ProceduralMaterial* material = Resolve<ProceduralMaterial>(entry->first);
        for (PendingOutput& record : outputs.records)
        {
            // The block holds the shape's bytes: the texture takes it as its content, or it is kept for
            // the worker's next output of the shape.
            SubstancePixelBlock pixels(record.image.pixels, SubstanceOutputByteCount(record.image.width, record.image.height, record.image.mipCount));
            // The block object has the pixels now; a pointer left in the record would name a
            // second owner.
            record.image.pixels = nullptr;
            ProceduralTexture* texture = material != nullptr ? Resolve<ProceduralTexture>(record.texture) : nullptr;
            if (texture != nullptr)
                texture->UploadSubstanceTexture(std::move(pixels), record.image.width, record.image.height, record.image.mipCount);
            else
                pixels.GiveBack();
            // Lowered for dropped outputs too, otherwise a destroyed material would keep the
            // system busy for good.
            m_OutstandingOutputs.fetch_sub(1);
        }
        if (material != nullptr)
        {
            if (material->HasFlag(kFlagLinkPending) && outputs.link != nullptr)
            {
                material->SetFlag(kFlagLinkPending, false);
                outputs.link->m_PendingIntegrations.fetch_sub(1);
            }
            // Follows the uploads, so the textures have been given their pixels when a generation
            // is integrated. Two jobs that finished before this step make two calls.
            for (int job = 0; job < outputs.finishedJobs; ++job)
                material->IntegrateGeneration();
        }
        if (outputs.link != nullptr)
            outputs.link->Release();
        // The reference to the entry ends here, so its link is released before. The loop then
        // takes the first entry again.
        m_PendingOutputs.erase(entry);
        ++integrated;
    }
    // One fence covers a whole run of uploads: it is set in the step that brings the last
    // outstanding output in, not for each material.
    if (integrated == 0 || m_OutstandingOutputs.load() != 0)
        return;
    m_OutstandingFences.fetch_add(1);
    Command wait{kCommandWaitFence, 0, nullptr, 0, SubstanceOutputImage(), 0, std::string()};
    // Without a graphics device the fence is 0 and Execute skips the wait, but the command still
    // goes round and lowers the count. Waiting on the worker keeps the main thread free.
    wait.fence = IsGfxDevice() ? GetGfxDevice().InsertCPUFence() : 0;
    Queue(m_Commands, std::move(wait));
}

bool ThreadedSubstanceSystem::GetHardwareRecord(int material, uint8_t record[kSubstanceHardwareRecordSize]) const
{
    auto found = m_Linked.find(material);
    // Returns false for a material without a link and leaves the record untouched.
    if (found == m_Linked.end())
        return false;
    std::memcpy(record, SubstanceHandleGetHardwareResources(found->second.handle), kSubstanceHardwareRecordSize);
    return true;
}

int ThreadedSubstanceSystem::GetActiveBudgetLevel(int material) const
{
    auto found = m_Linked.find(material);
    // -1 stands for a material that has no link.
    return found != m_Linked.end() ? found->second.activeLevel : -1;
}

int ThreadedSubstanceSystem::GetPendingLinkIntegrations(int material) const
{
    auto found = m_PendingOutputs.find(material);
    // The link is found here between ApplyJob and the integration of its outputs; outside that
    // span the answer is -1.
    return found != m_PendingOutputs.end() && found->second.link != nullptr ? found->second.link->m_PendingIntegrations.load() : -1;
}
