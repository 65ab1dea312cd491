#pragma once

// Every asset-bundle load (from a file, from memory, from a download or the download cache) is
// one of these operations. Its background part (on a background worker, or inline for a
// synchronous load) opens the archive and checks its CRC, or has it converted first; its
// main-thread part mounts the archive, opens the serialized files, checks that they fit this
// player, and creates the AssetBundle object, which takes over the archive, then registers it.
//
// Threads: the background steps run on one thread at a time before the operation is queued in
// the preload manager; the integration runs on the main thread. The result code is published
// with a full barrier and the first failure wins; the message is guarded by its own mutex.

#include "Runtime/Preload/PreloadManagerOperation.h"
#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <cstdint>
#include <vector>

class ArchiveStorageReader;
class AssetBundle;

class AssetBundleLoadFromAsyncOperation : public PreloadManagerOperation
{
public:
    enum LoadResult
    {
        kLoadSucceeded = 0,
        kLoadCancelled = 1,
        kLoadInvalidCRC = 2,
        kLoadCacheFailure = 3,
        kLoadNotAnAssetBundle = 4,
        kLoadNoSerializedData = 5,
        kLoadIncompatible = 6,
        kLoadAlreadyLoaded = 7,
        kLoadReadFailure = 8,
        kLoadDecompressFailure = 9,
    };
    // Results of OpenArchive.
    enum OpenResult
    {
        kOpenFailed = -1,
        kOpenReady = 0,             // open in place, CRC tested
        kOpenNeedsConversion = 1,   // legacy layout or one compressed stream
    };

    // path is what the messages call the bundle (file path, URL or "Memory"). The operation
    // starts with two references: its creator's and the one its background work hands on.
    explicit AssetBundleLoadFromAsyncOperation(const TolvaStr& path);
    // Deletes a reader no bundle took and lets go of a data folder no bundle took.
    ~AssetBundleLoadFromAsyncOperation() override;

    void     Perform() override                         {}          // the work ran before queueing
    void     IntegrateMainThread() override             { IntegrateOnMainThread(); }
    TolvaStr GetDebugName() override                    { return "AssetBundleCreateAsyncOperation"; }

    // Records the first failure (logged as an error unless cancelled) with its text, or the code's
    // own message; returns the code that holds.
    int      SetResult(int code, const TolvaStr& text = TolvaStr());
    int      GetResult() const                          { return m_Result.load(); }
    TolvaStr GetErrorMessage() const;                   // "" while nothing failed
    // The code's own message for the bundle's path.
    TolvaStr GetResultMessage(int code) const;

    // Opens the archive to read it in place (OpenResult). On kOpenReady the reader is held with
    // its file closed until a read needs it.
    int      OpenArchive(const TolvaStr& path);
    // With an expected CRC, reads the whole uncompressed stream and compares; a mismatch is code 2.
    bool     CheckCRC();
    // Main thread: mounts, opens and checks the files and creates and registers the bundle;
    // whether a bundle was created. Failures are recorded with their code.
    bool     IntegrateOnMainThread();

    // The bundle once integrated, else null (also after it was unloaded).
    AssetBundle* GetAssetBundle() const;
    // Main thread: the bundle, first completing the queued operation at once when it is not done
    // (the preload manager integrates everything queued); null when it failed.
    AssetBundle* CompleteAndGetAssetBundle();
    int      GetAssetBundleInstanceID() const           { return m_AssetBundleInstanceID.load(); }
    void     SetExpectedCRC(uint32_t crc)               { m_ExpectedCRC = crc; }
    uint32_t GetExpectedCRC() const                     { return m_ExpectedCRC; }
    void     DisableCompatibilityChecks()               { m_EnableCompatibilityChecks = false; }
    const TolvaStr& GetPath() const                     { return m_Path; }
    bool     HasArchive() const                         { return m_ArchiveStorage != nullptr; }

    // Any thread, once the background work is over: queues the operation for its integration and
    // drops the background work's reference.
    void     QueueForIntegration();
    // Main thread, for the synchronous loads: integrates, drops the background reference, and
    // returns the bundle (or null).
    AssetBundle* IntegrateNow();

protected:
    void     DeleteArchive();
    // Lets go of a data folder no bundle took: a completed cache item is released to the cache,
    // a memory or temporary cache folder deleted. Also at a failed integration, so nothing of a
    // failed load outlives its last step on the main thread.
    virtual void ReleaseDataFolder();

    TolvaStr              m_DataFolder;                 // holds "__data" of a converted archive
    bool                  m_DataFolderIsCached;         // the download cache's, else a memory folder
    bool                  m_DataFolderIsTemporary;      // a cache item still being written
    ArchiveStorageReader* m_ArchiveStorage;
    uint32_t              m_ExpectedCRC;

private:
    // The last part of integration: the bundle object of the first file, or an empty one.
    bool     Integrate();
    bool     CreateAssetBundleObject(const std::vector<TolvaStr>& paths);
    void     GiveUpMounted(const std::vector<TolvaStr>& paths);

    std::atomic<int>      m_AssetBundleInstanceID;
    std::atomic<int>      m_Result;
    TolvaStr              m_ErrorMessage;
    mutable Mutex         m_ErrorMutex;
    TolvaStr              m_Path;
    bool                  m_EnableCompatibilityChecks;
};
