#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <atomic>
#include <cstdint>

// A chain of power-of-two blocks shared by one producer and one consumer of fixed-size values.
// Each block is itself a ring (free-running read and write counters masked by its capacity).
// When the tail block fills and the ring is below its limit, a block as large as the whole ring
// is chained on, so capacity doubles. A value never splits: where it would not fit before a
// block's end, the producer skips to the block's start and the consumer, reading values of the
// same size, skips likewise.
class RingBuffer
{
public:
    struct Block
    {
        bool    Init(MemLabelId label, uint32_t size);  // capacity: smallest power of two >= size; false for 0 or above 2^31
        void    Free();                                  // frees the memory when owned

        uint8_t*                memory;
        bool                    owned;
        MemLabelId              label;
        uint32_t                capacity;
        std::atomic<uint32_t>   readCounter;
        std::atomic<uint32_t>   writeCounter;
        std::atomic<Block*>     next;
    };

    // sizeLimit: most bytes in use at once, -1 for none. blockSize: the first block's requested size.
    RingBuffer(int sizeLimit, uint32_t blockSize, MemLabelId label);
    RingBuffer(const RingBuffer&) = delete;
    RingBuffer& operator=(const RingBuffer&) = delete;
    ~RingBuffer()                           { FreeBlocks(); }

    bool        Push(const void* value, uint32_t size);     // producer: whole value or nothing; false when it does not fit
    bool        Pop(void* value, uint32_t size);            // consumer: oldest value; false when none is ready
    void        FreeBlocks();                               // frees every block from the head; the ring is empty after

    uint32_t    GetUsedSize() const         { return m_Used.load(std::memory_order_acquire); }
    uint32_t    GetTotalCapacity() const    { return m_TotalCapacity.load(std::memory_order_acquire); }

private:
    Block*      AllocateBlock(uint32_t size);

    int                     m_SizeLimit;
    uint32_t                m_BlockSize;
    MemLabelId              m_Label;
    std::atomic<uint32_t>   m_TotalCapacity;
    std::atomic<uint32_t>   m_Used;
    std::atomic<Block*>     m_Head;
    std::atomic<Block*>     m_Tail;
};
