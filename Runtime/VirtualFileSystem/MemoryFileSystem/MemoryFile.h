#pragma once

// An open file over memory-file data: it holds one reference to the data while open and keeps
// its own position. Reading needs kReadPermission or kReadWritePermission; writing any
// permission but kReadPermission.

#include "Runtime/VirtualFileSystem/FileSystemTypes.h"
#include "Runtime/Allocator/MemoryLabels.h"

#include <cstdint>

class MemoryFileData;

class MemoryFile
{
public:
    // Takes a reference to data; without data, new multi-block data of 8,192-byte blocks.
    MemoryFile(MemLabelId label, MemoryFileData* data, FilePermission mode);
    virtual ~MemoryFile();                                      // releases the data
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    virtual bool     IsOpen() const                             { return m_Data != nullptr; }
    virtual bool     Close();                                   // releases the data; true
    // Reading at or beyond the end answers true with nothing read.
    virtual bool     Read(uint64_t count, void* buffer, uint64_t* actual);
    virtual bool     Read(uint64_t position, uint64_t count, void* buffer, uint64_t* actual);
    virtual bool     Write(uint64_t count, const void* buffer, uint64_t* actual);
    virtual bool     Write(uint64_t position, uint64_t count, const void* buffer, uint64_t* actual);
    // kFileOriginEnd counts from the end (size + offset); a target outside 0..size fails.
    virtual bool     Seek(int64_t offset, FileOrigin origin);
    virtual uint64_t Position() const                           { return m_Position; }
    virtual bool     SetLength(uint64_t length);
    virtual uint64_t Size() const;
    virtual bool     IsValid() const                            { return true; }

    MemoryFileData*  GetData() const                            { return m_Data; }
    FilePermission   GetMode() const                            { return m_Mode; }

private:
    MemoryFileData* m_Data;
    FilePermission m_Mode;
    MemLabelId m_Label;
    uint64_t m_Position;
};

const uint32_t kMemoryFileBlockSize = 8192;
