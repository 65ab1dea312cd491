#pragma once

// A byte stream between one writer thread and one reader thread (mode 0, a ring with
// semaphores), a growable buffer written and read by one thread (mode 2), or a read-only stream
// over bytes that already exist (mode 1). The writer appends items and publishes its position at
// item boundaries; the reader consumes items in the same order and publishes how far it got,
// which frees the space for the writer.
//
// Items: an item of s bytes occupies s rounded up to 4 bytes, at the current position (rounded up
// first to an alignment above 4). An item never straddles the ring's end: it then starts at the
// buffer start and the rest of the end is skipped. Writer and reader apply the same rule with the
// same sizes, so they wrap at the same items. Positions are relative to the buffer start; the
// published positions are absolute (base + relative, growing without bound in 32 bits).

#include <cstdint>
#include <cstring>

class Semaphore;

class ThreadedStreamBuffer
{
public:
    enum Mode
    {
        kModeThreaded = 0,  // ring shared by a writer and a reader thread
        kModeReadOnly = 1,  // over the caller's bytes; also the state without a buffer
        kModeGrowable = 2,  // grows on demand, one thread writes and reads
    };

    static constexpr uint32_t kDefaultGrowStep = 8192;
    static constexpr uint32_t kDefaultSpinCount = 10000;
    static constexpr uint32_t kChunkMarker = 1234;          // written behind every chunk of WriteChunked

    // Items a side wrote or read, and their bytes (each rounded up to 4): writer and reader that
    // agree on the items also agree on these, wherever the ring wraps.
    struct ItemTally
    {
        uint32_t items;
        uint32_t bytes;
        bool operator==(const ItemTally& other) const { return items == other.items && bytes == other.bytes; }
    };

    typedef void (*WaitCallback)(bool sleeping);        // true before a side sleeps, false after
    typedef bool (*SpinCallback)();                     // true resets the reader's spin count

    ThreadedStreamBuffer();                             // mode 1, no buffer
    ThreadedStreamBuffer(Mode mode, uint32_t size);     // the defaults, then Create
    ~ThreadedStreamBuffer();                            // Destroy
    ThreadedStreamBuffer(const ThreadedStreamBuffer&) = delete;
    ThreadedStreamBuffer& operator=(const ThreadedStreamBuffer&) = delete;

    // Destroys what it held, then allocates size bytes (modes 0 and 2) with every position 0;
    // mode 0 also makes the two semaphores. False (logged) when the memory is not there.
    bool        Create(Mode mode, uint32_t size);
    // Destroys what it held, then reads the caller's bytes (not owned): all of them readable.
    void        CreateReadOnly(const void* bytes, uint32_t size);
    // Empties a growable buffer for reuse: every position, limit, base and published position 0.
    void        ResetGrowable();
    // Frees the buffer (unless read-only) and the semaphores; back to the default state.
    void        Destroy();

    Mode        GetMode() const                 { return static_cast<Mode>(m_Mode); }
    uint32_t    GetBufferSize() const           { return m_BufferSize; }
    // Mode 2: the bytes written; otherwise the buffer size.
    uint32_t    GetCurrentSize() const          { return m_Mode == kModeGrowable ? m_Writer.position : m_BufferSize; }
    // Blocks larger than this go through WriteChunked / ReadChunked.
    uint32_t    GetStreamingThreshold() const   { return m_BufferSize / 2; }
    const uint8_t* GetBuffer() const            { return m_Buffer; }
    // Rounds of re-checking before a side sleeps.
    void        SetSpinCount(uint32_t count)    { m_SpinCount = count; }
    double      GetReaderWaitTime() const       { return m_ReaderWaitTime; }  // seconds the reader slept
    double      GetWriterWaitTime() const       { return m_WriterWaitTime; }  // seconds the writer slept
    void        SetReaderWaitCallback(WaitCallback callback) { m_ReaderWaitCallback = callback; }
    void        SetWriterWaitCallback(WaitCallback callback) { m_WriterWaitCallback = callback; }
    void        SetReaderSpinCallback(SpinCallback callback) { m_ReaderSpinCallback = callback; }

    // --- writer ---
    // Room for an item of size bytes; null (logged) when it cannot be had. Publish when done.
    void*       GetWriteDataPointer(uint32_t size, uint32_t alignment = 4);
    // Appends one item holding value.
    template <typename T>
    void        WriteValueType(const T& value, uint32_t alignment = 4);
    // Appends one item holding size bytes of data.
    void        WriteBytes(const void* data, uint32_t size, uint32_t alignment = 4);
    // Makes everything written so far readable and wakes a sleeping reader.
    void        PublishWritePosition();
    // Transfers a block of any size in chunks, each published on its own.
    void        WriteChunked(const void* source, uint32_t size, uint32_t alignment, uint32_t chunkSize);
    // Room for the item [start, end) (relative, in/out): wraps, grows or waits. False (logged)
    // when the item can never fit or the stream is read-only.
    bool        WaitForWritableSpace(uint64_t& start, uint64_t& end);
    // The items written since the last take (or since the stream was made); starts a new count.
    ItemTally   TakeWriterTally();

    // --- reader ---
    // Full barrier; whether the writer published bytes past the reader's position.
    bool        HasDataToRead() const;
    // The next item of size bytes; null (logged) when a stream without a writer thread ends first.
    const void* GetReadDataPointer(uint32_t size, uint32_t alignment = 4);
    // The next item as a value; a zero value when the stream ended (see GetReadDataPointer).
    template <typename T>
    T           ReadValueType(uint32_t alignment = 4);
    // Copies the next item of size bytes to destination; false when the stream ended.
    bool        ReadBytes(void* destination, uint32_t size, uint32_t alignment = 4);
    // Frees everything read so far for the writer and wakes a sleeping writer.
    void        PublishReadPosition();
    // The counterpart of WriteChunked; a null destination consumes the block without copying.
    // False when the stream ended.
    bool        ReadChunked(void* destination, uint32_t size, uint32_t alignment, uint32_t chunkSize);
    // Waits until the item [start, end) (in/out) is published, wrapping when needed. False
    // (logged) when it can never be: larger than the ring, or past the end without a writer thread.
    bool        WaitForReadableData(uint64_t& start, uint64_t& end);
    // The items read since the last take (or since the stream was made); starts a new count.
    ItemTally   TakeReaderTally();

    // Releases a sleeping reader once.
    void        WakeReader();

private:
    struct SidePosition
    {
        uint32_t position;  // relative to the buffer start
        uint32_t limit;     // relative; the side may use bytes below it without waiting
        uint32_t base;      // absolute stream position of the buffer start for this side
        ItemTally tally;    // items and their bytes since the side's last TakeWriterTally / TakeReaderTally
    };
    static void CountItem(SidePosition& side, uint64_t start, uint64_t end)
    {
        side.tally.items++;
        side.tally.bytes += static_cast<uint32_t>(end - start);
    }

    static uint64_t ItemStart(uint32_t position, uint32_t alignment)
    {
        return alignment > 4 ? (static_cast<uint64_t>(position) + alignment - 1) & ~static_cast<uint64_t>(alignment - 1)
                             : position;
    }
    static uint64_t RoundUp4(uint64_t size) { return (size + 3) & ~static_cast<uint64_t>(3); }

    void        SetDefaults();
    void        WakeWriter();
    bool        GrowForItem(uint64_t start, uint64_t end);
    // Refuses (logged) an item larger than the ring; an item that would cross the ring's end
    // moves to the ring's start, which the side's stream position passes one ring further.
    bool        PlaceItemInRing(SidePosition& side, uint64_t& start, uint64_t& end) const;
    // One side's sleep: announce, withdraw when the other side moved, wake the other side, wait.
    void        Sleep(uint32_t* waitingFlag, Semaphore* semaphore, const uint32_t* otherPublished,
                      uint32_t seenPublished, WaitCallback callback, double* waitTime, bool reader);

    uint32_t        m_Mode;
    uint8_t*        m_Buffer;
    uint32_t        m_BufferSize;
    uint32_t        m_GrowStep;
    uint32_t        m_SpinCount;
    Semaphore*      m_WriterSemaphore;
    Semaphore*      m_ReaderSemaphore;
    WaitCallback    m_ReaderWaitCallback;
    WaitCallback    m_WriterWaitCallback;
    SpinCallback    m_ReaderSpinCallback;

    alignas(64) uint32_t m_WriterWaiting;   // 0 or 1
    uint32_t        m_ReaderWaiting;        // 0 or 1
    alignas(64) uint32_t m_PublishedReadPosition;
    alignas(64) uint32_t m_PublishedWritePosition;
    alignas(64) SidePosition m_Reader;
    double          m_ReaderWaitTime;
    alignas(64) SidePosition m_Writer;
    double          m_WriterWaitTime;
};

inline void* ThreadedStreamBuffer::GetWriteDataPointer(uint32_t size, uint32_t alignment)
{
    uint64_t start = ItemStart(m_Writer.position, alignment);
    uint64_t end = start + RoundUp4(size);
    if (end > m_Writer.limit && !WaitForWritableSpace(start, end))
        return nullptr;
    m_Writer.position = static_cast<uint32_t>(end);
    CountItem(m_Writer, start, end);
    return m_Buffer + start;
}

inline ThreadedStreamBuffer::ItemTally ThreadedStreamBuffer::TakeWriterTally()
{
    const ItemTally tally = m_Writer.tally;
    m_Writer.tally = ItemTally();
    return tally;
}

inline ThreadedStreamBuffer::ItemTally ThreadedStreamBuffer::TakeReaderTally()
{
    const ItemTally tally = m_Reader.tally;
    m_Reader.tally = ItemTally();
    return tally;
}

template <typename T>
inline void ThreadedStreamBuffer::WriteValueType(const T& value, uint32_t alignment)
{
    void* destination = GetWriteDataPointer(sizeof(T), alignment);
    if (destination != nullptr)
        std::memcpy(destination, &value, sizeof(T));
}

inline void ThreadedStreamBuffer::WriteBytes(const void* data, uint32_t size, uint32_t alignment)
{
    void* destination = GetWriteDataPointer(size, alignment);
    if (destination != nullptr && size != 0)
        std::memcpy(destination, data, size);
}

inline const void* ThreadedStreamBuffer::GetReadDataPointer(uint32_t size, uint32_t alignment)
{
    uint64_t start = ItemStart(m_Reader.position, alignment);
    uint64_t end = start + RoundUp4(size);
    if (end > m_Reader.limit && !WaitForReadableData(start, end))
        return nullptr;
    m_Reader.position = static_cast<uint32_t>(end);
    CountItem(m_Reader, start, end);
    return m_Buffer + start;
}

template <typename T>
inline T ThreadedStreamBuffer::ReadValueType(uint32_t alignment)
{
    T value;
    if (!ReadBytes(&value, sizeof(T), alignment))
        std::memset(static_cast<void*>(&value), 0, sizeof(T));
    return value;
}

inline bool ThreadedStreamBuffer::ReadBytes(void* destination, uint32_t size, uint32_t alignment)
{
    const void* source = GetReadDataPointer(size, alignment);
    if (source == nullptr)
        return false;
    if (size != 0)
        std::memcpy(destination, source, size);
    return true;
}
