#pragma once

// Gathers a handler's queued events into sessions. Four containers take turns: the current one
// fills on the handler's scheduler thread until it holds the maximum number of events, a
// high-priority event arrives or its time-out passes, then it is flushed: written to its session
// folder and handed to the listener (the dispatcher), which uploads and deletes it. Events that
// find all four containers busy are dropped.
//
// QueueEvent, Start, Pause, Stop and Update on the main thread; the rest runs as jobs. Queued
// events are copied into a locked buffer that one adding job takes whole, while it finds more, and
// adds to the containers: a burst of events costs one job, and the buffers keep their size, so
// that queueing an event allocates nothing once they have grown.

#include "Runtime/CloudWebServices/CloudEventInfo.h"
#include "Runtime/CloudWebServices/SessionContainer.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/TolvaString.h"

#include <atomic>
#include <cstdint>
#include <string_view>

class CloudJobScheduler;

enum CloudServiceState
{
    kNotReady = 0,
    kStarted = 1,
    kPaused = 2,
    kStopped = 3,
};

// What the manager tells the party that uploads its sessions.
class SessionEventListener
{
public:
    virtual ~SessionEventListener() {}
    // The container is written to disk while it still fills: its folder is not to be taken yet.
    virtual void SetActiveFolder(SessionContainer& container) = 0;
    // The container is complete; the listener may take it (and mark it held).
    virtual void OnContainerReady(SessionContainer& container) = 0;
};

class SessionEventManager
{
public:
    static const int kContainerCount = 4;

    SessionEventManager() = default;
    SessionEventManager(const SessionEventManager&) = delete;
    SessionEventManager& operator=(const SessionEventManager&) = delete;

    bool Initialize(const TolvaStr& archiveFolder, CloudJobScheduler* scheduler);
    bool Start(const TolvaStr& sessionInfo, uint32_t maxEventsPerContainer, int containerTimeoutSeconds);
    bool Pause(bool flush);
    bool Stop();
    bool Close();
    // Copies the event's bytes; false (logged) for an event of 4 GB or more, and false when the
    // manager is not running or the scheduler refuses.
    bool QueueEvent(const CloudEventInfo& event);
    // The container timer.
    void Update();

    void SetListener(SessionEventListener* listener)    { m_Listener = listener; }
    CloudServiceState GetState() const                  { return CloudServiceState(m_State.load()); }
    SessionContainer& GetContainer(int index)           { return m_Containers[index]; }
    // Queued events whose jobs have not run yet.
    int GetPendingJobCount() const                      { return m_PendingJobs.load(); }

private:
    static const uint32_t kNoContainer = 4;
    struct TimerFlush
    {
        SessionEventManager* manager;
        uint32_t index;
    };

    // Adds the events queued so far, in order, until none is left.
    static void AddEventsJob(void* manager);
    static void PauseFlushJob(void* manager);
    static void StopFlushJob(void* manager);
    static void TimerFlushJob(void* flush);

    // The event's record in the events file holds its data; addedBefore: the events of the adding
    // job's batch added before this one, still counted as pending.
    void AddEvent(const CloudEventInfo& event, std::string_view record, int addedBefore);
    SessionContainer* TakeContainer();
    SessionContainer* CurrentContainer();
    void Flush(SessionContainer& container);
    bool IsRunning() const                              { return GetState() == kStarted || GetState() == kPaused; }

    std::atomic<int> m_State{kNotReady};
    uint32_t m_MaxEventsPerContainer = 0;
    int m_ContainerTimeoutSeconds = 0;
    TolvaStr m_SessionInfo;
    CloudJobScheduler* m_Scheduler = nullptr;
    SessionEventListener* m_Listener = nullptr;
    SessionContainer m_Containers[kContainerCount];
    std::atomic<uint32_t> m_CurrentIndex{kNoContainer};
    std::atomic<int> m_PendingJobs{0};
    std::atomic<int> m_TimerFlag{0};

    // Events queued for the adding job, each a QueuedEvent, its record as the events file holds
    // it and its group; the job swaps the buffer with its own (emptied) one.
    struct QueuedEvent
    {
        uint32_t recordSize;
        uint32_t prefixSize;
        uint32_t groupSize;
        uint32_t flags;
    };
    Mutex m_QueueMutex;
    TolvaStr m_Queued;
    bool m_AddJobScheduled = false;
    TolvaStr m_Adding;                  // the adding job's own

    // The armed container's identity is set by jobs and read by the timer.
    Mutex m_TimerMutex;
    uint32_t m_ArmedIndex = kNoContainer;
    uint32_t m_ArmedTime = 0;
    uint32_t m_SeenIndex = kNoContainer;
    uint32_t m_SeenTime = 0;
    double m_TimerStart = 0;
};
