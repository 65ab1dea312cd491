/*
 * Stores the bytes of memory files in three ways: sparse fixed-size blocks, a stream of recycled
 * blocks, and one contiguous buffer. Callers pass in positions, and a short count reports the end
 * of the data, a full borrowed buffer or a failed allocation. The two random-access kinds hold
 * their lock for a whole call, and LockBuffer leaves it held until UnlockBuffer. The stream kind
 * locks only to pick a block and to publish progress and copies in between, which depends on one
 * writer and one reader thread. There, consuming bytes refills the free list and wakes a writer
 * waiting on the semaphore.
 */
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileData.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <algorithm>
#include <cstring>

namespace
{
const size_t kReservedBlockSlots = 64;
const size_t kReservedRingSlots = 8;
// A write step passes with at most seven blocks' bytes held and adds at most one block, so a
// stream that blocks from the start tops out at eight. With 64-byte blocks, 448 held bytes still
// pass and 449 wait.
const uint64_t kHeldBlocksBeforeWait = 7;
}

void MemoryFileData::Release()
{
    // fetch_sub returns the count before the decrement, so 1 marks the last reference.
    // Acquire-release ordering makes the other owners' writes visible to the thread that runs the
    // destructor.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        const MemLabelId label = m_Label;
        TOLVA_DELETE(this, label);
    }
}

MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemLabelId label, uint32_t blockSize)
    : MemoryFileData(label), m_BlockSize(blockSize > 0 ? blockSize : 1), m_Blocks(label), m_Size(0)
{
    m_Blocks.reserve(kReservedBlockSlots);
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    for (size_t i = 0; i < m_Blocks.size(); ++i)
        TOLVA_FREE(GetLabel(), m_Blocks[i]);
}

// Rounds end up to whole blocks and adds null slots only; Write allocates memory later for the
// blocks it touches. With 8,192-byte blocks an end of 8,200 needs (8200 + 8191) / 8192 = 2 slots.
// It takes no lock, so the caller must hold m_Lock.
bool MultiBlocksMemoryFileData::Reserve(uint64_t end)
{
    const uint64_t needed = (end + m_BlockSize - 1) / m_BlockSize;
    if (needed > SIZE_MAX / sizeof(uint8_t*))
        return false;
    while (m_Blocks.size() < needed)
        m_Blocks.push_back(nullptr);
    return true;
}

uint64_t MultiBlocksMemoryFileData::Read(uint64_t position, uint64_t count, void* buffer)
{
    Mutex::AutoLock lock(m_Lock);
    if (position >= m_Size)
        return 0;
    count = std::min(count, m_Size - position);
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t done = 0;
    while (done < count)
    {
        const uint64_t at = position + done;
        const size_t index = static_cast<size_t>(at / m_BlockSize);
        if (index >= m_Blocks.size())
            break;
        const uint64_t offset = at % m_BlockSize;
        const uint64_t piece = std::min<uint64_t>(m_BlockSize - offset, count - done);
        // A null slot is a hole: its zeros are produced here without allocating, so reading a
        // sparse file never grows it.
        if (m_Blocks[index] != nullptr)
            std::memcpy(out + done, m_Blocks[index] + offset, piece);
        else
            std::memset(out + done, 0, piece);
        done += piece;
    }
    return done;
}

uint64_t MultiBlocksMemoryFileData::Write(uint64_t position, uint64_t count, const void* buffer)
{
    Mutex::AutoLock lock(m_Lock);
    if (count == 0)
        return 0;
    // The first test keeps position + count from wrapping. Reserving all slots up front lets the
    // loop index m_Blocks without a bounds check.
    if (position > UINT64_MAX - count || !Reserve(position + count))
        return 0;
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    uint64_t done = 0;
    while (done < count)
    {
        const uint64_t at = position + done;
        const size_t index = static_cast<size_t>(at / m_BlockSize);
        const uint64_t offset = at % m_BlockSize;
        // Each piece stops at the block's end. Ten bytes at 8190 with 8,192-byte blocks go as 2
        // bytes to offset 8190 of block 0, then 8 bytes to offset 0 of block 1.
        const uint64_t piece = std::min<uint64_t>(m_BlockSize - offset, count - done);
        if (m_Blocks[index] == nullptr)
        {
            m_Blocks[index] = static_cast<uint8_t*>(TOLVA_MALLOC_NULL(GetLabel(), m_BlockSize));
            if (m_Blocks[index] == nullptr)
                break;
            // Bytes of a block that were never written read as zeros.
            std::memset(m_Blocks[index], 0, m_BlockSize);
        }
        std::memcpy(m_Blocks[index] + offset, in + done, piece);
        done += piece;
    }
    m_Size = std::max(m_Size, position + done);
    return done;
}

void MultiBlocksMemoryFileData::SetLength(uint64_t length)
{
    Mutex::AutoLock lock(m_Lock);
    const uint64_t kept = (length + m_BlockSize - 1) / m_BlockSize;
    while (m_Blocks.size() > kept)
    {
        TOLVA_FREE(GetLabel(), m_Blocks.back());
        m_Blocks.pop_back();
    }
    if (!Reserve(length))
        return;
    // The tail of the last kept block beyond the new length reads as zeros when it grows again.
    if (length < m_Size && kept > 0 && m_Blocks[kept - 1] != nullptr)
    {
        // Offset of the new end inside the last kept block: for length 8193, kept is 2 and offset
        // is 8193 - 8192 = 1, so bytes 1 to 8191 are cleared.
        const uint64_t offset = length - (kept - 1) * m_BlockSize;
        std::memset(m_Blocks[kept - 1] + offset, 0, m_BlockSize - offset);
    }
    m_Size = length;
}

uint64_t MultiBlocksMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Size;
}

size_t MultiBlocksMemoryFileData::BlockCount()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Blocks.size();
}

bool MultiBlocksMemoryFileData::IsBlockAllocated(size_t index)
{
    Mutex::AutoLock lock(m_Lock);
    return index < m_Blocks.size() && m_Blocks[index] != nullptr;
}

// On success the lock stays held, so a true result needs one UnlockBuffer from the same thread; a
// failed copy unlocks before returning false. A single written block is handed out directly and
// edits to it reach the file, while edits to a copy are lost when UnlockBuffer frees it.
bool MultiBlocksMemoryFileData::LockBuffer(void** bytes)
{
    m_Lock.Lock();
    if (m_Size == 0)
        *bytes = nullptr;
    else if (m_Size <= m_BlockSize && m_Blocks[0] != nullptr)
        *bytes = m_Blocks[0];
    else
    {
        // A zero-filled copy covers blocks that were never written.
        uint8_t* copy = static_cast<uint8_t*>(TOLVA_MALLOC_NULL(GetLabel(), m_Size));
        // Read locks m_Lock again on this thread, which works only because the mutex is
        // re-entrant.
        if (copy != nullptr && Read(0, m_Size, copy) != m_Size)
        {
            TOLVA_FREE(GetLabel(), copy);
            copy = nullptr;
        }
        *bytes = copy;
        if (copy == nullptr)
        {
            m_Lock.Unlock();
            return false;
        }
    }
    return true;
}

void MultiBlocksMemoryFileData::UnlockBuffer(void* bytes)
{
    if (bytes != nullptr && (m_Blocks.empty() || bytes != m_Blocks[0]))
        TOLVA_FREE(GetLabel(), bytes);
    m_Lock.Unlock();
}

RingBufferMemoryFileData::RingBufferMemoryFileData(MemLabelId label, uint32_t blockSize)
    : MemoryFileData(label), m_ConsumedOffset(0), m_HeldBlocks(label), m_FreeBlocks(label), m_HeldBytes(0)
    , m_BlockSize(blockSize > 0 ? blockSize : 1), m_Closing(false), m_NonBlocking(true)
{
    m_HeldBlocks.reserve(kReservedRingSlots);
    m_FreeBlocks.reserve(kReservedRingSlots);
}

RingBufferMemoryFileData::~RingBufferMemoryFileData()
{
    {
        Mutex::AutoLock lock(m_Lock);
        m_Closing = true;
        m_NonBlocking = true;
    }
    m_WriterWakeup.Signal();
    for (size_t i = 0; i < m_HeldBlocks.size(); ++i)
        TOLVA_FREE(GetLabel(), m_HeldBlocks[i]);
    for (size_t i = 0; i < m_FreeBlocks.size(); ++i)
        TOLVA_FREE(GetLabel(), m_FreeBlocks[i]);
}

uint64_t RingBufferMemoryFileData::Write(uint64_t position, uint64_t count, const void* buffer)
{
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    uint64_t done = 0;
    while (done < count)
    {
        uint8_t* block = nullptr;
        uint64_t offset = 0;
        uint64_t piece = 0;
        {
            m_Lock.Lock();
            // The lock is given up while waiting, or the reader could not consume. The condition
            // is tested again after each wake-up because a signal may be left over from an earlier
            // consume; one sent between the unlock and the wait is kept by the semaphore.
            while (!m_NonBlocking && m_HeldBytes > kHeldBlocksBeforeWait * m_BlockSize)
            {
                m_Lock.Unlock();
                m_WriterWakeup.WaitForSignal();
                m_Lock.Lock();
            }
            const uint64_t at = position + done;
            if (at < m_ConsumedOffset)
            {
                m_Lock.Unlock();
                break;
            }
            // Counted from the first held block. With 64-byte blocks and 128 bytes consumed,
            // position 200 gives relative 72: block 1, offset 8.
            const uint64_t relative = at - m_ConsumedOffset;
            const size_t index = static_cast<size_t>(relative / m_BlockSize);
            offset = relative % m_BlockSize;
            piece = std::min<uint64_t>(m_BlockSize - offset, count - done);
            while (index >= m_HeldBlocks.size())
            {
                uint8_t* fresh = nullptr;
                // Blocks the reader gave back are reused first. Their old bytes are not cleared;
                // the limit of m_HeldBytes keeps those out of the reader's sight.
                if (!m_FreeBlocks.empty())
                {
                    fresh = m_FreeBlocks.back();
                    m_FreeBlocks.pop_back();
                }
                else
                    fresh = static_cast<uint8_t*>(TOLVA_MALLOC_NULL(GetLabel(), m_BlockSize));
                if (fresh == nullptr)
                    break;
                m_HeldBlocks.push_back(fresh);
            }
            block = index < m_HeldBlocks.size() ? m_HeldBlocks[index] : nullptr;
            m_Lock.Unlock();
        }
        if (block == nullptr)
            break;
        // The bytes lie behind what the reader may see, so they are copied without the lock.
        std::memcpy(block + offset, in + done, piece);
        done += piece;
        Mutex::AutoLock lock(m_Lock);
        // Publishes the piece: Read can see it only after this locked update, so the copy must
        // come first. The count grows by the piece whatever its position, hence writes have to
        // continue exactly at Size().
        m_HeldBytes += piece;
    }
    return done;
}

uint64_t RingBufferMemoryFileData::Read(uint64_t position, uint64_t count, void* buffer)
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t done = 0;
    while (done < count)
    {
        const uint8_t* block = nullptr;
        uint64_t offset = 0;
        uint64_t piece = 0;
        {
            Mutex::AutoLock lock(m_Lock);
            const uint64_t at = position + done;
            if (at < m_ConsumedOffset)
                break;
            const uint64_t relative = at - m_ConsumedOffset;
            if (relative >= m_HeldBytes)
                break;
            const size_t index = static_cast<size_t>(relative / m_BlockSize);
            if (index >= m_HeldBlocks.size())
                break;
            offset = relative % m_BlockSize;
            piece = std::min<uint64_t>(std::min<uint64_t>(m_BlockSize - offset, count - done), m_HeldBytes - relative);
            block = m_HeldBlocks[index];
        }
        // The copy runs unlocked because blocks are released by ConsumeReadBytes, which must
        // therefore be called from the reading thread.
        std::memcpy(out + done, block + offset, piece);
        done += piece;
    }
    return done;
}

uint64_t RingBufferMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_Lock);
    return m_ConsumedOffset + m_HeldBytes;
}

void RingBufferMemoryFileData::ConsumeReadBytes(uint64_t position)
{
    size_t released = 0;
    bool wake = false;
    {
        Mutex::AutoLock lock(m_Lock);
        // Never past what was written: a block the writer still fills stays held.
        position = std::min(position, m_ConsumedOffset + m_HeldBytes);
        // The comparison is strict, so a block ending exactly at position stays held. From offset
        // 0 with 64-byte blocks, position 128 frees one block and 129 frees two.
        while (released < m_HeldBlocks.size() && position > m_ConsumedOffset + m_BlockSize)
        {
            m_FreeBlocks.push_back(m_HeldBlocks[released++]);
            m_ConsumedOffset += m_BlockSize;
            m_HeldBytes -= m_BlockSize;
        }
        if (released > 0)
        {
            const size_t remaining = m_HeldBlocks.size() - released;
            // Slides the remaining pointers to the front so that index 0 matches the new
            // m_ConsumedOffset. The blocks themselves do not move, so a pointer the writer took
            // earlier stays valid.
            std::memmove(m_HeldBlocks.data(), m_HeldBlocks.data() + released, remaining * sizeof(uint8_t*));
            m_HeldBlocks.resize_uninitialized(remaining);
        }
        wake = released > 0 && !m_NonBlocking;
    }
    if (wake)
        m_WriterWakeup.Signal();
}

void RingBufferMemoryFileData::SetBlockingWrite(bool blocking)
{
    {
        Mutex::AutoLock lock(m_Lock);
        if (blocking)
        {
            if (!m_Closing)
                m_NonBlocking = false;
            return;
        }
        m_NonBlocking = true;
    }
    // The woken writer tests the flag set above and goes on even with more than seven blocks'
    // bytes held.
    m_WriterWakeup.Signal();
}

SingleBufferMemoryFileData::SingleBufferMemoryFileData(MemLabelId label, void* buffer, uint64_t size, bool takeOwnership)
    : MemoryFileData(label), m_Bytes(nullptr), m_Size(0), m_Capacity(0), m_Owned(true)
{
    if (buffer != nullptr && size > 0)
    {
        m_Bytes = static_cast<uint8_t*>(buffer);
        m_Size = size;
        m_Capacity = size;
        m_Owned = takeOwnership;
    }
    else if (size > 0)
        Grow(size);
}

SingleBufferMemoryFileData::~SingleBufferMemoryFileData()
{
    if (m_Owned && m_Bytes != nullptr)
        TOLVA_FREE(GetLabel(), m_Bytes);
}

// Allocates and copies before letting go of the old buffer, so a failure leaves the contents
// untouched. Borrowed storage is left behind, not freed. Bytes past m_Size are uninitialised,
// which is why Write and SetLength clear gaps. capacity must be at least m_Size.
bool SingleBufferMemoryFileData::Grow(uint64_t capacity)
{
    if (capacity > SIZE_MAX)
        return false;
    uint8_t* bytes = static_cast<uint8_t*>(TOLVA_MALLOC_NULL(GetLabel(), static_cast<size_t>(capacity)));
    if (bytes == nullptr)
        return false;
    if (m_Size > 0)
        std::memcpy(bytes, m_Bytes, static_cast<size_t>(m_Size));
    if (m_Owned && m_Bytes != nullptr)
        TOLVA_FREE(GetLabel(), m_Bytes);
    m_Bytes = bytes;
    m_Capacity = capacity;
    m_Owned = true;
    return true;
}

uint64_t SingleBufferMemoryFileData::Read(uint64_t position, uint64_t count, void* buffer)
{
    Mutex::AutoLock lock(m_Lock);
    if (position >= m_Size)
        return 0;
    count = std::min(count, m_Size - position);
    std::memcpy(buffer, m_Bytes + position, static_cast<size_t>(count));
    return count;
}

uint64_t SingleBufferMemoryFileData::Write(uint64_t position, uint64_t count, const void* buffer)
{
    Mutex::AutoLock lock(m_Lock);
    if (count == 0 || position > UINT64_MAX - count)
        return 0;
    // A write never grows borrowed storage: with capacity 16, 20 bytes at position 0 are cut to
    // 16. Owned storage normally at least doubles instead, so a run of small appends copies
    // rarely.
    if (!m_Owned)
    {
        if (position >= m_Capacity)
            return 0;
        count = std::min(count, m_Capacity - position);
    }
    else if (position + count > m_Capacity && !Grow(std::max(position + count, m_Capacity * 2)))
        return 0;
    // A gap between the old end and the write reads as zeros.
    if (position > m_Size)
        std::memset(m_Bytes + m_Size, 0, static_cast<size_t>(position - m_Size));
    std::memcpy(m_Bytes + position, buffer, static_cast<size_t>(count));
    m_Size = std::max(m_Size, position + count);
    return count;
}

void SingleBufferMemoryFileData::SetLength(uint64_t length)
{
    Mutex::AutoLock lock(m_Lock);
    if (length > m_Capacity && !Grow(length))
        return;
    if (length > m_Size)
        std::memset(m_Bytes + m_Size, 0, static_cast<size_t>(length - m_Size));
    m_Size = length;
}

uint64_t SingleBufferMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Size;
}

// Hands out the live buffer, so the view lasts until UnlockBuffer, or until the holder itself
// makes the buffer grow, which replaces it.
bool SingleBufferMemoryFileData::LockBuffer(void** bytes)
{
    m_Lock.Lock();
    *bytes = m_Size > 0 ? m_Bytes : nullptr;
    return true;
}

void SingleBufferMemoryFileData::UnlockBuffer(void*)
{
    m_Lock.Unlock();
}
