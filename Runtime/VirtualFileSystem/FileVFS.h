#pragma once

// A file object over the virtual file system: it owns an entry and an open accessor and keeps
// the 64-bit position that reads and writes advance. One thread uses an object at a time.

#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/VirtualFileSystem/FileSystemTypes.h"

#include <cstdint>

class FileAccessor;
class FileSystemEntry;

// Open flags.
enum FileOpenFlags
{
    kFileOpenNoFlags = 0,
    kFileOpenRetryOnFailure = 2, // up to 5 tries, 0.2 seconds apart (a file another holds)
};

class File
{
public:
    File();
    ~File(); // closes the file
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens the path (closing what was open first); the position becomes 0. False, with the
    // object closed, when the file cannot be opened.
    bool Open(const TolvaStr& path, FilePermission permission, int flags = kFileOpenNoFlags);
    // Closes the file; logs "Closing file <path>" when the close fails. True when nothing was open.
    bool Close();
    bool IsOpen() const { return m_Accessor != nullptr; } // whether a file is open

    // Reads up to count bytes at the position into buffer and advances by the count read;
    // returns that count (0 when closed or on failure).
    uint64_t Read(void* buffer, uint64_t count);
    // Writes count bytes at the position and advances; true when all were written.
    bool Write(const void* buffer, uint64_t count);
    uint64_t GetFileLength() const;                      // bytes of the open file; 0 when closed
    uint64_t GetPosition() const { return m_Position; }  // the current position
    void SetPosition(uint64_t position) { m_Position = position; } // where the next read or write starts
    const TolvaStr& GetPath() const { return m_Path; }   // the path last opened

private:
    FileSystemEntry* m_Entry;
    FileAccessor* m_Accessor;
    uint64_t m_Position;
    TolvaStr m_Path;
};
