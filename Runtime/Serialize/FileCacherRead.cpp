/*
 * Serves the blocks of one file from memory that asynchronous reads fill ahead of the reader.
 * LockBlock looks for a block in the bytes kept from an earlier read, then in the two run buffers
 * of an announced range, and last in the two single-block slots, queueing a read when none holds
 * it. Finding a block usually also queues what follows it into the partner buffer. The queued flag
 * and lockCount of a slot decide whether its buffer may be refilled, and ReadRange bypasses the
 * slots with a command of its own.
 */
#include "Runtime/Serialize/FileCacherRead.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

#include <algorithm>
#include <cstring>

FileCacherRead::FileCacherRead(const TolvaStr& path, size_t blockSize, FileReadService& reads)
    : m_Reads(reads), m_BlockSize(blockSize), m_Path(MakeAbsolutePath(path))
{
    // A missing file has length 0, which makes every block empty, so locking one requests no read.
    m_FileSize = size_t(m_Reads.GetFileLength(m_Path));
    for (Slot& slot : m_Slots)
    {
        slot.buffer = static_cast<uint8_t*>(TOLVA_MALLOC(kMemFile, m_BlockSize));
        slot.command = m_Reads.CreateCommand();
    }
    // Runs get only their commands here; their buffers exist just while a range is announced.
    for (Slot& run : m_Runs)
        run.command = m_Reads.CreateCommand();
    m_Direct = m_Reads.CreateCommand();
}

FileCacherRead::~FileCacherRead()
{
    EndSequentialRead();
    for (Slot& slot : m_Slots)
    {
        // A read in flight still writes into the buffer, so it has to finish before the memory is
        // freed.
        if (IsPending(slot))
            Wait(slot);
        TOLVA_FREE(kMemFile, slot.buffer);
    }
    m_Reads.CloseFile(m_Path);
}

void FileCacherRead::KeepReadBytes(size_t position, dynamic_array<uint8_t>& bytes)
{
    DropKeptBytes();
    // A buffer that survived DropKeptBytes has a locked block and cannot be replaced. Comparing
    // against m_FileSize - position avoids the overflow that position + size could have.
    if (m_Kept.buffer != nullptr || position > m_FileSize || bytes.size() > m_FileSize - position)
        return;
    const size_t keptEnd = position + bytes.size();
    // Rounded up, as a block whose start is missing is of no use. With 64-byte blocks, 191 bytes
    // from position 8 end at 199: first is 1 and end is 199 / 64 = 3, so blocks 1 and 2 are kept,
    // starting 56 bytes into the array.
    const size_t first = (position + m_BlockSize - 1) / m_BlockSize;
    // Whole blocks, and the file's last block when the bytes reach the end of the file.
    const size_t end = keptEnd == m_FileSize ? (keptEnd + m_BlockSize - 1) / m_BlockSize : keptEnd / m_BlockSize;
    if (end <= first)
        return;
    m_KeptBytes.swap(bytes);
    m_Kept.buffer = m_KeptBytes.data() + (first * m_BlockSize - position);
    m_Kept.firstBlock = first;
    m_Kept.blockCount = end - first;
    m_Kept.validBytes = keptEnd - first * m_BlockSize;
}

void FileCacherRead::DropKeptBytes()
{
    if (m_Kept.buffer == nullptr || m_Kept.lockCount != 0)
        return;
    // Resetting firstBlock to kNoBlock also makes Holds fail for an m_LastLocked that still points
    // here.
    m_Kept = Slot();
    // The swap hands the storage to a local, which releases it on return.
    dynamic_array<uint8_t> empty(kMemFile);
    m_KeptBytes.swap(empty);
}

void FileCacherRead::BeginSequentialRead(size_t position, size_t count)
{
    // EndRuns rather than EndSequentialRead, because the kept bytes must survive to serve the
    // start of the new range.
    EndRuns();
    const size_t fileBlocks = (m_FileSize + m_BlockSize - 1) / m_BlockSize;
    const size_t end = std::min(fileBlocks, (position + count + m_BlockSize - 1) / m_BlockSize);
    size_t first = position / m_BlockSize;
    // Blocks kept from an earlier read are not read again.
    if (m_Kept.Holds(first))
        first = m_Kept.firstBlock + m_Kept.blockCount;
    // Returning here leaves the announced range empty, as EndRuns set it, so FindRun declines
    // every block and the single-block slots take over.
    if (end <= first || end - first < 2)
        return;
    m_RunsFirst = first;
    m_RunsEnd = end;
    // A range shorter than kRunBlocks gets smaller buffers; RequestRun cuts its count at
    // m_RunsEnd, so a run still fits.
    const size_t runBlocks = std::min<size_t>(kRunBlocks, end - first);
    for (Slot& run : m_Runs)
        run.buffer = static_cast<uint8_t*>(TOLVA_MALLOC(kMemFile, runBlocks * m_BlockSize));
    // The first two runs are on their way while the caller prepares its reads.
    RequestRun(m_Runs[0], first);
    if (first + runBlocks < end)
        RequestRun(m_Runs[1], first + runBlocks);
}

void FileCacherRead::EndSequentialRead()
{
    DropKeptBytes();
    EndRuns();
}

void FileCacherRead::EndRuns()
{
    for (Slot& run : m_Runs)
    {
        // The wait comes before the free because the reader may still be writing into the run.
        if (IsPending(run))
            Wait(run);
        if (run.buffer != nullptr)
            TOLVA_FREE(kMemFile, run.buffer);
        run.buffer = nullptr;
        run.firstBlock = kNoBlock;
        run.blockCount = 0;
        run.lockCount = 0;
    }
    m_RunsFirst = m_RunsEnd = 0;
}

// The slot must not be pending, since its command is overwritten in place. A block past the end of
// the file still marks the slot as holding it, with no valid bytes and no read. For a 100-byte
// file and 64-byte blocks, block 1 gets 36 valid bytes and block 2 gets 0.
void FileCacherRead::RequestBlocks(Slot& slot, size_t first, size_t count)
{
    slot.firstBlock = first;
    slot.blockCount = count;
    const size_t position = first * m_BlockSize;
    slot.validBytes = position < m_FileSize ? std::min(count * m_BlockSize, m_FileSize - position) : 0;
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

// The flag is tested first, which also keeps m_Kept, whose command is null, from ever reaching the
// service.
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

void FileCacherRead::RequestRun(Slot& run, size_t first)
{
    RequestBlocks(run, first, std::min<size_t>(kRunBlocks, m_RunsEnd - first));
}

FileCacherRead::Slot& FileCacherRead::FindBlock(size_t index)
{
    for (Slot& slot : m_Slots)
        if (slot.Holds(index))
            return slot;
    // Slot 1 unless its read is still pending (or it is locked); slot 0 is waited for first.
    Slot* slot = &m_Slots[1];
    if (IsPending(*slot) || slot->lockCount != 0)
    {
        slot = &m_Slots[0];
        if (IsPending(*slot))
            Wait(*slot);
    }
    RequestBlocks(*slot, index, 1);
    return *slot;
}

FileCacherRead::Slot* FileCacherRead::FindRun(size_t index)
{
    // After EndRuns both bounds are 0, so this rejects every index.
    if (index < m_RunsFirst || index >= m_RunsEnd)
        return nullptr;
    Slot* run = m_Runs[0].Holds(index) ? &m_Runs[0] : m_Runs[1].Holds(index) ? &m_Runs[1] : nullptr;
    if (run == nullptr)
    {
        // A jump inside the range (or its first block): an unlocked run, the idle one first.
        run = &m_Runs[IsPending(m_Runs[0]) ? 1 : 0];
        if (run->lockCount != 0)
            run = &Other(m_Runs, *run);
        if (run->lockCount != 0)
            return nullptr;
        // The command and buffer are about to be reused for a run that starts at index itself, not
        // at a multiple of kRunBlocks.
        if (IsPending(*run))
            Wait(*run);
        RequestRun(*run, index);
    }
    Slot& other = Other(m_Runs, *run);
    // With runs of 32 from block 1, locking any of blocks 1 to 32 gives next = 33. Once block 33
    // is locked in the other run, this one is refilled from block 65. A busy or locked partner is
    // left alone, and a later lock tries again.
    const size_t next = run->firstBlock + run->blockCount;
    if (next < m_RunsEnd && !other.Holds(next) && !IsPending(other) && other.lockCount == 0)
        RequestRun(other, next);
    return run;
}

FileCacherRead::Slot& FileCacherRead::FindSlotToLock(size_t index)
{
    // The block locked last, again (most objects are far smaller than a block): its read is done
    // and its neighbours were asked for when it was first locked.
    if (m_LastLocked != nullptr && index == m_LastLockedIndex && m_LastLocked->Holds(index) && !m_LastLocked->queued &&
        m_LastLocked->lockCount == 0)
        return *m_LastLocked;
    Slot* slot = m_Kept.Holds(index) ? &m_Kept : nullptr;
    if (slot == nullptr)
    {
        // Reading has moved past the kept bytes.
        DropKeptBytes();
        slot = FindRun(index);
    }
    if (slot == nullptr)
    {
        slot = &FindBlock(index);
        Slot& other = Other(m_Slots, *slot);
        // Reading ahead is optional, so it never waits: it is skipped when the other slot is busy
        // or locked, when the next block is already held, or when that block would start at or
        // past the end of the file.
        if (!IsPending(other) && other.lockCount == 0 && !other.Holds(index + 1) && !m_Kept.Holds(index + 1) &&
            (index + 1) * m_BlockSize < m_FileSize)
            RequestBlocks(other, index + 1, 1);
    }
    return *slot;
}

void FileCacherRead::LockBlock(size_t index, const uint8_t** start, const uint8_t** end)
{
    Slot* slot = &FindSlotToLock(index);
    m_LastLocked = slot;
    m_LastLockedIndex = index;
    // Computed before the failure branch below can reset firstBlock. It is 0 for a single-block
    // slot and the distance into the buffer for a run or the kept bytes.
    const size_t offset = (index - slot->firstBlock) * m_BlockSize;
    if (IsPending(*slot) && !Wait(*slot))
    {
        // A failed read never hands out stale bytes: the blocks read as zeros and are read again
        // the next time they are needed.
        ErrorString(("Failed to read file '" + m_Path + "'").c_str());
        std::memset(slot->buffer, 0, slot->validBytes);
        // The slot no longer holds any index, so the next lock requests the block again;
        // UnlockBlock finds this slot by its kNoBlock mark instead.
        slot->firstBlock = kNoBlock;
    }
    // Both pointers are clamped to validBytes, so a short last block ends early and an empty one
    // gives start == end.
    slot->lockCount = 1;
    *start = slot->buffer + std::min(offset, slot->validBytes);
    *end = slot->buffer + std::min(offset + m_BlockSize, slot->validBytes);
}

void FileCacherRead::UnlockBlock(size_t index)
{
    // The usual case of unlocking the block locked last, without searching the slots.
    if (m_LastLocked != nullptr && m_LastLocked->lockCount == 1 && m_LastLocked->Holds(index))
    {
        m_LastLocked->lockCount = 0;
        return;
    }
    Slot* const all[] = {&m_Kept, &m_Runs[0], &m_Runs[1], &m_Slots[0], &m_Slots[1]};
    for (Slot* slot : all)
        if (slot->lockCount == 1 && slot->Holds(index))
        {
            slot->lockCount = 0;
            return;
        }
    // No locked slot holds the index, so the lock belongs to a slot whose read failed and whose
    // firstBlock was cleared.
    for (Slot* slot : all)
        if (slot->lockCount == 1 && slot->firstBlock == kNoBlock)
        {
            slot->lockCount = 0;
            return;
        }
}

void FileCacherRead::ReadRange(void* destination, size_t position, size_t count)
{
    size_t inFile = count;
    if (position > m_FileSize || count > m_FileSize - position)
    {
        ErrorString("m_FileSize - position < size");
        // Reading 20 bytes at 90 of a 100-byte file leaves inFile = 10, and the last 10 bytes are
        // zeroed. A position at or past the end gives 0 and no read.
        inFile = position < m_FileSize ? m_FileSize - position : 0;
        std::memset(static_cast<uint8_t*>(destination) + inFile, 0, count - inFile);
    }
    if (inFile == 0)
        return;
    // A separate command lets this read run while the slots still have reads in flight.
    FileReadService::Command& command = *m_Direct;
    command.path = m_Path;
    command.buffer = destination;
    command.size = inFile;
    command.offset = position;
    if (!m_Reads.ReadNow(command))
    {
        ErrorString(("Failed to read file '" + m_Path + "'").c_str());
        std::memset(destination, 0, inFile);
    }
}
