#pragma once

// The legacy GL device's vertex and index buffers: a GL buffer object, or (mode 4) a copy in
// system memory that draws read through client pointers.

#include "Runtime/GfxDevice/GfxBuffer.h"

#include <cstdint>
#include <vector>

class GLGfxDevice;

struct GLBufferData
{
    unsigned                m_Buffer = 0;           // the GL name, 0 for none
    std::vector<uint8_t>    m_SystemCopy;           // a mode-4 buffer's bytes
    size_t                  m_MappedOffset = 0, m_MappedSize = 0;   // the open write; size 0: none
    bool                    m_Streaming = false;    // made with a non-zero mode and no data: filled by mapping
    bool                    m_Open = false;

    bool HasStorage() const { return m_Buffer != 0 || !m_SystemCopy.empty(); }
};

class IndexBufferGL : public IndexBuffer
{
public:
    GLBufferData data;
};

class VertexBufferGL : public VertexBuffer
{
public:
    GLBufferData data;
};

// The buffer's GL side, whichever its kind.
GLBufferData& GetGLBufferData(GfxBuffer& buffer);
