#pragma once

// A file system behind the virtual file system: an IFile that also answers questions about
// paths. The local file system, the memory file system, archives and redirects implement it.
// Operations a handler does not override answer as a file system that cannot do them: the
// entry's last error becomes kFileErrorNotSupported and the answer is false (or the zero
// DateTime); MoveToTrash then deletes for good.

#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/IFile.h"

class FileChangeWatch;

class FileSystemHandler : public IFile
{
public:
    virtual bool        AcceptsPath(const char* path) const = 0;          // whether this handler serves the path
    // The path when IsAbsolutePath holds, else the virtual file system's current directory
    // joined with it by "/".
    virtual TolvaStr    ToAbsolutePath(const char* path) const;
    virtual bool        IsAbsolutePath(const char* path) const = 0;       // whether the path is absolute here
    virtual void        Attach(FileSystemEntry& entry);                   // binds the entry to this handler
    virtual void        Detach(FileSystemEntry& entry);                   // releases an entry bound here; nothing
    virtual const char* GetName() const = 0;                              // "Local", "Memory", ...
    virtual bool        Parent(FileSystemEntry& entry, TolvaStr& parent);  // the parent's path; false when none
    // Points into the entry's path behind the last "/", else behind the last "\", else at its start.
    virtual const char* LastPathComponent(FileSystemEntry& entry);
    virtual bool        IsDir(FileSystemEntry& entry);
    virtual bool        IsHidden(FileSystemEntry& entry);
    virtual bool        IsSymLink(FileSystemEntry& entry);
    virtual DateTime    LastModified(FileSystemEntry& entry);             // zero when unknown
    virtual bool        IsLocked(FileSystemEntry& entry);                 // someone else holds the file
    virtual bool        QueryAttribute(FileSystemEntry& entry, uint32_t attribute); // unused; false
    // New flags = (old and not mask) or values (FileFlags).
    virtual bool        SetFlags(FileSystemEntry& entry, uint32_t mask, uint32_t values);
    virtual bool        CreateAsFile(FileSystemEntry& entry);             // an empty file; fails when something exists
    virtual bool        CreateAsDir(FileSystemEntry& entry);              // one directory
    virtual bool        Delete(FileSystemEntry& entry, bool recursive);   // a file, or a directory (contents when recursive)
    virtual bool        MoveToTrash(FileSystemEntry& entry);              // to the user's trash where there is one
    virtual bool        Canonicalize(FileSystemEntry& entry, FileSystemEntry& canonical); // "." and ".." resolved
    // Takes (kFileLockExclusive) or releases (kFileLockNone) an exclusive lock on the file; the
    // open handle stays in the entry.
    virtual bool        Lock(FileSystemEntry& entry, int lockType);
    virtual bool        CopyTo(FileSystemEntry& entry, FileSystemEntry& target); // within this handler; fails when target exists
    virtual bool        Move(FileSystemEntry& entry, FileSystemEntry& target);   // within this handler; replaces the target
    virtual Hash128     GetHash(FileSystemEntry& entry);                  // a content hash when known, else zero
    // The identity of the entry's open file, or of the file its path names when it is not open;
    // false when this file system cannot tell files apart so (the default) or the file is gone.
    virtual bool        Identify(FileSystemEntry& entry, FileIdentity& identity);
    // Releases (false) or takes back (true) the shared lock an entry open for reading holds, the
    // file staying open, so that a file kept open while nobody reads it does not keep writers
    // out. False when the lock cannot be taken now; true where there is no such lock (default).
    virtual bool        HoldReadLock(FileSystemEntry& entry, bool hold);
    // Starts the watch on the file the entry's path names (FileChangeWatch); false, the watch
    // watching nothing, where this file system cannot tell (the default).
    virtual bool        WatchForChanges(FileSystemEntry& entry, FileChangeWatch& watch);
    // Maps the first size bytes of the entry's open file for reading; null where this file system
    // cannot map files (the default) or the mapping fails. A page the file no longer holds (cut
    // short meanwhile) raises a bus fault when read: read such bytes through MappedBytesGuard.h.
    virtual const void* MapForReading(FileSystemEntry& entry, uint64_t size);
    virtual void        UnmapForReading(const void* address, uint64_t size); // a mapping of MapForReading
    virtual bool        IsAccessible(FileSystemEntry& entry, bool forWriting);   // unused; false for writing, else Exists
    // Appends the directory's entries that the EnumerateFlags filter keeps (with recursive,
    // each directory's contents after its record); false when the directory cannot be listed.
    virtual bool        Enumerate(FileSystemEntry& entry, dynamic_array<FileEntryInfo>& entries, bool recursive,
                                  uint32_t* reserved, uint32_t flags);
    virtual bool        Touch(FileSystemEntry& entry);                    // modification time = now
    virtual bool        Exists(FileSystemEntry& entry);
    // Exists and is no directory, answered at once where the file system can (the default asks
    // Exists and IsDir).
    virtual bool        IsFile(FileSystemEntry& entry);

protected:
    // Leaves kFileErrorNotSupported in the entry and answers false.
    static bool         Unsupported(FileSystemEntry& entry);
};

// The text behind the last "/" of path, else behind its last "\", else path itself.
const char* LastPathComponentOf(const char* path);
// Whether the EnumerateFlags filter drops an entry of this name (the last path component).
bool IsSkippedByEnumerateFlags(const char* name, bool isDirectory, bool isHidden, uint32_t flags);
// Fills info with the path prefix + name and the rest; false (info untouched) when that path
// would not fit an entry.
bool MakeFileEntryInfo(FileEntryInfo& info, const char* prefix, const char* name, const DateTime& modified,
                       bool isDirectory, bool isSymLink, bool isHidden);
