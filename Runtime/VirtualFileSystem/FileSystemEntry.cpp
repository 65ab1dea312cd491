/*
 * Binds a path to the handler that serves it and forwards each question about the path to that
 * handler. Set clears the entry, stores the path and lets the handler's Attach fill the pointers;
 * Clear and the destructor undo this with Detach. The binding is shared by the methods: without a
 * file system the forwarding ones answer false, and without a file Size answers 0. A handler must
 * outlive the entries bound to it, because their destructors still call it.
 */
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <cstring>

// The other constructors delegate here first, because Set and operator= begin with Clear, which
// reads m_FileSystem.
FileSystemEntry::FileSystemEntry()
    : m_FileSystem(nullptr), m_File(nullptr), m_FileData(0), m_LastError(kFileErrorNone)
{
    m_Path[0] = '\0';
}

FileSystemEntry::FileSystemEntry(const char* path) : FileSystemEntry()
{
    Set(path);
}

FileSystemEntry::FileSystemEntry(const TolvaStr& path) : FileSystemEntry()
{
    Set(path);
}

FileSystemEntry::FileSystemEntry(const char* path, FileSystemHandler* handler) : FileSystemEntry()
{
    Set(path, handler);
}

FileSystemEntry::FileSystemEntry(const FileSystemEntry& other) : FileSystemEntry()
{
    *this = other;
}

FileSystemEntry& FileSystemEntry::operator=(const FileSystemEntry& other)
{
    // Without this test Clear would wipe the path that is about to be copied.
    if (this == &other)
        return *this;
    Clear();
    std::memcpy(m_Path, other.m_Path, std::strlen(other.m_Path) + 1);
    m_FileSystem = other.m_FileSystem;
    // Copied apart from the file system because an entry may have a file alone; such a copy is
    // made without any Attach. The handle stays 0 from Clear, so it remains with the other entry.
    m_File = other.m_File;
    if (m_FileSystem != nullptr)
        m_FileSystem->Attach(*this);
    return *this;
}

FileSystemEntry::~FileSystemEntry()
{
    if (m_FileSystem != nullptr)
        m_FileSystem->Detach(*this);
}

void FileSystemEntry::Clear()
{
    // Detach comes before the fields are reset, so the handler still sees the path and handle it
    // is letting go.
    if (m_FileSystem != nullptr)
        m_FileSystem->Detach(*this);
    m_Path[0] = '\0';
    m_FileSystem = nullptr;
    m_File = nullptr;
    m_FileData = 0;
    m_LastError = kFileErrorNone;
}

bool FileSystemEntry::CopyPath(const char* path, size_t length)
{
    // The length leaves out the closing NUL, which needs the last place of the buffer: 1,039
    // characters fit, 1,040 are refused.
    if (length >= kMaxPathLength)
    {
        m_Path[0] = '\0';
        m_LastError = kFileErrorUnknown;
        return false;
    }
    for (size_t i = 0; i < length; ++i)
        m_Path[i] = path[i] == '\\' ? '/' : path[i];
    m_Path[length] = '\0';
    return true;
}

// Keeps the binding even when the path is refused and left empty. The path must not be null, which
// Set does accept.
bool FileSystemEntry::SetPathOnly(const char* path)
{
    return CopyPath(path, std::strlen(path));
}

bool FileSystemEntry::Set(const char* path)
{
    // The path must not point into this entry's own m_Path, which is emptied here before it is
    // copied.
    Clear();
    if (path == nullptr || !CopyPath(path, std::strlen(path)))
        return false;
    // Looks up the stored path, so handlers are asked about forward slashes only.
    FileSystemHandler* handler = GetOrCreateVirtualFileSystem().FindHandlerForPath(m_Path);
    if (handler != nullptr)
        handler->Attach(*this);
    return true;
}

bool FileSystemEntry::Set(const TolvaStr& path)
{
    // c_str() would end at the NUL, and "/tmp/a" followed by NUL and more text would name /tmp/a.
    if (path.find('\0') != TolvaStr::npos)
    {
        // Clear resets the last error, so the error is set after it.
        Clear();
        m_LastError = kFileErrorUnknown;
        return false;
    }
    return Set(path.c_str());
}

bool FileSystemEntry::Set(const char* path, FileSystemHandler* handler)
{
    Clear();
    if (path == nullptr || !CopyPath(path, std::strlen(path)))
        return false;
    if (handler != nullptr)
        handler->Attach(*this);
    return true;
}

bool FileSystemEntry::Exists()
{
    return m_FileSystem != nullptr && m_FileSystem->Exists(*this);
}

bool FileSystemEntry::IsDirUnchecked()
{
    return m_FileSystem != nullptr && m_FileSystem->IsDir(*this);
}

bool FileSystemEntry::IsDir()
{
    return m_FileSystem != nullptr && m_FileSystem->IsDir(*this) && m_FileSystem->Exists(*this);
}

bool FileSystemEntry::IsFile()
{
    return m_FileSystem != nullptr && m_FileSystem->IsFile(*this);
}

bool FileSystemEntry::IsHidden()
{
    return m_FileSystem != nullptr && m_FileSystem->IsHidden(*this);
}

bool FileSystemEntry::IsLocked()
{
    return m_FileSystem != nullptr && m_FileSystem->IsLocked(*this);
}

bool FileSystemEntry::CreateAsFile()
{
    return m_FileSystem != nullptr && m_FileSystem->CreateAsFile(*this);
}

bool FileSystemEntry::CreateAsDir()
{
    return m_FileSystem != nullptr && m_FileSystem->CreateAsDir(*this);
}

bool FileSystemEntry::Delete(bool recursive)
{
    return m_FileSystem != nullptr && m_FileSystem->Delete(*this, recursive);
}

bool FileSystemEntry::SetFlags(uint32_t mask, uint32_t values)
{
    return m_FileSystem != nullptr && m_FileSystem->SetFlags(*this, mask, values);
}

uint64_t FileSystemEntry::Size()
{
    // Asks the file and not the file system, so an entry bound straight to a file object has a
    // size too.
    return m_File != nullptr ? m_File->Size(*this) : 0;
}

bool FileSystemEntry::Identify(FileIdentity& identity)
{
    return m_FileSystem != nullptr && m_FileSystem->Identify(*this, identity);
}

bool FileSystemEntry::HoldReadLock(bool hold)
{
    return m_FileSystem != nullptr && m_FileSystem->HoldReadLock(*this, hold);
}

bool FileSystemEntry::WatchForChanges(FileChangeWatch& watch)
{
    return m_FileSystem != nullptr && m_FileSystem->WatchForChanges(*this, watch);
}

bool FileSystemEntry::Parent(FileSystemEntry& parent)
{
    if (m_FileSystem == nullptr)
        return false;
    // The path is held here while the parent is bound, so an entry may be passed as its own
    // parent.
    TolvaStr path;
    if (!m_FileSystem->Parent(*this, path))
        return false;
    parent.Set(path.c_str());
    return true;
}

bool FileSystemEntry::Lock(int lockType, FileAccessor* out)
{
    if (m_FileSystem == nullptr || !m_FileSystem->Lock(*this, lockType))
        return false;
    if (out != nullptr)
    {
        out->m_Entry = *this;
        // The assignment above clears the handle, so it is handed over separately.
        out->m_Entry.m_FileData = m_FileData;
    }
    return true;
}

bool FileSystemEntry::MoveWithinFileSystem(FileSystemEntry& target)
{
    // False for an unbound entry as well, so m_FileSystem is not null in the call below.
    if (SharesFileSystemWith(target))
        return m_FileSystem->Move(*this, target);
    m_LastError = kFileErrorNotSameDevice;
    return false;
}
