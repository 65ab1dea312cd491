/*
 * Takes loading operations through two stages, one on a preload thread and one on the main thread.
 * AddToQueue puts an operation in m_Queue; the thread moves it to m_IntegrationList and performs
 * it, and main-thread steps integrate the head of that list, finish it and release it. m_Mutex
 * guards both lists and the scripting domain, but is not held while an operation performs or
 * integrates. The thread is started by a step that finds something queued, so a queued operation
 * needs UpdatePreloading or a wait to get going.
 */
#include "Runtime/Preload/PreloadManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/LoadMonoLibrary.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Preload/LoadingProceduralWork.h"
#include "Runtime/Preload/PreloadClock.h"
#include "Runtime/Preload/PreloadManagerOperation.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
const ProfilerInformation gIntegrateAssetsMarker("Application.Integrate Assets in Background", kProfilerLoading);
const ProfilerInformation gWaitForAllMarker("Application.WaitForAsyncOperationToComplete", kProfilerLoading);

// 128 KiB on the 32-bit design; frames are about twice as large with 64-bit pointers, and the
// sanitizers' redzones grow them again.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const size_t kThreadStackSize = 1024 * 1024;
#else
const size_t kThreadStackSize = 256 * 1024;
#endif
const size_t kThreadTempAllocatorSize = 0x40000;
const int    kUnlimitedSliceMilliseconds = 0x7fffffff;
const double kWaitPollSeconds = 0.01;

PreloadManager* gPreloadManager = nullptr;

void* CurrentScriptingDomain()
{
    return IsMonoLibraryLoaded() ? static_cast<void*>(scripting_domain_get()) : nullptr;
}
}

PreloadManager::PreloadManager()
    : m_Semaphore(new Semaphore()), m_Queue(kMemManager), m_IntegrationList(kMemManager), m_ScriptingDomain(nullptr)
{
    m_Thread.SetName("TolvaPreload");
    m_Thread.SetPriority(kBelowNormalPriority);
}

PreloadManager::~PreloadManager()
{
    Stop();
}

// The priority passed in is the preload thread's own. The constructor sets it to below normal, so
// a frame gets 4 milliseconds unless it is changed.
int PreloadManager::GetTimeSliceMilliseconds(int priority)
{
    switch (priority)
    {
        case kLowPriority:          return 2;
        case kBelowNormalPriority:  return 4;
        case kNormalPriority:       return 10;
        case kHighPriority:         return 50;
        default:                    return 4;
    }
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    {
        Mutex::AutoLock lock(m_Mutex);
        // The queue's own reference, taken before the thread can see the operation. It is dropped
        // when the operation is done or when Stop discards it.
        operation->Retain();
        m_Queue.push_back(operation);
    }
    m_Semaphore->Signal();
}

PreloadManagerOperation* PreloadManager::TakeNextOperation()
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Queue.empty())
        return nullptr;
    size_t best = 0;
    int bestPriority = m_Queue[0]->GetPriority();
    // Only a strictly higher priority wins, so equal ones keep their queue order: priorities 0, 2,
    // 2 pick index 1.
    for (size_t i = 1; i < m_Queue.size(); ++i)
    {
        const int priority = m_Queue[i]->GetPriority();
        if (priority > bestPriority)
            best = i, bestPriority = priority;
    }
    PreloadManagerOperation* operation = m_Queue[best];
    m_Queue.erase(m_Queue.begin() + best);
    // Both lists change under one lock, so HasOperations cannot catch the operation in neither of
    // them.
    m_IntegrationList.push_back(operation);
    return operation;
}

void* PreloadManager::ThreadEntry(void* manager)
{
    static_cast<PreloadManager*>(manager)->RunThread();
    return nullptr;
}

void PreloadManager::RunThread()
{
    GetMemoryManager().SetTempAllocatorBlockSize(kThreadTempAllocatorSize);
    void* domain;
    {
        Mutex::AutoLock lock(m_Mutex);
        domain = m_ScriptingDomain;
        m_ScriptingDomain = nullptr;
    }
    MonoThread* attached = domain != nullptr ? scripting_thread_attach(static_cast<MonoDomain*>(domain)) : nullptr;
    for (;;)
    {
        m_Semaphore->WaitForSignal();
        GlobalCallbacks::Get().loadingThreadWake.Invoke();
        // Checked after each wake and before taking work, so a quit leaves the remaining queue
        // untouched for Stop to discard.
        if (m_Thread.IsQuitSignaled())
            break;
        if (PreloadManagerOperation* operation = TakeNextOperation())
        {
            operation->Perform();
            // Kept in a local because the operation may be gone once its state has changed.
            const bool canPerformNext = operation->CanPerformNextWhileIntegrating();
            // From here the main thread may complete and release the operation.
            operation->SetState(PreloadManagerOperation::kStatePerformed);
            // Such an operation holds the thread until the main thread has integrated it;
            // UpdatePreloadingSingleStep sends the signal after IntegrateMainThread.
            if (!canPerformNext)
                m_IntegrationEvent.Wait();
        }
        GetMemoryManager().TempAllocatorFrameMaintenance();
    }
    if (attached != nullptr)
        scripting_thread_detach(attached);
}

void PreloadManager::StartThread()
{
    {
        Mutex::AutoLock lock(m_Mutex);
        // Captured on the starting thread; the new thread takes it over and attaches to it before
        // performing anything.
        m_ScriptingDomain = CurrentScriptingDomain();
    }
    m_Thread.Run(ThreadEntry, this, kThreadStackSize, 1);
}

bool PreloadManager::HasOperations()
{
    Mutex::AutoLock lock(m_Mutex);
    return !m_Queue.empty() || !m_IntegrationList.empty();
}

bool PreloadManager::IsLoadingAnything()
{
    return HasOperations();
}

bool PreloadManager::AnyMustCompleteNextFrame()
{
    Mutex::AutoLock lock(m_Mutex);
    for (PreloadManagerOperation* operation : m_Queue)
        if (operation->MustCompleteNextFrame())
            return true;
    for (PreloadManagerOperation* operation : m_IntegrationList)
        if (operation->MustCompleteNextFrame())
            return true;
    return false;
}

bool PreloadManager::UpdatePreloadingSingleStep(int flags, int timeSliceMilliseconds)
{
    // A stopping step must not start the thread again, or Stop would never see it end.
    if (!m_Thread.IsRunning() && (flags & kPreloadStepStopping) == 0)
    {
        bool queued;
        {
            Mutex::AutoLock lock(m_Mutex);
            queued = !m_Queue.empty();
        }
        if (queued)
            StartThread();
    }
    StepLoadingProceduralWork((flags & kPreloadStepStopping) != 0);

    PreloadManagerOperation* operation;
    {
        Mutex::AutoLock lock(m_Mutex);
        if (m_IntegrationList.empty())
            return false;
        // The pointer stays valid outside the lock: the preload thread only appends to this list,
        // and the entry's reference is released at the end of this function.
        operation = m_IntegrationList[0];
    }
    // Read before integrating: an operation still being performed is integrated piecemeal but
    // never finished in this step.
    const bool performed = operation->GetState() == PreloadManagerOperation::kStatePerformed;
    if (!operation->IntegrateTimeSliced(timeSliceMilliseconds))
        return false;
    // Stopping and waiting override a withheld permission; otherwise their loops would never run
    // out of operations.
    const bool activationAllowed =
        operation->GetAllowSceneActivation() || (flags & (kPreloadStepStopping | kPreloadStepWaitingForAll)) != 0;
    if (!performed || !activationAllowed)
        return false;

    {
        Mutex::AutoLock lock(m_Mutex);
        // Removed before the final integration, so a nested step or wait started from there does
        // not pick up the same operation again.
        m_IntegrationList.erase(m_IntegrationList.begin());
    }
    operation->IntegrateMainThread();
    if (!operation->CanPerformNextWhileIntegrating())
        m_IntegrationEvent.Signal();
    // The state is set first so that a resumed coroutine finds the operation done, and the release
    // comes last because it may destroy the operation.
    operation->SetState(PreloadManagerOperation::kStateDone);
    operation->InvokeCoroutine();
    operation->Release();
    return true;
}

void PreloadManager::UpdatePreloading()
{
    // One such operation turns this frame into a full wait, which also completes the others.
    if (AnyMustCompleteNextFrame())
    {
        WaitForAllAsyncOperationsToComplete();
        return;
    }
    ProfilerAutoSample sample(&gIntegrateAssetsMarker);
    const int slice = GetTimeSliceMilliseconds(m_Thread.GetPriority());
    const uint64_t start = GetPreloadClockNanoseconds();
    int remaining = slice;
    // At least one step runs in each frame, and another follows only if that one finished an
    // operation. With a slice of 10 and 3 milliseconds gone, the next step gets 7.
    while (UpdatePreloadingSingleStep(kPreloadStepNormal, remaining))
    {
        const uint64_t elapsed = PreloadMillisecondsSince(start);
        if (elapsed >= uint64_t(slice))
            break;
        remaining = slice - int(elapsed);
    }
}

bool PreloadManager::WaitForAllAsyncOperationsToComplete()
{
    if (PersistentManager* persistent = GetPersistentManagerPtr())
    {
        // Operations take this lock on the preload thread to read their files, so waiting while
        // this thread holds it could never end.
        if (persistent->IsLockedByCurrentThread())
        {
            ErrorString("Waiting for asynchronous loads is not possible while objects are being loaded on this thread "
                        "(for example from Awake or OnEnable during a load); the wait was skipped.");
            return false;
        }
    }
    ProfilerAutoSample sample(&gWaitForAllMarker);
    const ThreadPriority priority = m_Thread.GetPriority();
    m_Thread.SetPriority(kHighPriority);
    while (HasOperations())
    {
        // False means that no operation was finished in this step, so the preload thread gets a
        // moment before the next try.
        if (!UpdatePreloadingSingleStep(kPreloadStepWaitingForAll, kUnlimitedSliceMilliseconds))
            Thread::Sleep(kWaitPollSeconds);
    }
    m_Thread.SetPriority(priority);
    return true;
}

void PreloadManager::Stop()
{
    // The quit flag is set before the signal, so the thread sees it when it wakes.
    m_Thread.SignalQuit();
    m_Semaphore->Signal();
    for (;;)
    {
        // The thread is checked before the list: once it has ended nothing appends any more, so an
        // empty list is final. Steps go on until then, because the thread may be waiting for an
        // integration.
        if (!m_Thread.IsRunning())
        {
            Mutex::AutoLock lock(m_Mutex);
            if (m_IntegrationList.empty())
                break;
        }
        if (!UpdatePreloadingSingleStep(kPreloadStepStopping, kUnlimitedSliceMilliseconds))
            Thread::Sleep(kWaitPollSeconds);
    }
    m_Thread.WaitForExit(true);
    // Signals of operations that were never taken are dropped with the old semaphore and cannot
    // wake a later thread for nothing.
    m_Semaphore.reset(new Semaphore());

    dynamic_array<PreloadManagerOperation*> discarded(kMemTempAlloc);
    {
        Mutex::AutoLock lock(m_Mutex);
        // Swapped out so that the cleanup and release below run without the lock.
        discarded.swap(m_Queue);
        m_ScriptingDomain = nullptr;
    }
    for (PreloadManagerOperation* operation : discarded)
    {
        // These operations were never performed, so their coroutines are cleaned up and not
        // resumed.
        operation->CleanupCoroutine();
        operation->Release();
    }
}

PreloadManager& GetPreloadManager()
{
    if (gPreloadManager == nullptr)
        gPreloadManager = TOLVA_NEW(PreloadManager, kMemManager)();
    return *gPreloadManager;
}

PreloadManager* GetPreloadManagerPtr()
{
    return gPreloadManager;
}

void DestroyPreloadManager()
{
    PreloadManager* manager = gPreloadManager;
    // Cleared before the deletion, so code that runs during the destructor's Stop finds no manager
    // through GetPreloadManagerPtr.
    gPreloadManager = nullptr;
    if (manager != nullptr)
        TOLVA_DELETE(manager, kMemManager);
}

void StopPreloadManager()
{
    // The manager itself stays, and a later step with queued work starts a new thread.
    if (gPreloadManager != nullptr)
        gPreloadManager->Stop();
}

namespace
{
// A load of the script assemblies first lets every loading operation finish, then stops the
// thread, which reads script objects.
void FinishLoadingForAssemblyReload()
{
    if (PreloadManager* manager = GetPreloadManagerPtr())
    {
        // The wait comes first because Stop alone would discard whatever is still queued.
        manager->WaitForAllAsyncOperationsToComplete();
        manager->Stop();
    }
}

void RegisterAssemblyReloadLoadingStop(void*)
{
    SetAssemblyReloadLoadingStop(FinishLoadingForAssemblyReload);
}

InitCleanupRegistration gAssemblyReloadLoadingStop(RegisterAssemblyReloadLoadingStop, nullptr);
}
