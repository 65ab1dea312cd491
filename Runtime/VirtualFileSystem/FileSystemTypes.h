#pragma once

// Values the file-system operations take and give.

#include "Runtime/Utilities/DateTime.h"

#include <cstddef>
#include <cstdint>

// Longest path an entry holds, terminator included: 1,039 characters.
const size_t kMaxPathLength = 1040;

// The reason of the last failure, kept in an entry.
enum FileSystemError
{
    kFileErrorNone = 0,
    kFileErrorNotFound = 2,        // file or path not found
    kFileErrorAccessDenied = 9,    // access denied, sharing or lock violation
    kFileErrorNotSameDevice = 10,  // source and target lie on different file systems
    kFileErrorUnknown = 14,        // any other failure (also: a path that is too long or holds NUL)
    kFileErrorNotSupported = 15,   // the file system cannot do this
};

// How a file is opened. Other values open nothing.
enum FilePermission
{
    kReadPermission = 0,      // existing file; others may read, write and delete meanwhile
    kWritePermission = 1,     // created or emptied, exclusive
    kReadWritePermission = 2, // opened or created, exclusive, read and write
    kAppendPermission = 3,    // opened or created, exclusive, positioned at the end
};

// Passed to Open after the permission; no file system tells them apart.
enum FileOpenBehavior
{
    kNormalBehavior = 0,
    kLockBehavior = 1,        // the open a Lock makes
    kGIReadBehavior = 3,      // the open the GI data readers make
};

// Where a Seek counts from; any value other than 2 and 3 counts as the beginning.
enum FileOrigin
{
    kFileOriginBegin = 1,
    kFileOriginCurrent = 2,
    kFileOriginEnd = 3,       // target = size + offset on every file system
};

// Bits of SetFlags.
enum FileFlags
{
    kFileFlagTemporary = 1,   // never set on directories
    kFileFlagDontIndex = 2,
    kFileFlagHidden = 4,
};

// What tells one file's contents from another's without reading them: a file replaced at its path,
// or written, differs from what it was in one of these.
struct FileIdentity
{
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t  modifiedNanoseconds = 0;

    bool operator==(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modifiedNanoseconds == other.modifiedNanoseconds;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// Types of Lock.
enum FileLockType
{
    kFileLockExclusive = 2,   // any value but kFileLockNone takes the lock
    kFileLockNone = 8,        // releases it
};

// Filter bits of Enumerate; 0 keeps everything.
enum EnumerateFlags
{
    kEnumerateAll = 0,
    kSkipHiddenFiles = 2,
    kSkipHiddenDirectories = 4,
    kSkipFiles = 8,           // files that are not hidden
    kSkipDirectories = 0x10,  // directories that are not hidden
    kSkipBlacklist = 0x20,    // names beginning with ".", "cvs" in any case, names ending in "~"
    kSkipTmp = 0x40,          // files (not directories) whose name ends in ".tmp", any case
};

// Flags of FileSystemEntry::CopyTo and Move.
enum FileCopyFlags
{
    kCopyNoFlags = 0,
    kCopyReplaceExisting = 1, // deletes the target (recursively) first
    kMoveKeepBackup = 2,      // keeps an existing target as "<target>.bak" until the move succeeds
};

// One result of Enumerate.
struct FileEntryInfo
{
    char path[kMaxPathLength]; // the listed directory's path, "/" and the name; never cut
    DateTime modified;         // last modification time
    bool isDirectory;
    bool isSymLink;
    bool isHidden;
};
