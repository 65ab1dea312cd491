/*
 * Gives a file a 64-bit position of its own: reads and writes hand that position to the accessor
 * and add the count it reports as moved. Open builds a fresh entry and accessor for the path, and
 * Close takes both down again, also after an Open that fails and from the destructor. A null
 * accessor is what marks the object as closed.
 */
#include "Runtime/VirtualFileSystem/FileVFS.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

namespace
{
const int kOpenTries = 5;
const double kOpenRetryDelaySeconds = 0.2;
}

File::File()
    : m_Entry(nullptr), m_Accessor(nullptr), m_Position(0)
{
}

File::~File()
{
    Close();
}

bool File::Open(const TolvaStr& path, FilePermission permission, int flags)
{
    const FileSystemEntry entry(path.c_str());
    Close();
    m_Position = 0;
    m_Path = path;
    m_Entry = new (kMemResource, 16, __FILE__, __LINE__) FileSystemEntry(entry);
    m_Accessor = new (kMemResource, 16, __FILE__, __LINE__) FileAccessor();
    if (m_Entry == nullptr || m_Accessor == nullptr)
    {
        Close();
        return false;
    }
    // With the retry flag a refused open costs four pauses, 4 x 0.2 = 0.8 seconds, as the first
    // try starts at once.
    const int tries = (flags & kFileOpenRetryOnFailure) != 0 ? kOpenTries : 1;
    for (int attempt = 0; attempt < tries; ++attempt)
    {
        if (attempt > 0)
            Thread::Sleep(kOpenRetryDelaySeconds);
        if (m_Accessor->Open(*m_Entry, permission))
            return true;
    }
    Close();
    return false;
}

bool File::Close()
{
    bool closed = true;
    if (m_Accessor != nullptr)
    {
        closed = m_Accessor->Close();
        // Logged before the entry is deleted below, because the message takes its path from it.
        if (!closed)
            DebugStringToFile((TolvaStr("Closing file ") + m_Entry->Path()).c_str(), 0, __FILE__, __LINE__, kLogModeError);
    }
    if (m_Entry != nullptr)
        m_Entry->Release();
    TOLVA_DELETE(m_Entry, kMemResource);
    TOLVA_DELETE(m_Accessor, kMemResource);
    m_Entry = nullptr;
    m_Accessor = nullptr;
    return closed;
}

uint64_t File::Read(void* buffer, uint64_t count)
{
    uint64_t read = 0;
    if (m_Accessor == nullptr || !m_Accessor->Read(m_Position, count, buffer, &read))
        return 0;
    m_Position += read;
    return read;
}

bool File::Write(const void* buffer, uint64_t count)
{
    uint64_t written = 0;
    if (m_Accessor == nullptr)
        return false;
    const bool succeeded = m_Accessor->Write(m_Position, count, buffer, &written);
    // Advances by what was moved even when the write failed part way, so the position stays behind
    // the last byte written.
    m_Position += written;
    return succeeded && written == count;
}

uint64_t File::GetFileLength() const
{
    return m_Accessor != nullptr ? m_Accessor->Size() : 0;
}
