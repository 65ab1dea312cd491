#pragma once

// Packet buffers and the buses that lend them: every buffer of a bus has the same size (the
// global MaxPacketSize), a bus lends at most its capacity at once, and a buffer goes back to its
// bus when its last reference is released.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QNETPacketBus;

struct QNETPacketBuffer
{
    uint8_t*       data;
    uint16_t       length;      // bytes written (for datagrams: bytes received)
    uint32_t       references;
    QNETPacketBus* bus;

    void AddReference()         { ++references; }
    void Release();             // the last release returns the buffer to its bus
};

class QNETPacketBus
{
public:
    QNETPacketBus(uint16_t bufferSize, uint16_t capacity);
    ~QNETPacketBus();
    QNETPacketBus(const QNETPacketBus&) = delete;
    QNETPacketBus& operator=(const QNETPacketBus&) = delete;

    QNETPacketBuffer* Acquire();        // one reference, length 0; null when the bus is lent out
    uint16_t    GetBufferSize() const   { return m_BufferSize; }
    size_t      GetLentCount() const    { return m_Lent; }

private:
    friend struct QNETPacketBuffer;
    void        Return(QNETPacketBuffer* buffer);

    uint16_t    m_BufferSize;
    uint16_t    m_Capacity;
    size_t      m_Lent;
    std::vector<std::unique_ptr<uint8_t[]>> m_Blocks;
    std::vector<std::unique_ptr<QNETPacketBuffer>> m_Buffers;
    std::vector<QNETPacketBuffer*> m_Free;
};

// One record for sent messages, received messages and connection events (channel 255).
struct QNETEvent
{
    QNETPacketBuffer* buffer = nullptr;     // none for connection events and placeholders
    uint16_t start = 0;
    uint16_t length = 0;
    uint32_t generation = 0;
    uint8_t  fragmentId = 0, fragmentCount = 0, fragmentIndex = 0;
    bool     combined = false;
    uint16_t hostId = 0;
    uint16_t connectionId = 0;
    uint8_t  channelId = 0;

    void ReleaseBuffer()        { if (buffer != nullptr) { buffer->Release(); buffer = nullptr; } }
};

// A bounded first-in first-out queue of events.
class QNETEventQueue
{
public:
    explicit QNETEventQueue(size_t capacity) : m_Ring(capacity == 0 ? 1 : capacity), m_Head(0), m_Count(0) {}

    bool   Push(const QNETEvent& event);    // false when full
    bool   Pop(QNETEvent& event);           // false when empty
    size_t GetCount() const     { return m_Count; }
    void   ReleaseAll();                    // drops every event, releasing its buffer

private:
    std::vector<QNETEvent> m_Ring;
    size_t m_Head, m_Count;
};
