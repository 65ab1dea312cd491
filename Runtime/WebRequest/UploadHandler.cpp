#include "Runtime/WebRequest/UploadHandler.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <cstring>

void UploadHandler::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        TOLVA_DELETE(this, kMemWebRequest);
}

UploadHandlerRaw::UploadHandlerRaw(const void* data, uint32_t length)
{
    if (data == nullptr || length == 0)
        return;
    m_Data = static_cast<uint8_t*>(TOLVA_MALLOC_NULL(kMemWebRequest, length));
    if (m_Data == nullptr)
        return;
    std::memcpy(m_Data, data, length);
    m_Size = length;
}

UploadHandlerRaw::~UploadHandlerRaw()
{
    TOLVA_FREE(kMemWebRequest, m_Data);
}

long UploadHandlerRaw::Read(void* buffer, size_t size, size_t count)
{
    if (m_Data == nullptr || m_Size == 0)
        return -1;
    const uint32_t position = m_Position.load();
    if (position >= m_Size)
        return 0;
    size_t length = size * count;
    if (length > m_Size - position)
        length = m_Size - position;
    std::memcpy(buffer, m_Data + position, length);
    m_Position.store(position + uint32_t(length));
    return long(length);
}

uint32_t UploadHandlerRaw::GetBytesToSend() const
{
    const uint32_t position = m_Position.load();
    return position < m_Size ? m_Size - position : 0;
}

float UploadHandlerRaw::GetProgress() const
{
    return m_Size == 0 ? 1.0f : float(m_Position.load()) / float(m_Size);
}
