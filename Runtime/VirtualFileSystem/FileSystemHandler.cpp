/*
 * Gives file systems that override only part of the handler interface a defined answer for the
 * rest, and holds the free helpers for names, filters and listing records. Most defaults go
 * through Unsupported, which leaves an error in the entry and answers false; a few give a neutral
 * answer and leave the entry's last error as it was. IsFile and IsAccessible are built on the
 * virtual Exists and IsDir, so overriding those two changes them as well. The free helpers keep no
 * state and work only on what the caller passes in.
 */
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <cstring>
#include <strings.h>

TolvaStr FileSystemHandler::ToAbsolutePath(const char* path) const
{
    // The virtual IsAbsolutePath decides, so a handler with its own idea of an absolute path gets
    // such paths back unchanged without overriding this method.
    if (IsAbsolutePath(path))
        return TolvaStr(path);
    return AppendPathComponent(GetOrCreateVirtualFileSystem().GetCurrentDirectory(), TolvaStr(path));
}

void FileSystemHandler::Attach(FileSystemEntry& entry)
{
    entry.Bind(this, this);
}

void FileSystemHandler::Detach(FileSystemEntry&)
{
}

bool FileSystemHandler::Unsupported(FileSystemEntry& entry)
{
    entry.SetLastError(kFileErrorNotSupported);
    return false;
}

bool FileSystemHandler::Parent(FileSystemEntry& entry, TolvaStr&)       { return Unsupported(entry); }
const char* FileSystemHandler::LastPathComponent(FileSystemEntry& entry) { return LastPathComponentOf(entry.Path()); }
bool FileSystemHandler::IsDir(FileSystemEntry& entry)                   { return Unsupported(entry); }
bool FileSystemHandler::IsHidden(FileSystemEntry& entry)                { return Unsupported(entry); }
bool FileSystemHandler::IsSymLink(FileSystemEntry& entry)               { return Unsupported(entry); }
bool FileSystemHandler::IsLocked(FileSystemEntry& entry)                { return Unsupported(entry); }
// Answers false without recording an error, so a last error left by an earlier operation stays in
// the entry.
bool FileSystemHandler::QueryAttribute(FileSystemEntry&, uint32_t)      { return false; }
bool FileSystemHandler::SetFlags(FileSystemEntry& entry, uint32_t, uint32_t) { return Unsupported(entry); }
bool FileSystemHandler::CreateAsFile(FileSystemEntry& entry)            { return Unsupported(entry); }
bool FileSystemHandler::CreateAsDir(FileSystemEntry& entry)             { return Unsupported(entry); }
bool FileSystemHandler::Delete(FileSystemEntry& entry, bool)            { return Unsupported(entry); }
bool FileSystemHandler::Canonicalize(FileSystemEntry& entry, FileSystemEntry&) { return Unsupported(entry); }
bool FileSystemHandler::Lock(FileSystemEntry& entry, int)               { return Unsupported(entry); }
bool FileSystemHandler::CopyTo(FileSystemEntry& entry, FileSystemEntry&) { return Unsupported(entry); }
bool FileSystemHandler::Move(FileSystemEntry& entry, FileSystemEntry&)  { return Unsupported(entry); }
Hash128 FileSystemHandler::GetHash(FileSystemEntry&)                    { return Hash128(); }
bool FileSystemHandler::Identify(FileSystemEntry&, FileIdentity&)       { return false; }
// True rather than Unsupported: with no shared lock there is nothing to lose, and false would tell
// the caller that the lock could not be taken back.
bool FileSystemHandler::HoldReadLock(FileSystemEntry&, bool)            { return true; }
bool FileSystemHandler::WatchForChanges(FileSystemEntry&, FileChangeWatch&) { return false; }
const void* FileSystemHandler::MapForReading(FileSystemEntry&, uint64_t) { return nullptr; }
void FileSystemHandler::UnmapForReading(const void*, uint64_t)          {}
bool FileSystemHandler::Touch(FileSystemEntry& entry)                   { return Unsupported(entry); }
bool FileSystemHandler::Exists(FileSystemEntry& entry)                  { return Unsupported(entry); }

DateTime FileSystemHandler::LastModified(FileSystemEntry& entry)
{
    // Called only for the error it records; its false cannot be returned as a DateTime.
    Unsupported(entry);
    return DateTime();
}

bool FileSystemHandler::MoveToTrash(FileSystemEntry& entry)
{
    Delete(entry, true);
    return true;
}

bool FileSystemHandler::IsFile(FileSystemEntry& entry)
{
    // Exists comes first, so a missing path is answered without asking IsDir.
    return Exists(entry) && !IsDir(entry);
}

bool FileSystemHandler::IsAccessible(FileSystemEntry& entry, bool forWriting)
{
    return !forWriting && Exists(entry);
}

bool FileSystemHandler::Enumerate(FileSystemEntry& entry, dynamic_array<FileEntryInfo>&, bool, uint32_t*, uint32_t)
{
    return Unsupported(entry);
}

const char* LastPathComponentOf(const char* path)
{
    // A backslash counts only when the path has no slash at all: "a\b" gives "b", but "a/b\c"
    // gives "b\c". A path ending in its separator, such as "dir/", gives an empty string.
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr)
        slash = std::strrchr(path, '\\');
    return slash != nullptr ? slash + 1 : path;
}

namespace
{
bool EndsWithIgnoringCase(const char* name, size_t length, const char* suffix)
{
    const size_t suffixLength = std::strlen(suffix);
    // The length test must come first, or the pointer would start before the name. For "a.TMP" the
    // lengths are 5 and 4, so the comparison starts at offset 1.
    return length >= suffixLength && strcasecmp(name + length - suffixLength, suffix) == 0;
}
}

bool IsSkippedByEnumerateFlags(const char* name, bool isDirectory, bool isHidden, uint32_t flags)
{
    if (flags == 0)
        return false;
    if (isDirectory)
    {
        // Hidden and plain entries answer to separate bits. With kSkipDirectories alone a plain
        // directory is dropped while a hidden one stays, so dropping both takes both bits.
        if ((flags & (isHidden ? kSkipHiddenDirectories : kSkipDirectories)) != 0)
            return true;
    }
    else if ((flags & (isHidden ? kSkipHiddenFiles : kSkipFiles)) != 0)
        return true;

    const size_t length = std::strlen(name);
    // Applies to files and directories alike. The length test keeps an empty name from indexing
    // before its first character.
    if ((flags & kSkipBlacklist) != 0
        && (name[0] == '.' || strcasecmp(name, "cvs") == 0 || (length > 0 && name[length - 1] == '~')))
        return true;
    return (flags & kSkipTmp) != 0 && !isDirectory && EndsWithIgnoringCase(name, length, ".tmp");
}

bool MakeFileEntryInfo(FileEntryInfo& info, const char* prefix, const char* name, const DateTime& modified,
                       bool isDirectory, bool isSymLink, bool isHidden)
{
    const size_t prefixLength = std::strlen(prefix);
    const size_t nameLength = std::strlen(name);
    // Equality is refused too, because the terminator needs a byte: 1000 + 39 characters fit, 1000
    // + 40 do not. Testing before the first copy is what leaves info untouched on failure.
    if (prefixLength + nameLength >= kMaxPathLength)
        return false;
    std::memcpy(info.path, prefix, prefixLength);
    // The extra byte copies the terminator. No separator is added here, so the prefix must already
    // end in one.
    std::memcpy(info.path + prefixLength, name, nameLength + 1);
    info.modified = modified;
    info.isDirectory = isDirectory;
    info.isSymLink = isSymLink;
    info.isHidden = isHidden;
    return true;
}
