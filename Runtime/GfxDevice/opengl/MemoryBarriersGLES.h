#pragma once

// When the unified GL device issues glMemoryBarrier. Every GPU write to a tracked resource is
// stamped with the event counter plus one; every barrier kind remembers the counter when it was
// last issued; a resource needs kind k when its stamp is above that. Kinds wait in a pending set
// until the next draw or dispatch flushes the ones its mask allows, or are issued at once.

#include "Runtime/GfxDevice/opengl/GLHeaders.h"

#include <cstdint>

class ApiGLES;

enum MemoryBarrierKindGLES
{
    kGLBarrierVertexAttribArray = 0, kGLBarrierElementArray, kGLBarrierUniform, kGLBarrierTextureFetch,
    kGLBarrierShaderImageAccess, kGLBarrierCommand, kGLBarrierPixelBuffer, kGLBarrierTextureUpdate,
    kGLBarrierBufferUpdate, kGLBarrierFramebuffer, kGLBarrierTransformFeedback, kGLBarrierAtomicCounter,
    kGLBarrierShaderStorage,
    kGLBarrierKindCount
};

// The kinds a flush may issue: after every flush and for draws; for dispatches; for indirect draws.
const GLbitfield kGLBarrierMaskDefault = 0x3C2F;
const GLbitfield kGLBarrierMaskDispatch = 0x382C;
const GLbitfield kGLBarrierMaskIndirect = 0x3C6F;

// The GL bit of a kind.
GLbitfield GetMemoryBarrierBitGLES(int kind);

class MemoryBarriersGLES
{
public:
    explicit MemoryBarriersGLES(ApiGLES& api) : m_Api(api) {}

    uint64_t    GetCounter() const              { return m_Counter; }
    uint64_t    GetWriteStamp() const           { return m_Counter + 1; }     // a GPU write happening now
    bool        Needs(uint64_t stamp, int kind) const { return stamp > m_LastBarrier[kind]; }
    // Adds the kind to the pending set when the stamp needs it.
    void        AddPending(uint64_t stamp, int kind) { if (Needs(stamp, kind)) m_Pending |= GetMemoryBarrierBitGLES(kind); }
    // glMemoryBarrier of the kind now when the stamp needs it.
    void        IssueNow(uint64_t stamp, int kind);
    void        SetMask(GLbitfield mask)        { m_Mask = mask; }
    // Issues the pending kinds the mask allows in one call; the mask returns to the default.
    void        FlushPending();
    GLbitfield  GetPending() const              { return m_Pending; }
    GLbitfield  GetMask() const                 { return m_Mask; }

private:
    ApiGLES&    m_Api;
    uint64_t    m_Counter = 0;
    uint64_t    m_LastBarrier[kGLBarrierKindCount] = {};
    GLbitfield  m_Pending = 0;
    GLbitfield  m_Mask = kGLBarrierMaskDefault;
};
