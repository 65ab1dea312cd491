#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/TimeHelper.h"
#include "Runtime/Threads/AsymmetricFence.h"
#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
const size_t kBufferAlignment = 64;
const size_t kGrowAlignment = 16;

// Swaps *flag from 1 to 0; true when this call cleared it. The first look is sequentially
// consistent: it pairs with the publishing store before it.
bool ClearWaitingFlag(uint32_t* flag)
{
    return __atomic_load_n(flag, __ATOMIC_SEQ_CST) == 1 && AtomicCompareExchange(flag, 1, 0);
}

// The same after a light fence has ordered the publishing store before this look.
bool TakeWaitingFlag(uint32_t* flag)
{
    return __atomic_load_n(flag, __ATOMIC_RELAXED) == 1 && AtomicCompareExchange(flag, 1, 0);
}

// The item of one chunk of count bytes: aligned start, end rounded up to max(alignment, 4).
void ChunkItem(uint32_t position, uint32_t count, uint32_t alignment, uint64_t& start, uint64_t& end)
{
    const uint64_t rounding = std::max<uint32_t>(alignment, 4) - 1;
    start = alignment > 4 ? (position + rounding) & ~rounding : position;
    end = start + ((count + rounding) & ~rounding);
}

// Bytes below the limit of one side: the distance from its base to the other side's published
// position plus the slack, clamped to [0, size]. The positions wrap in 32 bits.
uint32_t SideLimit(uint32_t published, uint32_t base, uint32_t slack, uint32_t size)
{
    const int64_t room = static_cast<int64_t>(slack) + static_cast<int32_t>(published - base);
    return static_cast<uint32_t>(std::min<int64_t>(size, std::max<int64_t>(room, 0)));
}
}

ThreadedStreamBuffer::ThreadedStreamBuffer()
{
    SetDefaults();
}

ThreadedStreamBuffer::ThreadedStreamBuffer(Mode mode, uint32_t size)
{
    SetDefaults();
    Create(mode, size);
}

ThreadedStreamBuffer::~ThreadedStreamBuffer()
{
    Destroy();
}

void ThreadedStreamBuffer::SetDefaults()
{
    m_Mode = kModeReadOnly;
    m_Buffer = nullptr;
    m_BufferSize = 0;
    m_GrowStep = kDefaultGrowStep;
    m_SpinCount = kDefaultSpinCount;
    m_WriterSemaphore = nullptr;
    m_ReaderSemaphore = nullptr;
    m_ReaderWaitCallback = nullptr;
    m_WriterWaitCallback = nullptr;
    m_ReaderSpinCallback = nullptr;
    m_WriterWaiting = 0;
    m_ReaderWaiting = 0;
    m_PublishedReadPosition = 0;
    m_PublishedWritePosition = 0;
    m_Reader = SidePosition();
    m_Writer = SidePosition();
    m_ReaderWaitTime = 0.0;
    m_WriterWaitTime = 0.0;
}

bool ThreadedStreamBuffer::Create(Mode mode, uint32_t size)
{
    Destroy();
    m_Mode = mode;
    // A read-only stream reads the caller's bytes (CreateReadOnly) and never owns a buffer.
    if (mode != kModeReadOnly && size > 0)
    {
        m_Buffer = static_cast<uint8_t*>(TOLVA_MALLOC_ALIGNED(kMemUtility, size, kBufferAlignment));
        if (m_Buffer == nullptr)
        {
            SetDefaults();
            return false;
        }
        m_BufferSize = size;
    }
    m_Writer.limit = m_BufferSize;
    if (mode == kModeThreaded)
    {
        m_WriterSemaphore = TOLVA_NEW(Semaphore, kMemUtility)();
        m_ReaderSemaphore = TOLVA_NEW(Semaphore, kMemUtility)();
        if (m_WriterSemaphore == nullptr || m_ReaderSemaphore == nullptr)
        {
            Destroy();
            return false;
        }
    }
    return true;
}

void ThreadedStreamBuffer::CreateReadOnly(const void* bytes, uint32_t size)
{
    Destroy();
    m_Mode = kModeReadOnly;
    m_Buffer = static_cast<uint8_t*>(const_cast<void*>(bytes));
    m_BufferSize = bytes != nullptr ? size : 0;
    m_Reader.limit = m_BufferSize;
    m_PublishedWritePosition = m_BufferSize;
}

void ThreadedStreamBuffer::ResetGrowable()
{
    m_Reader = SidePosition();
    m_Writer = SidePosition();
    m_Writer.limit = m_BufferSize;
    // Published positions of the previous use would let the reader take stale bytes as new.
    m_PublishedReadPosition = 0;
    m_PublishedWritePosition = 0;
}

void ThreadedStreamBuffer::Destroy()
{
    if (m_Buffer == nullptr && m_WriterSemaphore == nullptr && m_ReaderSemaphore == nullptr)
    {
        SetDefaults();
        return;
    }
    if (m_Mode != kModeReadOnly)
        TOLVA_FREE(kMemUtility, m_Buffer);
    TOLVA_DELETE(m_WriterSemaphore, kMemUtility);
    TOLVA_DELETE(m_ReaderSemaphore, kMemUtility);
    SetDefaults();
}

bool ThreadedStreamBuffer::HasDataToRead() const
{
    const uint32_t readAbsolute = m_Reader.base + m_Reader.position;
    return static_cast<int32_t>(AtomicLoadAcquire(&m_PublishedWritePosition) - readAbsolute) > 0;
}

// Each side publishes its position before it looks at the other side's waiting flag, and a side
// going to sleep raises its flag before it looks at the other's position: one sequentially
// consistent store (it also releases the bytes written before it) orders the two, so that no
// side sleeps unseen.
// Publishing runs for every item: the store and the look at the other side's waiting flag are
// ordered by the light fence, which pairs with the heavy one a side takes before it sleeps.
void ThreadedStreamBuffer::PublishWritePosition()
{
    __atomic_store_n(&m_PublishedWritePosition, m_Writer.base + m_Writer.position, __ATOMIC_RELEASE);
    AsymmetricLightFence();
    if (TakeWaitingFlag(&m_ReaderWaiting))
        m_ReaderSemaphore->Signal();
}

void ThreadedStreamBuffer::PublishReadPosition()
{
    __atomic_store_n(&m_PublishedReadPosition, m_Reader.base + m_Reader.position, __ATOMIC_RELEASE);
    AsymmetricLightFence();
    if (TakeWaitingFlag(&m_WriterWaiting))
        m_WriterSemaphore->Signal();
}

void ThreadedStreamBuffer::WakeReader()
{
    if (ClearWaitingFlag(&m_ReaderWaiting))
        m_ReaderSemaphore->Signal();
}

void ThreadedStreamBuffer::WakeWriter()
{
    if (ClearWaitingFlag(&m_WriterWaiting))
        m_WriterSemaphore->Signal();
}

bool ThreadedStreamBuffer::GrowForItem(uint64_t start, uint64_t end)
{
    const uint64_t step = std::max<uint64_t>(end - start, m_GrowStep);
    const uint64_t grown = std::max<uint64_t>(end, m_BufferSize + step);
    if (grown > UINT32_MAX)
    {
        ErrorString(Format("ThreadedStreamBuffer: cannot grow beyond 4 GB for an item ending at %llu",
                           static_cast<unsigned long long>(end)).c_str());
        return false;
    }
    uint8_t* buffer = static_cast<uint8_t*>(TOLVA_REALLOC_ALIGNED(kMemUtility, m_Buffer, grown, kGrowAlignment));
    if (buffer == nullptr)
        return false;
    m_Buffer = buffer;
    m_BufferSize = static_cast<uint32_t>(grown);
    m_Writer.limit = m_BufferSize;
    return true;
}

void ThreadedStreamBuffer::Sleep(uint32_t* waitingFlag, Semaphore* semaphore, const uint32_t* otherPublished,
                                 uint32_t seenPublished, WaitCallback callback, double* waitTime, bool reader)
{
    __atomic_add_fetch(waitingFlag, 1, __ATOMIC_SEQ_CST);
    AsymmetricHeavyFence();
    // The other side moved after we looked: take our own wake-up back so the wait returns at once.
    if (AtomicLoadAcquire(otherPublished) != seenPublished && ClearWaitingFlag(waitingFlag))
        semaphore->Signal();
    // Never sleep while the other side sleeps.
    if (reader)
        WakeWriter();
    else
        WakeReader();
    if (callback != nullptr)
        callback(true);
    const uint64_t startTicks = GetHighResolutionTicks();
    semaphore->WaitForSignal();
    *waitTime += static_cast<float>(TicksToNanoseconds(GetHighResolutionTicks() - startTicks) * 1e-9);
    if (callback != nullptr)
        callback(false);
}

bool ThreadedStreamBuffer::PlaceItemInRing(SidePosition& side, uint64_t& start, uint64_t& end) const
{
    if (end - start > m_BufferSize)
    {
        ErrorString(Format("ThreadedStreamBuffer: an item of %llu bytes does not fit the ring of %u bytes",
                           static_cast<unsigned long long>(end - start), m_BufferSize).c_str());
        return false;
    }
    if (end > m_BufferSize)
    {
        end -= start;
        start = 0;
        side.base += m_BufferSize;
        side.position = 0;
    }
    return true;
}

bool ThreadedStreamBuffer::WaitForWritableSpace(uint64_t& start, uint64_t& end)
{
    if (m_Mode == kModeGrowable)
        return GrowForItem(start, end);
    if (m_Mode == kModeReadOnly)
    {
        ErrorString("ThreadedStreamBuffer: cannot write to a read-only stream");
        return false;
    }
    if (!PlaceItemInRing(m_Writer, start, end))
        return false;
    uint32_t spin = 0;
    for (;;)
    {
        const uint32_t published = AtomicLoadAcquire(&m_PublishedReadPosition);
        m_Writer.limit = SideLimit(published, m_Writer.base, m_BufferSize, m_BufferSize);
        if (end <= m_Writer.limit)
            return true;
        if (spin < m_SpinCount)
        {
            spin++;
            continue;
        }
        Sleep(&m_WriterWaiting, m_WriterSemaphore, &m_PublishedReadPosition, published, m_WriterWaitCallback,
              &m_WriterWaitTime, false);
    }
}

bool ThreadedStreamBuffer::WaitForReadableData(uint64_t& start, uint64_t& end)
{
    if (m_Mode != kModeThreaded)
    {
        // No writer thread will add anything: reading past the published bytes is a fault.
        const uint32_t available = SideLimit(AtomicLoadAcquire(&m_PublishedWritePosition), m_Reader.base, 0, m_BufferSize);
        if (end <= available)
        {
            m_Reader.limit = available;
            return true;
        }
        ErrorString(Format("ThreadedStreamBuffer: read of %llu bytes at offset %llu past the end of the stream (%u bytes)",
                           static_cast<unsigned long long>(end - start), static_cast<unsigned long long>(start),
                           available).c_str());
        return false;
    }
    if (!PlaceItemInRing(m_Reader, start, end))
        return false;
    uint32_t spin = 0;
    for (;;)
    {
        const uint32_t published = AtomicLoadAcquire(&m_PublishedWritePosition);
        m_Reader.limit = SideLimit(published, m_Reader.base, 0, m_BufferSize);
        if (end <= m_Reader.limit)
            return true;
        if (m_ReaderSpinCallback != nullptr)
        {
            if (m_ReaderSpinCallback())
            {
                spin = 0;
                continue;
            }
            AtomicPause();
        }
        if (spin < m_SpinCount)
        {
            spin++;
            continue;
        }
        Sleep(&m_ReaderWaiting, m_ReaderSemaphore, &m_PublishedWritePosition, published, m_ReaderWaitCallback,
              &m_ReaderWaitTime, true);
    }
}

void ThreadedStreamBuffer::WriteChunked(const void* source, uint32_t size, uint32_t alignment, uint32_t chunkSize)
{
    if (chunkSize == 0)
    {
        ErrorString("ThreadedStreamBuffer: chunked transfer with a chunk size of 0");
        return;
    }
    WriteValueType<uint32_t>(size);
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    for (uint64_t offset = 0; offset < size; offset += chunkSize)
    {
        const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(chunkSize, size - offset));
        uint64_t start;
        uint64_t end;
        ChunkItem(m_Writer.position, count, alignment, start, end);
        if (end > m_Writer.limit && !WaitForWritableSpace(start, end))
            return;
        m_Writer.position = static_cast<uint32_t>(end);
        CountItem(m_Writer, start, end);
        std::memcpy(m_Buffer + start, bytes + offset, count);
        WriteValueType<uint32_t>(kChunkMarker);
        PublishWritePosition();
    }
    PublishWritePosition();
}

bool ThreadedStreamBuffer::ReadChunked(void* destination, uint32_t size, uint32_t alignment, uint32_t chunkSize)
{
    if (chunkSize == 0)
    {
        ErrorString("ThreadedStreamBuffer: chunked transfer with a chunk size of 0");
        return false;
    }
    if (GetReadDataPointer(sizeof(uint32_t)) == nullptr)
        return false;
    uint8_t* bytes = static_cast<uint8_t*>(destination);
    for (uint64_t offset = 0; offset < size; offset += chunkSize)
    {
        const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(chunkSize, size - offset));
        uint64_t start;
        uint64_t end;
        ChunkItem(m_Reader.position, count, alignment, start, end);
        if (end > m_Reader.limit && !WaitForReadableData(start, end))
            return false;
        m_Reader.position = static_cast<uint32_t>(end);
        CountItem(m_Reader, start, end);
        if (bytes != nullptr)
            std::memcpy(bytes + offset, m_Buffer + start, count);
        if (GetReadDataPointer(sizeof(uint32_t)) == nullptr)
            return false;
        PublishReadPosition();
    }
    return true;
}
