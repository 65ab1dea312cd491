#pragma once

// The shared, reference-counted storage of memory files. It starts with one reference (its
// creator's); the last Release destroys it. Each kind guards its state with its own lock, so
// memory files over one data object may be used from different threads.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>

class MemoryFileData
{
public:
    explicit MemoryFileData(MemLabelId label) : m_RefCount(1), m_Label(label) {}
    virtual ~MemoryFileData() {}
    MemoryFileData(const MemoryFileData&) = delete;
    MemoryFileData& operator=(const MemoryFileData&) = delete;

    // Takes the data's lock (kept until UnlockBuffer) and gives one contiguous view of all
    // bytes (null when empty); false when this kind has no such view.
    virtual bool     LockBuffer(void** bytes) = 0;
    virtual void     UnlockBuffer(void* bytes) = 0;        // releases the view and the lock
    virtual uint64_t Read(uint64_t position, uint64_t count, void* buffer) = 0;         // bytes read
    virtual uint64_t Write(uint64_t position, uint64_t count, const void* buffer) = 0;  // bytes written
    virtual void     SetLength(uint64_t length) = 0;
    virtual uint64_t Size() = 0;

    void     Retain()               { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void     Release();             // the last reference destroys the data
    int      GetRefCount() const    { return m_RefCount.load(std::memory_order_acquire); }
    MemLabelId GetLabel() const     { return m_Label; }

private:
    std::atomic<int> m_RefCount;
    MemLabelId m_Label;
};

// Bytes in fixed-size blocks that grow on demand; a block never written reads as zeros.
class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    MultiBlocksMemoryFileData(MemLabelId label, uint32_t blockSize);
    ~MultiBlocksMemoryFileData() override;

    // An empty file gives null, a file of one block that block, a larger one a new copy.
    bool     LockBuffer(void** bytes) override;
    void     UnlockBuffer(void* bytes) override;
    uint64_t Read(uint64_t position, uint64_t count, void* buffer) override;
    uint64_t Write(uint64_t position, uint64_t count, const void* buffer) override;
    void     SetLength(uint64_t length) override;  // frees the blocks wholly beyond the length
    uint64_t Size() override;

    size_t   BlockCount();                          // slots, written or not
    bool     IsBlockAllocated(size_t index);

private:
    bool     Reserve(uint64_t end);                 // slots that cover bytes up to end

    uint32_t m_BlockSize;
    dynamic_array<uint8_t*> m_Blocks;
    uint64_t m_Size;
    Mutex m_Lock;
};

// A stream of blocks between one writer thread and one reader thread: the writer appends, the
// reader reads behind it and gives consumed blocks back for reuse. In blocking mode the writer
// waits while more than seven blocks' worth of bytes are held.
class RingBufferMemoryFileData : public MemoryFileData
{
public:
    RingBufferMemoryFileData(MemLabelId label, uint32_t blockSize);
    ~RingBufferMemoryFileData() override;          // releases a waiting writer first

    bool     LockBuffer(void**) override            { return false; }
    void     UnlockBuffer(void*) override           {}
    uint64_t Read(uint64_t position, uint64_t count, void* buffer) override;          // never waits
    uint64_t Write(uint64_t position, uint64_t count, const void* buffer) override;   // may wait
    void     SetLength(uint64_t) override           {}
    uint64_t Size() override;                       // bytes written so far

    // Gives back every held block that ends before the position.
    void     ConsumeReadBytes(uint64_t position);
    // True makes writes wait for the reader (unless closing); false releases a waiting writer.
    void     SetBlockingWrite(bool blocking);

private:
    uint64_t m_ConsumedOffset;
    dynamic_array<uint8_t*> m_HeldBlocks;
    dynamic_array<uint8_t*> m_FreeBlocks;
    uint64_t m_HeldBytes;
    uint32_t m_BlockSize;
    Mutex m_Lock;
    bool m_Closing;
    std::atomic<bool> m_NonBlocking;
    Semaphore m_WriterWakeup;
};

// One contiguous buffer, owned or borrowed from the caller. Writes into borrowed storage stay
// within its capacity; growing it beyond (SetLength) copies it into owned storage.
class SingleBufferMemoryFileData : public MemoryFileData
{
public:
    // With a buffer and a size the buffer holds the bytes (owned when takeOwnership is set: it
    // must then come from TOLVA_MALLOC under the label); without, size bytes are reserved.
    SingleBufferMemoryFileData(MemLabelId label, void* buffer, uint64_t size, bool takeOwnership);
    ~SingleBufferMemoryFileData() override;

    bool     LockBuffer(void** bytes) override;
    void     UnlockBuffer(void* bytes) override;
    uint64_t Read(uint64_t position, uint64_t count, void* buffer) override;
    uint64_t Write(uint64_t position, uint64_t count, const void* buffer) override;
    void     SetLength(uint64_t length) override;
    uint64_t Size() override;

private:
    bool     Grow(uint64_t capacity);               // into owned storage of at least capacity bytes

    uint8_t* m_Bytes;
    uint64_t m_Size;
    uint64_t m_Capacity;
    bool m_Owned;
    Mutex m_Lock;
};
