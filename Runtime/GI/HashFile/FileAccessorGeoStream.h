#pragma once

// The kit's stream over an open file: reads of up to one 4 KiB block are served from a window
// of the file (refilled on a miss), larger or block-crossing ones straight from the file. A short
// read or write clears the health flag for good. The stream neither closes nor flushes on
// destruction; the reader that made it closes the accessor.

#include "External/Enlighten/GeoStream.h"

#include <cstdint>

class FileAccessor;

class FileAccessorGeoStream : public Geo::IGeoStream
{
public:
    enum { kWindowBytes = 4096 };

    explicit FileAccessorGeoStream(FileAccessor& accessor);    // the file's length is taken now

    size_t  Write(const void* source, size_t size, size_t count) override;
    size_t  Read(void* destination, size_t size, size_t count) override;
    int64_t Tell() override                     { return int64_t(m_Position); }
    bool    Seek(int64_t position) override     { m_Position = uint64_t(position); return true; }
    bool    IsEof() override                    { return m_Eof; }               // never set
    bool    IsOk() override                     { return m_Ok; }

    // Whether the file holds bytes more bytes from the position; clears the health flag when not,
    // so a size read from the file is refused before anything is allocated for it.
    bool    CanRead(uint64_t bytes);
    // Writes the buffered bytes at the window's offset; false (health cleared) when short.
    bool    Flush();

private:
    // size * count, false for nothing to move or (health cleared) a product past the address space
    bool            ByteCount(size_t size, size_t count, uint64_t& bytes);

    FileAccessor&   m_Accessor;
    bool            m_Ok;
    bool            m_Eof;
    uint64_t        m_Position;
    uint64_t        m_WindowOffset;
    uint64_t        m_WindowBytes;
    uint64_t        m_FileLength;
    uint8_t         m_Window[kWindowBytes];
};
