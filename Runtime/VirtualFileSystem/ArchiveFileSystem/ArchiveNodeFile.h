#pragma once

// One node of an archive opened as a file: reads go through the archive's reader at the node's
// offset in the data stream. The file keeps a reference on the reader and keeps its storage in
// use, so the archive file stays open while any of its nodes is open. Used by one thread at a
// time; writes are refused.

#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageFormat.h"
#include "Runtime/VirtualFileSystem/FileSystemTypes.h"

class ArchiveStorageReader;

class ArchiveNodeFile
{
public:
    // Takes over one reference on the reader that the caller holds.
    ArchiveNodeFile(ArchiveStorageReader& reader, const ArchiveStorageNode& node);
    // A closed file opened again on a node, as the constructor does.
    void     Reopen(ArchiveStorageReader& reader, const ArchiveStorageNode& node);
    ~ArchiveNodeFile();                              // Close
    ArchiveNodeFile(const ArchiveNodeFile&) = delete;
    ArchiveNodeFile& operator=(const ArchiveNodeFile&) = delete;

    bool     IsOpen() const { return m_Reader != nullptr; } // a reader is held
    bool     Close();                                // ends the use of the reader; true
    // Reads at the current position; false with 0 bytes beyond the node's end.
    bool     Read(uint64_t count, void* buffer, uint64_t* actual);
    // Reads at position; the position moves behind the bytes read.
    bool     Read(uint64_t position, uint64_t count, void* buffer, uint64_t* actual);
    bool     Write(uint64_t, const void*, uint64_t* actual)           { if (actual) *actual = 0; return false; }
    bool     Write(uint64_t, uint64_t, const void*, uint64_t* actual) { if (actual) *actual = 0; return false; }
    // Moves to offset from the origin (from the end: size + offset); a target outside
    // [0, size] is refused and the position kept.
    bool     Seek(int64_t offset, FileOrigin origin);
    uint64_t Position() const { return m_Position; }
    bool     SetLength(uint64_t) { return false; }
    uint64_t Size() const     { return m_Size; }

private:
    ArchiveStorageReader* m_Reader;
    uint64_t m_Offset;       // the node's first byte in the data stream
    uint64_t m_Size;
    uint64_t m_Position;
};
