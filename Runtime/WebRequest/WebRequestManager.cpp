/*
 * Passes requests between the main thread and the worker jobs. ScheduleJob starts work on a queue
 * made on demand, QueueCompletion puts an ended request on a locked list, and Update empties that
 * list on the main thread after pumping the script handlers. Atomic counts mirror the list sizes
 * so that an idle frame can skip the lock. Cleanup depends on its order: refuse new jobs, abort,
 * wait for the workers, collect their last requests, then drop the hold on the transfer library.
 */
#include "Runtime/WebRequest/WebRequestManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/WebRequest/DownloadHandlerScript.h"
#include "Runtime/WebRequest/TolvaWebRequest.h"
#include "Runtime/WebRequest/WebRequestTransport.h"

#include <algorithm>

namespace
{
const unsigned kWorkerCount = 16;

// Removes each occurrence and keeps the order of the rest; an item that is not in the list changes
// nothing. Callers hold m_Mutex.
template <typename T>
void RemoveFrom(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}

WebRequestManager& GetWebRequestManager()
{
    static WebRequestManager manager;
    return manager;
}

bool WebRequestManager::Initialize()
{
    if (m_Initialized)
        return true;
    if (!AcquireCurl())
        return false;
    // Cleared again here because an earlier Cleanup leaves it set, and ScheduleJob would go on
    // refusing jobs.
    m_ShuttingDown.store(false);
    m_Initialized = true;
    return true;
}

void WebRequestManager::Cleanup()
{
    if (!m_Initialized)
        return;
    // Set before the aborts, so that ScheduleJob takes no new job while the running ones are being
    // ended.
    m_ShuttingDown.store(true);
    {
        // Holding the lock keeps requests from leaving the list during the walk, since
        // UnregisterLiveRequest needs it too.
        Mutex::AutoLock lock(m_Mutex);
        for (TolvaWebRequest* request : m_LiveRequests)
            if (request->GetState() == TolvaWebRequest::kStateInProgress)
                request->Abort();
    }
    if (m_Queue != nullptr)
    {
        m_Queue->Shutdown(JobQueue::kShutdownWhenIdle);
        TOLVA_DELETE(m_Queue, kMemWebRequest);
        m_Queue = nullptr;
    }
    // The workers are gone by now, so this collects their last hand-backs; run earlier, it could
    // miss a request whose job was still ending.
    Update();
    ReleaseCurl();
    m_Initialized = false;
}

TolvaWebRequest* WebRequestManager::CreateWebRequest()
{
    if (!m_Initialized)
    {
        ErrorString("Cannot create web request without initializing the system");
        return nullptr;
    }
    return TOLVA_NEW(TolvaWebRequest, kMemWebRequest)();
}

bool WebRequestManager::ScheduleJob(JobFunc function, void* data)
{
    if (!m_Initialized || m_ShuttingDown.load())
        return false;
    if (m_Queue == nullptr)
    {
        m_Queue = TOLVA_NEW(JobQueue, kMemWebRequest)(kWorkerCount, -1, JobQueue::kJobQueueStoredFlag, "TolvaWebRequestJobs", "Worker Thread");
        m_Queue->SetThreadPriority(kNormalPriority);
        m_Queue->SetJobsMostlyWait(true);
    }
    m_Queue->ScheduleJob(function, data, m_Queue->GetAnyJobGroupID(), JobQueue::kNormalJobPriority);
    return true;
}

void WebRequestManager::Update()
{
    // A frame without script handlers or ended jobs (most frames) takes no lock.
    if (m_ScriptHandlerCount.load(std::memory_order_acquire) != 0)
        PumpScriptHandlers();
    if (m_CompletedCount.load(std::memory_order_acquire) == 0)
        return;
    // The ended jobs' list trades places with an empty one that keeps its room from frame to
    // frame, so that a worker's hand-back allocates nothing in the steady state. A coroutine
    // resumed here may come back into Update: it then finds no spare list and makes one.
    std::vector<TolvaWebRequest*> completed;
    completed.swap(m_Spare);
    {
        Mutex::AutoLock lock(m_Mutex);
        completed.swap(m_Completed);
        // Reset under the same lock as the swap: a request queued just afterwards sets the count
        // again and is found by a later Update.
        m_CompletedCount.store(0, std::memory_order_relaxed);
    }
    // Runs without the lock, because a resumed coroutine may call back into methods that take
    // m_Mutex.
    for (TolvaWebRequest* request : completed)
    {
        request->CompleteOnMainThread();
        request->Release();
    }
    completed.clear();
    // Keeps the roomier list: if a nested Update has already left a spare, the smaller of the two
    // is freed.
    if (m_Spare.capacity() < completed.capacity())
        m_Spare.swap(completed);
}

void WebRequestManager::PumpScriptHandlers()
{
    std::vector<DownloadHandlerScript*> handlers;
    {
        // The list holds bare pointers, so each copied handler is retained before the lock is
        // dropped. Pumping then runs unlocked, and scripts may add or remove handlers meanwhile.
        Mutex::AutoLock lock(m_Mutex);
        handlers = m_ScriptHandlers;
        for (DownloadHandlerScript* handler : handlers)
            handler->Retain();
    }
    for (DownloadHandlerScript* handler : handlers)
    {
        if (handler->Pump())
            RemoveScriptHandler(handler);
        handler->Release();
    }
}

void WebRequestManager::RegisterLiveRequest(TolvaWebRequest* request)
{
    Mutex::AutoLock lock(m_Mutex);
    m_LiveRequests.push_back(request);
}

void WebRequestManager::UnregisterLiveRequest(TolvaWebRequest* request)
{
    Mutex::AutoLock lock(m_Mutex);
    RemoveFrom(m_LiveRequests, request);
}

size_t WebRequestManager::GetLiveRequestCount() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_LiveRequests.size();
}

void WebRequestManager::QueueCompletion(TolvaWebRequest* request)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Completed.push_back(request);
    // The count is stored after the push, so a nonzero value read by Update means there is
    // something to fetch.
    m_CompletedCount.store(m_Completed.size(), std::memory_order_release);
}

void WebRequestManager::AddScriptHandler(DownloadHandlerScript* handler)
{
    Mutex::AutoLock lock(m_Mutex);
    // A handler added twice is listed once, so it is pumped once a frame. No reference is taken:
    // it must be removed before it is destroyed.
    if (std::find(m_ScriptHandlers.begin(), m_ScriptHandlers.end(), handler) == m_ScriptHandlers.end())
        m_ScriptHandlers.push_back(handler);
    m_ScriptHandlerCount.store(m_ScriptHandlers.size(), std::memory_order_release);
}

void WebRequestManager::RemoveScriptHandler(DownloadHandlerScript* handler)
{
    Mutex::AutoLock lock(m_Mutex);
    RemoveFrom(m_ScriptHandlers, handler);
    m_ScriptHandlerCount.store(m_ScriptHandlers.size(), std::memory_order_release);
}
