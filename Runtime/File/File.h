#pragma once

// A file opened through a FileAccessor: it owns its entry and accessor and keeps the 64-bit
// position that reads and writes advance. One thread uses an object at a time.

#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/VirtualFileSystem/FileSystemTypes.h"

#include <cstdint>

class FileAccessor;
class FileSystemEntry;

// Open flags.
enum FileOpenFlags
{
    kFileOpenNoFlags = 0,
    kFileOpenRetryOnFailure = 2, // five attempts, 0.2 seconds apart (a file another holds)
};

class File
{
public:
    File();
    ~File();                                 // closes the file
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens the path (releasing what was open first); the position becomes 0. False, with the
    // object closed, when it cannot be opened (or the path is refused).
    bool     Open(const TolvaStr& path, FilePermission permission, int flags = kFileOpenNoFlags);
    // Closes; logs "Closing file <path>" when the close fails. True when nothing was open.
    bool     Close();
    bool     IsOpen() const                  { return m_Entry != nullptr && m_Accessor != nullptr; }

    // Reads up to count bytes at position; the position moves behind them. The bytes read (0
    // on failure or at the end).
    uint64_t Read(uint64_t position, void* buffer, uint64_t count);
    uint64_t Read(void* buffer, uint64_t count);            // at the current position
    // Writes count bytes at the current position and advances; true when all were written.
    bool     Write(const void* buffer, uint64_t count);
    uint64_t GetFileLength() const;                         // the entry's size; 0 when closed
    // The entry's Lock (FileLockType) with no accessor; false when closed.
    bool     Lock(int lockType);
    uint64_t GetPosition() const             { return m_Position; }
    void     SetPosition(uint64_t position)  { m_Position = position; }
    const TolvaStr& GetPath() const          { return m_Path; }   // the path last opened

private:
    void     Release();

    FileSystemEntry* m_Entry;
    FileAccessor* m_Accessor;
    uint64_t m_Position;
    TolvaStr m_Path;
};
