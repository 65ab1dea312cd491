/*
 * Resolves a path by walking a list of raw handler pointers from the newest back, under m_Lock,
 * and falls back to a default pointer that is never null once construction ends. The current
 * directory has a lock of its own, so reading it does not wait for a mount. The process-wide
 * instance sits in an atomic pointer that is filled and emptied under gCreateLock, while plain
 * lookups read it without that lock. The free helpers and the folder walk work through this
 * instance or through a FileSystemEntry made for the path.
 */
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace
{
// Both globals are constant-initialised, hence ready before any static constructor runs.
std::atomic<VirtualFileSystem*> gVirtualFileSystem{nullptr};
std::mutex gCreateLock;
}

VirtualFileSystem::VirtualFileSystem()
    : m_LocalFileSystem(TOLVA_NEW(LocalFileSystem, kMemFile)())
    , m_MemoryFileSystem(TOLVA_NEW(MemoryFileSystem, kMemFile)("mem:/"))
    , m_DefaultHandler(nullptr)
    , m_MountedHandlers(kMemFile)
    , m_MemoryFileSystemUsers(0)
{
    // The memory file system exists from here on but is not in the mounted list yet, so "mem:/"
    // paths go to the local one until GetMemoryFileSystem is called.
    m_DefaultHandler = m_LocalFileSystem;
    m_CurrentDirectory[0] = '\0';
}

VirtualFileSystem::~VirtualFileSystem()
{
    // Just the two file systems made by the constructor are owned. Mounted handlers and an
    // installed default belong to their callers and are not touched here.
    TOLVA_DELETE(m_MemoryFileSystem, kMemFile);
    TOLVA_DELETE(m_LocalFileSystem, kMemFile);
}

FileSystemHandler* VirtualFileSystem::FindHandlerForPath(const char* path) const
{
    Mutex::AutoLock lock(m_Lock);
    // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0 and
    // an empty list ends at once without wrapping.
    for (size_t i = m_MountedHandlers.size(); i-- > 0;)
    {
        if (m_MountedHandlers[i]->AcceptsPath(path))
            return m_MountedHandlers[i];
    }
    return m_DefaultHandler;
}

// Only the pointer is kept, so the handler must stay alive until it is unmounted. A handler
// mounted twice takes two places.
void VirtualFileSystem::Mount(FileSystemHandler* handler)
{
    if (handler == nullptr)
        return;
    Mutex::AutoLock lock(m_Lock);
    m_MountedHandlers.push_back(handler);
}

void VirtualFileSystem::Unmount(FileSystemHandler* handler)
{
    Mutex::AutoLock lock(m_Lock);
    // Compacts in place: with [A, B, A] and handler A, B moves to slot 0, kept ends at 1 and the
    // list shrinks to [B].
    size_t kept = 0;
    for (size_t i = 0; i < m_MountedHandlers.size(); ++i)
    {
        if (m_MountedHandlers[i] != handler)
            m_MountedHandlers[kept++] = m_MountedHandlers[i];
    }
    m_MountedHandlers.resize_uninitialized(kept);
}

void VirtualFileSystem::SetDefaultHandler(FileSystemHandler* handler)
{
    Mutex::AutoLock lock(m_Lock);
    m_DefaultHandler = handler != nullptr ? handler : m_LocalFileSystem;
}

FileSystemHandler* VirtualFileSystem::GetDefaultHandler() const
{
    Mutex::AutoLock lock(m_Lock);
    return m_DefaultHandler;
}

MemoryFileSystem& VirtualFileSystem::GetMemoryFileSystem()
{
    Mutex::AutoLock lock(m_Lock);
    // Only the step from 0 to 1 mounts. Later calls just count, so they neither bring the file
    // system back after an Unmount nor move it ahead of handlers mounted since.
    if (m_MemoryFileSystemUsers++ == 0)
        m_MountedHandlers.push_back(m_MemoryFileSystem);
    return *m_MemoryFileSystem;
}

bool VirtualFileSystem::IsAbsolutePath(const char* path) const
{
    {
        // The lock covers the list walk alone; m_LocalFileSystem is set once in the constructor
        // and needs none.
        Mutex::AutoLock lock(m_Lock);
        for (size_t i = 0; i < m_MountedHandlers.size(); ++i)
        {
            if (m_MountedHandlers[i]->IsAbsolutePath(path))
                return true;
        }
    }
    return m_LocalFileSystem->IsAbsolutePath(path);
}

TolvaStr VirtualFileSystem::ToAbsolutePath(const char* path) const
{
    {
        Mutex::AutoLock lock(m_Lock);
        for (size_t i = 0; i < m_MountedHandlers.size(); ++i)
        {
            // Mounted handlers are asked first so that a path such as "mem:/m" comes back as it is
            // instead of being handed to the local file system.
            if (m_MountedHandlers[i]->IsAbsolutePath(path))
                return TolvaStr(path);
        }
    }
    return m_LocalFileSystem->ToAbsolutePath(path);
}

bool VirtualFileSystem::Enumerate(const char* path, dynamic_array<FileEntryInfo>& entries, bool recursive,
                                  uint32_t flags) const
{
    FileSystemEntry entry;
    if (!entry.Set(path, FindHandlerForPath(path)) || entry.GetFileSystem() == nullptr)
        return false;
    uint32_t reserved = 0;
    return entry.GetFileSystem()->Enumerate(entry, entries, recursive, &reserved, flags);
}

bool VirtualFileSystem::Delete(const char* path, bool recursive) const
{
    FileSystemEntry entry(path);
    return entry.Delete(recursive);
}

bool VirtualFileSystem::CreatePath(const char* path) const
{
    FileSystemEntry whole(path);
    if (whole.IsDir())
        return true;
    // Shortcut for an absolute path whose parent exists; when it fails, the loop below builds the
    // missing levels.
    if (IsAbsolutePath(path) && whole.CreateAsDir())
        return true;

    // One directory at a time from the top; a step may fail because it exists already.
    const size_t length = std::strlen(path);
    TolvaStr prefix;
    if (length > 0 && path[0] == '/')
        prefix = "/";
    // For "/a//b" the prefix starts as "/", the empty pieces at 0 and 3 are skipped, and the steps
    // create "/a" and then "/a/b". The last piece has no slash after it, so end is length and
    // start becomes length + 1, which ends the loop.
    for (size_t start = 0; start <= length;)
    {
        const char* slash = std::strchr(path + start, '/');
        const size_t end = slash != nullptr ? static_cast<size_t>(slash - path) : length;
        if (end > start)
        {
            if (!prefix.empty() && prefix.back() != '/')
                prefix += '/';
            prefix.append(path + start, end - start);
            FileSystemEntry(prefix).CreateAsDir();
        }
        start = end + 1;
    }
    // The results of the single steps were dropped, so the answer comes from a fresh look at the
    // whole path.
    return FileSystemEntry(path).IsDir();
}

TolvaStr VirtualFileSystem::GetCurrentDirectory() const
{
    Mutex::AutoLock lock(m_CurrentDirectoryLock);
    return TolvaStr(m_CurrentDirectory);
}

TolvaStr VirtualFileSystem::SetCurrentDirectory(const TolvaStr& path)
{
    Mutex::AutoLock lock(m_CurrentDirectoryLock);
    TolvaStr previous(m_CurrentDirectory);
    // The strict comparison leaves room for the terminator that size() + 1 copies. An embedded NUL
    // would cut the path short when the buffer is read back as a C string.
    if (path.size() < kMaxPathLength && path.find('\0') == TolvaStr::npos)
        std::memcpy(m_CurrentDirectory, path.c_str(), path.size() + 1);
    return previous;
}

// These five go straight to the local file system, whatever is mounted or set as default.
TolvaStr VirtualFileSystem::GetApplicationPath() const          { return m_LocalFileSystem->GetApplicationPath(); }
TolvaStr VirtualFileSystem::GetApplicationContentsPath() const  { return m_LocalFileSystem->GetApplicationFolder(); }
TolvaStr VirtualFileSystem::GetApplicationDataFolder() const    { return m_LocalFileSystem->GetLocalDataFolder(); }
TolvaStr VirtualFileSystem::GetUserAppDataFolder() const        { return m_LocalFileSystem->GetUserDataFolder(); }
TolvaStr VirtualFileSystem::GetLastErrorText() const            { return m_LocalFileSystem->LastErrorMessage(); }

void CreateVirtualFileSystem()
{
    GetOrCreateVirtualFileSystem();
}

VirtualFileSystem* GetVirtualFileSystem()
{
    return gVirtualFileSystem.load(std::memory_order_acquire);
}

bool HasVirtualFileSystem()
{
    return GetVirtualFileSystem() != nullptr;
}

void DestroyVirtualFileSystem()
{
    std::lock_guard<std::mutex> lock(gCreateLock);
    // The pointer is cleared before the delete, so a lookup from then on gets null rather than an
    // object being torn down. A second call finds null and does nothing.
    VirtualFileSystem* vfs = gVirtualFileSystem.exchange(nullptr, std::memory_order_acq_rel);
    if (vfs != nullptr)
        TOLVA_DELETE(vfs, kMemFile);
}

VirtualFileSystem& GetOrCreateVirtualFileSystem()
{
    VirtualFileSystem* vfs = gVirtualFileSystem.load(std::memory_order_acquire);
    if (vfs != nullptr)
        return *vfs;
    std::lock_guard<std::mutex> lock(gCreateLock);
    // Another thread may have made the instance while this one waited for the lock. A relaxed load
    // is enough here because the mutex already orders it after that thread's store.
    vfs = gVirtualFileSystem.load(std::memory_order_relaxed);
    if (vfs == nullptr)
    {
        vfs = TOLVA_NEW_AS_ROOT(VirtualFileSystem, kMemFile, "File", "FileSystem");
        gVirtualFileSystem.store(vfs, std::memory_order_release);
    }
    return *vfs;
}

bool FileSystemEnumerator::Enumerate(Callback callback, void* userData, uint32_t flags) const
{
    bool listed = true;
    // The call stands left of && so that a failed root does not keep the later ones from being
    // walked.
    for (const TolvaStr& root : m_Roots)
        listed = EnumerateFolder(root.c_str(), callback, userData, flags) && listed;
    return listed;
}

bool FileSystemEnumerator::EnumerateFolder(const char* path, Callback callback, void* userData, uint32_t flags) const
{
    dynamic_array<FileEntryInfo> entries(kMemTempAlloc);
    if (!GetOrCreateVirtualFileSystem().Enumerate(path, entries, false, flags))
        return false;
    bool listed = true;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // The callback sees an entry before anything below it, and its answer matters only for
        // directories. The entries array must live through the descent, since the path passed down
        // is held in it.
        if (callback(entries[i], userData) && entries[i].isDirectory)
            listed = EnumerateFolder(entries[i].path, callback, userData, flags) && listed;
    }
    return listed;
}

bool IsAbsoluteFilePath(const char* path)
{
    return GetOrCreateVirtualFileSystem().IsAbsolutePath(path);
}

bool DeleteFileOrDirectory(const TolvaStr& path)
{
    FileSystemEntry entry(path);
    return entry.Delete(true);
}

uint64_t GetFileLength(const TolvaStr& path)
{
    FileSystemEntry entry(path);
    return entry.Size();
}

bool WriteBytesToFile(const void* data, uint64_t length, const TolvaStr& path)
{
    const FileSystemEntry entry(path);
    FileAccessor accessor;
    if (!accessor.Open(entry, kWritePermission))
        return false;
    uint64_t written = 0;
    // Opening alone leaves an empty file, so a zero length skips Write and data may then be null.
    const bool wrote = length == 0 || accessor.Write(length, data, &written);
    // Close stands first so that it runs even after a failed write, and its own failure makes the
    // result false.
    return accessor.Close() && wrote;
}

bool OpenFileWithRetries(FileAccessor& accessor, const FileSystemEntry& entry, FilePermission permission,
                         int attempts, double pauseSeconds)
{
    // Zero or negative attempts still give one try. With 3 attempts there are at most 3 opens and
    // 2 pauses, none before the first open or after the last.
    const int tries = attempts > 1 ? attempts : 1;
    for (int attempt = 0; attempt < tries; ++attempt)
    {
        if (attempt > 0)
            Thread::Sleep(pauseSeconds);
        if (accessor.Open(entry, permission))
            return true;
    }
    return false;
}
