#pragma once

// Values the file-system operations take.

#include <cstddef>

// How a file is opened.
enum FilePermission
{
    kReadPermission = 0,      // existing file, reading only
    kWritePermission = 1,     // created or emptied, writing only
    kReadWritePermission = 2, // created when missing, kept otherwise
    kAppendPermission = 3,    // created when missing, writes go to the end
};

// Attribute bits of an entry. This platform has no such bits: setting them succeeds on an
// existing path and changes nothing.
enum FileAttributeFlags
{
    kFileFlagTemporary = 1,
    kFileFlagDontIndex = 2,
    kFileFlagHidden = 4,
};

// Options of FileSystemEntry::Move.
enum FileMoveOptions
{
    kMoveNoOptions = 0,
    kMoveReplaceExisting = 2, // an existing target is kept as "<target>.bak" until the move succeeds
};

// Longest path an entry holds, terminator included.
const size_t kMaxPathLength = 1040;

class FileSystemEntry;
// Decides whether an enumerated entry is kept.
typedef bool (*FileSystemEnumerateFilter)(const FileSystemEntry& entry);
