/*
 * Stores a response body in memory under a lock and, for images, decodes a copy of it on request.
 * m_Reserved is the divisor for progress and follows either the announced length or the vector's
 * capacity.
 */
#include "Runtime/WebRequest/DownloadHandler.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Images/ImageConversion.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

void DownloadHandler::Release()
{
    // acq_rel makes the other owners' earlier writes visible to the thread that deletes.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        TOLVA_DELETE(this, kMemWebRequest);
}

size_t DownloadHandlerBuffer::ReceiveData(const void* bytes, size_t length)
{
    const uint8_t* first = static_cast<const uint8_t*>(bytes);
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Data.insert(m_Data.end(), first, first + length);
        // Keeps m_Reserved at or above the size when more arrives than announced, so progress
        // cannot pass 1.
        if (m_Data.size() > m_Reserved)
            m_Reserved = m_Data.capacity();
    }
    AddBytesReceived(length);
    return length;
}

void DownloadHandlerBuffer::OnContentLength(uint32_t total)
{
    Mutex::AutoLock lock(m_Mutex);
    if (total > m_Reserved)
    {
        m_Data.reserve(total);
        m_Reserved = total;
    }
}

uint32_t DownloadHandlerBuffer::GetContentLength() const
{
    Mutex::AutoLock lock(m_Mutex);
    return uint32_t(m_Reserved);
}

float DownloadHandlerBuffer::GetProgress() const
{
    if (IsDone())
        return 1.0f;
    Mutex::AutoLock lock(m_Mutex);
    if (m_Reserved == 0)
        return 0.5f;
    return float(m_Data.size()) / float(m_Reserved);
}

std::vector<uint8_t> DownloadHandlerBuffer::CopyData() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Data;
}

size_t DownloadHandlerBuffer::GetDataSize() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Data.size();
}

Texture2D* DownloadHandlerTexture::GetTexture()
{
    if (!IsDone() || m_Decoded)
        return m_Texture;
    // Set before decoding, so bytes that give no texture are not decoded again and later calls
    // return null.
    m_Decoded = true;
    const std::vector<uint8_t> data = CopyData();
    if (!data.empty())
        m_Texture = CreateTextureFromImageData(data.data(), data.size(), m_NonReadable);
    return m_Texture;
}
