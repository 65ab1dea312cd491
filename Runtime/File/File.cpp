#include "Runtime/File/File.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

namespace
{
const int kOpenAttempts = 5;
const double kOpenRetryPause = 0.2;
}

File::File() : m_Entry(nullptr), m_Accessor(nullptr), m_Position(0)
{
}

File::~File()
{
    Close();
}

void File::Release()
{
    if (m_Accessor != nullptr)
        TOLVA_DELETE(m_Accessor, kMemFile);
    if (m_Entry != nullptr)
        TOLVA_DELETE(m_Entry, kMemFile);
    m_Accessor = nullptr;
    m_Entry = nullptr;
}

bool File::Open(const TolvaStr& path, FilePermission permission, int flags)
{
    Release();
    m_Position = 0;
    m_Path = path;
    m_Entry = TOLVA_NEW(FileSystemEntry, kMemFile)(path);
    m_Accessor = TOLVA_NEW(FileAccessor, kMemFile)();
    const int attempts = (flags & kFileOpenRetryOnFailure) != 0 ? kOpenAttempts : 1;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (attempt > 0)
            Thread::Sleep(kOpenRetryPause);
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
        if (!closed)
            ErrorString((TolvaStr("Closing file ") + m_Path).c_str());
    }
    Release();
    return closed;
}

uint64_t File::Read(uint64_t position, void* buffer, uint64_t count)
{
    if (!IsOpen())
        return 0;
    uint64_t actual = 0;
    if (!m_Accessor->Read(position, count, buffer, &actual))
        return 0;
    m_Position = position + actual;
    return actual;
}

uint64_t File::Read(void* buffer, uint64_t count)
{
    return Read(m_Position, buffer, count);
}

bool File::Write(const void* buffer, uint64_t count)
{
    if (!IsOpen())
        return false;
    uint64_t actual = 0;
    const bool wrote = m_Accessor->Write(m_Position, count, buffer, &actual);
    m_Position += actual;
    return wrote && actual == count;
}

uint64_t File::GetFileLength() const
{
    return IsOpen() ? m_Entry->Size() : 0;
}

bool File::Lock(int lockType)
{
    return IsOpen() && m_Entry->Lock(lockType);
}
