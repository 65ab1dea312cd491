/*
 * Moves bytes from a writing side to a reading side through a linked chain of ring blocks, the
 * reader working at the head and the writer at the tail. Write and Read ask for a span under the
 * lock, copy with the lock free, then commit, so for them the mutex covers only positions, counts
 * and links, while Peek copies under it. This needs a single thread per side, since two producers
 * would be handed the same span. CommitWrite and CommitRead each signal the wait of the opposite
 * side.
 */
#include "Runtime/Network/SocketRingBuffer.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace
{
// Zero gives 1 and 3,000 gives 4,096. The loop stops at 0x80000000, since one more shift would
// make size 0 and the loop endless; larger values also come back as 0x80000000.
uint32_t RoundUpToPowerOfTwo(uint32_t value)
{
    uint32_t size = 1;
    while (size < value && size < 0x80000000u)
        size <<= 1;
    return size;
}
}

SocketRingBuffer::Block* SocketRingBuffer::NewBlock(uint32_t size)
{
    Block* block = TOLVA_NEW(Block, kMemNetwork);
    // Offsets are taken by masking with size - 1, which works only for a power of two. It also
    // lets the ever-growing positions wrap past 32 bits without the offset jumping.
    block->size = RoundUpToPowerOfTwo(size);
    block->memory = static_cast<uint8_t*>(TOLVA_MALLOC(kMemNetwork, block->size));
    block->readPosition = 0;
    block->writePosition = 0;
    block->next = nullptr;
    return block;
}

void SocketRingBuffer::DeleteBlock(Block* block)
{
    TOLVA_FREE(kMemNetwork, block->memory);
    TOLVA_DELETE(block, kMemNetwork);
}

// Fields are initialised in the order the header declares them, so m_ReadBlock must stay ahead of
// m_WriteBlock and m_Capacity, which read it.
SocketRingBuffer::SocketRingBuffer(uint32_t limit, uint32_t firstBlockSize)
    : m_Limit(limit)
    , m_ReadBlock(NewBlock(firstBlockSize))
    , m_WriteBlock(m_ReadBlock)
    , m_Capacity(m_ReadBlock->size)
    , m_BytesHeld(0)
    , m_Released(false)
{
}

SocketRingBuffer::~SocketRingBuffer()
{
    for (Block* block = m_ReadBlock; block != nullptr;)
    {
        Block* next = block->next;
        DeleteBlock(block);
        block = next;
    }
}

uint32_t SocketRingBuffer::GetBytesHeld() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_BytesHeld;
}

uint32_t SocketRingBuffer::GetCapacity() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Capacity;
}

int SocketRingBuffer::GetBlockCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    int count = 0;
    for (const Block* block = m_ReadBlock; block != nullptr; block = block->next)
        ++count;
    return count;
}

void SocketRingBuffer::GrowWhenFull()
{
    if (m_WriteBlock->writePosition - m_WriteBlock->readPosition == m_WriteBlock->size && m_BytesHeld < m_Limit)
    {
        // The capacity need not be a power of two once blocks were freed: with 1,024 and 2,048
        // left, the request for 3,072 becomes a block of 4,096.
        Block* block = NewBlock(m_Capacity);
        m_WriteBlock->next = block;
        m_WriteBlock = block;
        m_Capacity += block->size;
    }
}

size_t SocketRingBuffer::GetWriteSpan(uint8_t*& at)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Needed here as well as in CommitWrite: a block that filled up exactly at the limit got no
    // successor then, and reads from an earlier block may have made room since.
    GrowWhenFull();
    Block& block = *m_WriteBlock;
    const uint32_t used = block.writePosition - block.readPosition;
    const uint32_t offset = block.writePosition & (block.size - 1);
    // With size 1,024, readPosition 1,000 and writePosition 1,500, 500 bytes are used and the
    // offset is 476, so the span is 524 bytes and stops short of the unread ones.
    const uint32_t contiguous = std::min(block.size - used, block.size - offset);
    at = block.memory + offset;
    return std::min(contiguous, m_Limit - std::min(m_Limit, m_BytesHeld));
}

void SocketRingBuffer::CommitWrite(size_t bytes)
{
    if (bytes == 0)
        return;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_WriteBlock->writePosition += uint32_t(bytes);
        m_BytesHeld += uint32_t(bytes);
        GrowWhenFull();
    }
    m_DataArrived.notify_one();
}

size_t SocketRingBuffer::GetReadSpan(const uint8_t*& at)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const Block& block = *m_ReadBlock;
    const uint32_t offset = block.readPosition & (block.size - 1);
    at = block.memory + offset;
    // A block gets a successor only when full and is dropped once drained, so a span of zero means
    // the whole queue is empty, not just this block.
    return std::min(block.writePosition - block.readPosition, block.size - offset);
}

void SocketRingBuffer::CommitRead(size_t bytes)
{
    if (bytes == 0)
        return;
    Block* emptied = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_ReadBlock->readPosition += uint32_t(bytes);
        m_BytesHeld -= uint32_t(bytes);
        // The last block stays even when empty, because the producer still writes into it.
        if (m_ReadBlock->readPosition == m_ReadBlock->writePosition && m_ReadBlock->next != nullptr)
        {
            emptied = m_ReadBlock;
            m_ReadBlock = emptied->next;
            m_Capacity -= emptied->size;
        }
    }
    // The block is already unlinked and the producer works on a later one, so it can be freed
    // without holding the lock.
    if (emptied != nullptr)
        DeleteBlock(emptied);
    m_RoomMade.notify_one();
}

size_t SocketRingBuffer::Write(const void* data, size_t size)
{
    const uint8_t* from = static_cast<const uint8_t*>(data);
    size_t copied = 0;
    uint8_t* at = nullptr;
    while (copied < size)
    {
        const size_t span = std::min(size - copied, GetWriteSpan(at));
        if (span == 0)
            break;
        std::memcpy(at, from + copied, span);
        CommitWrite(span);
        copied += span;
    }
    return copied;
}

size_t SocketRingBuffer::Read(void* buffer, size_t size)
{
    uint8_t* to = static_cast<uint8_t*>(buffer);
    size_t copied = 0;
    const uint8_t* at = nullptr;
    while (copied < size)
    {
        const size_t span = std::min(size - copied, GetReadSpan(at));
        if (span == 0)
            break;
        std::memcpy(to + copied, at, span);
        CommitRead(span);
        copied += span;
    }
    return copied;
}

bool SocketRingBuffer::Peek(void* destination, size_t bytes)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // With too few bytes the destination stays untouched; a request for zero bytes succeeds.
    if (m_BytesHeld < bytes)
        return false;
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (const Block* block = m_ReadBlock; bytes > 0 && block != nullptr; block = block->next)
    {
        // A block's held bytes may wrap around its end: at most two spans.
        uint32_t position = block->readPosition;
        while (bytes > 0 && position != block->writePosition)
        {
            const uint32_t offset = position & (block->size - 1);
            const size_t span = std::min<size_t>({bytes, size_t(block->writePosition - position), size_t(block->size - offset)});
            std::memcpy(out, block->memory + offset, span);
            out += span;
            bytes -= span;
            position += uint32_t(span);
        }
    }
    return bytes == 0;
}

bool SocketRingBuffer::WaitForData(int64_t milliseconds)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    const auto ready = [&] { return m_BytesHeld > 0 || m_Released; };
    if (milliseconds < 0)
        m_DataArrived.wait(lock, ready);
    else
        m_DataArrived.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
    // The bytes held decide, not what ended the wait: after Release this still gives true until
    // the queue is drained.
    return m_BytesHeld > 0;
}

bool SocketRingBuffer::WaitForRoom(int64_t milliseconds)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    const auto ready = [&] { return m_BytesHeld < m_Limit || m_Released; };
    if (milliseconds < 0)
        m_RoomMade.wait(lock, ready);
    else
        m_RoomMade.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
    return m_BytesHeld < m_Limit;
}

void SocketRingBuffer::Release()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Set under the mutex, or a waiter could test its condition just before and then sleep
        // through the notification.
        m_Released = true;
    }
    m_DataArrived.notify_all();
    m_RoomMade.notify_all();
}
