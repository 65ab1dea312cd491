/*
 * Serves the kit's reads and writes through one 4 KiB window over the file, keeping its own
 * position and passing absolute offsets to the accessor. Reads fill the window with whole aligned
 * blocks, while writes start it wherever the position is. A writer has to call Flush at the end,
 * and also before going back to reading, because a refill replaces the window without writing it
 * out.
 */
#include "Runtime/GI/HashFile/FileAccessorGeoStream.h"

#include "Runtime/VirtualFileSystem/FileAccessor.h"

#include <cstring>

FileAccessorGeoStream::FileAccessorGeoStream(FileAccessor& accessor)
    : m_Accessor(accessor)
    , m_Ok(true)
    , m_Eof(false)
    , m_Position(0)
    , m_WindowOffset(0)
    , m_WindowBytes(0)
    , m_FileLength(accessor.Size())
{
}

bool FileAccessorGeoStream::CanRead(uint64_t bytes)
{
    // The length is compared with what is left rather than with position + bytes, which could wrap
    // for a huge count. An earlier failure also makes this return false.
    if (m_Position > m_FileLength || bytes > m_FileLength - m_Position)
        m_Ok = false;
    return m_Ok;
}

bool FileAccessorGeoStream::ByteCount(size_t size, size_t count, uint64_t& bytes)
{
    if (size == 0 || count == 0)
        return false;
    // Dividing finds the overflow before the product is formed.
    if (count > SIZE_MAX / size)
    {
        m_Ok = false;
        return false;
    }
    bytes = uint64_t(size) * count;
    return true;
}

size_t FileAccessorGeoStream::Read(void* destination, size_t size, size_t count)
{
    uint64_t bytes = 0;
    if (!ByteCount(size, count, bytes))
        return 0;
    const uint64_t end = m_Position + bytes;
    const bool inWindow = m_Position >= m_WindowOffset && end <= m_WindowOffset + m_WindowBytes && end >= m_Position;
    if (!inWindow)
    {
        // A read of 100 bytes at 4000 has block start 0 and end 4100, past 4096, so it skips the
        // refill and goes to the file.
        const uint64_t blockStart = m_Position - m_Position % kWindowBytes;
        if (end >= m_Position && end <= blockStart + kWindowBytes)
        {
            uint64_t got = 0;
            if (!m_Accessor.Read(blockStart, kWindowBytes, m_Window, &got))
            {
                m_WindowBytes = 0;
                m_Ok = false;
                return 0;
            }
            m_WindowOffset = blockStart;
            m_WindowBytes = got;
        }
    }
    // Tested again because a block cut short by the end of the file may not reach the end of the
    // request.
    if (m_Position >= m_WindowOffset && end <= m_WindowOffset + m_WindowBytes && end >= m_Position)
    {
        std::memcpy(destination, m_Window + (m_Position - m_WindowOffset), size_t(bytes));
        m_Position = end;
        return count;
    }
    uint64_t got = 0;
    if (m_Accessor.Read(m_Position, bytes, destination, &got) && got == bytes)
        m_Position = end;
    else
        m_Ok = false;
    // Only whole items count: 10 bytes of 5-byte items give 2, and the position stays put.
    return size_t(got / size);
}

bool FileAccessorGeoStream::Flush()
{
    if (m_WindowBytes == 0)
        return true;
    uint64_t written = 0;
    if (!m_Accessor.Write(m_WindowOffset, m_WindowBytes, m_Window, &written) || written != m_WindowBytes)
    {
        m_Ok = false;
        return false;
    }
    return true;
}

size_t FileAccessorGeoStream::Write(const void* source, size_t size, size_t count)
{
    uint64_t bytes = 0;
    if (!ByteCount(size, count, bytes))
        return 0;
    const uint64_t end = m_Position + bytes;
    // The last condition keeps the window free of gaps: bytes between the buffered end and a
    // position further on were never written, yet Flush would store them.
    if (m_Position < m_WindowOffset || end > m_WindowOffset + kWindowBytes || m_Position > m_WindowOffset + m_WindowBytes)
    {
        if (!Flush())
            return 0;
        m_WindowOffset = m_Position;
        m_WindowBytes = 0;
    }
    if (end <= m_WindowOffset + kWindowBytes)
    {
        std::memcpy(m_Window + (m_Position - m_WindowOffset), source, size_t(bytes));
        // Overwriting earlier bytes after a seek back must not shrink the buffered length.
        if (end - m_WindowOffset > m_WindowBytes)
            m_WindowBytes = end - m_WindowOffset;
        m_Position = end;
        return count;
    }
    uint64_t written = 0;
    if (!m_Accessor.Write(m_Position, bytes, source, &written) || written != bytes)
    {
        m_Ok = false;
        return 0;
    }
    m_Position = end;
    return count;
}
