/*
 * Keeps a position and an access mode over a reference-counted data object that holds the bytes.
 * The calls without a position run the positioned ones at m_Position, and both kinds move it.
 * After Close the data pointer is null, so reads, writes, seeks and length changes fail and Size
 * gives 0.
 */
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileData.h"

MemoryFile::MemoryFile(MemLabelId label, MemoryFileData* data, FilePermission mode)
    : m_Data(data), m_Mode(mode), m_Label(label), m_Position(0)
{
    // Data passed in gains a reference, while data made here keeps the one it was created with;
    // either way the single Release in Close balances it.
    if (m_Data != nullptr)
        m_Data->Retain();
    else
        m_Data = TOLVA_NEW(MultiBlocksMemoryFileData, label)(label, kMemoryFileBlockSize);
}

MemoryFile::~MemoryFile()
{
    Close();
}

// Clearing the pointer makes a second call harmless, which the destructor relies on after an
// explicit Close.
bool MemoryFile::Close()
{
    if (m_Data != nullptr)
        m_Data->Release();
    m_Data = nullptr;
    return true;
}

bool MemoryFile::Read(uint64_t position, uint64_t count, void* buffer, uint64_t* actual)
{
    if (actual != nullptr)
        *actual = 0;
    if (m_Data == nullptr || (m_Mode != kReadPermission && m_Mode != kReadWritePermission))
        return false;
    // Reading at or past the end succeeds with 0 bytes and leaves the position alone, so callers
    // detect the end through actual.
    if (position >= m_Data->Size())
        return true;
    const uint64_t read = m_Data->Read(position, count, buffer);
    m_Position = position + read;
    if (actual != nullptr)
        *actual = read;
    return true;
}

bool MemoryFile::Read(uint64_t count, void* buffer, uint64_t* actual)
{
    return Read(m_Position, count, buffer, actual);
}

bool MemoryFile::Write(uint64_t position, uint64_t count, const void* buffer, uint64_t* actual)
{
    if (actual != nullptr)
        *actual = 0;
    if (m_Data == nullptr || m_Mode == kReadPermission)
        return false;
    const uint64_t written = m_Data->Write(position, count, buffer);
    // The position advances even on a short write: 3 of 8 bytes stored at 4 leaves it at 7 and
    // returns false.
    m_Position = position + written;
    if (actual != nullptr)
        *actual = written;
    // A write the data could not hold whole (out of memory, borrowed storage) is a failure.
    return written == count;
}

bool MemoryFile::Write(uint64_t count, const void* buffer, uint64_t* actual)
{
    return Write(m_Position, count, buffer, actual);
}

bool MemoryFile::Seek(int64_t offset, FileOrigin origin)
{
    if (m_Data == nullptr)
        return false;
    const int64_t size = static_cast<int64_t>(m_Data->Size());
    int64_t base = 0;
    if (origin == kFileOriginCurrent)
        base = static_cast<int64_t>(m_Position);
    else if (origin == kFileOriginEnd)
        base = size;
    // The first test keeps the signed sum from overflowing. The end itself is a valid target: with
    // size 10, -4 from the end gives 6, 0 gives 10, and 1 is refused.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0 || base + offset > size)
        return false;
    m_Position = static_cast<uint64_t>(base + offset);
    return true;
}

bool MemoryFile::SetLength(uint64_t length)
{
    if (m_Data == nullptr || m_Mode == kReadPermission)
        return false;
    // The position is not adjusted; if it lies beyond a shortened end, the next read there yields
    // 0 bytes.
    m_Data->SetLength(length);
    return true;
}

uint64_t MemoryFile::Size() const
{
    return m_Data != nullptr ? m_Data->Size() : 0;
}
