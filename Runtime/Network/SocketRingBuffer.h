#pragma once

// The growable byte queue between one producer and one consumer of a socket stream. Bytes live
// in a chain of blocks: the first holds 1,024 bytes and each new one doubles the capacity, made
// only while the queue is full and below its limit; a block is freed as soon as the consumer
// leaves it. Both sides copy straight into and out of the blocks (GetWriteSpan / GetReadSpan,
// then Commit) and wait on one condition each.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

class SocketRingBuffer
{
public:
    explicit SocketRingBuffer(uint32_t limit, uint32_t firstBlockSize = 1024);
    ~SocketRingBuffer();
    SocketRingBuffer(const SocketRingBuffer&) = delete;
    SocketRingBuffer& operator=(const SocketRingBuffer&) = delete;

    uint32_t GetLimit() const       { return m_Limit; }
    uint32_t GetBytesHeld() const;
    uint32_t GetCapacity() const;   // the sizes of the blocks together
    int      GetBlockCount() const;

    // Producer: the free contiguous bytes of the write block, at most the room below the limit.
    size_t  GetWriteSpan(uint8_t*& at);
    void    CommitWrite(size_t bytes);  // grows the chain when the write block filled up
    // Consumer: the held contiguous bytes of the read block.
    size_t  GetReadSpan(const uint8_t*& at);
    void    CommitRead(size_t bytes);   // frees the read block when emptied and another follows
    // Copy as many bytes as fit / are held, span by span, and commit them; the count.
    size_t  Write(const void* data, size_t size);
    size_t  Read(void* buffer, size_t size);
    // Copies the first bytes held, across blocks, without consuming them; false when fewer held.
    bool    Peek(void* destination, size_t bytes);

    // Wait until bytes are held / there is room, Release was called or the milliseconds passed
    // (-1: no bound); true when bytes are held / there is room.
    bool    WaitForData(int64_t milliseconds);
    bool    WaitForRoom(int64_t milliseconds);
    // Wakes every waiter, now and from then on.
    void    Release();

private:
    struct Block
    {
        uint8_t* memory;
        uint32_t size;          // a power of two
        uint32_t readPosition;  // only grow; the offset is the position modulo the size
        uint32_t writePosition;
        Block* next;
    };
    static Block* NewBlock(uint32_t size);
    static void DeleteBlock(Block* block);
    // A full write block below the limit gets a successor of the current capacity (lock held).
    void GrowWhenFull();

    const uint32_t              m_Limit;
    mutable std::mutex          m_Mutex;
    std::condition_variable     m_DataArrived;  // the consumer waits on it
    std::condition_variable     m_RoomMade;     // the producer waits on it
    Block*                      m_ReadBlock;
    Block*                      m_WriteBlock;
    uint32_t                    m_Capacity;
    uint32_t                    m_BytesHeld;
    bool                        m_Released;
};
