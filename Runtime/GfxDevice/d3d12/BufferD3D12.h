#pragma once

// Vertex, index and compute buffers of the Direct3D 12 device: one committed buffer each, on the
// upload heap for the dynamic modes (1, 2) and on the default heap otherwise, where updates go
// through the current context's upload memory and a copy. Mapping a buffer the GPU may still
// read (bound by a frame it has not finished) gives it a fresh resource instead of waiting; the
// old one goes through the deferred release, as every released resource does. Works through
// the device's submission (GetCurrentD3D12Submission).

#include "External/D3D12/D3D12.h"
#include "Runtime/GfxDevice/GfxBuffer.h"

#include <cstdint>

class GfxDeviceStats;

class BufferD3D12 : public GfxBuffer
{
public:
    enum Type { kVertex = 0, kIndex = 1, kCompute = 2 };
    enum { kModeReleased = 5, kModeRandomWrite = 3 };

    explicit BufferD3D12(Type type);
    ~BufferD3D12() override;

    // Makes the native buffer for the mode's heap at the size (false and mode 5, logged, when
    // the runtime refuses).
    bool  Create(int size);
    // Records extra; makes or remakes the native buffer when there is none or its size or heap
    // differs (only then the mode is taken); then writes size bytes of data when given.
    void  Update(int mode, int extra, int size, const void* data, GfxDeviceStats* stats);
    // A writable address offset bytes in, for byteCount bytes (0: to the end), or null (logged).
    void* Map(int offset, int byteCount, GfxDeviceStats* stats);
    void  Unmap();
    // Hands the native buffer to the deferred release; the buffer then has none.
    void  Release() override;

    // The frame-fence value of the frame that last bound the buffer for drawing.
    void  SetLastUse(uint64_t fenceValue)       { m_LastUse = fenceValue; }

    Type            GetType() const             { return m_Type; }
    int             GetMode() const             { return m_Mode; }
    int             GetExtra() const            { return m_Extra; }
    int             GetSize() const             { return m_Size; }
    ID3D12Resource* GetResource() const         { return m_Resource; }
    bool            IsOnUploadHeap() const      { return IsUploadMode(m_Mode); }
    static bool     IsUploadMode(int mode)      { return mode == 1 || mode == 2; }

private:
    void CountUpload(int bytes, GfxDeviceStats* stats) const;
    void UploadThroughCopy(int size, const void* data, GfxDeviceStats* stats);

    Type            m_Type;
    int             m_Mode;
    int             m_Extra;
    int             m_Size;
    ID3D12Resource* m_Resource;
    uint64_t        m_LastUse;
    int             m_MappedBegin;
    int             m_MappedEnd;
};
