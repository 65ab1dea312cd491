#pragma once

// The process-wide front end that binds a path to the file system serving it: the most
// recently mounted handler that accepts the path, else the default handler (the local file
// system, or a chain placed in front of it). It owns the local and memory file systems, keeps
// the current directory against which relative paths resolve, and offers a few path-level
// helpers. Any thread may resolve paths while another mounts or unmounts: the mounted list is
// guarded by a lock.

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/FileSystemTypes.h"

#include <vector>

class FileAccessor;
class FileSystemEntry;
class FileSystemHandler;
class LocalFileSystem;
class MemoryFileSystem;

class VirtualFileSystem
{
public:
    VirtualFileSystem();
    ~VirtualFileSystem();
    VirtualFileSystem(const VirtualFileSystem&) = delete;
    VirtualFileSystem& operator=(const VirtualFileSystem&) = delete;

    // The last mounted handler whose AcceptsPath holds, else the default handler.
    FileSystemHandler* FindHandlerForPath(const char* path) const;
    void Mount(FileSystemHandler* handler);          // appends; null is ignored
    void Unmount(FileSystemHandler* handler);        // removes every occurrence, keeping the order
    // Serves paths no mounted handler accepts; null restores the local file system. The caller
    // keeps ownership of a handler it installs.
    void SetDefaultHandler(FileSystemHandler* handler);
    FileSystemHandler* GetDefaultHandler() const;

    LocalFileSystem& GetLocalFileSystem() const { return *m_LocalFileSystem; }
    // The memory file system of "mem:/" paths, mounted on the first call.
    MemoryFileSystem& GetMemoryFileSystem();

    bool     IsAbsolutePath(const char* path) const;  // some mounted handler or the local one says so
    TolvaStr ToAbsolutePath(const char* path) const;  // unchanged when absolute, else the local form
    // Lists the directory through its handler; false when it cannot be listed.
    bool     Enumerate(const char* path, dynamic_array<FileEntryInfo>& entries, bool recursive, uint32_t flags) const;
    bool     Delete(const char* path, bool recursive) const; // false without a handler
    // Creates the directory and every missing parent; true when it exists as a directory after.
    bool     CreatePath(const char* path) const;

    TolvaStr GetCurrentDirectory() const;
    // Stores the new current directory (refused when too long or holding NUL: nothing changes)
    // and returns the previous one.
    TolvaStr SetCurrentDirectory(const TolvaStr& path);

    TolvaStr GetApplicationPath() const;          // the running executable
    TolvaStr GetApplicationContentsPath() const;  // the folder that holds it
    TolvaStr GetApplicationDataFolder() const;    // that folder joined with "Data"
    TolvaStr GetUserAppDataFolder() const;        // the user data folder
    TolvaStr GetLastErrorText() const;            // the calling thread's last file error

private:
    LocalFileSystem* m_LocalFileSystem;
    MemoryFileSystem* m_MemoryFileSystem;
    FileSystemHandler* m_DefaultHandler;
    dynamic_array<FileSystemHandler*> m_MountedHandlers;
    mutable Mutex m_Lock;                         // mounted handlers, default handler, memory users
    int m_MemoryFileSystemUsers;
    mutable Mutex m_CurrentDirectoryLock;
    char m_CurrentDirectory[kMaxPathLength];
};

void               CreateVirtualFileSystem();     // at start-up; nothing when it exists
VirtualFileSystem* GetVirtualFileSystem();        // null before creation and after destruction
bool               HasVirtualFileSystem();
void               DestroyVirtualFileSystem();    // at clean-up
// The instance, created on first use when start-up has not made it yet.
VirtualFileSystem& GetOrCreateVirtualFileSystem();

// Lists root paths one level at a time and descends, depth first, into every directory for
// which the callback answers true.
class FileSystemEnumerator
{
public:
    typedef bool (*Callback)(const FileEntryInfo& info, void* userData);

    void AddRoot(const TolvaStr& path)  { m_Roots.push_back(path); }
    // False when a listing fails (the walk goes on with the rest).
    bool Enumerate(Callback callback, void* userData, uint32_t flags) const;

private:
    bool EnumerateFolder(const char* path, Callback callback, void* userData, uint32_t flags) const;

    std::vector<TolvaStr> m_Roots;
};

bool     IsAbsoluteFilePath(const char* path);             // the virtual file system's IsAbsolutePath
bool     DeleteFileOrDirectory(const TolvaStr& path);      // recursive Delete
uint64_t GetFileLength(const TolvaStr& path);              // Size of an entry for the path
// Creates or empties the file and writes the bytes; false when it cannot be opened or written.
bool     WriteBytesToFile(const void* data, uint64_t length, const TolvaStr& path);
// Opens with kNormalBehavior, up to attempts times (at least once) with pauseSeconds between.
bool     OpenFileWithRetries(FileAccessor& accessor, const FileSystemEntry& entry, FilePermission permission,
                             int attempts, double pauseSeconds);
