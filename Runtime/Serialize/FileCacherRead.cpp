#include "Runtime/Serialize/FileCacherRead.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

#include <algorithm>
#include <cstring>

FileCacherRead::FileCacherRead(const TolvaStr& path, size_t blockSize, FileReadService& reads)
    : m_Reads(reads), m_BlockSize(blockSize), m_Path(MakeAbsolutePath(path))
{
    m_FileSize = size_t(m_Reads.GetFileLength(m_Path));
    for (Slot& slot : m_Slots)
    {
        slot.buffer = static_cast<uint8_t*>(TOLVA_MALLOC(kMemFile, m_BlockSize));
        slot.blockIndex = kNoBlock;
        slot.validBytes = 0;
        slot.lockCount = 0;
        slot.queued = false;
        slot.command = m_Reads.CreateCommand();
    }
    m_Direct = m_Reads.CreateCommand();
}

FileCacherRead::~FileCacherRead()
{
    for (Slot& slot : m_Slots)
    {
        if (IsPending(slot))
            Wait(slot);
        TOLVA_FREE(kMemFile, slot.buffer);
    }
    m_Reads.CloseFile(m_Path);
}

void FileCacherRead::RequestBlock(Slot& slot, size_t index)
{
    slot.blockIndex = index;
    const size_t position = index * m_BlockSize;
    slot.validBytes = position < m_FileSize ? std::min(m_BlockSize, m_FileSize - position) : 0;
    if (slot.validBytes == 0)
        return;
    FileReadService::Command& command = *slot.command;
    command.path = m_Path;
    command.buffer = slot.buffer;
    command.size = slot.validBytes;
    command.offset = position;
    m_Reads.Request(command);
    slot.queued = true;
}

bool FileCacherRead::IsPending(Slot& slot)
{
    // A finished read stays finished until the slot is requested again.
    if (slot.queued)
        slot.queued = m_Reads.IsPending(*slot.command);
    return slot.queued;
}

bool FileCacherRead::Wait(Slot& slot)
{
    slot.queued = false;
    return m_Reads.Wait(*slot.command);
}

FileCacherRead::Slot& FileCacherRead::FindBlock(size_t index)
{
    for (Slot& slot : m_Slots)
        if (slot.blockIndex == index)
            return slot;
    // Slot 1 unless its read is still pending (or it is locked); slot 0 is waited for first.
    Slot* slot = &m_Slots[1];
    if (IsPending(*slot) || slot->lockCount != 0)
    {
        slot = &m_Slots[0];
        if (IsPending(*slot))
            Wait(*slot);
    }
    RequestBlock(*slot, index);
    return *slot;
}

void FileCacherRead::LockBlock(size_t index, const uint8_t** start, const uint8_t** end)
{
    Slot& slot = FindBlock(index);
    Slot& other = Other(slot);
    if (!IsPending(other) && other.lockCount == 0 && other.blockIndex != index + 1 &&
        (index + 1) * m_BlockSize < m_FileSize)
        RequestBlock(other, index + 1);
    if (IsPending(slot) && !Wait(slot))
    {
        // A failed read never hands out stale bytes: the block reads as zeros and is read again
        // the next time it is needed.
        ErrorString(("Failed to read file '" + m_Path + "'").c_str());
        std::memset(slot.buffer, 0, slot.validBytes);
        slot.blockIndex = kNoBlock;
    }
    slot.lockCount = 1;
    *start = slot.buffer;
    *end = slot.buffer + slot.validBytes;
}

void FileCacherRead::UnlockBlock(size_t index)
{
    for (Slot& slot : m_Slots)
        if (slot.lockCount == 1 && (slot.blockIndex == index || slot.blockIndex == kNoBlock))
        {
            slot.lockCount = 0;
            return;
        }
}

void FileCacherRead::ReadRange(void* destination, size_t position, size_t count)
{
    size_t inFile = count;
    if (position > m_FileSize || count > m_FileSize - position)
    {
        ErrorString("m_FileSize - position < size");
        inFile = position < m_FileSize ? m_FileSize - position : 0;
        std::memset(static_cast<uint8_t*>(destination) + inFile, 0, count - inFile);
    }
    if (inFile == 0)
        return;
    FileReadService::Command& command = *m_Direct;
    command.path = m_Path;
    command.buffer = destination;
    command.size = inFile;
    command.offset = position;
    m_Reads.Request(command);
    if (!m_Reads.Wait(command))
    {
        ErrorString(("Failed to read file '" + m_Path + "'").c_str());
        std::memset(destination, 0, inFile);
    }
}
