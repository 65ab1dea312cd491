/*
 * Maps a node's own positions onto the archive's data stream, where byte p of the node is byte
 * m_Offset + p. Reopen binds a reader and marks its storage used; Close undoes both, and the
 * destructor relies on it. In between, both reads share one routine that also moves the position.
 */
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveNodeFile.h"

#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"

#include <algorithm>

ArchiveNodeFile::ArchiveNodeFile(ArchiveStorageReader& reader, const ArchiveStorageNode& node)
    : m_Reader(nullptr), m_Offset(0), m_Size(0), m_Position(0)
{
    Reopen(reader, node);
}

void ArchiveNodeFile::Reopen(ArchiveStorageReader& reader, const ArchiveStorageNode& node)
{
    Close();
    m_Reader = &reader;
    m_Offset = node.offset;
    m_Size = node.size;
    m_Position = 0;
    // A storage that cannot be reopened is not reported here: the reader logged it, and reads
    // then fail.
    m_Reader->MakeStorageUsed();
}

ArchiveNodeFile::~ArchiveNodeFile()
{
    Close();
}

bool ArchiveNodeFile::Close()
{
    if (m_Reader == nullptr)
        return true;
    // The use has to end before the reference is given up, as the reader may not outlive Release.
    m_Reader->MakeStorageUnused();
    m_Reader->Release();
    m_Reader = nullptr;
    return true;
}

bool ArchiveNodeFile::Read(uint64_t count, void* buffer, uint64_t* actual)
{
    return Read(m_Position, count, buffer, actual);
}

bool ArchiveNodeFile::Read(uint64_t position, uint64_t count, void* buffer, uint64_t* actual)
{
    *actual = 0;
    if (m_Reader == nullptr || position > m_Size)
        return false;
    // position is at most m_Size here, so the subtraction cannot wrap: size 10, position 7 and
    // count 16 give 3.
    const uint64_t wanted = std::min(count, m_Size - position);
    if (wanted == 0)
    {
        m_Position = position;
        return true;
    }
    uint64_t done = 0;
    while (done < wanted)
    {
        uint64_t read = 0;
        if (!m_Reader->Read(m_Offset + position + done, wanted - done, static_cast<uint8_t*>(buffer) + done, &read))
        {
            // A failure reports 0 bytes even if earlier rounds had filled part of the buffer.
            m_Position = position;
            *actual = 0;
            return false;
        }
        if (read == 0)
            break;
        done += read;
    }
    m_Position = position + done;
    *actual = done;
    return true;
}

bool ArchiveNodeFile::Seek(int64_t offset, FileOrigin origin)
{
    int64_t base = 0;
    if (origin == kFileOriginCurrent)
        base = static_cast<int64_t>(m_Position);
    else if (origin == kFileOriginEnd)
        base = static_cast<int64_t>(m_Size);
    // Distances are compared unsigned, so even the lowest int64_t has a valid magnitude. With size
    // 10 and position 5, offsets from -5 to 5 pass.
    if ((offset < 0 && -static_cast<uint64_t>(offset) > static_cast<uint64_t>(base)) ||
        (offset > 0 && static_cast<uint64_t>(offset) > m_Size - static_cast<uint64_t>(base)))
        return false;
    m_Position = static_cast<uint64_t>(base + offset);
    return true;
}
