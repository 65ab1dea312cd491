#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem.h"

#include <cstring>

namespace
{
thread_local char t_LastErrorText[256];
}

FileSystemHandler* VirtualFileSystem::FindHandler(const char* path) const
{
    if (std::strlen(path) >= kMaxPathLength)
        return nullptr;
    return &GetLocalFileSystem();
}

TolvaStr VirtualFileSystem::ToAbsolutePath(const TolvaStr& path) const
{
    FileSystemHandler* handler = FindHandler(path.c_str());
    if (handler != nullptr && handler->IsAbsolutePath(path.c_str()))
        return path;
    return GetLocalFileSystem().ToAbsolutePath(path.c_str());
}

bool VirtualFileSystem::Enumerate(const FileSystemEntry& directory, dynamic_array<FileSystemEntry>& entries, bool recursive,
                                  FileSystemEnumerateFilter filter) const
{
    FileSystemHandler* handler = directory.GetHandler();
    return handler != nullptr && handler->Enumerate(directory.Path(), entries, recursive, filter);
}

const char* VirtualFileSystem::GetLastErrorText()
{
    return t_LastErrorText;
}

void VirtualFileSystem::SetLastErrorText(const char* text)
{
    std::strncpy(t_LastErrorText, text, sizeof(t_LastErrorText) - 1);
    t_LastErrorText[sizeof(t_LastErrorText) - 1] = '\0';
}

LocalFileSystem& VirtualFileSystem::GetLocalFileSystem() const
{
    static LocalFileSystem s_Local;
    return s_Local;
}

VirtualFileSystem& GetVirtualFileSystem()
{
    static VirtualFileSystem s_FileSystem;
    return s_FileSystem;
}
