#include "Runtime/Threads/AtomicCircularBuffer.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Threads/LockFreeMemory.h"
#include "Runtime/Threads/Thread.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace
{
const uint32_t kRecordHeaderSize = 4;
// Set in a header once its record is complete. Free space is kept zeroed, so a header the reader
// finds without it belongs to a record still being written.
const uint32_t kCompleteFlag = 0x80000000u;
const uint32_t kMinimumCapacity = 8;
const uint32_t kMaximumCapacity = 0x80000000u;
// The longest wait WaitForSpace sleeps in one go (the clock's time points must not overflow).
const double kLongestSpaceWaitSeconds = 1.0e6;

uint64_t RoundUpTo4(uint64_t size)
{
    return (size + 3) & ~uint64_t(3);
}

uint32_t ValidCapacity(uint32_t capacity)
{
    uint32_t valid = kMinimumCapacity;
    while (valid < capacity && valid < kMaximumCapacity)
        valid <<= 1;
    if (valid != capacity)
    {
        char message[160];
        std::snprintf(message, sizeof(message),
                      "Circular buffer capacity %u is not a power of two of at least 8; using %u.", capacity, valid);
        ErrorString(message);
    }
    return valid;
}
}

MultiWriterSingleReaderAtomicCircularBuffer::MultiWriterSingleReaderAtomicCircularBuffer(uint32_t capacity)
    : m_BufferStart(nullptr)
    , m_BufferEnd(nullptr)
    , m_Capacity(ValidCapacity(capacity))
    , m_ReadPosition(0)
    , m_ReservePosition(0)
    , m_SleepingWriters(0)
    , m_WokenReadPosition(0)
{
    // Zeroed pages from the system: the free space reads as zero without the ring touching it,
    // so a large ring takes memory only as its records reach it.
    m_BufferStart = static_cast<uint8_t*>(MapZeroedLockFreeMemory(m_Capacity));
    if (!m_BufferStart)
    {
        ErrorString("Could not allocate the circular buffer.");
        m_Capacity = 0;
    }
    m_BufferEnd = m_BufferStart + m_Capacity;
}

MultiWriterSingleReaderAtomicCircularBuffer::~MultiWriterSingleReaderAtomicCircularBuffer()
{
    UnmapLockFreeMemory(m_BufferStart, m_Capacity);
}

void* MultiWriterSingleReaderAtomicCircularBuffer::ReserveSpace(uint32_t size)
{
    const uint64_t rounded = RoundUpTo4(size);
    // A record never fits when it needs more than the capacity less the gap the reserve position
    // keeps before the read position; refusing it here also keeps a wrapped end below the reserve
    // position, so the position test below cannot let it overwrite unread records.
    if (m_Capacity == 0 || rounded + kRecordHeaderSize > m_Capacity - kRecordHeaderSize)
    {
        char message[160];
        std::snprintf(message, sizeof(message), "A record of %u bytes can never fit a circular buffer of %u bytes.",
                      size, m_Capacity);
        ErrorString(message);
        return nullptr;
    }
    // Positions count bytes since construction and wrap only at 2^32, so a writer delayed between
    // reading the positions and its compare-and-swap cannot mistake a reserve position that came
    // round the ring again for the one it checked (which would let it overwrite unread records).
    const uint32_t recordBytes = static_cast<uint32_t>(rounded) + kRecordHeaderSize;
    uint32_t reserve = AtomicLoadAcquire(&m_ReservePosition);
    for (;;)
    {
        if (!HasRoom(reserve, AtomicLoadAcquire(&m_ReadPosition), recordBytes))
            return nullptr;
        if (__atomic_compare_exchange_n(&m_ReservePosition, &reserve, reserve + recordBytes, false, __ATOMIC_ACQ_REL,
                                        __ATOMIC_ACQUIRE))
            break;
        AtomicPause();
    }
    uint8_t* header = m_BufferStart + (reserve & (m_Capacity - 1));
    // The reader may look at this header already; it sees no complete flag until the commit.
    __atomic_store_n(reinterpret_cast<uint32_t*>(header), size, __ATOMIC_RELAXED);
    return header;
}

bool MultiWriterSingleReaderAtomicCircularBuffer::HasRoom(uint32_t reserve, uint32_t read, uint32_t recordBytes) const
{
    return uint64_t(reserve - read) + recordBytes <= m_Capacity - kRecordHeaderSize;
}

bool MultiWriterSingleReaderAtomicCircularBuffer::WaitForSpace(uint32_t size, double timeoutSeconds)
{
    const uint64_t recordBytes = RoundUpTo4(size) + kRecordHeaderSize;
    if (m_Capacity == 0 || recordBytes > m_Capacity - kRecordHeaderSize)
        return false;
    const double seconds = timeoutSeconds > 0.0 ? (timeoutSeconds < kLongestSpaceWaitSeconds ? timeoutSeconds : kLongestSpaceWaitSeconds) : 0.0;
    const auto wait = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    std::unique_lock<std::mutex> lock(m_SpaceMutex);
    // Counted before the read position is looked at, while the reader moves the read position
    // before it looks at the count (both sequentially consistent): either the reader sees this
    // writer and wakes it, or this writer sees the space the reader freed.
    __atomic_add_fetch(&m_SleepingWriters, 1, __ATOMIC_SEQ_CST);
    uint32_t seenRead = __atomic_load_n(&m_ReadPosition, __ATOMIC_SEQ_CST);
    auto deadline = std::chrono::steady_clock::now() + wait;
    bool room = false;
    for (;;)
    {
        room = HasRoom(AtomicLoadAcquire(&m_ReservePosition), seenRead, static_cast<uint32_t>(recordBytes));
        if (room)
            break;
        const bool timedOut = m_SpaceFreed.wait_until(lock, deadline) == std::cv_status::timeout;
        const uint32_t read = __atomic_load_n(&m_ReadPosition, __ATOMIC_SEQ_CST);
        if (read != seenRead)
        {
            seenRead = read;
            deadline = std::chrono::steady_clock::now() + wait;
        }
        else if (timedOut)
        {
            break;
        }
    }
    __atomic_sub_fetch(&m_SleepingWriters, 1, __ATOMIC_SEQ_CST);
    return room;
}

bool MultiWriterSingleReaderAtomicCircularBuffer::WriteData(void* header, const void* source, uint32_t offset,
                                                            uint32_t count)
{
    uint8_t* const headerBytes = static_cast<uint8_t*>(header);
    uint32_t size = 0;
    if (headerBytes >= m_BufferStart && headerBytes + kRecordHeaderSize <= m_BufferEnd)
        size = __atomic_load_n(reinterpret_cast<const uint32_t*>(headerBytes), __ATOMIC_RELAXED) & ~kCompleteFlag;
    if (headerBytes < m_BufferStart || headerBytes + kRecordHeaderSize > m_BufferEnd ||
        uint64_t(offset) + count > RoundUpTo4(size))
    {
        ErrorString("Circular buffer write outside its record.");
        return false;
    }
    const uint8_t* sourceBytes = static_cast<const uint8_t*>(source);
    uint8_t* destination = headerBytes + kRecordHeaderSize + offset;
    if (destination < m_BufferEnd)
    {
        const size_t untilEnd = static_cast<size_t>(m_BufferEnd - destination);
        const size_t first = count < untilEnd ? count : untilEnd;
        std::memcpy(destination, sourceBytes, first);
        std::memcpy(m_BufferStart, sourceBytes + first, count - first);
    }
    else
    {
        std::memcpy(m_BufferStart + (destination - m_BufferEnd), sourceBytes, count);
    }
    return true;
}

void MultiWriterSingleReaderAtomicCircularBuffer::Commit(void* header, const void* source, uint32_t offset,
                                                         uint32_t count)
{
    uint8_t* const headerBytes = static_cast<uint8_t*>(header);
    if (headerBytes < m_BufferStart || headerBytes + kRecordHeaderSize > m_BufferEnd)
    {
        ErrorString("Circular buffer commit of a record outside the buffer.");
        return;
    }
    if (source && count > 0)
        WriteData(header, source, offset, count);

    // Publishes the data with the flag; the reader takes the record when it reaches it.
    uint32_t* word = reinterpret_cast<uint32_t*>(headerBytes);
    __atomic_store_n(word, __atomic_load_n(word, __ATOMIC_RELAXED) | kCompleteFlag, __ATOMIC_RELEASE);
}

void MultiWriterSingleReaderAtomicCircularBuffer::FreeRecord(uint32_t read, uint32_t recordBytes)
{
    // Zeroed before the space is handed back, so that no later header finds a stale flag.
    const uint32_t start = read & (m_Capacity - 1);
    const uint32_t untilEnd = m_Capacity - start;
    const uint32_t first = recordBytes < untilEnd ? recordBytes : untilEnd;
    std::memset(m_BufferStart + start, 0, first);
    std::memset(m_BufferStart, 0, recordBytes - first);
    const uint32_t newRead = read + recordBytes;
    __atomic_store_n(&m_ReadPosition, newRead, __ATOMIC_SEQ_CST);
    if (__atomic_load_n(&m_SleepingWriters, __ATOMIC_SEQ_CST) != 0 &&
        AtomicLoadAcquire(&m_ReservePosition) - newRead <= m_Capacity / 2)
        WakeWriters();
}

void MultiWriterSingleReaderAtomicCircularBuffer::WakeWriters()
{
    const uint32_t read = m_ReadPosition;
    if (read == m_WokenReadPosition || __atomic_load_n(&m_SleepingWriters, __ATOMIC_SEQ_CST) == 0)
        return;
    m_WokenReadPosition = read;
    // Taking the lock orders this wake-up after any writer's look at the positions: a writer
    // that saw no room is asleep by the time the lock is free.
    {
        std::lock_guard<std::mutex> lock(m_SpaceMutex);
    }
    m_SpaceFreed.notify_all();
}

bool MultiWriterSingleReaderAtomicCircularBuffer::Read(void* destination, uint32_t destinationCapacity)
{
    const uint32_t mask = m_Capacity - 1;
    for (;;)
    {
        const uint32_t read = m_ReadPosition;
        const uint32_t header = read == AtomicLoadAcquire(&m_ReservePosition)
                                    ? 0
                                    : __atomic_load_n(reinterpret_cast<const uint32_t*>(m_BufferStart + (read & mask)), __ATOMIC_ACQUIRE);
        if ((header & kCompleteFlag) == 0)
        {
            // Empty, or the oldest record is still being written: what was freed is for the
            // writers now.
            WakeWriters();
            return false;
        }
        const uint32_t size = header & ~kCompleteFlag;
        const uint64_t rounded = RoundUpTo4(size);
        const uint32_t recordBytes = static_cast<uint32_t>(rounded) + kRecordHeaderSize;
        if (size > destinationCapacity)
        {
            char message[160];
            std::snprintf(message, sizeof(message),
                          "Circular buffer record of %u bytes does not fit the reader's %u bytes; dropped.", size,
                          destinationCapacity);
            ErrorString(message);
            FreeRecord(read, recordBytes);
            continue;
        }
        const size_t count = rounded < destinationCapacity ? static_cast<size_t>(rounded) : destinationCapacity;
        const uint32_t dataPosition = (read + kRecordHeaderSize) & mask;
        const size_t untilEnd = m_Capacity - dataPosition;
        const size_t first = count < untilEnd ? count : untilEnd;
        uint8_t* destinationBytes = static_cast<uint8_t*>(destination);
        std::memcpy(destinationBytes, m_BufferStart + dataPosition, first);
        std::memcpy(destinationBytes + first, m_BufferStart, count - first);
        FreeRecord(read, recordBytes);
        return true;
    }
}
