#pragma once

// The GL buffer objects of the unified GL device and the pool that recycles them: a released
// buffer waits until the GPU can no longer be reading it, is handed out again for a request of
// the same usage and a similar size, and is deleted once it stayed unused long enough.
// Everything runs on the thread that owns the GL context.

#include "Runtime/GfxDevice/opengl/GLHeaders.h"

#include <cstdint>
#include <cstddef>
#include <map>
#include <vector>

class BufferManagerGLES;

// What a buffer is requested for.
enum DataBufferUsageGLES : uint32_t
{
    kGLBufferUsageStaticVertices, kGLBufferUsageDynamicVertices, kGLBufferUsageStreamVertices,
    kGLBufferUsageCopyVertices, kGLBufferUsageStaticIndices, kGLBufferUsageDynamicIndices,
    kGLBufferUsageStreamIndices, kGLBufferUsageNone, kGLBufferUsageTransformFeedback, kGLBufferUsageCompute,
    kGLBufferUsageAtomicCounter,
    kGLBufferUsageCount
};

// Frames a buffer stays untouched after the GPU last used it.
enum { kGLBufferGraceFrames = 4 };

class DataBufferGLES
{
public:
    DataBufferGLES(BufferManagerGLES& owner, uint32_t usage, int size, bool zeroFill);
    ~DataBufferGLES();
    DataBufferGLES(const DataBufferGLES&) = delete;
    DataBufferGLES& operator=(const DataBufferGLES&) = delete;

    // New storage of exactly size bytes, filled with the data when given.
    void        Recreate(int size, const void* data);
    // Recreates when there is no storage or it holds fewer than size bytes.
    void        EnsureSize(int size);
    void        Upload(int offset, int size, const void* data);
    void*       Map(int offset, int size, GLbitfield access);
    void        Unmap();
    void        FlushMappedRange(int offset, int size);
    void        CopySubData(const DataBufferGLES& source, int sourceOffset, int destinationOffset, int size);
    void        ClearToZero();              // the whole current storage

    void        RecordRender();             // the GPU uses it in this frame
    void        RecordUpdate();             // the CPU changed it in this frame
    // By the GPU, fewer than kGLBufferGraceFrames frames ago; a buffer the GPU never used is not.
    bool        IsRecentlyUsed() const;

    GLuint      GetBuffer() const { return m_Buffer; }
    int         GetSize() const { return m_Size; }
    uint32_t    GetUsage() const { return m_Usage; }
    uint32_t    GetLastRenderFrame() const { return m_LastRenderFrame; }
    // Forgets the GL buffer without deleting it (the GL objects are gone).
    void        ForgetStorage();

private:
    int         GetUpdateTarget() const;
    void        RegisterMemory() const;
    void        UnregisterMemory() const;

    BufferManagerGLES& m_Owner;
    GLuint      m_Buffer;
    int         m_Size;
    uint32_t    m_Usage;
    GLenum      m_UsageHint;
    bool        m_Allocated;
    bool        m_ReadOnlyMapping;
    uint32_t    m_CreationFrame;
    uint32_t    m_UpdateFrame;
    uint32_t    m_LastRenderFrame;
    bool        m_Rendered;
};

class BufferManagerGLES
{
public:
    BufferManagerGLES() = default;
    ~BufferManagerGLES();       // deletes every pending and free buffer
    BufferManagerGLES(const BufferManagerGLES&) = delete;
    BufferManagerGLES& operator=(const BufferManagerGLES&) = delete;

    // A buffer of the usage holding at least size bytes (a new one when no free buffer fits
    // below twice the size); zero-filled when asked.
    DataBufferGLES* AcquireBuffer(int size, uint32_t usage, bool zeroFill);
    void            ReleaseBuffer(DataBufferGLES* buffer);
    // Once per presented frame: moves buffers past their grace into the free lists and, every
    // 10 frames, deletes the free buffers unused for long (big ones sooner).
    void            AdvanceFrame();
    // The GL objects are gone: every held buffer is freed without a GL delete.
    void            InvalidateAll();

    uint32_t        GetFrame() const { return m_Frame; }
    size_t          GetPendingCount() const { return m_Pending.size(); }
    size_t          GetFreeCount() const;

private:
    void            DeleteHeldBuffers(bool deleteGLBuffers);
    void            CollectGarbage();

    uint32_t        m_Frame = 0;
    std::vector<DataBufferGLES*> m_Pending;
    std::multimap<int, DataBufferGLES*> m_Free[kGLBufferUsageCount];
};

// The process-wide pool, made on first use; Release deletes it with every buffer it holds.
BufferManagerGLES& GetBufferManagerGLES();
bool IsBufferManagerGLES();
void ReleaseBufferManagerGLES();
