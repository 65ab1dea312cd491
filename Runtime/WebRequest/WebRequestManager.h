#pragma once

// The web-request module's shared state: the job queue "TolvaWebRequestJobs" whose 16 workers run
// the requests, the list of live requests, the script download handlers that the main thread
// pumps once a frame, and the requests whose jobs ended, handed back to the main thread (which
// resumes coroutines waiting on them and drops the jobs' references there).
//
// Main thread, except where said: the lists are locked, since a request or handler may be let go
// by the collector's thread and a job ends on a worker.

#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <vector>

class DownloadHandlerScript;
class JobQueue;
class TolvaWebRequest;

class WebRequestManager
{
public:
    // Takes the manager's hold on the transfer library; false (logged) when it cannot be set up.
    bool Initialize();
    // Aborts every running request, stops waiting for script handlers, waits for the jobs to end,
    // hands back their requests and lets the transfer library go.
    void Cleanup();
    bool IsInitialized() const                          { return m_Initialized; }
    // Worker or main thread: true from the start of Cleanup.
    bool IsShuttingDown() const                         { return m_ShuttingDown.load(); }

    // A new request with the script's reference; null (logged) before Initialize.
    TolvaWebRequest* CreateWebRequest();
    // One job on the queue (made on first use); false when the module is not running.
    bool ScheduleJob(JobFunc function, void* data);

    // The per-frame step: pumps the script handlers, then completes the requests whose jobs ended.
    void Update();

    // Any thread.
    void RegisterLiveRequest(TolvaWebRequest* request);
    void UnregisterLiveRequest(TolvaWebRequest* request);
    size_t GetLiveRequestCount() const;
    // A worker whose job ended hands its reference on the request to the main thread.
    void QueueCompletion(TolvaWebRequest* request);
    void AddScriptHandler(DownloadHandlerScript* handler);
    void RemoveScriptHandler(DownloadHandlerScript* handler);

private:
    void PumpScriptHandlers();

    bool                      m_Initialized = false;
    std::atomic<bool>         m_ShuttingDown{false};
    JobQueue*                 m_Queue = nullptr;
    mutable Mutex             m_Mutex;
    std::vector<TolvaWebRequest*> m_LiveRequests;
    std::vector<TolvaWebRequest*> m_Completed;
    std::vector<TolvaWebRequest*> m_Spare;          // main thread: an empty list with room, for m_Completed
    std::vector<DownloadHandlerScript*> m_ScriptHandlers;
    // The sizes of m_Completed and m_ScriptHandlers, set under the lock, read without it.
    std::atomic<size_t>       m_CompletedCount{0};
    std::atomic<size_t>       m_ScriptHandlerCount{0};
};

WebRequestManager& GetWebRequestManager();
