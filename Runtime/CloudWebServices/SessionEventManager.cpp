/*
 * Moves queued events from a locked byte buffer into containers and archives each container when
 * it is flushed. The caller and the jobs share an atomic state, an atomic pending count and two
 * mutexes, one for the buffer and one for the timer's view of the armed container. The pending
 * count rises before an event enters the buffer and falls after its batch is added or its job is
 * refused, so Stop can tell whether adding work remains. Containers leave through Flush, whether
 * for size, priority, group change, time-out, pause or stop. Initialize must come first, then
 * Start, before events are accepted.
 */
#include "Runtime/CloudWebServices/SessionEventManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/CloudWebServices/CloudClock.h"
#include "Runtime/CloudWebServices/CloudJobScheduler.h"
#include "Runtime/Logging/LogAssert.h"

#include <cmath>
#include <cstring>
#include <string_view>

// Succeeds only from kNotReady, so after Close it may be called again. The state is stored last,
// when containers and scheduler are in place.
bool SessionEventManager::Initialize(const TolvaStr& archiveFolder, CloudJobScheduler* scheduler)
{
    if (GetState() != kNotReady)
        return false;
    for (int i = 0; i < kContainerCount; ++i)
        m_Containers[i].Setup(uint16_t(i), this, archiveFolder);
    m_Scheduler = scheduler;
    m_CurrentIndex.store(kNoContainer);
    m_State.store(kStopped);
    return true;
}

// When already started, the call succeeds but ignores its arguments. A container still filling
// keeps the header TakeContainer gave it; new session info goes into containers taken later.
bool SessionEventManager::Start(const TolvaStr& sessionInfo, uint32_t maxEventsPerContainer, int containerTimeoutSeconds)
{
    if (GetState() == kNotReady)
        return false;
    if (GetState() == kStarted)
        return true;
    m_SessionInfo = sessionInfo;
    m_MaxEventsPerContainer = maxEventsPerContainer;
    m_ContainerTimeoutSeconds = containerTimeoutSeconds;
    m_TimerFlag.store(0);
    {
        Mutex::AutoLock lock(m_TimerMutex);
        m_ArmedIndex = m_SeenIndex = kNoContainer;
        m_ArmedTime = m_SeenTime = 0;
    }
    m_State.store(kStarted);
    return true;
}

bool SessionEventManager::Pause(bool flush)
{
    if (GetState() != kStarted)
        return false;
    m_State.store(kPaused);
    // Jobs run in order, so an adding job scheduled earlier fills the container before this one
    // flushes it. kPaused counts as running, so the listener is still told.
    if (flush)
        m_Scheduler->ScheduleJob(&PauseFlushJob, this);
    return true;
}

// The state changes before the pending count is read: AddEvent, finding the manager stopped,
// flushes at the last pending event, so a separate job is needed only when nothing is pending. A
// flush in this state archives but does not tell the listener.
bool SessionEventManager::Stop()
{
    if (!IsRunning())
        return false;
    m_State.store(kStopped);
    m_TimerFlag.store(0);
    // Containers are only ever touched by jobs: the flush of the current one waits its turn
    // behind any pause flush or timer job already queued.
    if (m_PendingJobs.load() == 0)
        m_Scheduler->ScheduleJob(&StopFlushJob, this);
    return true;
}

bool SessionEventManager::Close()
{
    if (GetState() == kNotReady)
        return false;
    m_State.store(kNotReady);
    return true;
}

// Lays the event out as header, prefix, data, line feed and group. For 7 bytes of data with flags
// 0 the prefix is "7:0:", so prefixSize is 4 and recordSize is 4 + 7 + 1 = 12.
bool SessionEventManager::QueueEvent(const CloudEventInfo& event)
{
    if (!IsRunning())
        return false;
    // Subtracting on the constant side keeps the check itself from overflowing; past it, the
    // 32-bit sizes in the header cannot wrap.
    if (event.data.size() > UINT32_MAX - kSessionRecordPrefixMax - 1 || event.group.size() > UINT32_MAX)
    {
        ErrorString("Analytics: an event of 4 GB or more was not queued.");
        return false;
    }
    char prefix[kSessionRecordPrefixMax];
    const size_t prefixSize = FormatSessionRecordPrefix(prefix, event.data.size(), event.flags);
    const QueuedEvent header{uint32_t(prefixSize + event.data.size() + 1), uint32_t(prefixSize), uint32_t(event.group.size()), event.flags};
    m_PendingJobs.fetch_add(1);
    bool schedule;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        m_Queued.append(reinterpret_cast<const char*>(&header), sizeof(header));
        m_Queued.append(prefix, prefixSize);
        m_Queued.append(event.data.data(), event.data.size());
        m_Queued += '\n';
        m_Queued.append(event.group.data(), event.group.size());
        // The flag stays set until the adding job finds the buffer empty under this same lock. An
        // event appended before that look is taken by the running job; one appended after it
        // schedules a new job.
        schedule = !m_AddJobScheduled;
        m_AddJobScheduled = true;
    }
    if (schedule && !m_Scheduler->ScheduleJob(&AddEventsJob, this))
    {
        int dropped = 0;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            // Walks the headers as AddEventsJob does, to take exactly the discarded events off the
            // pending count.
            for (size_t pos = 0; pos < m_Queued.size(); ++dropped)
            {
                QueuedEvent queued;
                // Headers follow text of arbitrary length and may be unaligned, hence the copy
                // instead of a cast.
                std::memcpy(&queued, m_Queued.data() + pos, sizeof(queued));
                pos += sizeof(queued) + queued.recordSize + queued.groupSize;
            }
            m_Queued.clear();
            m_AddJobScheduled = false;
        }
        m_PendingJobs.fetch_sub(dropped);
        return false;
    }
    return true;
}

SessionContainer* SessionEventManager::CurrentContainer()
{
    const uint32_t index = m_CurrentIndex.load();
    return index < uint32_t(kContainerCount) ? &m_Containers[index] : nullptr;
}

SessionContainer* SessionEventManager::TakeContainer()
{
    for (SessionContainer& container : m_Containers)
    {
        if (container.m_InUse)
            continue;
        container.m_InUse = true;
        container.SetHeader(m_SessionInfo);
        m_CurrentIndex.store(container.GetIndex());
        return &container;
    }
    return nullptr;
}

void SessionEventManager::AddEventsJob(void* data)
{
    SessionEventManager& manager = *static_cast<SessionEventManager*>(data);
    TolvaStr& events = manager.m_Adding;
    for (;;)
    {
        {
            Mutex::AutoLock lock(manager.m_QueueMutex);
            events.clear();
            // The emptied buffer goes in and the full one comes out, so the lock is held briefly
            // and the records can be viewed in place while new events queue.
            events.swap(manager.m_Queued);
            if (events.empty())
            {
                manager.m_AddJobScheduled = false;
                return;
            }
        }
        // The pending count still holds every event of this batch: it drops once they are added.
        int added = 0;
        for (size_t pos = 0; pos < events.size(); ++added)
        {
            QueuedEvent queued;
            std::memcpy(&queued, events.data() + pos, sizeof(queued));
            pos += sizeof(queued);
            const std::string_view record(events.data() + pos, queued.recordSize);
            pos += record.size();
            const std::string_view group(events.data() + pos, queued.groupSize);
            pos += group.size();
            const CloudEventInfo event(record.substr(queued.prefixSize, record.size() - queued.prefixSize - 1), queued.flags, group);
            manager.AddEvent(event, record, added);
        }
        manager.m_PendingJobs.fetch_sub(added);
    }
}

void SessionEventManager::AddEvent(const CloudEventInfo& event, std::string_view record, int addedBefore)
{
    SessionContainer* container = CurrentContainer();
    if (container == nullptr && (container = TakeContainer()) == nullptr)
        return;
    if (!event.group.empty())
    {
        // An event without a group joins whatever container is filling. Groups "", "a", "", "b"
        // put the first three events in one container and start another at "b".
        if (!container->GetGroup().empty() && container->GetGroup() != event.group)
        {
            m_TimerFlag.store(0);
            Flush(*container);
            if ((container = TakeContainer()) == nullptr)
                return;
        }
        container->SetGroup(TolvaStr(event.group));
    }
    container->AddRecord(record, record.size() - event.data.size() - 1, event.flags);

    // When stopped, the pending count still includes this batch. With three pending, the third
    // event sees 3 - 2 == 1 and flushes; the second sees 3 - 1 == 2 and does not.
    bool flushNow;
    if (IsRunning())
    {
        flushNow = (event.flags & kEventFlagHighPriority) != 0;
        if (!flushNow && (event.flags & kEventFlagCacheImmediately))
        {
            container->ArchiveContainer();
            if (container->GetEvents().Size() == 1 && m_Listener != nullptr)
                m_Listener->SetActiveFolder(*container);
        }
        // Armed once per container, by the first event that does not flush it at once; later
        // events do not extend the time-out.
        if (!container->m_TimerArmed && !flushNow)
        {
            {
                Mutex::AutoLock lock(m_TimerMutex);
                m_ArmedIndex = container->GetIndex();
                m_ArmedTime = container->GetSessionTime();
            }
            container->m_TimerArmed = true;
            m_TimerFlag.store(1);
        }
    }
    else
        flushNow = m_PendingJobs.load() - addedBefore == 1;      // the last event queued

    // Tested after the event was added, so a maximum of 0 acts like 1.
    if (container->GetEvents().Size() >= m_MaxEventsPerContainer || flushNow)
    {
        m_TimerFlag.store(0);
        Flush(*container);
    }
}

// The container stops being current first, so the next event takes another one. The listener may
// set m_Held during its call; only a container left unheld is reset here.
void SessionEventManager::Flush(SessionContainer& container)
{
    if (CurrentContainer() == &container)
        m_CurrentIndex.store(kNoContainer);
    container.m_TimerArmed = false;
    container.m_TimerExpired = false;
    if (container.m_Dirty)
        container.ArchiveContainer();
    if (m_Listener != nullptr && IsRunning())
        m_Listener->OnContainerReady(container);
    if (!container.m_Held)
        container.ResetDataContainer();
}

void SessionEventManager::StopFlushJob(void* data)
{
    SessionEventManager* manager = static_cast<SessionEventManager*>(data);
    if (manager->m_PendingJobs.load() != 0)
        return;                     // the last of the events queued since flushes
    if (SessionContainer* current = manager->CurrentContainer())
        manager->Flush(*current);
}

void SessionEventManager::PauseFlushJob(void* data)
{
    SessionEventManager* manager = static_cast<SessionEventManager*>(data);
    if (SessionContainer* current = manager->CurrentContainer())
    {
        manager->m_TimerFlag.store(0);
        manager->Flush(*current);
    }
}

void SessionEventManager::Update()
{
    if (GetState() != kStarted || m_TimerFlag.load() == 0)
        return;
    const double now = GetCloudClock().realtimeSeconds();
    uint32_t armedIndex;
    {
        Mutex::AutoLock lock(m_TimerMutex);
        // Containers are reused, so the index is paired with the session time to recognise a newly
        // armed one. Its time starts at the update that first sees it, not when its event arrived.
        if (m_ArmedIndex != m_SeenIndex || m_ArmedTime != m_SeenTime)
        {
            m_SeenIndex = m_ArmedIndex;
            m_SeenTime = m_ArmedTime;
            m_TimerStart = now;
        }
        // Only whole seconds count: with a time-out of 30, 29.9 floors to 29 and waits. A time-out
        // of 0 passes on the first update.
        if (std::floor(now - m_TimerStart) < double(m_ContainerTimeoutSeconds))
            return;
        armedIndex = m_ArmedIndex;
    }
    m_TimerFlag.store(0);
    if (armedIndex >= uint32_t(kContainerCount))
        return;
    // The job outlives this call, so it gets a heap block and deletes it; a refused block is
    // deleted here.
    TimerFlush* flush = TOLVA_NEW(TimerFlush, kMemCloudService)(TimerFlush{this, armedIndex});
    if (!m_Scheduler->ScheduleJob(&TimerFlushJob, flush))
        TOLVA_DELETE(flush, kMemCloudService);
}

void SessionEventManager::TimerFlushJob(void* data)
{
    TimerFlush* flush = static_cast<TimerFlush*>(data);
    SessionEventManager* manager = flush->manager;
    SessionContainer& container = manager->m_Containers[flush->index];
    TOLVA_DELETE(flush, kMemCloudService);
    if (!manager->IsRunning())
        return;
    container.m_TimerExpired = true;
    // A container flushed between the update and this job has the mark cleared and is left alone.
    if (container.m_TimerArmed)
        manager->Flush(container);
}
