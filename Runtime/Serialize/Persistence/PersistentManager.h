#pragma once

#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/BaseClasses/PersistentObjectSource.h"
#include "Runtime/Containers/DenseHashMap.h"
#include "Runtime/Serialize/Persistence/ActivationQueue.h"
#include "Runtime/Serialize/Persistence/FileIndexTable.h"
#include "Runtime/Serialize/Persistence/LoadProgress.h"
#include "Runtime/Serialize/Persistence/Remapper.h"
#include "Runtime/Serialize/Persistence/SerializedObjectIdentifier.h"
#include "Runtime/Serialize/Persistence/StreamSlot.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedReference.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <deque>
#include <set>
#include <utility>
#include <vector>

class AwakeFromLoadQueue;

// Orders paths under ASCII case folding, as stream identity compares them.
struct PathLessCaseInsensitive
{
    bool operator()(const TolvaStr& a, const TolvaStr& b) const;
};
class Object;
class TypeTree;

// Maps the objects of serialized files to instance IDs and back, opens files on demand, reads
// objects on demand and in bulk, keeps bulk-read objects in the activation queue until the main
// thread integrates them, and closes files. It writes no files.
//
// Locks, outermost first: the main lock (files, identifiers, reading), the activation-queue lock,
// then the object-creation lock of the instance-ID map. The external-paths lock guards only the
// set of externally opened paths. All three are recursive. Queries answer with sentinels: -1 for
// a missing stream index or class ID, 0 for a missing instance ID, {-1, 0} for a missing
// identifier, null for a missing object.
class PersistentManager : public PersistentObjectSource, public SerializedReferenceResolver
{
public:
    // Becomes the global instance and installs itself behind the object model and the readers.
    // Relative paths resolve inside dataFolder (the current directory when it is empty). Each
    // opened file reads through a cache of two 7168-byte blocks.
    explicit PersistentManager(const TolvaStr& dataFolder);
    ~PersistentManager() override;
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // The path layer: stream index of a reference's or path's file (-1 when unknown and not
    // creating), and back (for indices handed out).
    virtual int                   FileIdentifierToStreamIndex(ExternalFileReference reference, bool create) = 0;
    virtual int                   PathToStreamIndex(const TolvaStr& path, bool create) = 0;
    virtual TolvaStr              StreamIndexToPath(int streamIndex) = 0;
    virtual ExternalFileReference StreamIndexToFileIdentifier(int streamIndex) = 0;

    // Main lock, for callers that run several calls as one step.
    void Lock();
    void Unlock();
    // Whether the calling thread holds the main lock. Code that would wait synchronously for the
    // loading thread (which needs the main lock) must refuse or defer while this holds, e.g.
    // inside an AwakeFromLoad run by an on-demand read.
    bool IsLockedByCurrentThread() const;

    // Paths.
    void     SetPathRemap(const TolvaStr& path, const TolvaStr& location); // empty location removes; the first mapping stays
    TolvaStr RemapToAbsolutePath(const TolvaStr& path);                    // the mapping, else the absolute path
    bool     HasLoadedFile(const TolvaStr& path);                          // has an index and an open file
    const TolvaStr& GetDataFolder() const   { return m_DataFolder; }

    // Identifiers.
    int      GetInstanceIDFromPathAndFileID(const TolvaStr& path, int64_t localIdentifier);
    bool     InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& identifier);
    TolvaStr GetPathNameOfInstanceID(int instanceID);                      // "" when unmapped
    bool     ForgetFileMappings(const TolvaStr& path);                     // false without an index
    void     CollectLoadedObjectsOfFile(const TolvaStr& path, std::set<int>& instanceIDs);
    void     DoneLoadingManagers();                                        // later persistent IDs above 10000

    // Reference conversion for the transfers (the caller holds the main lock).
    int32_t  LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier) override;
    void     LocalToInstanceIDInFile(int streamIndex, const LocalSerializedObjectIdentifier& identifier, int& instanceID);
    LocalSerializedObjectIdentifier InstanceIDToLocalSerializedObjectIdentifier(int32_t instanceID) override;
    // The stored form relative to the file being written; {0, 0} when no file is being written.
    LocalSerializedObjectIdentifier GlobalToLocalIdentifier(const SerializedObjectIdentifier& identifier);

    // Opening files and queries on their object tables.
    StreamSlot& OpenStreamOnDemand(int streamIndex);                       // caller holds the main lock
    bool     OpenExternalStream(const TolvaStr& path, const TolvaStr& location, uint32_t options, uint32_t readOffset,
                                int64_t endOffset);
    bool     WasOpenedExternally(const TolvaStr& path);
    TolvaStr GetLoadErrorMessage(const TolvaStr& path);                    // caller holds the main lock
    SerializedFile* GetSerializedFile(const TolvaStr& path);               // caller holds the main lock
    SerializedFile* GetFileIfObjectAvailable(int streamIndex, int64_t localIdentifier); // caller holds the main lock
    int      GetSerializedClassID(int instanceID);
    int      GetSerializedClassIDFromPath(const TolvaStr& path, int64_t localIdentifier);
    bool     IsObjectAvailable(int instanceID) override;
    void     ListLiveLocalIDs(const TolvaStr& path, dynamic_array<int64_t>& localIdentifiers);
    void     ListObjectsOfFile(const TolvaStr& path, dynamic_array<int64_t>& localIdentifiers, dynamic_array<int32_t>& classIDs);
    // The open file's companion image of a kind (ResourceImageGroup index), or null.
    const ResourceImage* GetResourceImage(int streamIndex, int kind);

    // Loading. A whole-file load reads its objects in batches of this many: each batch's
    // entries become completed together.
    static constexpr int kBulkReadBatchSize = 32;
    Object*  ReadObject(int instanceID) override;                          // loaded, integrated and awoken, or null
    void     LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress& progress);
    // count -1 reads every live object. 0 when the file is open, 1 when it failed to open.
    int      LoadFileCompletelyThreaded(const TolvaStr& path, int64_t* localIdentifiers, int* instanceIDs, int count,
                                        bool preallocate, LoadProgress& progress);
    int      LoadFileCompletely(const TolvaStr& path);                     // reads, integrates and awakes at once
    void     WriteActivationQueueInstanceIDs(dynamic_array<int>& instanceIDs);
    Object*  ReadObjectIntoActivationQueue(int instanceID);
    void     TakeActivationEntries(const int* instanceIDs, int count, AwakeFromLoadQueue& queue);
    void     MoveActivationQueueToAwakeQueue(AwakeFromLoadQueue& queue);
    // Called with the activation-queue lock held, which it releases: a completed entry is
    // registered and awoken alone.
    Object*  LoadFromActivationQueue(int instanceID);
    // Takes the activation-queue lock when it is free, without waiting; on true the caller hands
    // it on to LoadFromActivationQueue. For a main thread that must never stall on a loader.
    bool     TryLockActivationQueue()                                      { return m_ActivationQueueLock.TryLock(); }
    void     IntegrateAllActivationEntries();
    Object*  FindCompletedInActivationQueue(int instanceID) override;
    Object*  FindInThreadedActivationQueue(int instanceID);                // in any state
    Object*  PreallocateObjectThreaded(int instanceID) override;           // the loading-thread dereference
    bool     IsReadingFileOnCurrentThread() override;                      // owns the main lock, inside a read
    void     FilterQueuedOrLoadedInstanceIDs(int* instanceIDs, int count); // queued or loaded IDs become 0
    size_t   GetActivationQueueSize();

    // Unloading, detaching and reloading.
    void     UnloadStream(const TolvaStr& path);                           // closes; mappings stay
    void     UnloadUnusedStreams();                                        // closes every unprotected file
    void     MakeObjectUnpersistent(int instanceID, UnpersistMode mode) override;
    bool     ReloadFromDisk(Object* object);

protected:
    void     AppendStreamSlot();                                           // a slot and two empty tables
    // Takes the main lock (recording its owner); a contended wait is sampled under the lock
    // marker, or the stalled marker when stalledMarker.
    void     LockMain(bool stalledMarker = false);
    void     UnlockMain();
    class MainLockScope
    {
    public:
        explicit MainLockScope(PersistentManager& manager, bool stalledMarker = false) : m_Manager(manager) { m_Manager.LockMain(stalledMarker); }
        ~MainLockScope() { m_Manager.UnlockMain(); }
        MainLockScope(const MainLockScope&) = delete;
        MainLockScope& operator=(const MainLockScope&) = delete;

    private:
        PersistentManager& m_Manager;
    };

private:
    void     LockActivationQueue(bool stalledMarker);
    void     BuildFileNameSpace(StreamSlot& slot, int streamIndex);
    // A file opened at location, or null with the failure code in result.
    SerializedFile* OpenFile(const TolvaStr& location, uint32_t options, uint32_t readOffset, int64_t endOffset, int32_t& result,
                             const ResourceImageGroup& resourceImages = ResourceImageGroup());
    bool     IsWritingFile() const;                                        // never, as nothing writes files
    bool     IsInsideRead() const;                                         // this thread reads or runs AwakeFromLoadThreaded
    void     ReportRecursiveRead();
    Object*  ProduceObject(SerializedFile& file, const SerializedObjectIdentifier& identifier, int instanceID,
                           ObjectCreationMode mode);
    // A produced script behaviour gets its script and script cache before its fields are read.
    void     PrepareScriptBehaviour(Object& behaviour, int streamIndex, const LocalSerializedObjectIdentifier& script);
    // The script a behaviour's layout-mismatch message names: "" when it is not known.
    static TolvaStr DescribeScript(Object& object);
    // The entry's object, produced unread when there was no entry (claimed when claim); null
    // when the object cannot be produced, or when claim finds the entry claimed by another read
    // (an object is read once). position, when given, is where the entry was: the hint
    // for MarkActivationEntryLoaded.
    Object*  CreateActivationEntry(SerializedFile& file, const SerializedObjectIdentifier& identifier, int instanceID, bool claim,
                                   size_t* position = nullptr);
    Object*  CreateActivationEntryLocked(SerializedFile& file, const SerializedObjectIdentifier& identifier, int instanceID,
                                         bool claim, size_t* position);
    void     MarkActivationEntryLoaded(int instanceID, size_t position, const TypeTree* tree, bool readWithTypeTree);
    void     MarkActivationEntryLoadedLocked(int instanceID, size_t position, const TypeTree* tree, bool readWithTypeTree);
    // Reads up to count objects of a whole-file load (instance ID 0: skipped) as one batch: entries
    // made, objects read, entries marked loaded. A script component after a script of the batch
    // starts the next batch instead. The number of objects the batch took.
    int      ReadBulkBatch(SerializedFile& file, int streamIndex, const int64_t* localIdentifiers, const int* instanceIDs, int count,
                           bool persistent, LoadProgress& progress);
    void     CallAwakeFromLoadThreaded(Object& object);
    void     ReadPreallocatedObjects();
    // Moves completed entries (and drops empty ones) into the queue; entries still being read
    // stay. The number moved.
    size_t   MoveCompletedEntries(AwakeFromLoadQueue& queue);
    void     CloseStream(int streamIndex);                                 // file released, tables emptied
    void     ListLiveLocalIDsLocked(int streamIndex, dynamic_array<int64_t>& localIdentifiers);

    std::deque<StreamSlot>     m_Streams;                    // slots never move once added
    std::vector<FileIndexTable> m_GlobalToLocal;
    std::vector<FileIndexTable> m_LocalToGlobal;
    Remapper*                  m_Remapper;
    std::vector<std::pair<TolvaStr, TolvaStr>> m_PathRemap;  // sorted by path, ASCII case folded
    TolvaStr                   m_DataFolder;
    int                        m_ActiveReadFileIndex = -1;   // set only by the main-lock owner
    int                        m_ActiveWriteFileIndex = -1;  // nothing writes files
    int                        m_AwakeThreadedDepth = 0;     // set only by the main-lock owner
    int32_t                    m_AwakeGroupClassID = -1;     // the class whose awake group was worked out last,
    int32_t                    m_AwakeGroup = 0;             // and the group; both under the activation-queue lock
    // Compared as stream identity is: ASCII case folded.
    std::set<TolvaStr, PathLessCaseInsensitive> m_ExternallyOpenedPaths;
    Mutex                      m_MainLock;
    Mutex                      m_ActivationQueueLock;
    Mutex                      m_ExternalPathsLock;
    std::atomic<ThreadId>      m_MainLockOwner{0};
    int                        m_MainLockDepth = 0;          // changed only by the owner
    ActivationQueue            m_ActivationQueue;
};

// The one manager, or null.
PersistentManager* GetPersistentManagerPtr();
PersistentManager& GetPersistentManager();
