#pragma once

// The input/output interface of an open entry. Every operation takes the entry first, answers
// false or 0 on failure, never throws and never logs; the reason of a failure is left in the
// entry's last error. Entries are not shared between threads.

#include "Runtime/VirtualFileSystem/FileSystemTypes.h"

#include <cstdint>

class FileSystemEntry;

class IFile
{
public:
    virtual ~IFile() {}

    // Opens the entry; it may re-point the entry at the object that serves its I/O.
    virtual bool     Open(FileSystemEntry& entry, FilePermission permission, FileOpenBehavior behavior) = 0;
    // Sequential read at the current position; *actual gets the bytes read.
    virtual bool     Read(FileSystemEntry& entry, uint64_t count, void* buffer, uint64_t* actual) = 0;
    // Positional read; the current position moves behind what was read.
    virtual bool     Read(FileSystemEntry& entry, uint64_t position, uint64_t count, void* buffer, uint64_t* actual) = 0;
    // Sequential write; *actual (may be null) gets the bytes written.
    virtual bool     Write(FileSystemEntry& entry, uint64_t count, const void* buffer, uint64_t* actual) = 0;
    // Positional write; the current position moves behind what was written.
    virtual bool     Write(FileSystemEntry& entry, uint64_t position, uint64_t count, const void* buffer, uint64_t* actual) = 0;
    // Closes the entry's file; harmless on an entry that is not open.
    virtual bool     Close(FileSystemEntry& entry) = 0;
    // Moves the position; kFileOriginEnd counts from the end (size + offset).
    virtual bool     Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) = 0;
    virtual uint64_t Position(FileSystemEntry& entry) = 0;                    // 0 on failure
    // Sets the file's length to exactly length bytes; the position is kept.
    virtual bool     SetLength(FileSystemEntry& entry, uint64_t length) = 0;
    virtual uint64_t Size(FileSystemEntry& entry) = 0;                        // 0 on failure
};
