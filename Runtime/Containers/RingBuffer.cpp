#include "Runtime/Containers/RingBuffer.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstring>
#include <new>

namespace
{
const size_t kBlockAlignment = 16;

// Bytes from the counter's offset to the end of the block.
uint32_t ContiguousBytes(const RingBuffer::Block& block, uint32_t counter)
{
    return block.capacity - (counter & (block.capacity - 1));
}

// Bytes skipped before a value of this size written at the counter: none when it fits before the
// block's end, else the rest of the block.
uint32_t SkipBefore(const RingBuffer::Block& block, uint32_t counter, uint32_t size)
{
    const uint32_t contiguous = ContiguousBytes(block, counter);
    return contiguous < size ? contiguous : 0;
}

// Whether a value of this size fits with the counters as given.
bool Fits(const RingBuffer::Block& block, uint32_t write, uint32_t read, uint32_t size)
{
    const uint32_t freeBytes = block.capacity - (write - read);
    return size <= block.capacity && SkipBefore(block, write, size) + size <= freeBytes;
}
}

bool RingBuffer::Block::Init(MemLabelId blockLabel, uint32_t size)
{
    if (size == 0 || size > 0x80000000u)
    {
        ErrorString("RingBuffer: a block must hold between 1 byte and 2 GB");
        return false;
    }
    uint32_t power = 1;
    while (power < size)
        power <<= 1;
    memory = static_cast<uint8_t*>(malloc_internal(power, kBlockAlignment, blockLabel, 0, __FILE__, __LINE__));
    if (memory == nullptr)
        return false;
    owned = true;
    label = blockLabel;
    capacity = power;
    readCounter.store(0, std::memory_order_relaxed);
    writeCounter.store(0, std::memory_order_relaxed);
    next.store(nullptr, std::memory_order_relaxed);
    return true;
}

void RingBuffer::Block::Free()
{
    if (owned)
        free_alloc_internal(memory, label);
    memory = nullptr;
}

RingBuffer::RingBuffer(int sizeLimit, uint32_t blockSize, MemLabelId label)
    : m_SizeLimit(sizeLimit)
    , m_BlockSize(blockSize)
    , m_Label(label)
    , m_TotalCapacity(0)
    , m_Used(0)
    , m_Head(nullptr)
    , m_Tail(nullptr)
{
    Block* first = AllocateBlock(blockSize);
    if (first != nullptr)
    {
        m_TotalCapacity.store(first->capacity, std::memory_order_relaxed);
        m_Head.store(first, std::memory_order_relaxed);
        m_Tail.store(first, std::memory_order_relaxed);
    }
}

RingBuffer::Block* RingBuffer::AllocateBlock(uint32_t size)
{
    void* storage = malloc_internal(sizeof(Block), alignof(Block), m_Label, 0, __FILE__, __LINE__);
    if (storage == nullptr)
        return nullptr;
    Block* block = new (storage) Block();
    if (!block->Init(m_Label, size))
    {
        block->~Block();
        free_alloc_internal(storage, m_Label);
        return nullptr;
    }
    return block;
}

bool RingBuffer::Push(const void* value, uint32_t size)
{
    Block* tail = m_Tail.load(std::memory_order_relaxed);
    if (tail == nullptr || size == 0)
        return false;

    const uint32_t used = m_Used.load(std::memory_order_acquire);
    if (m_SizeLimit >= 0 && (static_cast<uint32_t>(m_SizeLimit) < used || static_cast<uint32_t>(m_SizeLimit) - used < size))
        return false;

    const uint32_t write = tail->writeCounter.load(std::memory_order_relaxed);
    const uint32_t read = tail->readCounter.load(std::memory_order_acquire);
    if (!Fits(*tail, write, read, size))
        return false;

    const uint32_t start = write + SkipBefore(*tail, write, size);
    std::memcpy(tail->memory + (start & (tail->capacity - 1)), value, size);
    tail->writeCounter.store(start + size, std::memory_order_release);
    m_Used.fetch_add(size, std::memory_order_acq_rel);

    // Full: the next value of this size would not fit.
    const bool full = !Fits(*tail, start + size, read, size);
    const uint32_t total = m_TotalCapacity.load(std::memory_order_relaxed);
    if (full && (m_SizeLimit < 0 || total < static_cast<uint32_t>(m_SizeLimit)))
    {
        Block* grown = AllocateBlock(total);
        if (grown != nullptr)
        {
            m_TotalCapacity.fetch_add(grown->capacity, std::memory_order_acq_rel);
            tail->next.store(grown, std::memory_order_release);
            m_Tail.store(grown, std::memory_order_release);
        }
    }
    return true;
}

bool RingBuffer::Pop(void* value, uint32_t size)
{
    Block* head = m_Head.load(std::memory_order_relaxed);
    while (head != nullptr)
    {
        uint32_t read = head->readCounter.load(std::memory_order_relaxed);
        const uint32_t write = head->writeCounter.load(std::memory_order_acquire);
        if (write != read)
        {
            read += SkipBefore(*head, read, size);
            std::memcpy(value, head->memory + (read & (head->capacity - 1)), size);
            head->readCounter.store(read + size, std::memory_order_release);
            m_Used.fetch_sub(size, std::memory_order_acq_rel);
            return true;
        }
        // A drained block that the producer has moved on from is released.
        Block* next = head->next.load(std::memory_order_acquire);
        if (next == nullptr)
            return false;
        // The producer may have written its last value here just before moving on.
        if (head->writeCounter.load(std::memory_order_acquire) != read)
            continue;
        m_Head.store(next, std::memory_order_release);
        m_TotalCapacity.fetch_sub(head->capacity, std::memory_order_acq_rel);
        head->Free();
        head->~Block();
        free_alloc_internal(head, m_Label);
        head = next;
    }
    return false;
}

void RingBuffer::FreeBlocks()
{
    Block* block = m_Head.load(std::memory_order_relaxed);
    while (block != nullptr)
    {
        Block* next = block->next.load(std::memory_order_relaxed);
        block->Free();
        block->~Block();
        free_alloc_internal(block, m_Label);
        block = next;
    }
    m_Head.store(nullptr, std::memory_order_relaxed);
    m_Tail.store(nullptr, std::memory_order_relaxed);
    m_TotalCapacity.store(0, std::memory_order_relaxed);
    m_Used.store(0, std::memory_order_relaxed);
}
