#pragma once

// A path together with the file system that serves it. Binding a path asks the virtual file
// system for the handler (the most recently mounted one that accepts it, else the default);
// the handler's Attach fills the two pointers. `fileSystem` answers questions about the path,
// `file` performs its I/O (usually the same object; opening may re-point it, and an entry bound
// straight to a file object has no file system). `fileData` belongs to `file`: the open handle.
//
// Paths keep "/" separators and at most 1,039 characters. A longer path, or one holding a NUL,
// is refused: the entry stays unbound with an empty path and kFileErrorUnknown, so it answers
// false or 0 to everything instead of naming some other, shorter path.

#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/VirtualFileSystem/FileSystemTypes.h"

#include <cstdint>

class FileSystemHandler;
class FileAccessor;
class FileChangeWatch;
class IFile;

class FileSystemEntry
{
public:
    FileSystemEntry();
    explicit FileSystemEntry(const char* path);             // Set(path)
    explicit FileSystemEntry(const TolvaStr& path);         // Set(path)
    FileSystemEntry(const char* path, FileSystemHandler* handler); // Set(path, handler)
    // Copies the path and both pointers, attaching again; open handle and last error are cleared.
    FileSystemEntry(const FileSystemEntry& other);
    FileSystemEntry& operator=(const FileSystemEntry& other);
    ~FileSystemEntry();                                     // Detach from the file system

    // Clears the entry, stores the path ("\" turned into "/") and binds it through the virtual
    // file system. False when the path is refused.
    bool Set(const char* path);
    bool Set(const TolvaStr& path);                         // also refuses a path holding NUL
    bool Set(const char* path, FileSystemHandler* handler); // binds to the given handler
    // Drops the binding (Detach) and clears everything.
    void Clear();

    const char*        Path() const                 { return m_Path; }
    FileSystemHandler* GetFileSystem() const        { return m_FileSystem; } // null when unbound
    IFile*             GetFile() const              { return m_File; }       // null when unbound
    intptr_t           GetFileData() const          { return m_FileData; }   // the open handle of `file`
    void               SetFileData(intptr_t data)   { m_FileData = data; }
    FileSystemError    GetLastError() const         { return m_LastError; }
    void               SetLastError(FileSystemError error) { m_LastError = error; }
    // Points the entry at a handler and an I/O object (Attach and re-pointing Opens use it);
    // no Attach or Detach is made.
    void               Bind(FileSystemHandler* fileSystem, IFile* file) { m_FileSystem = fileSystem; m_File = file; }
    // Replaces the path without binding again (redirecting handlers use it); false when refused.
    bool               SetPathOnly(const char* path);

    // Forwarded to the file system; false without one.
    bool Exists();
    bool IsDirUnchecked();                  // the handler's IsDir alone
    bool IsDir();                           // IsDir and Exists
    bool IsFile();                          // the handler's IsFile: exists and is no directory
    bool IsHidden();
    bool IsLocked();
    bool CreateAsFile();
    bool CreateAsDir();
    bool Delete(bool recursive);
    bool SetFlags(uint32_t mask, uint32_t values);
    uint64_t Size();                        // the file's Size; 0 without a file
    bool Identify(FileIdentity& identity);  // the handler's Identify; false when unbound
    bool HoldReadLock(bool hold);           // the handler's HoldReadLock; false when unbound
    bool WatchForChanges(FileChangeWatch& watch); // the handler's WatchForChanges; false when unbound

    // The parent directory as a bound entry; false without a handler or a parent.
    bool Parent(FileSystemEntry& parent);
    // Takes or releases a lock (FileLockType). With out given, a successful lock hands the open
    // handle to out's entry (a copy of this one) so the accessor can write the locked file; out
    // is not marked open.
    bool Lock(int lockType, FileAccessor* out = nullptr);
    // The handler's Move when both entries share handler and file; else kFileErrorNotSameDevice.
    bool MoveWithinFileSystem(FileSystemEntry& target);
    // Copies a file or directory to target, across file systems (FileCopyFlags).
    bool CopyTo(FileSystemEntry& target, uint32_t flags = kCopyNoFlags);
    // Moves to target, across file systems by copying, with rollback (FileCopyFlags).
    bool Move(FileSystemEntry& target, uint32_t flags = kCopyNoFlags);

    // Whether both entries are served by the same handler and file object.
    bool SharesFileSystemWith(const FileSystemEntry& other) const
    {
        return m_FileSystem != nullptr && m_FileSystem == other.m_FileSystem && m_File == other.m_File;
    }

private:
    bool CopyPath(const char* path, size_t length);

    char m_Path[kMaxPathLength];
    FileSystemHandler* m_FileSystem;
    IFile* m_File;
    intptr_t m_FileData;
    FileSystemError m_LastError;
};
