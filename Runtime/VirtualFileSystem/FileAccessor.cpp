/*
 * Forwards file operations to the file bound to the accessor's own entry, passing that entry
 * along. An entry without a file gives false or 0 instead of a call through null.
 */
#include "Runtime/VirtualFileSystem/FileAccessor.h"

#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

// Close does not clear the mark, so a file closed by hand gets a second Close here.
FileAccessor::~FileAccessor()
{
    if (m_IsOpen && m_Entry.GetFile() != nullptr)
        m_Entry.GetFile()->Close(m_Entry);
}

bool FileAccessor::Open(const FileSystemEntry& entry, FilePermission permission, FileOpenBehavior behavior)
{
    // Overwrites any earlier entry without closing it, so close an open accessor before reusing
    // it.
    m_Entry = entry;
    m_IsOpen = true;
    if (m_Entry.GetFile() == nullptr)
        return false;
    return m_Entry.GetFile()->Open(m_Entry, permission, behavior);
}

bool FileAccessor::Open(const char* path, FilePermission permission, FileOpenBehavior behavior)
{
    const FileSystemEntry entry(path);
    return Open(entry, permission, behavior);
}

// Without a file, actual is left untouched; set it beforehand if it is read after a failure.
bool FileAccessor::Read(uint64_t count, void* buffer, uint64_t* actual)
{
    return m_Entry.GetFile() != nullptr && m_Entry.GetFile()->Read(m_Entry, count, buffer, actual);
}

bool FileAccessor::Read(uint64_t position, uint64_t count, void* buffer, uint64_t* actual)
{
    return m_Entry.GetFile() != nullptr && m_Entry.GetFile()->Read(m_Entry, position, count, buffer, actual);
}

bool FileAccessor::Write(uint64_t count, const void* buffer, uint64_t* actual)
{
    return m_Entry.GetFile() != nullptr && m_Entry.GetFile()->Write(m_Entry, count, buffer, actual);
}

bool FileAccessor::Write(uint64_t position, uint64_t count, const void* buffer, uint64_t* actual)
{
    return m_Entry.GetFile() != nullptr && m_Entry.GetFile()->Write(m_Entry, position, count, buffer, actual);
}

bool FileAccessor::Seek(int64_t offset, FileOrigin origin)
{
    return m_Entry.GetFile() != nullptr && m_Entry.GetFile()->Seek(m_Entry, offset, origin);
}

uint64_t FileAccessor::Position()
{
    return m_Entry.GetFile() != nullptr ? m_Entry.GetFile()->Position(m_Entry) : 0;
}

bool FileAccessor::SetLength(uint64_t length)
{
    return m_Entry.GetFile() != nullptr && m_Entry.GetFile()->SetLength(m_Entry, length);
}

// 0 means an empty file or no file at all.
uint64_t FileAccessor::Size()
{
    return m_Entry.GetFile() != nullptr ? m_Entry.GetFile()->Size(m_Entry) : 0;
}

// With the mark set but no file bound, as after a failed Open, this answers false.
bool FileAccessor::Close()
{
    if (!m_IsOpen)
        return true;
    return m_Entry.GetFile() != nullptr && m_Entry.GetFile()->Close(m_Entry);
}
