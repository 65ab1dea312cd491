#pragma once

// An open file: an entry of its own and an open mark. Reads, writes and seeks go to the entry's
// `file`. The accessor is marked open from the moment Open is called (also when it fails); its
// destructor then closes, which every file system answers harmlessly for a file never opened.

#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

class FileAccessor
{
public:
    FileAccessor() : m_IsOpen(false) {}
    virtual ~FileAccessor();                 // Close when marked open
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;

    // Copies the entry and opens it; false when it cannot be opened or has no file.
    bool Open(const FileSystemEntry& entry, FilePermission permission, FileOpenBehavior behavior = kNormalBehavior);
    // Binds a temporary entry to the path and opens it as above.
    bool Open(const char* path, FilePermission permission, FileOpenBehavior behavior = kNormalBehavior);

    bool     Read(uint64_t count, void* buffer, uint64_t* actual);
    bool     Read(uint64_t position, uint64_t count, void* buffer, uint64_t* actual);
    bool     Write(uint64_t count, const void* buffer, uint64_t* actual);
    bool     Write(uint64_t position, uint64_t count, const void* buffer, uint64_t* actual);
    bool     Seek(int64_t offset, FileOrigin origin);
    uint64_t Position();
    bool     SetLength(uint64_t length);
    uint64_t Size();
    // True when not open; else the file's Close (the accessor stays marked open).
    bool     Close();

    bool IsOpen() const                 { return m_IsOpen; }
    FileSystemEntry& GetEntry()         { return m_Entry; }
    const FileSystemEntry& GetEntry() const { return m_Entry; }

private:
    friend class FileSystemEntry;        // Lock hands a locked handle over

    FileSystemEntry m_Entry;
    bool m_IsOpen;
};
