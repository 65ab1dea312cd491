#pragma once

// One file system behind the virtual file system (the local disk here; memory files and
// archives later): the questions an entry asks and the file operations an accessor makes.

#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

#include <cstdint>

class FileSystemHandler
{
public:
    virtual ~FileSystemHandler() {}

    virtual bool     IsAbsolutePath(const char* path) const = 0;        // whether the path needs no current directory
    virtual TolvaStr ToAbsolutePath(const char* path) const = 0;        // the path joined to the current directory
    virtual bool     Exists(const char* path) const = 0;                // anything at the path
    virtual bool     IsDir(const char* path) const = 0;                 // an existing directory
    virtual bool     IsLocked(const char* path) const = 0;              // someone else holds the file
    virtual uint64_t Size(const char* path) const = 0;                  // bytes of a file; 0 when missing
    virtual bool     CreateAsFile(const char* path) = 0;                // an empty file unless one exists
    virtual bool     CreateAsDir(const char* path) = 0;                 // one level; true when it is a directory already
    virtual bool     CreateAsPrivateDir(const char* path) = 0;          // one level, owner only; false when anything exists
    virtual bool     Delete(const char* path, bool recursive) = 0;      // a file, or a directory (with contents when recursive)
    virtual bool     SetAttributeFlags(const char* path, uint32_t mask, uint32_t value) = 0; // attribute bits under mask
    virtual bool     Move(const char* from, const char* to, int options) = 0; // renames; see FileMoveOptions
    // Appends the entries of a directory (not "." and "..") that the filter keeps, recursing
    // into subdirectories when asked; false when the directory cannot be read.
    virtual bool     Enumerate(const char* path, dynamic_array<FileSystemEntry>& entries, bool recursive,
                               FileSystemEnumerateFilter filter) = 0;

    // File operations of an accessor; the handle is the file system's own open-file value.
    virtual bool     Open(const char* path, FilePermission permission, int behavior, intptr_t* handle) = 0;
    virtual bool     Read(intptr_t handle, uint64_t position, uint64_t count, void* buffer, uint64_t* actual) = 0;
    virtual bool     Write(intptr_t handle, uint64_t position, uint64_t count, const void* buffer, uint64_t* actual) = 0;
    virtual uint64_t FileSize(intptr_t handle) = 0;                     // bytes of the open file
    virtual bool     Close(intptr_t handle) = 0;                        // false when closing reports an error
};
