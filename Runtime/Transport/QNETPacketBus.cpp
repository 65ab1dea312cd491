/*
 * Lends out fixed-size packet buffers and queues events in a ring that does not grow. Acquire
 * gives a buffer with one reference, and the Release that drops the last one puts it back on the
 * free list. Buffers point back to their bus, which must outlive their use.
 */
#include "Runtime/Transport/QNETPacketBus.h"

void QNETPacketBuffer::Release()
{
    if (--references == 0)
        bus->Return(this);
}

QNETPacketBus::QNETPacketBus(uint16_t bufferSize, uint16_t capacity)
    : m_BufferSize(bufferSize)
    , m_Capacity(capacity)
    , m_Lent(0)
{
}

QNETPacketBus::~QNETPacketBus() = default;

QNETPacketBuffer* QNETPacketBus::Acquire()
{
    // Counts buffers lent, not allocated: with a capacity of 20, two blocks hold 32 buffers, but a
    // 21st loan gets null.
    if (m_Lent >= m_Capacity)
        return nullptr;
    if (m_Free.empty())
    {
        // Grown in blocks of 16 buffers.
        const size_t count = 16;
        m_Blocks.push_back(std::make_unique<uint8_t[]>(count * m_BufferSize));
        for (size_t i = 0; i < count; ++i)
        {
            m_Buffers.push_back(std::make_unique<QNETPacketBuffer>(QNETPacketBuffer{m_Blocks.back().get() + i * m_BufferSize, 0, 0, this}));
            m_Free.push_back(m_Buffers.back().get());
        }
    }
    QNETPacketBuffer* buffer = m_Free.back();
    m_Free.pop_back();
    buffer->length = 0;
    buffer->references = 1;
    ++m_Lent;
    return buffer;
}

void QNETPacketBus::Return(QNETPacketBuffer* buffer)
{
    m_Free.push_back(buffer);
    --m_Lent;
}

bool QNETEventQueue::Push(const QNETEvent& event)
{
    if (m_Count == m_Ring.size())
        return false;
    // Wraps past the end: head 6 with 3 queued in a ring of 8 writes slot 1.
    m_Ring[(m_Head + m_Count) % m_Ring.size()] = event;
    ++m_Count;
    return true;
}

bool QNETEventQueue::Pop(QNETEvent& event)
{
    if (m_Count == 0)
        return false;
    event = m_Ring[m_Head];
    m_Head = (m_Head + 1) % m_Ring.size();
    --m_Count;
    return true;
}

void QNETEventQueue::ReleaseAll()
{
    QNETEvent event;
    while (Pop(event))
        event.ReleaseBuffer();
}
