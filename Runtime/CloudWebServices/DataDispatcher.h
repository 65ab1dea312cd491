#pragma once

// Uploads a handler's sessions: the containers the session event manager completes and, when
// idle, the session folders that earlier runs left in the archive folder. Each session goes as
// JSON blocks of events posted to the event endpoint; accepted events are removed, an emptied
// session's folder deleted (one that cannot be deleted is marked and reported once), sessions
// too old are dropped unsent, and a failed post is retried after the configured waits.
//
// Start, Pause, Stop, Update and the request's outcome run on the main thread; the posting and
// the folder scans run as jobs on the handler's scheduler thread. The dispatcher's lock covers
// its state, the request and the container it posts from.

#include "Runtime/CloudWebServices/CloudServiceConfig.h"
#include "Runtime/CloudWebServices/CloudServiceRequest.h"
#include "Runtime/CloudWebServices/SessionContainer.h"
#include "Runtime/CloudWebServices/SessionEventManager.h"
#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <map>

class CloudJobScheduler;

class DataDispatcher : public SessionEventListener
{
public:
    DataDispatcher();
    ~DataDispatcher() override = default;

    bool Initialize(const TolvaStr& archiveFolder, char* buffer, size_t bufferSize, CloudJobScheduler* scheduler,
                    CloudServiceRequest* request);
    // Takes a copy of the configuration; the request's headers become these and the upload's own.
    bool Start(const CloudServiceConfig& config, const CloudServiceRequest::HeaderMap& headers);
    bool Pause();
    bool Stop();
    bool Close();
    void ResetNetworkRetryIndex();
    void Update();

    void SetActiveFolder(SessionContainer& container) override;
    void OnContainerReady(SessionContainer& container) override;

    CloudServiceState GetState() const                  { return CloudServiceState(m_State.load()); }
    bool IsIdle();
    // The seconds the next retry waits for; 0 when none is pending.
    int GetPendingDelay();

private:
    class RequestListener : public CloudServiceRequestListener
    {
    public:
        explicit RequestListener(DataDispatcher& owner) : m_Owner(owner) {}
        int OnData(const uint8_t*, size_t length) override { return int(length); }
        void OnSuccess() override                   { m_Done = true; m_Owner.OnRequestFinished(); }
        void OnFailure() override                   { m_Done = m_Failed = true; m_Owner.OnRequestFinished(); }
    private:
        DataDispatcher& m_Owner;
    };

    static void DispatchLoopJob(void* dispatcher);
    static void RequestCompletedJob(void* dispatcher);
    static void RetryPostJob(void* dispatcher);

    bool IsRunning() const                              { return GetState() == kStarted || GetState() == kPaused; }
    bool DispatchContainer(SessionContainer& container);
    size_t BuildAndSend(SessionContainer& container);
    void SetBlockHeaders();
    void PerformPost();
    void DispatchLoop();
    SessionContainer* FindNextArchivedSession();
    void DeleteUnsentFolder(const TolvaStr& name);
    void ReleaseCurrentContainer();
    void OnRequestFinished();
    void RequestCompleted();
    void HandleDeleteFailure(SessionContainer& container);
    void SetNumberHeader(const char* name, int value);

    Mutex m_Mutex;
    std::atomic<int> m_State{kNotReady};
    CloudServiceConfig m_Config;
    TolvaStr m_ArchiveFolder;
    CloudJobScheduler* m_Scheduler = nullptr;
    TolvaStr m_ActiveFolderName;
    bool m_Idle = true;
    char* m_Buffer = nullptr;
    size_t m_BufferSize = 0;
    int m_EventsInBlock = 0;
    int m_HighPriorityInBlock = 0;
    int m_DataRetryCount = 0;
    int m_RetryIndex = 0;
    double m_FailureTime = 0;
    int m_PendingDelay = 0;
    int m_ContinuousRequests = 0;
    int m_ExpiredSessionsDropped = 0;
    bool m_PostInFlight = false;
    CloudServiceRequest* m_Request = nullptr;
    RequestListener m_Listener;
    TolvaStr m_Block;
    SessionContainer* m_Current = nullptr;
    SessionContainer m_Own;
    std::map<TolvaStr, int> m_FailedDeletions;
};
