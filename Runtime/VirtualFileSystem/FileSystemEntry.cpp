#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <cstring>

FileSystemEntry::FileSystemEntry(const char* path)
    : m_Handler(nullptr)
{
    m_Path[0] = '\0';
    const size_t length = std::strlen(path);
    if (length >= kMaxPathLength)
    {
        // A shortened path would name another file: the entry stays unbound instead.
        ErrorString(Format("Path of %zu characters is too long for the file system", length).c_str());
        return;
    }
    for (size_t i = 0; i <= length; ++i)
        m_Path[i] = path[i] == '\\' ? '/' : path[i];
    m_Handler = GetVirtualFileSystem().FindHandler(m_Path);
}

bool FileSystemEntry::Exists() const { return m_Handler != nullptr && m_Handler->Exists(m_Path); }
bool FileSystemEntry::IsDir() const { return m_Handler != nullptr && m_Handler->IsDir(m_Path); }
bool FileSystemEntry::IsLocked() const { return m_Handler != nullptr && m_Handler->IsLocked(m_Path); }
uint64_t FileSystemEntry::Size() const { return m_Handler != nullptr ? m_Handler->Size(m_Path) : 0; }
bool FileSystemEntry::CreateAsFile() const { return m_Handler != nullptr && m_Handler->CreateAsFile(m_Path); }
bool FileSystemEntry::CreateAsDir() const { return m_Handler != nullptr && m_Handler->CreateAsDir(m_Path); }
bool FileSystemEntry::CreateAsPrivateDir() const { return m_Handler != nullptr && m_Handler->CreateAsPrivateDir(m_Path); }
bool FileSystemEntry::Delete(bool recursive) const { return m_Handler != nullptr && m_Handler->Delete(m_Path, recursive); }

bool FileSystemEntry::SetAttributeFlags(uint32_t mask, uint32_t value) const
{
    return m_Handler != nullptr && m_Handler->SetAttributeFlags(m_Path, mask, value);
}

bool FileSystemEntry::Move(const FileSystemEntry& target, int options) const
{
    // A move stays inside one file system.
    if (m_Handler == nullptr || target.m_Handler != m_Handler)
        return false;
    return m_Handler->Move(m_Path, target.m_Path, options);
}
