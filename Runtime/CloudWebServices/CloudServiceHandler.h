#pragma once

// One online service of a project (analytics, editor analytics): its folders under the
// persistent-data path, its scheduler thread, the session event manager that gathers its events,
// the dispatcher that uploads them, and its file services: files saved and restored in the
// service folder, and files fetched from a server with entity-tag revalidation.
//
// Reference counted: the manager's table holds the first reference, each script object one more;
// the last release closes and frees the handler (on the main thread: a release elsewhere hands
// the handler to the manager, which frees it at its next frame). Everything else on the main
// thread, except that a listener learns of its asynchronous restores on the scheduler thread.

#include "Runtime/CloudWebServices/CloudServiceConfig.h"
#include "Runtime/CloudWebServices/CloudServiceListener.h"
#include "Runtime/CloudWebServices/CloudServiceRequest.h"
#include "Runtime/CloudWebServices/CloudJobScheduler.h"
#include "Runtime/CloudWebServices/DataDispatcher.h"
#include "Runtime/CloudWebServices/SessionEventManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Utilities/TolvaString.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class CloudWebServicesManager;

enum CloudServiceType
{
    kUnknownType = 0,
    kAnalytics = 1,
    kEditorAnalytics = 2,
    kServiceTypeCount = 3,
};

// The folder name of a service type; null for a type that is not a service.
const char* GetCloudServiceFolderName(int type);

class CloudServiceHandler
{
public:
    typedef CloudServiceRequest::HeaderMap HeaderMap;
    static const size_t kReadBufferSize = 2048;

    // Folders are made under the persistent-data path; manager may be null (no update list).
    CloudServiceHandler(const TolvaStr& persistentDataPath, CloudWebServicesManager* manager);
    virtual ~CloudServiceHandler();
    CloudServiceHandler(const CloudServiceHandler&) = delete;
    CloudServiceHandler& operator=(const CloudServiceHandler&) = delete;

    virtual void SetServiceType(int type);
    // The listener told of fetched and restored files, or null for none; it must stay alive until
    // another one is set or the handler is closed. Once this returns, the listener set before is
    // no longer called, not even by a restore already running.
    virtual void SetListener(CloudServiceListener* listener);
    // False when initialised already, or (logged) for a project identifier that is not one plain
    // folder name.
    virtual bool Initialize(const TolvaStr& projectId);
    // Writes the events it holds to their session folders, stops the scheduler; false when not
    // initialised.
    virtual bool Close();

    virtual bool StartEventHandler(const TolvaStr& sessionInfo, int maxEventsPerContainer, int containerTimeoutSeconds);
    virtual bool PauseEventHandler(bool flush)          { return m_EventManager.Pause(flush); }
    virtual bool StopEventHandler()                     { return m_EventManager.Stop(); }
    // The dispatcher takes a copy of the configuration; the request's headers become these.
    virtual bool StartEventDispatcher(const CloudServiceConfig& config, const HeaderMap& headers);
    virtual bool PauseEventDispatcher()                 { return m_Dispatcher.Pause(); }
    virtual bool StopEventDispatcher()                  { return m_Dispatcher.Stop(); }
    virtual void ResetNetworkRetryIndex()               { m_Dispatcher.ResetNetworkRetryIndex(); }
    virtual bool QueueEvent(const CloudEventInfo& event) { return m_EventManager.QueueEvent(event); }

    // Fetches the URL into the service folder's file of that name, one download at a time in the
    // order asked; then calls the target's method (file name, entity tag, changed, response code)
    // when there is a target, and the listener's OnServerFileSaved with the same values. Headers
    // are name/value pairs. False when not initialised or (logged) for a file name that is not one
    // plain file name.
    virtual bool SaveFileFromServer(const TolvaStr& fileName, const TolvaStr& url, const std::vector<TolvaStr>& headerPairs,
                                    ScriptingObjectPtr target, const TolvaStr& methodName);
    virtual bool SaveFile(const TolvaStr& fileName, const void* bytes, size_t size);
    virtual bool SaveFile(const TolvaStr& fileName, const TolvaStr& data) { return SaveFile(fileName, data.data(), data.size()); }
    // False when not initialised, the file cannot be read or it is empty.
    virtual bool RestoreFile(const TolvaStr& fileName, TolvaStr& content);
    // Reads the file as RestoreFile does, on the scheduler thread after the jobs queued before,
    // then calls the listener's OnFileRestored there. A restore still queued when the handler
    // closes ends as a failure. False when not initialised or (logged) for a file name that is
    // not one plain file name; then no listener is called.
    virtual bool RestoreFileAsync(const TolvaStr& fileName);

    // The frame's step; true when the handler leaves the update list.
    bool Update();

    void Retain()                                       { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int GetRefCount() const                             { return m_RefCount.load(); }
    // The manager is going away: the handler no longer reaches it.
    void DetachManager()                                { m_Manager = nullptr; }

    int GetServiceType() const                          { return m_ServiceType; }
    bool IsInitialized() const                          { return m_Initialized.load(); }
    const TolvaStr& GetProjectId() const                { return m_ProjectId; }
    const TolvaStr& GetServiceFolder() const            { return m_ServiceFolder; }
    const TolvaStr& GetArchiveFolder() const            { return m_ArchiveFolder; }
    SessionEventManager& GetEventManager()              { return m_EventManager; }
    DataDispatcher& GetDispatcher()                     { return m_Dispatcher; }
    CloudJobScheduler& GetScheduler()                   { return m_Scheduler; }
    size_t GetQueuedDownloadCount() const               { return m_Downloads.size(); }

private:
    struct ServerFileDownload;
    struct CloudAsyncJobsDef;
    static void RestoreFileJob(void* userData);
    void ProcessDownloads();
    void DestroyDownload(ServerFileDownload* download);
    // The service folder's file of that name; empty (logged) for a name that is not one plain name.
    TolvaStr ServiceFilePath(const TolvaStr& fileName, const char* operation) const;

    int m_ServiceType = kUnknownType;
    TolvaStr m_PersistentDataPath;
    TolvaStr m_ProjectId;
    TolvaStr m_ServiceFolderName;
    TolvaStr m_ServiceFolder;
    TolvaStr m_ArchiveFolder;
    CloudJobScheduler m_Scheduler;
    SessionEventManager m_EventManager;
    DataDispatcher m_Dispatcher;
    CloudServiceRequest m_Request;
    char* m_ReadBuffer = nullptr;
    // Read by the scheduler thread's restores.
    std::atomic<bool> m_Initialized{false};
    std::atomic<int> m_RefCount{1};
    std::vector<ServerFileDownload*> m_Downloads;
    // The callbacks of a finished download are running; it is no longer in the queue.
    bool m_Delivering = false;
    // Held by SetListener and by a restore while it calls the listener.
    std::mutex m_ListenerMutex;
    CloudServiceListener* m_Listener = nullptr;
    CloudWebServicesManager* m_Manager;
};
