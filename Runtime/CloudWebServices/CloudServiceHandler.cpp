/*
 * Ties one service's event manager, dispatcher, stored files and server downloads to a folder of
 * its own below the persistent-data folder. Initialize builds the paths and starts the parts,
 * Update drives them, and Close stops them in an order that lets queued work finish first.
 * Restores can run on the scheduler's worker and report to the listener from there. Downloads wait
 * in a queue of which only the front one is in flight, and their results are delivered from
 * Update.
 */
#include "Runtime/CloudWebServices/CloudServiceHandler.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/CloudWebServices/CloudFiles.h"
#include "Runtime/CloudWebServices/CloudWebServicesManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

namespace
{
// Indexed by service type. The names become folders on disk, so changing one makes Initialize look
// elsewhere for events archived earlier.
const char* const kServiceFolderNames[kServiceTypeCount] = {"UnknownType", "Analytics", "EditorAnalytics"};

// Writes a server's answer into one file of the service folder; the file is opened (and its old
// content replaced) only once bytes of a successful answer arrive.
class FileWriter : public CloudServiceRequestListener
{
public:
    explicit FileWriter(const TolvaStr& path) : m_Path(path) {}
    ~FileWriter() override                      { CloseFile(); }

    // Returns how many bytes reached the file, 0 once opening it has failed. That failure is
    // remembered, so later chunks do not try to open the file again.
    int OnData(const uint8_t* bytes, size_t length) override
    {
        if (!m_Opened && !m_WriteFailed)
        {
            m_Opened = m_File.Open(m_Path.c_str(), kWritePermission);
            m_WriteFailed = !m_Opened;
        }
        if (!m_Opened)
            return 0;
        uint64_t written = 0;
        if (length != 0 && !m_File.Write(length, bytes, &written))
            m_WriteFailed = true;
        m_BytesWritten += written;
        return int(written);
    }
    void OnSuccess() override                   { CloseFile(); m_Done = true; }
    void OnFailure() override                   { CloseFile(); m_Done = m_Failed = true; }

private:
    void CloseFile()
    {
        // The flag makes closing repeatable: the destructor closes again after OnSuccess or
        // OnFailure has done so.
        if (m_Opened)
            m_File.Close();
        m_Opened = false;
    }

    TolvaStr m_Path;
    FileAccessor m_File;
    bool m_Opened = false;
    bool m_WriteFailed = false;
    uint64_t m_BytesWritten = 0;
};
}

// One queued download with what its callbacks need. The request points to the writer as its
// listener, so the writer is declared first: members are destroyed in reverse order, and the
// request goes while its listener still exists.
struct CloudServiceHandler::ServerFileDownload
{
    explicit ServerFileDownload(const TolvaStr& path) : writer(path) {}

    FileWriter writer;
    CloudServiceRequest request;
    TolvaStr entityTag;
    bool changed = true;
    // 0 when no script object is to be told; otherwise DestroyDownload frees the handle.
    ScriptingGCHandle target = 0;
    TolvaStr methodName;
    TolvaStr fileName;
};

// One asynchronous restore, owned by its job.
struct CloudServiceHandler::CloudAsyncJobsDef
{
    TolvaStr fileName;
    CloudServiceHandler* handler;
};

const char* GetCloudServiceFolderName(int type)
{
    return type >= 0 && type < kServiceTypeCount ? kServiceFolderNames[type] : nullptr;
}

CloudServiceHandler::CloudServiceHandler(const TolvaStr& persistentDataPath, CloudWebServicesManager* manager)
    : m_PersistentDataPath(persistentDataPath), m_Manager(manager)
{
}

CloudServiceHandler::~CloudServiceHandler()
{
    Close();
    if (m_Manager != nullptr)
        m_Manager->RemoveHandler(m_ServiceType, this);
}

// When another thread drops the last reference, the manager takes the handler over, because Close
// would stop the scheduler and free script handles from that thread. On the main thread it closes
// and deletes at once, and the destructor's own Close then finds nothing to do.
void CloudServiceHandler::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (!Thread::CurrentThreadIsMainThread() && m_Manager != nullptr)
    {
        m_Manager->DestroyLater(this);
        return;
    }
    Close();
    TOLVA_DELETE(this, kMemCloudService);
}

// Call this before Initialize, which builds the service's paths from the folder name set here.
void CloudServiceHandler::SetServiceType(int type)
{
    m_ServiceType = type;
    const char* name = GetCloudServiceFolderName(type);
    m_ServiceFolderName = name != nullptr ? name : "";
}

// RestoreFileJob holds the same mutex while it calls the listener, so once this returns the
// previous listener gets no more OnFileRestored calls. A listener must not call this from within
// OnFileRestored, as the mutex is not recursive.
void CloudServiceHandler::SetListener(CloudServiceListener* listener)
{
    std::lock_guard<std::mutex> lock(m_ListenerMutex);
    m_Listener = listener;
}

bool CloudServiceHandler::Initialize(const TolvaStr& projectId)
{
    if (m_Initialized)
        return false;
    if (!IsSafeCloudFileName(projectId))
    {
        ErrorString(Format("CloudServiceHandler: the project identifier \"%s\" is not a plain folder name; the service does not start.",
                           projectId.c_str()).c_str());
        return false;
    }
    if (m_PersistentDataPath.empty())
    {
        ErrorString("CloudServiceHandler: there is no persistent-data folder; the service does not start.");
        return false;
    }
    m_ProjectId = projectId;
    const TolvaStr projectFolder = m_PersistentDataPath + "/Tolva/" + projectId;
    m_ServiceFolder = projectFolder + "/" + m_ServiceFolderName;
    // With the data folder "/data", the project "p1" and the service "Analytics" this is
    // "/data/Tolva/p1/Analytics/ArchivedEvents".
    m_ArchiveFolder = m_ServiceFolder + "/ArchivedEvents";
    if (!DirectoryExists(m_ArchiveFolder))
    {
        const TolvaStr earlier = projectFolder + "/Cloud/" + m_ServiceFolderName;
        // A folder at the earlier place is moved only while the service folder does not exist, so
        // newer data is never replaced. The archive folder has to be created after the move:
        // making it first would create the service folder too and the move would be skipped.
        if (DirectoryExists(earlier) && !PathExists(m_ServiceFolder) && CreateDirectoryRecursive(projectFolder))
            MoveFileOrDirectory(earlier, m_ServiceFolder);
        CreateDirectoryRecursive(m_ArchiveFolder);
    }
    // The scheduler starts first because the event manager and the dispatcher are both given a
    // pointer to it.
    m_Scheduler.Initialize();
    // The handler owns this buffer and lends it to the dispatcher. Close frees it only after the
    // dispatcher is closed and the scheduler's jobs have finished.
    m_ReadBuffer = static_cast<char*>(TOLVA_MALLOC(kMemCloudService, kReadBufferSize));
    m_EventManager.Initialize(m_ArchiveFolder, &m_Scheduler);
    m_Dispatcher.Initialize(m_ArchiveFolder, m_ReadBuffer, kReadBufferSize, &m_Scheduler, &m_Request);
    m_EventManager.SetListener(&m_Dispatcher);
    if (m_Manager != nullptr)
        m_Manager->AddToUpdateList(this);
    m_Initialized = true;
    return true;
}

bool CloudServiceHandler::Close()
{
    if (!m_Initialized)
        return false;
    // Cleared before anything stops, so a second Close returns false. A restore job that starts
    // during the shutdown can find it cleared too and then reports that nothing was restored.
    m_Initialized = false;
    if (m_Manager != nullptr)
        m_Manager->RemoveFromUpdateList(this);
    // Events of the container still filling are written to its session folder before the
    // scheduler stops, so that a later run sends them.
    m_EventManager.Stop();
    m_EventManager.Close();
    m_Dispatcher.Close();
    m_Scheduler.Shutdown();
    TOLVA_FREE(kMemCloudService, m_ReadBuffer);
    m_ReadBuffer = nullptr;
    // Downloads still queued are dropped without a call to their script target or the listener,
    // since only ProcessDownloads makes those calls.
    for (ServerFileDownload* download : m_Downloads)
    {
        download->request.Cancel();
        DestroyDownload(download);
    }
    m_Downloads.clear();
    return true;
}

bool CloudServiceHandler::StartEventHandler(const TolvaStr& sessionInfo, int maxEventsPerContainer, int containerTimeoutSeconds)
{
    // A negative maximum becomes 0, because the cast alone would turn -1 into 4294967295.
    return m_EventManager.Start(sessionInfo, uint32_t(maxEventsPerContainer < 0 ? 0 : maxEventsPerContainer), containerTimeoutSeconds);
}

bool CloudServiceHandler::StartEventDispatcher(const CloudServiceConfig& config, const HeaderMap& headers)
{
    return m_Dispatcher.Start(config, headers);
}

// An empty result means the name was refused and logged under the operation's name; callers must
// test for it before they touch the disk.
TolvaStr CloudServiceHandler::ServiceFilePath(const TolvaStr& fileName, const char* operation) const
{
    if (!IsSafeCloudFileName(fileName))
    {
        ErrorString(Format("CloudServiceHandler.%s: the file name \"%s\" is not a plain file name of the service folder; nothing is done.",
                           operation, fileName.c_str()).c_str());
        return TolvaStr();
    }
    return AppendPathComponent(m_ServiceFolder, fileName);
}

bool CloudServiceHandler::SaveFile(const TolvaStr& fileName, const void* bytes, size_t size)
{
    if (!m_Initialized)
        return false;
    const TolvaStr path = ServiceFilePath(fileName, "SaveFile");
    return !path.empty() && WriteCloudFile(path, bytes, size);
}

// Leaves content untouched on failure. An empty file counts as a failure too, which covers the one
// SaveFileFromServer creates before any bytes arrive.
bool CloudServiceHandler::RestoreFile(const TolvaStr& fileName, TolvaStr& content)
{
    if (!m_Initialized)
        return false;
    const TolvaStr path = ServiceFilePath(fileName, "RestoreFile");
    if (path.empty() || !FileExists(path))
        return false;
    TolvaStr read;
    if (!ReadFileToString(read, path) || read.empty())
        return false;
    content.swap(read);
    return true;
}

bool CloudServiceHandler::RestoreFileAsync(const TolvaStr& fileName)
{
    // The name is checked here as well as in the job, so that a bad one fails at once and not
    // later on the worker.
    if (!m_Initialized || ServiceFilePath(fileName, "RestoreFileAsync").empty())
        return false;
    CloudAsyncJobsDef* job = TOLVA_NEW(CloudAsyncJobsDef, kMemCloudService){fileName, this};
    if (!m_Scheduler.ScheduleJob(RestoreFileJob, job))
    {
        // The job never ran, so nothing else will free its record.
        TOLVA_DELETE(job, kMemCloudService);
        return false;
    }
    return true;
}

// The handler outlives the job: closing it waits for its scheduler's jobs.
void CloudServiceHandler::RestoreFileJob(void* userData)
{
    CloudAsyncJobsDef* job = static_cast<CloudAsyncJobsDef*>(userData);
    CloudServiceHandler& handler = *job->handler;
    TolvaStr content;
    const bool restored = handler.RestoreFile(job->fileName, content);
    {
        // Held through the callback, so the listener cannot be replaced while it is being called.
        std::lock_guard<std::mutex> lock(handler.m_ListenerMutex);
        if (handler.m_Listener != nullptr)
            handler.m_Listener->OnFileRestored(job->fileName, content, restored);
    }
    TOLVA_DELETE(job, kMemCloudService);
}

// True means only that the download is queued. Its outcome, including a failure, reaches the
// target's method and the listener later, from ProcessDownloads.
bool CloudServiceHandler::SaveFileFromServer(const TolvaStr& fileName, const TolvaStr& url, const std::vector<TolvaStr>& headerPairs,
                                             ScriptingObjectPtr target, const TolvaStr& methodName)
{
    if (!m_Initialized)
        return false;
    const TolvaStr path = ServiceFilePath(fileName, "SaveFileFromServer");
    if (path.empty())
        return false;
    ServerFileDownload* download = TOLVA_NEW(ServerFileDownload, kMemCloudService)(path);
    download->request.SetUrl(url);
    download->request.SetListener(&download->writer);
    download->fileName = fileName;
    CreateFileIfMissing(path.c_str());
    if (target != nullptr)
        download->target = scripting_gchandle_new(target);
    download->methodName = methodName;
    // Names and values alternate, and a name left without a value is ignored: five entries set two
    // headers.
    for (size_t i = 0; i + 1 < headerPairs.size(); i += 2)
        download->request.SetRequestHeader(headerPairs[i], headerPairs[i + 1]);
    m_Downloads.push_back(download);
    // Starts the request only when no other is ahead of it. During a delivery the finished
    // download has already left the queue, so one added by a callback would look like the first;
    // ProcessDownloads sends it afterwards, and sending it here too would start it twice.
    if (m_Downloads.size() == 1 && !m_Delivering)
        download->request.Get();
    return true;
}

void CloudServiceHandler::DestroyDownload(ServerFileDownload* download)
{
    if (download->target != 0)
        scripting_gchandle_free(download->target);
    TOLVA_DELETE(download, kMemCloudService);
}

// Advances the front download and, once its writer reports success or failure, delivers the result
// and starts the next one. At most one download is delivered per call.
void CloudServiceHandler::ProcessDownloads()
{
    if (m_Downloads.empty())
        return;
    ServerFileDownload* download = m_Downloads.front();
    download->request.Update();
    if (!download->writer.IsDone())
        return;
    // If the request asked with "a1" and the answer carries "a1", the file is unchanged; with "b2"
    // it is changed. When either header is absent, changed stays true.
    if (const TolvaStr* tag = download->request.GetResponseHeader("ETag"))
    {
        download->entityTag = *tag;
        if (const TolvaStr* asked = download->request.GetRequestHeader("If-None-Match"))
            download->changed = *asked != *tag;
    }
    const int code = download->request.GetResponseCode();
    // Off the queue while its callbacks run: one that closes the handler frees only the others,
    // and one that asks for another file leaves it to be sent below.
    m_Downloads.erase(m_Downloads.begin());
    m_Delivering = true;
    // The object may be gone by now; the script call is then skipped, but the listener is still
    // told.
    ScriptingObjectPtr target = download->target != 0 ? scripting_gchandle_get_target(download->target) : nullptr;
    if (target != nullptr && !download->methodName.empty())
    {
        ScriptingInvocation invocation(target, download->methodName.c_str());
        invocation.arguments.AddString(download->fileName);
        invocation.arguments.AddString(download->entityTag);
        invocation.arguments.AddBoolean(download->changed);
        invocation.arguments.AddInt(code);
        invocation.InvokeChecked();
    }
    if (m_Listener != nullptr)
        m_Listener->OnServerFileSaved(download->fileName, download->entityTag, download->changed, code);
    m_Delivering = false;
    DestroyDownload(download);
    // Sends the next download, whether it was waiting before or was added by a callback. If a
    // callback closed the handler the queue is empty and nothing is sent.
    if (!m_Downloads.empty())
        m_Downloads.front()->request.Get();
}

// Returns true when there is nothing to drive, which is the case for a closed handler and for the
// editor's analytics, and false after a full update.
bool CloudServiceHandler::Update()
{
    if (!m_Initialized || m_ServiceType == kEditorAnalytics)
        return true;
    ProcessDownloads();
    // A download's callback may have closed the handler, and with it the event manager and the
    // dispatcher updated below.
    if (!m_Initialized)
        return true;
    m_EventManager.Update();
    m_Dispatcher.Update();
    return false;
}
