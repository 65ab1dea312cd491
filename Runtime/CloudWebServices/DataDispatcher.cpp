#include "Runtime/CloudWebServices/DataDispatcher.h"

#include "Runtime/CloudWebServices/CloudClock.h"
#include "Runtime/CloudWebServices/CloudEventInfo.h"
#include "Runtime/CloudWebServices/CloudJobScheduler.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/SpookyHash.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
const int kDefaultRetryDelay = 60;

TolvaStr LastPathComponent(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? TolvaStr(slash + 1) : TolvaStr(path);
}
}

DataDispatcher::DataDispatcher() : m_Listener(*this) {}

bool DataDispatcher::Initialize(const TolvaStr& archiveFolder, char* buffer, size_t bufferSize, CloudJobScheduler* scheduler,
                                CloudServiceRequest* request)
{
    Mutex::AutoLock lock(m_Mutex);
    if (GetState() != kNotReady)
        return false;
    m_ArchiveFolder = archiveFolder;
    m_Buffer = buffer;
    m_BufferSize = bufferSize;
    m_Scheduler = scheduler;
    m_Request = request;
    m_Current = nullptr;
    m_ActiveFolderName.clear();
    m_Idle = true;
    m_PostInFlight = false;
    m_PendingDelay = 0;
    m_Own.Setup(0, nullptr, archiveFolder);
    m_Request->SetListener(&m_Listener);
    m_State.store(kStopped);
    return true;
}

bool DataDispatcher::Start(const CloudServiceConfig& config, const CloudServiceRequest::HeaderMap& headers)
{
    Mutex::AutoLock lock(m_Mutex);
    if (GetState() == kNotReady)
        return false;
    if (GetState() == kStarted)
        return true;
    m_Config = config;
    m_Request->GetRequestHeaders() = headers;
    m_Request->SetUrl(config.eventsEndPoint);
    m_Request->SetRequestHeader("Accept", "*/*");
    m_Request->SetRequestHeader("Content-Type", "application/json");
    m_State.store(kStarted);
    if (m_Current == nullptr)
        m_Scheduler->ScheduleJob(&DispatchLoopJob, this);
    return true;
}

bool DataDispatcher::Pause()
{
    if (GetState() != kStarted)
        return false;
    m_State.store(kPaused);
    return true;
}

bool DataDispatcher::Stop()
{
    if (!IsRunning())
        return false;
    m_State.store(kStopped);
    return true;
}

bool DataDispatcher::Close()
{
    if (GetState() == kNotReady)
        return false;
    m_State.store(kNotReady);
    return true;
}

bool DataDispatcher::IsIdle()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Idle;
}

int DataDispatcher::GetPendingDelay()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_PendingDelay;
}

void DataDispatcher::ResetNetworkRetryIndex()
{
    Mutex::AutoLock lock(m_Mutex);
    m_RetryIndex = 0;
    if (m_PendingDelay != 0)
    {
        const std::vector<int>& delays = m_Config.networkFailureRetryTimeoutInSec;
        m_PendingDelay = delays.empty() ? kDefaultRetryDelay : delays[0];
    }
}

void DataDispatcher::Update()
{
    if (GetState() != kStarted)
        return;
    Mutex::AutoLock lock(m_Mutex);
    m_Request->Update();
    if (m_PendingDelay == 0 || GetState() != kStarted)
        return;
    if (std::floor(GetCloudClock().realtimeSeconds() - m_FailureTime) >= double(m_PendingDelay))
    {
        m_PendingDelay = 0;
        m_Scheduler->ScheduleJob(&RetryPostJob, this);
    }
}

void DataDispatcher::SetActiveFolder(SessionContainer& container)
{
    Mutex::AutoLock lock(m_Mutex);
    m_ActiveFolderName = container.GetFolderName();
}

void DataDispatcher::OnContainerReady(SessionContainer& container)
{
    Mutex::AutoLock lock(m_Mutex);
    m_ActiveFolderName.clear();
    if (m_Idle)
        DispatchContainer(container);
}

void DataDispatcher::ReleaseCurrentContainer()
{
    if (m_Current != nullptr)
        m_Current->ResetDataContainer();
    m_Current = nullptr;
    m_Idle = true;
}

bool DataDispatcher::DispatchContainer(SessionContainer& container)
{
    if (!IsRunning())
        return false;
    m_Idle = false;
    container.m_InUse = true;
    container.m_Held = true;
    m_Current = &container;
    if (BuildAndSend(container) != 0)
        return true;
    container.DeleteContainer(container.GetFolderName());
    ReleaseCurrentContainer();
    return false;
}

void DataDispatcher::SetNumberHeader(const char* name, int value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    m_Request->SetRequestHeader(name, text);
}

void DataDispatcher::SetBlockHeaders()
{
    m_DataRetryCount = 0;
    SetNumberHeader("event_count", m_EventsInBlock);
    m_Request->SetPostData(m_Block.data(), m_Block.size());
    uint64_t hash[2] = {0, 0};
    SpookyHash::Hash128(m_Block.data(), m_Block.size(), &hash[0], &hash[1]);
    m_Request->SetRequestHeader("data_block_id", Hash128ToString(Hash128FromBytes(hash, sizeof(hash))));
    SetNumberHeader("expired_session_dropped", m_ExpiredSessionsDropped);
    m_ExpiredSessionsDropped = 0;
}

void DataDispatcher::PerformPost()
{
    ++m_DataRetryCount;
    SetNumberHeader("data_retry_count", m_DataRetryCount);
    SetNumberHeader("continuous_request", m_ContinuousRequests);
    m_PostInFlight = true;
    m_Request->Post();
}

size_t DataDispatcher::BuildAndSend(SessionContainer& container)
{
    size_t count = container.GetEvents().Size();
    if (m_Config.maxNumberOfEventInGroup > 0 && size_t(m_Config.maxNumberOfEventInGroup) < count)
        count = size_t(m_Config.maxNumberOfEventInGroup);
    if (count == 0)
        return 0;
    if (!m_Config.eventsHeaderName.empty())
    {
        size_t highPriority = 0;
        count = container.BuildJsonDataBlock(count, m_Config.sessionHeaderName, m_Config.eventsHeaderName, m_Block, highPriority);
        m_HighPriorityInBlock = int(highPriority);
    }
    else
    {
        TolvaStr url = m_Config.eventsEndPoint;
        if (!container.GetGroup().empty())
            url += "/" + container.GetGroup();
        m_Request->SetUrl(url);
        const CloudEventInfo event = container.GetEvents()[0];
        m_Block.assign(event.data.data(), event.data.size());
        m_HighPriorityInBlock = (event.flags & kEventFlagHighPriority) ? 1 : 0;
        count = 1;
    }
    m_EventsInBlock = int(count);
    SetBlockHeaders();
    ++m_ContinuousRequests;
    if (m_Config.maxContinuousRequest != 0 && m_Config.maxContinuousRequestTimeoutInSec != 0 &&
        m_ContinuousRequests > m_Config.maxContinuousRequest)
    {
        m_ContinuousRequests = 1;
        m_PendingDelay = m_Config.maxContinuousRequestTimeoutInSec;
        m_FailureTime = GetCloudClock().realtimeSeconds();
        return count;
    }
    PerformPost();
    return count;
}

void DataDispatcher::DispatchLoopJob(void* dispatcher)
{
    DataDispatcher& self = *static_cast<DataDispatcher*>(dispatcher);
    Mutex::AutoLock lock(self.m_Mutex);
    self.DispatchLoop();
}

void DataDispatcher::DispatchLoop()
{
    if (m_Current != nullptr)
        return;
    while (IsRunning())
    {
        SessionContainer* session = FindNextArchivedSession();
        if (session == nullptr)
            break;
        if (DispatchContainer(*session))
            return;
    }
    m_Idle = true;
    m_ContinuousRequests = 0;
}

void DataDispatcher::DeleteUnsentFolder(const TolvaStr& name)
{
    const bool deleted = m_Own.DeleteContainer(name);
    const auto failed = m_FailedDeletions.find(name);
    if (!deleted)
        ++m_FailedDeletions[name];
    else if (failed != m_FailedDeletions.end())
        m_FailedDeletions.erase(failed);
}

SessionContainer* DataDispatcher::FindNextArchivedSession()
{
    VirtualFileSystem& files = GetOrCreateVirtualFileSystem();
    for (int listing = 0; listing < 2; ++listing)
    {
        dynamic_array<FileEntryInfo> entries;
        if (!files.Enumerate(m_ArchiveFolder.c_str(), entries, false, kSkipFiles | kSkipHiddenFiles))
            return nullptr;
        const int64_t now = GetCloudClock().secondsSinceEpoch();
        for (const FileEntryInfo& entry : entries)
        {
            if (!entry.isDirectory)
                continue;
            const TolvaStr name = LastPathComponent(entry.path);
            if (name == m_ActiveFolderName)
                return nullptr;
            if (m_FailedDeletions.find(name) == m_FailedDeletions.end())
            {
                const int64_t written = entry.modified.GetSeconds();
                const int64_t maxAge = m_Config.archivedSessionExpiryTimeInSec;
                if (maxAge == 0 || written == 0 || written > now || now - written <= maxAge)
                {
                    m_Own.ResetDataContainer();
                    if (!m_Own.IsMarkedDeleted(name) && m_Own.RestoreContainer(name, m_Buffer, m_BufferSize))
                        return &m_Own;
                }
                else
                    ++m_ExpiredSessionsDropped;
            }
            DeleteUnsentFolder(name);
        }
    }
    return nullptr;
}

void DataDispatcher::OnRequestFinished()
{
    if (!IsRunning())
        return;
    m_PostInFlight = false;
    if (!m_Listener.HasFailed())
    {
        m_PendingDelay = 0;
        m_RetryIndex = 0;
        m_Scheduler->ScheduleJob(&RequestCompletedJob, this);
        return;
    }
    const std::vector<int>& delays = m_Config.networkFailureRetryTimeoutInSec;
    if (size_t(m_RetryIndex) + 1 < delays.size())
        ++m_RetryIndex;
    m_FailureTime = GetCloudClock().realtimeSeconds();
    m_PendingDelay = delays.empty() ? kDefaultRetryDelay : delays[size_t(m_RetryIndex)];
}

void DataDispatcher::RequestCompletedJob(void* dispatcher)
{
    DataDispatcher& self = *static_cast<DataDispatcher*>(dispatcher);
    Mutex::AutoLock lock(self.m_Mutex);
    self.RequestCompleted();
}

void DataDispatcher::RequestCompleted()
{
    if (m_Current == nullptr)
    {
        DispatchLoop();
        return;
    }
    SessionContainer& container = *m_Current;
    container.PurgeItems(size_t(m_EventsInBlock));
    if (IsRunning())
    {
        if (BuildAndSend(container) != 0)
            return;
        if (container.DeleteContainer(container.GetFolderName()))
        {
            ReleaseCurrentContainer();
            DispatchLoop();
            return;
        }
        container.MarkDeleted(container.GetFolderName());
        HandleDeleteFailure(container);
        return;
    }
    if (container.m_Dirty)
    {
        if (container.GetEvents().Empty())
            container.DeleteContainer(container.GetFolderName());
        else
            container.ArchiveContainer();
    }
    ReleaseCurrentContainer();
}

void DataDispatcher::HandleDeleteFailure(SessionContainer& container)
{
    m_FailedDeletions[container.GetFolderName()] = 1;
    container.BuildDeleteJsonDataBlock(m_Config.sessionHeaderName, m_Config.eventsHeaderName, m_Block);
    m_EventsInBlock = 1;
    ReleaseCurrentContainer();
    m_Idle = false;         // the report is in flight; the loop goes on once it is answered
    SetBlockHeaders();
    PerformPost();
}

void DataDispatcher::RetryPostJob(void* dispatcher)
{
    DataDispatcher& self = *static_cast<DataDispatcher*>(dispatcher);
    Mutex::AutoLock lock(self.m_Mutex);
    if (self.IsRunning())
        self.PerformPost();
}
