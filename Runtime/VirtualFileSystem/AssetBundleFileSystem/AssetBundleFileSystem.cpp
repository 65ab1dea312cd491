/*
 * Routes "archive:/" paths to the archives of loaded bundles or to the target of a redirect.
 * Mounting, unmounting and redirecting change the tables under m_Mutex, then call
 * UpdateMountedLocked, which joins or leaves the virtual file system to match. Attach passes an
 * entry on to another handler, so its later file operations go there and not to the stubs at the
 * end. The archive file system is made with the first archive and kept until destruction, which
 * lets Attach use its pointer after a read without the lock.
 */
#include "Runtime/VirtualFileSystem/AssetBundleFileSystem/AssetBundleFileSystem.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <cstring>

namespace
{
const char kArchivePrefix[] = "archive:/";

AssetBundleFileSystem* g_AssetBundleFileSystem = nullptr;

// Clearing the pointer after the delete keeps it from dangling: a later GetAssetBundleFileSystem
// would make a new instance.
void DestroyAssetBundleFileSystem(void*)
{
    TOLVA_DELETE(g_AssetBundleFileSystem, kMemFile);
    g_AssetBundleFileSystem = nullptr;
}

// Only the clean-up half is registered, since the instance is made on demand.
InitCleanupRegistration g_AssetBundleFileSystemCleanup(nullptr, DestroyAssetBundleFileSystem);
}

AssetBundleFileSystem& GetAssetBundleFileSystem()
{
    if (g_AssetBundleFileSystem == nullptr)
        g_AssetBundleFileSystem = TOLVA_NEW(AssetBundleFileSystem, kMemFile)();
    return *g_AssetBundleFileSystem;
}

AssetBundleFileSystem::AssetBundleFileSystem()
    : m_Redirects(kMemFile), m_ArchiveFileSystem(nullptr), m_Prefix(kArchivePrefix), m_Mounted(false)
{
    // The table marks unused and erased slots with these two keys, so neither can be stored as a
    // redirect; SetRedirect turns both away.
    m_Redirects.set_empty_key(TolvaStr());
    m_Redirects.set_deleted_key(TolvaStr("<>"));
}

// Leaves the mounted handlers before freeing the archive file system, so that no path look-up
// finds a handler that is half gone. The virtual file system is asked for without creating it,
// because it may already have been destroyed.
AssetBundleFileSystem::~AssetBundleFileSystem()
{
    if (m_Mounted)
    {
        if (VirtualFileSystem* vfs = GetVirtualFileSystem())
            vfs->Unmount(this);
    }
    TOLVA_DELETE(m_ArchiveFileSystem.load(), kMemFile);
}

// Compares what the tables call for with m_Mounted and acts only on a difference, so a second
// archive does not mount the handler twice. The caller must hold m_Mutex.
void AssetBundleFileSystem::UpdateMountedLocked()
{
    // Relaxed order is enough here, as the pointer is stored under the mutex the caller holds.
    ArchiveFileSystem* archives = m_ArchiveFileSystem.load(std::memory_order_relaxed);
    const bool wanted = !m_Redirects.empty() || (archives != nullptr && archives->HasArchives());
    if (wanted == m_Mounted)
        return;
    if (wanted)
        GetOrCreateVirtualFileSystem().Mount(this);
    else if (VirtualFileSystem* vfs = GetVirtualFileSystem())
        vfs->Unmount(this);
    m_Mounted = wanted;
}

// Creates the archive file system on the first call. The mounted state follows HasArchives and not
// the result of AddArchive, so a refused reader does not by itself mount the handler.
bool AssetBundleFileSystem::MountArchive(ArchiveStorageReader* reader)
{
    Mutex::AutoLock lock(m_Mutex);
    ArchiveFileSystem* archives = m_ArchiveFileSystem.load(std::memory_order_relaxed);
    if (archives == nullptr)
    {
        archives = TOLVA_NEW(ArchiveFileSystem, kMemFile)(m_Prefix.c_str());
        // Pairs with the acquire load in GetArchiveFileSystem: a thread that sees the pointer
        // without the lock also sees the finished object.
        m_ArchiveFileSystem.store(archives, std::memory_order_release);
    }
    const bool added = archives->AddArchive(reader);
    UpdateMountedLocked();
    return added;
}

// The archive file system stays even when its last archive goes, because an Attach on another
// thread may be holding the pointer.
void AssetBundleFileSystem::UnmountArchive(ArchiveStorageReader* reader)
{
    Mutex::AutoLock lock(m_Mutex);
    ArchiveFileSystem* archives = m_ArchiveFileSystem.load(std::memory_order_relaxed);
    if (archives == nullptr)
        return;
    archives->RemoveArchive(reader);
    UpdateMountedLocked();
}

void AssetBundleFileSystem::SetRedirect(const TolvaStr& key, const TolvaStr& target)
{
    Mutex::AutoLock lock(m_Mutex);
    if (key.empty() || key == "<>")
        return;
    // With "alias" as the only redirect and no archive, erasing it empties the table and the
    // update below unmounts the handler.
    if (target.empty())
        m_Redirects.erase(key);
    else
        m_Redirects[key] = target;
    UpdateMountedLocked();
}

// The comparison is case-sensitive and stops at the end of a shorter path, so "archive:" is
// refused while the bare prefix is accepted.
bool AssetBundleFileSystem::AcceptsPath(const char* path) const
{
    return std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

bool AssetBundleFileSystem::IsAbsolutePath(const char* path) const
{
    return AcceptsPath(path);
}

TolvaStr AssetBundleFileSystem::ToAbsolutePath(const char* path) const
{
    return AcceptsPath(path) ? TolvaStr(path) : AppendPathComponent(m_Prefix, TolvaStr(path));
}

// Chooses the handler in three steps: that of the redirect target, else the archive file system,
// else the local one. "archive:/alias" loses the 9 characters of the prefix and is looked up as
// "alias".
void AssetBundleFileSystem::Attach(FileSystemEntry& entry)
{
    const char* key = entry.Path();
    if (AcceptsPath(key))
        key += m_Prefix.size();
    while (*key == '/' || *key == '\\')
        ++key;

    // The target is copied out because another thread may change or erase the redirect once the
    // lock is released.
    TolvaStr target;
    {
        Mutex::AutoLock lock(m_Mutex);
        const auto redirect = m_Redirects.find(TolvaStr(key));
        if (redirect != m_Redirects.end())
            target = redirect->second;
    }
    FileSystemHandler* handler = nullptr;
    if (!target.empty())
    {
        if (target.size() >= kMaxPathLength)
            target.resize(kMaxPathLength - 1);
        // The entry takes the target path first, and the handler is then found from that new path.
        // If the path is refused, handler stays null and the archives get the entry.
        if (entry.SetPathOnly(target.c_str()))
            handler = GetOrCreateVirtualFileSystem().FindHandlerForPath(entry.Path());
    }
    // A redirect back into "archive:/" is served by the archives, never by this handler again.
    if (handler == nullptr || handler == this)
        handler = GetArchiveFileSystem();
    if (handler == nullptr)
        handler = &GetOrCreateVirtualFileSystem().GetLocalFileSystem();
    handler->Attach(entry);
}

// These stubs satisfy the handler interface and are reached only by calling this object directly.
bool AssetBundleFileSystem::Open(FileSystemEntry&, FilePermission, FileOpenBehavior)     { return false; }
bool AssetBundleFileSystem::Close(FileSystemEntry&)                                      { return false; }
bool AssetBundleFileSystem::Seek(FileSystemEntry&, int64_t, FileOrigin)                  { return false; }
uint64_t AssetBundleFileSystem::Position(FileSystemEntry&)                               { return 0; }
bool AssetBundleFileSystem::SetLength(FileSystemEntry&, uint64_t)                        { return false; }
uint64_t AssetBundleFileSystem::Size(FileSystemEntry&)                                   { return 0; }
bool AssetBundleFileSystem::Parent(FileSystemEntry&, TolvaStr&)                          { return false; }
const char* AssetBundleFileSystem::LastPathComponent(FileSystemEntry&)                   { return nullptr; }
bool AssetBundleFileSystem::IsDir(FileSystemEntry&)                                      { return false; }
bool AssetBundleFileSystem::SetFlags(FileSystemEntry&, uint32_t, uint32_t)               { return false; }
bool AssetBundleFileSystem::CreateAsFile(FileSystemEntry&)                               { return false; }
bool AssetBundleFileSystem::CreateAsDir(FileSystemEntry&)                                { return false; }
bool AssetBundleFileSystem::Delete(FileSystemEntry&, bool)                               { return false; }
bool AssetBundleFileSystem::Exists(FileSystemEntry&)                                     { return false; }
// Unlike the plain stubs, these two also leave kFileErrorNotSupported on the entry, so a caller
// can tell an unsupported operation from a failed one.
bool AssetBundleFileSystem::MoveToTrash(FileSystemEntry& entry)                          { return Unsupported(entry); }
bool AssetBundleFileSystem::IsAccessible(FileSystemEntry& entry, bool)                   { return Unsupported(entry); }

bool AssetBundleFileSystem::Enumerate(FileSystemEntry&, dynamic_array<FileEntryInfo>&, bool, uint32_t*, uint32_t)
{
    return false;
}

bool AssetBundleFileSystem::Read(FileSystemEntry&, uint64_t, void*, uint64_t* actual)
{
    *actual = 0;
    return false;
}

bool AssetBundleFileSystem::Read(FileSystemEntry&, uint64_t, uint64_t, void*, uint64_t* actual)
{
    *actual = 0;
    return false;
}

bool AssetBundleFileSystem::Write(FileSystemEntry&, uint64_t, const void*, uint64_t* actual)
{
    // The count is optional for writes; when given, it is cleared so that no stale value passes
    // for bytes written.
    if (actual != nullptr)
        *actual = 0;
    return false;
}

bool AssetBundleFileSystem::Write(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t* actual)
{
    if (actual != nullptr)
        *actual = 0;
    return false;
}
