#pragma once

// The disk, through POSIX calls; it accepts every path. Paths always reach the system in their
// absolute form (relative ones joined to the virtual file system's current directory). Open
// handles are kept in the entry as descriptor + 1, so 0 and all ones mean "not open".
//
// Windows sharing is simulated with advisory locks: a read open takes a shared lock, the other
// permissions an exclusive one (taken before a truncation, so a second writer never empties a
// locked file). "Locked" means the exclusive lock cannot be had.
//
// Inside the case-folding root (the data folder), a path that does not exist as written is
// looked up again component by component ignoring ASCII case, for data made on systems that do
// not tell case apart.

#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

struct stat;

class LocalFileSystem : public FileSystemHandler
{
public:
    LocalFileSystem();

    bool        Open(FileSystemEntry& entry, FilePermission permission, FileOpenBehavior behavior) override;
    bool        Read(FileSystemEntry& entry, uint64_t count, void* buffer, uint64_t* actual) override;
    bool        Read(FileSystemEntry& entry, uint64_t position, uint64_t count, void* buffer, uint64_t* actual) override;
    bool        Write(FileSystemEntry& entry, uint64_t count, const void* buffer, uint64_t* actual) override;
    bool        Write(FileSystemEntry& entry, uint64_t position, uint64_t count, const void* buffer, uint64_t* actual) override;
    bool        Close(FileSystemEntry& entry) override;
    bool        Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) override;
    uint64_t    Position(FileSystemEntry& entry) override;
    bool        SetLength(FileSystemEntry& entry, uint64_t length) override;
    uint64_t    Size(FileSystemEntry& entry) override;

    bool        AcceptsPath(const char*) const override { return true; }
    // At least two characters, the second ":" or the first "/" or "\".
    bool        IsAbsolutePath(const char* path) const override;
    const char* GetName() const override { return "Local"; }
    // The text before the last "/" once trailing separators are dropped; false without one.
    bool        Parent(FileSystemEntry& entry, TolvaStr& parent) override;
    bool        IsDir(FileSystemEntry& entry) override;
    bool        IsHidden(FileSystemEntry& entry) override;       // a leading "." or the hidden flag
    bool        IsSymLink(FileSystemEntry& entry) override;
    DateTime    LastModified(FileSystemEntry& entry) override;
    bool        Identify(FileSystemEntry& entry, FileIdentity& identity) override;
    bool        HoldReadLock(FileSystemEntry& entry, bool hold) override;
    bool        WatchForChanges(FileSystemEntry& entry, FileChangeWatch& watch) override;
    const void* MapForReading(FileSystemEntry& entry, uint64_t size) override;   // shared, read-only
    void        UnmapForReading(const void* address, uint64_t size) override;
    bool        IsLocked(FileSystemEntry& entry) override;       // a directory: any direct child is
    // Kept in a user extended attribute where the file system has them; true either way.
    bool        SetFlags(FileSystemEntry& entry, uint32_t mask, uint32_t values) override;
    bool        CreateAsFile(FileSystemEntry& entry) override;
    bool        CreateAsDir(FileSystemEntry& entry) override;    // true when already a directory
    // One owner-only directory made in one step; false when anything exists there.
    bool        CreateAsPrivateDir(FileSystemEntry& entry);
    // Removes a symbolic link itself, never what it points to; retries access failures.
    bool        Delete(FileSystemEntry& entry, bool recursive) override;
    // Into the user's trash ($XDG_DATA_HOME/Trash); deleted for good when that fails.
    bool        MoveToTrash(FileSystemEntry& entry) override;
    bool        Canonicalize(FileSystemEntry& entry, FileSystemEntry& canonical) override; // lexical
    // kFileLockNone closes the handle; any other type reopens the file for reading and writing
    // (created when missing, never truncated) under an exclusive lock.
    bool        Lock(FileSystemEntry& entry, int lockType) override;
    bool        CopyTo(FileSystemEntry& entry, FileSystemEntry& target) override;
    bool        Move(FileSystemEntry& entry, FileSystemEntry& target) override; // rename; retries access failures
    bool        Enumerate(FileSystemEntry& entry, dynamic_array<FileEntryInfo>& entries, bool recursive,
                          uint32_t* reserved, uint32_t flags) override;
    bool        Touch(FileSystemEntry& entry) override;
    bool        Exists(FileSystemEntry& entry) override;          // one lstat for a path that exists
    bool        IsFile(FileSystemEntry& entry) override;          // one lstat unless the path is a link

    TolvaStr    GetApplicationPath() const;        // the executable (/proc/self/exe), read once
    TolvaStr    GetApplicationFolder() const;      // its folder
    TolvaStr    GetManagedFolder() const;          // the local data folder joined with "Managed"
    TolvaStr    GetLocalDataFolder() const;        // the application folder joined with "Data"
    TolvaStr    GetCachesFolder();                 // the user data folder + "Caches", created; "" without one
    // ${XDG_DATA_HOME:-~/.local/share} joined with "Tolva", created; "" (asked again later) when
    // neither variable is set.
    TolvaStr    GetUserDataFolder();
    // The base of per-game persistent data: ${XDG_CONFIG_HOME:-~/.config}; "" without either.
    TolvaStr    GetPersistentDataBaseFolder() const;
    TolvaStr    GetTemporaryFolder() const;        // ${TMPDIR:-/tmp}, no trailing "/"
    TolvaStr    LastErrorMessage() const;          // text of the calling thread's last recorded error
    int         LastOSError() const;               // the calling thread's last recorded errno
    void        SetLastOSError(int error);         // records errno value for the calling thread
    static TolvaStr ToForwardSlashes(const char* path);

    // Paths under this folder get the case-ignoring second lookup; "" turns it off.
    void        SetCaseFoldingRoot(const TolvaStr& folder);

private:
    // The absolute path, or its case-folded twin inside the root when it does not exist as written.
    TolvaStr    ResolveExisting(const char* path) const;
    // The case-folded twin inside the root of an absolute path that names nothing, else the path.
    TolvaStr    CaseFolded(const TolvaStr& absolute) const;
    // stat (lstat without followLink) of the path as written, or of its case-folded twin only
    // when the path names nothing: one system call for a path that exists. errno tells why on
    // failure.
    bool        StatExisting(const char* path, struct stat& info, bool followLink) const;
    bool        OpenForReading(FileSystemEntry& entry);
    bool        Record(FileSystemEntry& entry, bool succeeded);  // errno into the thread slot and the entry
    bool        OpenDescriptor(FileSystemEntry& entry, const TolvaStr& path, int flags, bool exclusive);
    bool        RemoveWithRetries(FileSystemEntry& entry, const TolvaStr& path, bool directory);

    TolvaStr m_ApplicationPath;
    mutable Mutex m_Lock;                          // the two cached folders below
    TolvaStr m_UserDataFolder;
    TolvaStr m_CaseFoldingRoot;
};

// The file-system error of an errno value.
FileSystemError MapOSErrorToFileSystemError(int error);
