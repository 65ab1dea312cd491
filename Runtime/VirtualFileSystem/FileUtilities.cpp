/*
 * Answers path questions and runs small file operations by building a short-lived FileSystemEntry,
 * or by asking the shared virtual file system directly. Some helpers first turn the path into its
 * absolute form with MakeAbsolutePath, while others pass it on as given. The directory and move
 * helpers combine these simpler checks before they change anything on disk. Results come back as
 * bool or as an empty string, and a few failures are also logged.
 */
#include "Runtime/VirtualFileSystem/FileUtilities.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringCompare.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/TolvaGUID.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

namespace
{
// The folder queries and CreateAsPrivateDir are not part of the FileSystemHandler interface, so
// their callers need the concrete local file system.
LocalFileSystem& Local()
{
    return GetOrCreateVirtualFileSystem().GetLocalFileSystem();
}
}

bool FileExists(const TolvaStr& path)
{
    FileSystemEntry entry(MakeAbsolutePath(path));
    return entry.IsFile();
}

bool DirectoryExists(const TolvaStr& path)
{
    FileSystemEntry entry(MakeAbsolutePath(path));
    return entry.IsDir();
}

bool PathExists(const TolvaStr& path)
{
    FileSystemEntry entry(path);
    return entry.Exists();
}

bool IsFileLocked(const TolvaStr& path)
{
    FileSystemEntry entry(path);
    return entry.IsLocked();
}

TolvaStr MakeAbsolutePath(const TolvaStr& path)
{
    // c_str() would end at the first NUL, so a path such as "a", NUL, "b" would silently become
    // "a". The empty result keeps the call from reaching that other file.
    if (path.find('\0') != TolvaStr::npos)
        return TolvaStr();
    return GetOrCreateVirtualFileSystem().ToAbsolutePath(path.c_str());
}

bool SetFileAttributeFlags(const TolvaStr& path, uint32_t mask, uint32_t value)
{
    FileSystemEntry entry(path);
    return entry.SetFlags(mask, value);
}

bool CreateDirectoryAtPath(const TolvaStr& path)
{
    const TolvaStr absolute = MakeAbsolutePath(path);
    FileSystemEntry entry(absolute);
    // Settling an existing path first means that a file in the way answers false without the
    // console line, which is kept for a creation that was tried and failed.
    if (entry.Exists())
        return entry.IsDir();
    if (entry.CreateAsDir())
        return true;
    printf_console("CreateDirectory '%s' failed: %s\n", absolute.c_str(), GetOrCreateVirtualFileSystem().GetLastErrorText().c_str());
    return false;
}

bool CreateDirectoryIfMissing(const char* path)
{
    FileSystemEntry entry(path);
    if (entry.Exists())
        return entry.IsDir();
    return entry.CreateAsDir();
}

bool CreateFileIfMissing(const char* path)
{
    FileSystemEntry entry(path);
    if (entry.Exists())
        return !entry.IsDir();
    return entry.CreateAsFile();
}

bool DeleteFileIfExists(const char* path, bool recursive)
{
    FileSystemEntry entry(path);
    if (!entry.Exists())
        return false;
    return entry.Delete(recursive);
}

bool CreateDirectoryRecursive(const TolvaStr& path)
{
    // An empty path counts as present, which also ends the recursion for a path with no parent
    // left.
    if (path.empty() || DirectoryExists(path))
        return true;
    const TolvaStr parent = DeleteLastPathNameComponent(path);
    if (parent.empty() || DirectoryExists(parent))
    {
        // A directory was ruled out above, so whatever exists here is something else and blocks
        // the creation.
        if (PathExists(path))
            return false;
        return CreateDirectoryAtPath(path);
    }
    if (!CreateDirectoryRecursive(parent))
        return false;
    // The parent now exists, so this second call takes the branch above. With only "a" present,
    // "a/b/c" first recurses to make "a/b", then comes back here to make "c".
    return CreateDirectoryRecursive(path);
}

bool ParentDirectoryExists(const TolvaStr& path)
{
    const TolvaStr parent = DeleteLastPathNameComponentAnySeparator(path);
    return parent.empty() || DirectoryExists(parent);
}

bool MoveFileOrDirectory(const TolvaStr& from, const TolvaStr& to)
{
    if (!ParentDirectoryExists(to))
        return false;
    // Names that differ only in case skip the directory test, since on a case-insensitive file
    // system the target found would be the source itself.
    if (StrICmp(from.c_str(), to.c_str()) != 0 && DirectoryExists(to))
        return false;
    FileSystemEntry source(from);
    FileSystemEntry target(to);
    return source.Move(target, kMoveKeepBackup);
}

bool ReadFileToString(TolvaStr& out, const TolvaStr& path)
{
    FileSystemEntry entry(path);
    // The size is taken before the open and compared with the bytes read at the end, so a file
    // that shrinks in between is reported as a failure.
    const uint64_t size = entry.Size();
    FileAccessor accessor;
    if (!accessor.Open(entry, kReadPermission))
        return false;
    // The whole 64-bit size: a string too small for the file is a failure, never a silently
    // shortened read.
    if (size > out.max_size())
    {
        ErrorString(Format("File '%s' of %llu bytes is too large to read into memory", path.c_str(),
                           static_cast<unsigned long long>(size)).c_str());
        out.clear();
        return false;
    }
    out.resize(static_cast<size_t>(size));
    uint64_t read = 0;
    // An empty file skips the read, as there is no byte to point at; read stays 0 and matches the
    // size.
    const bool succeeded = size == 0 || accessor.Read(0, size, &out[0], &read);
    accessor.Close();
    if (!succeeded || read != size)
    {
        out.clear();
        return false;
    }
    return true;
}

bool ReadFromFile(const TolvaStr& path, void* buffer, uint64_t position, uint64_t count)
{
    FileAccessor accessor;
    if (!accessor.Open(FileSystemEntry(path), kReadPermission))
        return false;
    uint64_t read = 0;
    // A short read is a failure, though the buffer may already hold the bytes that were read.
    const bool succeeded = accessor.Read(position, count, buffer, &read) && read == count;
    accessor.Close();
    return succeeded;
}

bool ListDirectory(const TolvaStr& path, uint32_t flags, std::set<TolvaStr>& paths)
{
    // Enumerate takes a C string, so a path with an embedded NUL would list the directory named by
    // its first part.
    if (path.find('\0') != TolvaStr::npos)
        return false;
    dynamic_array<FileEntryInfo> entries(kMemFile);
    if (!GetOrCreateVirtualFileSystem().Enumerate(path.c_str(), entries, false, flags))
        return false;
    // Adds to what the set already holds; earlier content is not cleared, and a path already
    // present is kept once.
    for (size_t i = 0; i < entries.size(); ++i)
        paths.insert(TolvaStr(entries[i].path));
    return true;
}

void SetCurrentDirectoryPath(const TolvaStr& path)
{
    GetOrCreateVirtualFileSystem().SetCurrentDirectory(path);
}

void ResetCurrentDirectoryPath()
{
    GetOrCreateVirtualFileSystem().SetCurrentDirectory(TolvaStr());
}

TolvaStr CreateUniqueTemporaryDirectory(const TolvaStr& base, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        // A fresh GUID for each attempt, so a name that collided is not simply tried again.
        TolvaGUID guid;
        guid.Init();
        const TolvaStr name = base + GUIDToString(guid);
        FileSystemEntry entry(name);
        // Made in one step, so a directory that appears between a check and the creation is
        // never taken for ours: "exists" is decided by the creation itself. Other file systems
        // have no owner to restrict to.
        const bool local = entry.GetFileSystem() == &Local();
        if (local ? Local().CreateAsPrivateDir(entry) : !entry.Exists() && entry.CreateAsDir())
            return name;
        // Asked only to choose the warning's wording: a name already taken reads differently from,
        // say, a missing parent folder.
        const bool exists = entry.Exists();
        DebugStringToFile(Format(exists ? "Temporary cache directory '%s' exists" : "Failed to create temporary cache directory '%s'",
                                 name.c_str()).c_str(), 0, __FILE__, __LINE__, kLogModeWarning);
    }
    return TolvaStr();
}

TolvaStr GetApplicationPath()         { return Local().GetApplicationPath(); }
TolvaStr GetApplicationFolder()       { return Local().GetApplicationFolder(); }
TolvaStr GetApplicationContentsPath() { return Local().GetLocalDataFolder(); }
TolvaStr GetUserAppDataFolder()       { return Local().GetUserDataFolder(); }
