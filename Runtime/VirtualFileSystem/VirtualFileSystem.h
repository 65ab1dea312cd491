#pragma once

// The process-wide virtual file system: it binds each path to the file system that serves it.
// Only the local file system exists so far; it accepts every path that fits an entry.

#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

class FileSystemHandler;
class LocalFileSystem;

class VirtualFileSystem
{
public:
    // The file system that serves the path; null when none accepts it.
    FileSystemHandler* FindHandler(const char* path) const;
    // The path unchanged when its file system calls it absolute, else the local absolute form.
    TolvaStr ToAbsolutePath(const TolvaStr& path) const;
    // Appends the directory's entries (not "." and "..") that the filter keeps (null keeps
    // all), recursing when asked; false when the directory cannot be read.
    bool Enumerate(const FileSystemEntry& directory, dynamic_array<FileSystemEntry>& entries, bool recursive,
                   FileSystemEnumerateFilter filter) const;

    // The text of the calling thread's last file-system error ("" before the first).
    static const char* GetLastErrorText();
    // Records the calling thread's last file-system error (cut to 255 characters).
    static void SetLastErrorText(const char* text);

    LocalFileSystem& GetLocalFileSystem() const; // the disk
};

// The process's virtual file system.
VirtualFileSystem& GetVirtualFileSystem();
