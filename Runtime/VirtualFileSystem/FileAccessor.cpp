#include "Runtime/VirtualFileSystem/FileAccessor.h"

#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

bool FileAccessor::Open(const FileSystemEntry& entry, FilePermission permission, int behavior)
{
    Close();
    FileSystemHandler* handler = entry.GetHandler();
    if (handler == nullptr || !handler->Open(entry.Path(), permission, behavior, &m_Handle))
        return false;
    m_Handler = handler;
    return true;
}

bool FileAccessor::Read(uint64_t position, uint64_t count, void* buffer, uint64_t* actual)
{
    *actual = 0;
    return m_Handler != nullptr && m_Handler->Read(m_Handle, position, count, buffer, actual);
}

bool FileAccessor::Write(uint64_t position, uint64_t count, const void* buffer, uint64_t* actual)
{
    *actual = 0;
    return m_Handler != nullptr && m_Handler->Write(m_Handle, position, count, buffer, actual);
}

uint64_t FileAccessor::Size() const
{
    return m_Handler != nullptr ? m_Handler->FileSize(m_Handle) : 0;
}

bool FileAccessor::Close()
{
    if (m_Handler == nullptr)
        return true;
    const bool closed = m_Handler->Close(m_Handle);
    m_Handler = nullptr;
    m_Handle = 0;
    return closed;
}
