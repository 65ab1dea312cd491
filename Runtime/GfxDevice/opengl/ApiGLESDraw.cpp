/*
 * Issues draw calls and manages vertex arrays and vertex attributes through the gl entry table.
 * The draws pick an entry point from the capabilities and the instance count. The setters keep a
 * copy of the state they send and skip a call that would repeat it, but only while m_Trusted is
 * set; otherwise they send the call and refresh the copy. Vertex array binds therefore have to go
 * through BindVertexArray to keep that copy right.
 */
#include "Runtime/GfxDevice/opengl/ApiGLES.h"

#include "Runtime/GfxDevice/opengl/GLNames.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"

GLenum ApiGLES::DrawMode(int topology) const
{
    // GL accepts no mode but GL_PATCHES while a tessellation program is active, so the requested
    // topology is ignored then.
    return m_ProgramHasTessellation ? GL_PATCHES : gles::GetTopology(topology);
}

void ApiGLES::DrawArrays(int topology, int first, int count, int instances)
{
    const GLenum mode = DrawMode(topology);
    // An instance count of 0 or 1 takes the plain draw, which also works where instancing is
    // missing.
    if (GetGraphicsCapsGLES().hasInstancing && instances > 1)
        gl.glDrawArraysInstanced(mode, first, count, instances);
    else
        gl.glDrawArrays(mode, first, count);
}

void ApiGLES::DrawElements(int topology, GLintptr byteOffset, int count, int baseVertex, int instances)
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    const GLenum mode = DrawMode(topology);
    // With an element buffer bound, GL reads this pointer as a byte offset into it. Indices are 16
    // bits wide, so index 6 lies at offset 12.
    const void* indices = reinterpret_cast<const void*>(byteOffset);
    const bool instanced = gles.hasInstancing && instances > 1;
    if (gles.hasDrawBaseVertex && baseVertex != 0)
    {
        if (instanced)
            gl.glDrawElementsInstancedBaseVertex(mode, count, GL_UNSIGNED_SHORT, indices, instances, baseVertex);
        else
            gl.glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_SHORT, indices, baseVertex);
        return;
    }
    if (instanced)
        gl.glDrawElementsInstanced(mode, count, GL_UNSIGNED_SHORT, indices, instances);
    else
        gl.glDrawElements(mode, count, GL_UNSIGNED_SHORT, indices);
}

void ApiGLES::DrawCapture(int topology, int count)
{
    // Capture is told the real primitive type, while the draw inside it may use GL_PATCHES.
    gl.glBeginTransformFeedback(gles::GetTopology(topology));
    gl.glDrawArrays(DrawMode(topology), 0, count);
    gl.glEndTransformFeedback();
}

void ApiGLES::DrawIndirect(int topology, GLintptr offset)
{
    gl.glDrawArraysIndirect(gles::GetTopology(topology), reinterpret_cast<const void*>(offset));
}

void ApiGLES::SetPatchVertices(int count)
{
    if (m_Trusted && m_PatchVertices == count)
        return;
    m_PatchVertices = count;
    gl.glPatchParameteri(GL_PATCH_VERTICES, count);
}

GLuint ApiGLES::CreateVertexArray()
{
    GLuint vertexArray = 0;
    gl.glGenVertexArrays(1, &vertexArray);
    return vertexArray;
}

void ApiGLES::DeleteVertexArray(GLuint& vertexArray)
{
    if (!IsDeletableGLName(vertexArray))
        return;
    // Unbinds through the tracked setter first, so that m_VertexArray does not keep a deleted
    // name. GL may hand that name out again, and a later bind of it would then be skipped as a
    // repeat.
    if (m_VertexArray == vertexArray)
        BindVertexArray(0);
    gl.glDeleteVertexArrays(1, &vertexArray);
    vertexArray = 0;
}

void ApiGLES::BindVertexArray(GLuint vertexArray)
{
    if (m_Trusted && m_VertexArray == vertexArray)
        return;
    m_VertexArray = vertexArray;
    gl.glBindVertexArray(vertexArray);
}

bool ApiGLES::IsVertexArray(GLuint vertexArray) const
{
    return gl.glIsVertexArray(vertexArray) == GL_TRUE;
}

void ApiGLES::SetVertexAttribute(int index, GLuint buffer, int kind, int components, int format, int stride, GLintptr offset)
{
    const uint32_t bit = 1u << index;
    // The enable bit is kept apart from the layout, so an attribute that was disabled and comes
    // back with the same layout costs just the enable call.
    if (!m_Trusted || (m_EnabledAttributes & bit) == 0)
    {
        m_EnabledAttributes |= bit;
        gl.glEnableVertexAttribArray(static_cast<GLuint>(index));
    }
    // Packs three small values into one word for a quick comparison: kind 1, 4 components and
    // format 2 give 1 | 0x400 | 0x20000 = 0x20401. Kind and components must each fit in 8 bits.
    const AttributeLayout layout = { offset, stride, buffer, static_cast<uint32_t>(kind | components << 8 | format << 16) };
    if (m_Trusted && m_Attributes[index] == layout)
        return;
    m_Attributes[index] = layout;
    // The pointer calls below capture the buffer bound to the array target at that moment, so this
    // bind has to come first.
    BindBuffer(kGLBufferArray, buffer);
    const GLenum type = formats.GetVertexType(format);
    const void* pointer = reinterpret_cast<const void*>(offset);
    if (kind == kGLAttributeInteger)
        gl.glVertexAttribIPointer(static_cast<GLuint>(index), components, type, stride, pointer);
    else
        gl.glVertexAttribPointer(static_cast<GLuint>(index), components, type, kind == kGLAttributeNormalized ? GL_TRUE : GL_FALSE, stride, pointer);
}

void ApiGLES::DisableVertexAttrib(int index)
{
    const uint32_t bit = 1u << index;
    if (m_Trusted && (m_EnabledAttributes & bit) == 0)
        return;
    m_EnabledAttributes &= ~bit;
    gl.glDisableVertexAttribArray(static_cast<GLuint>(index));
}
