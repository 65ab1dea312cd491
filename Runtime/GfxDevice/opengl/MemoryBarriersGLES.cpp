/*
 * Turns barrier kinds into glMemoryBarrier calls, either at once for one kind or batched at a
 * flush. Both paths record the event counter for the kinds they issue, advance it and clear those
 * bits from the shared pending set.
 */
#include "Runtime/GfxDevice/opengl/MemoryBarriersGLES.h"

#include "Runtime/GfxDevice/opengl/ApiGLES.h"

GLbitfield GetMemoryBarrierBitGLES(int kind)
{
    // The kind indexes this table directly, so its order must follow MemoryBarrierKindGLES. A kind
    // out of range gives 0, which adds no bit to a mask.
    static const GLbitfield kBits[kGLBarrierKindCount] =
    {
        GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT, GL_UNIFORM_BARRIER_BIT, GL_TEXTURE_FETCH_BARRIER_BIT,
        GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, GL_COMMAND_BARRIER_BIT, GL_PIXEL_BUFFER_BARRIER_BIT, GL_TEXTURE_UPDATE_BARRIER_BIT,
        GL_BUFFER_UPDATE_BARRIER_BIT, GL_FRAMEBUFFER_BARRIER_BIT, GL_TRANSFORM_FEEDBACK_BARRIER_BIT, GL_ATOMIC_COUNTER_BARRIER_BIT,
        GL_SHADER_STORAGE_BARRIER_BIT,
    };
    return kind >= 0 && kind < kGLBarrierKindCount ? kBits[kind] : 0;
}

void MemoryBarriersGLES::IssueNow(uint64_t stamp, int kind)
{
    if (!Needs(stamp, kind))
        return;
    m_Api.gl.glMemoryBarrier(GetMemoryBarrierBitGLES(kind));
    m_LastBarrier[kind] = m_Counter;
    ++m_Counter;
    m_Pending &= ~GetMemoryBarrierBitGLES(kind);
}

void MemoryBarriersGLES::FlushPending()
{
    // The mask of one draw or dispatch never outlives it, also when nothing was pending.
    const GLbitfield mask = m_Mask;
    m_Mask = kGLBarrierMaskDefault;
    if (m_Pending == 0)
        return;
    const GLbitfield issued = m_Pending & mask;
    if (issued != 0)
        m_Api.gl.glMemoryBarrier(issued);
    for (int kind = 0; kind < kGLBarrierKindCount; ++kind)
    {
        if ((issued & GetMemoryBarrierBitGLES(kind)) != 0)
            m_LastBarrier[kind] = m_Counter;
    }
    // Pending kinds outside the mask stay here for a later flush whose mask allows them.
    m_Pending &= ~issued;
    ++m_Counter;
}
