#pragma once

// Bundle loads whose bytes arrive in pieces, or whose archive cannot be read in place (a legacy
// layout, or blocks compressed as one stream): the bytes go through an archive converter into a
// data folder, a folder of the download cache when a cache entry was named (and room can be made),
// else a unique folder of the memory file system. The converted "__data" is then opened and
// checked like a file and integrated as every bundle load is.
//
// One producer feeds at a time. With convertOnThread the converter works on a thread of its own
// (and its header and directory callbacks run there), otherwise inside each Feed; Finish waits
// for the converter and runs its last pass on the caller's thread.

#include "Runtime/Preload/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageConverter.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"

class AssetBundleLoadFromStreamAsyncOperation : public AssetBundleLoadFromAsyncOperation, private ArchiveStorageConverterListener
{
public:
    AssetBundleLoadFromStreamAsyncOperation(const TolvaStr& path, bool convertOnThread);
    // Deletes the converter and lets the lock file go; the data folder goes with the base.
    ~AssetBundleLoadFromStreamAsyncOperation() override;

    // The converter's; 1 once the conversion ended or the load completed, 0 before any. The converter's thread takes the operation's priority
    // (clamped to low..normal) when the first Feed makes it.
    float    GetProgress() override;

    // Caches the converted bundle as this item of the download cache ("" caches nothing).
    void     SetCacheFolderName(const TolvaStr& name)   { m_CacheFolderName = name; }
    const TolvaStr& GetCacheFolderName() const          { return m_CacheFolderName; }
    // Hands over the next piece; false once the operation failed or an archive is open.
    bool     Feed(const void* bytes, uint32_t count);
    // After the last piece: completes the conversion, the cache entry and opens the result.
    bool     Finish();
    // The incoming archive's size field once its header was read (also after Finish), else 0.
    uint64_t GetExpectedSize() const;

private:
    void     ReleaseDataFolder() override;              // the converter and lock file first
    void     DeleteConverter();
    bool     OnHeaderRead(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) override;
    bool     OnDirectoryRead(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) override;
    bool     PrepareCacheFolder(ArchiveStorageConverter& converter);
    bool     PrepareMemoryFolder(ArchiveStorageConverter& converter);
    bool     CompleteConversion();
    bool     CompleteCacheEntry();
    void     ReleaseLockFile();

    // Made and deleted by the producer; also read by progress and size queries from any thread,
    // under the mutex, as are the two values kept when it goes.
    ArchiveStorageConverter* m_Converter;
    mutable Mutex            m_ConverterMutex;
    FileAccessor             m_LockFile;                // "__lock" of the data folder while writing
    TolvaStr                 m_CacheFolderName;
    TolvaStr                 m_FinalCacheFolder;        // where a completed cache entry goes
    uint64_t                 m_ConvertedSourceSize = 0; // the source size once the converter is gone
    bool                     m_ConversionEnded = false;
    bool                     m_ConvertOnThread;
};

// A bundle already in the download cache, opened in place from its item folder.
class AssetBundleLoadFromCacheAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    AssetBundleLoadFromCacheAsyncOperation(const TolvaStr& url, const Hash128& version, uint32_t crc);

    // Names the item and looks it up on a background worker; the integration follows.
    void Start();

private:
    static void LookUpJob(void* operation);
    void LookUp();

    Hash128  m_Hash;
    TolvaStr m_URL;
};

// AssetBundle.LoadFromMemoryAsync: the whole array is fed at once, converted on the converter's
// thread and finished on a background worker. Null for null bytes. The creation reference is the
// caller's.
AssetBundleLoadFromStreamAsyncOperation* LoadFromMemoryAsync(const void* bytes, uint32_t count, uint32_t crc);
// AssetBundle.LoadFromMemory: the same at once on this (main) thread; the bundle or null.
AssetBundle* LoadFromMemory(const void* bytes, uint32_t count, uint32_t crc);
