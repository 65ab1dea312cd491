#pragma once

// The handler of "archive:/" paths while asset bundles are loaded. It does no input or output
// itself: it owns the archive file system into which loaded bundles add their archive readers,
// and binds every "archive:/" entry to it, or, through a table of redirects, to whatever handler
// serves the redirected path. It is in the virtual file system's mounted handlers only while
// some archive or redirect exists. Bundles mount and unmount on the main thread while loading
// threads resolve paths; the tables are locked.

#include "Runtime/Containers/DenseHashMap.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"

#include <atomic>

class ArchiveStorageReader;

class AssetBundleFileSystem : public FileSystemHandler
{
public:
    AssetBundleFileSystem();
    ~AssetBundleFileSystem() override;                  // leaves the mounted handlers; frees its archive file system

    // Serves a bundle's archive under "archive:/" (mounting this handler first). True.
    bool MountArchive(ArchiveStorageReader* reader);
    // Stops serving it; the last archive gone (and no redirect) unmounts this handler.
    void UnmountArchive(ArchiveStorageReader* reader);
    // Makes a key behind "archive:/" resolve to another path; an empty target removes it.
    void SetRedirect(const TolvaStr& key, const TolvaStr& target);
    bool IsMounted() const { return m_Mounted; }
    ArchiveFileSystem* GetArchiveFileSystem() const { return m_ArchiveFileSystem.load(std::memory_order_acquire); }
    const TolvaStr& GetPrefix() const { return m_Prefix; }

    bool        AcceptsPath(const char* path) const override;     // begins with "archive:/"
    bool        IsAbsolutePath(const char* path) const override;  // begins with "archive:/"
    TolvaStr    ToAbsolutePath(const char* path) const override;  // "archive:/" joined with a path that lacks it
    // Binds the entry to the archive file system (the local one before any archive), or its
    // redirected path to the handler that serves that.
    void        Attach(FileSystemEntry& entry) override;
    const char* GetName() const override { return "ArchiveRedirect"; }

    // An attached entry never reaches these: they answer false or 0.
    bool     Open(FileSystemEntry& entry, FilePermission permission, FileOpenBehavior behavior) override;
    bool     Read(FileSystemEntry& entry, uint64_t count, void* buffer, uint64_t* actual) override;
    bool     Read(FileSystemEntry& entry, uint64_t position, uint64_t count, void* buffer, uint64_t* actual) override;
    bool     Write(FileSystemEntry& entry, uint64_t count, const void* buffer, uint64_t* actual) override;
    bool     Write(FileSystemEntry& entry, uint64_t position, uint64_t count, const void* buffer, uint64_t* actual) override;
    bool     Close(FileSystemEntry& entry) override;
    bool     Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(FileSystemEntry& entry) override;
    bool     SetLength(FileSystemEntry& entry, uint64_t length) override;
    uint64_t Size(FileSystemEntry& entry) override;

    bool        Parent(FileSystemEntry& entry, TolvaStr& parent) override;   // false
    const char* LastPathComponent(FileSystemEntry& entry) override;          // null
    bool        IsDir(FileSystemEntry& entry) override;                      // false
    bool        SetFlags(FileSystemEntry& entry, uint32_t mask, uint32_t values) override;
    bool        CreateAsFile(FileSystemEntry& entry) override;
    bool        CreateAsDir(FileSystemEntry& entry) override;
    bool        Delete(FileSystemEntry& entry, bool recursive) override;
    // Deleting is not supported, so neither is this: false (never a success report).
    bool        MoveToTrash(FileSystemEntry& entry) override;
    bool        Enumerate(FileSystemEntry& entry, dynamic_array<FileEntryInfo>& entries, bool recursive,
                          uint32_t* reserved, uint32_t flags) override;
    bool        IsAccessible(FileSystemEntry& entry, bool forWriting) override; // kFileErrorNotSupported
    bool        Exists(FileSystemEntry& entry) override;                     // false

private:
    void UpdateMountedLocked();                         // joins or leaves the mounted handlers

    DenseHashMap<TolvaStr, TolvaStr, ArchivePathHash> m_Redirects;
    std::atomic<ArchiveFileSystem*> m_ArchiveFileSystem;
    TolvaStr m_Prefix;
    bool m_Mounted;
    mutable Mutex m_Mutex;                              // redirects, creation, mounted state
};

// The one instance, made on first use; the engine's clean-up destroys it.
AssetBundleFileSystem& GetAssetBundleFileSystem();
