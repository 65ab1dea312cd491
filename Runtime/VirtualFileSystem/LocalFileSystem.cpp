#include "Runtime/VirtualFileSystem/LocalFileSystem.h"

#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const size_t kMaxCurrentDirectoryLength = 1040;

// Records errno's text for the thread and returns false.
bool Fail()
{
    VirtualFileSystem::SetLastErrorText(std::strerror(errno));
    return false;
}

bool StatPath(const char* path, struct stat* info)
{
    return ::stat(path, info) == 0;
}

bool DeleteTree(const TolvaStr& path)
{
    DIR* directory = ::opendir(path.c_str());
    if (directory == nullptr)
        return Fail();
    bool deleted = true;
    while (const dirent* item = ::readdir(directory))
    {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
            continue;
        const TolvaStr child = AppendPathComponent(path, item->d_name);
        struct stat info;
        if (::lstat(child.c_str(), &info) != 0)
            deleted = Fail();
        else if (S_ISDIR(info.st_mode))
            deleted = DeleteTree(child) && deleted;
        else if (::unlink(child.c_str()) != 0)
            deleted = Fail();
    }
    ::closedir(directory);
    if (::rmdir(path.c_str()) != 0)
        return Fail();
    return deleted;
}

// Repeats transfer(chunk) until count bytes are done, the file ends (a transfer of 0) or an error
// other than an interruption occurs; *actual counts the bytes done.
template <typename Transfer>
bool TransferAll(uint64_t count, uint64_t* actual, Transfer transfer)
{
    while (*actual < count)
    {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(count - *actual, SSIZE_MAX));
        const ssize_t done = transfer(chunk);
        if (done < 0)
        {
            if (errno == EINTR)
                continue;
            return Fail();
        }
        if (done == 0)
            break;
        *actual += static_cast<uint64_t>(done);
    }
    return true;
}

int OpenFlags(FilePermission permission)
{
    switch (permission)
    {
        case kWritePermission:     return O_WRONLY | O_CREAT; // emptied once the lock is held
        case kReadWritePermission: return O_RDWR | O_CREAT;
        case kAppendPermission:    return O_WRONLY | O_CREAT | O_APPEND;
        default:                   return O_RDONLY;
    }
}
}

bool LocalFileSystem::IsAbsolutePath(const char* path) const
{
    return path[0] == '/';
}

TolvaStr LocalFileSystem::ToAbsolutePath(const char* path) const
{
    if (IsAbsolutePath(path))
        return path;
    return AppendPathComponent(GetCurrentDirectory(), path);
}

bool LocalFileSystem::Exists(const char* path) const
{
    struct stat info;
    return StatPath(path, &info);
}

bool LocalFileSystem::IsDir(const char* path) const
{
    struct stat info;
    return StatPath(path, &info) && S_ISDIR(info.st_mode);
}

bool LocalFileSystem::IsLocked(const char* path) const
{
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool locked = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    return locked;
}

uint64_t LocalFileSystem::Size(const char* path) const
{
    struct stat info;
    if (!StatPath(path, &info) || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

bool LocalFileSystem::CreateAsFile(const char* path)
{
    const int descriptor = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return Fail();
    ::close(descriptor);
    return true;
}

bool LocalFileSystem::CreateAsDir(const char* path)
{
    if (::mkdir(path, 0755) == 0)
        return true;
    if (errno == EEXIST && IsDir(path))
        return true;
    return Fail();
}

bool LocalFileSystem::CreateAsPrivateDir(const char* path)
{
    return ::mkdir(path, 0700) == 0 || Fail();
}

bool LocalFileSystem::Delete(const char* path, bool recursive)
{
    struct stat info;
    if (::lstat(path, &info) != 0)
        return Fail();
    if (!S_ISDIR(info.st_mode))
        return ::unlink(path) == 0 || Fail();
    if (recursive)
        return DeleteTree(path);
    return ::rmdir(path) == 0 || Fail();
}

bool LocalFileSystem::SetAttributeFlags(const char* path, uint32_t, uint32_t)
{
    return Exists(path) || Fail();
}

bool LocalFileSystem::Move(const char* from, const char* to, int options)
{
    if (!Exists(from))
        return Fail();
    if (!Exists(to))
        return ::rename(from, to) == 0 || Fail();
    if ((options & kMoveReplaceExisting) == 0)
    {
        errno = EEXIST;
        return Fail();
    }
    const TolvaStr backup = TolvaStr(to) + ".bak";
    if (Exists(backup.c_str()) && !Delete(backup.c_str(), true))
        return false;
    if (::rename(to, backup.c_str()) != 0)
        return Fail();
    if (::rename(from, to) != 0)
    {
        Fail();
        ::rename(backup.c_str(), to);
        return false;
    }
    Delete(backup.c_str(), true);
    return true;
}

bool LocalFileSystem::Enumerate(const char* path, dynamic_array<FileSystemEntry>& entries, bool recursive,
                                FileSystemEnumerateFilter filter)
{
    DIR* directory = ::opendir(path);
    if (directory == nullptr)
        return Fail();
    const TolvaStr base = path;
    while (const dirent* item = ::readdir(directory))
    {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
            continue;
        const FileSystemEntry entry(AppendPathComponent(base, item->d_name).c_str());
        if (entry.GetHandler() == nullptr)
            continue;
        if (filter == nullptr || filter(entry))
            entries.push_back(entry);
        if (recursive && entry.IsDir())
            Enumerate(entry.Path(), entries, true, filter);
    }
    ::closedir(directory);
    return true;
}

bool LocalFileSystem::Open(const char* path, FilePermission permission, int, intptr_t* handle)
{
    const int descriptor = ::open(path, OpenFlags(permission) | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return Fail();
    struct stat info;
    const bool statted = ::fstat(descriptor, &info) == 0;
    if (!statted || S_ISDIR(info.st_mode))
    {
        if (statted)
            errno = EISDIR;
        Fail();
        ::close(descriptor);
        return false;
    }
    const int lock = permission == kReadPermission ? LOCK_SH : LOCK_EX;
    if (::flock(descriptor, lock | LOCK_NB) != 0 || (permission == kWritePermission && ::ftruncate(descriptor, 0) != 0))
    {
        Fail();
        ::close(descriptor);
        return false;
    }
    *handle = descriptor;
    return true;
}

bool LocalFileSystem::Read(intptr_t handle, uint64_t position, uint64_t count, void* buffer, uint64_t* actual)
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    return TransferAll(count, actual, [&](size_t chunk) {
        return ::pread(static_cast<int>(handle), out + *actual, chunk, static_cast<off_t>(position + *actual));
    });
}

bool LocalFileSystem::Write(intptr_t handle, uint64_t position, uint64_t count, const void* buffer, uint64_t* actual)
{
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    return TransferAll(count, actual, [&](size_t chunk) {
        return ::pwrite(static_cast<int>(handle), in + *actual, chunk, static_cast<off_t>(position + *actual));
    });
}

uint64_t LocalFileSystem::FileSize(intptr_t handle)
{
    struct stat info;
    if (::fstat(static_cast<int>(handle), &info) != 0)
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

bool LocalFileSystem::Close(intptr_t handle)
{
    return ::close(static_cast<int>(handle)) == 0 || Fail();
}

TolvaStr LocalFileSystem::SetCurrentDirectory(const TolvaStr& path)
{
    TolvaStr previous = m_CurrentDirectory;
    m_CurrentDirectory = path.substr(0, kMaxCurrentDirectoryLength);
    if (!m_CurrentDirectory.empty() && ::chdir(m_CurrentDirectory.c_str()) != 0)
        Fail();
    return previous;
}

TolvaStr LocalFileSystem::GetCurrentDirectory() const
{
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof(buffer)) == nullptr)
        return m_CurrentDirectory;
    return buffer;
}

TolvaStr LocalFileSystem::GetApplicationPath() const
{
    char buffer[PATH_MAX];
    if (::realpath("/proc/self/exe", buffer) == nullptr)
    {
        Fail();
        return TolvaStr();
    }
    return buffer;
}

TolvaStr LocalFileSystem::GetApplicationFolder() const
{
    return DeleteLastPathNameComponent(GetApplicationPath());
}

TolvaStr LocalFileSystem::GetApplicationContentsPath() const
{
    return AppendPathComponent(GetApplicationFolder(), "Data");
}

TolvaStr LocalFileSystem::GetUserAppDataFolder() const
{
    TolvaStr base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/')
    {
        base = dataHome;
    }
    else
    {
        const char* home = std::getenv("HOME");
        base = AppendPathComponent(home != nullptr ? home : "", ".local/share");
    }
    const TolvaStr folder = AppendPathComponent(base, "Tolva");
    // Create each missing level; an existing one is fine.
    for (size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1))
    {
        const TolvaStr level = folder.substr(0, slash);
        if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST)
            Fail();
        if (slash == TolvaStr::npos)
            break;
    }
    return folder;
}
