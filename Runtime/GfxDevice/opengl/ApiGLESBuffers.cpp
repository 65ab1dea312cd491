/*
 * Creates, fills, maps, copies and clears data buffers. With direct state access most calls name
 * the buffer and leave the bindings alone; otherwise they go through BindForUpdate, which binds
 * the buffer on the update target and leaves it bound there. Those binds go through BindBuffer, so
 * the state mirror knows of them. Element-array binds made through BindElementArrayBuffer also
 * raise a flag for the device's vertex input.
 */
#include "Runtime/GfxDevice/opengl/ApiGLES.h"

#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"

#include <cstring>

int ApiGLES::UpdateTarget(int target) const
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    return gles.useOwnTargetForBufferUpdates ? target : gles.copyBufferMode;
}

// Returns the GL enum of the target actually bound, which may differ from the one passed in. The
// caller must hand this value to its GL call, or it would act on another buffer.
GLenum ApiGLES::BindForUpdate(GLuint buffer, int target)
{
    const int bound = UpdateTarget(target);
    BindBuffer(bound, buffer);
    return gles::GetBufferTarget(bound);
}

GLuint ApiGLES::CreateBuffer(int target, GLsizeiptr size, const void* data, GLenum usage)
{
    GLuint buffer = 0;
    if (GetGraphicsCapsGLES().hasDirectStateAccess)
    {
        // glCreateBuffers makes the object at once, as the named calls require. A name from
        // glGenBuffers becomes an object only at its first bind, which BindForUpdate does below.
        gl.glCreateBuffers(1, &buffer);
        gl.glNamedBufferData(buffer, size, data, usage);
        return buffer;
    }
    gl.glGenBuffers(1, &buffer);
    gl.glBufferData(BindForUpdate(buffer, target), size, data, usage);
    return buffer;
}

void ApiGLES::BufferData(GLuint buffer, int target, GLsizeiptr size, const void* data, GLenum usage)
{
    if (GetGraphicsCapsGLES().hasDirectStateAccess)
        gl.glNamedBufferData(buffer, size, data, usage);
    else
        gl.glBufferData(BindForUpdate(buffer, target), size, data, usage);
}

void ApiGLES::BufferSubData(GLuint buffer, int target, GLintptr offset, GLsizeiptr size, const void* data)
{
    if (GetGraphicsCapsGLES().hasDirectStateAccess)
        gl.glNamedBufferSubData(buffer, offset, size, data);
    else
        gl.glBufferSubData(BindForUpdate(buffer, target), offset, size, data);
}

void* ApiGLES::MapBuffer(GLuint buffer, int target, GLintptr offset, GLsizeiptr size, GLbitfield access)
{
    if (GetGraphicsCapsGLES().hasDirectStateAccess)
        return gl.glMapNamedBufferRange(buffer, offset, size, access);
    return gl.glMapBufferRange(BindForUpdate(buffer, target), offset, size, access);
}

// Without direct state access the buffer is bound again first, because other updates may have used
// the target since MapBuffer.
void ApiGLES::UnmapBuffer(GLuint buffer, int target)
{
    if (GetGraphicsCapsGLES().hasDirectStateAccess)
        gl.glUnmapNamedBuffer(buffer);
    else
        gl.glUnmapBuffer(BindForUpdate(buffer, target));
}

void ApiGLES::FlushBuffer(GLuint buffer, int target, GLintptr offset, GLsizeiptr size)
{
    if (GetGraphicsCapsGLES().hasDirectStateAccess)
        gl.glFlushMappedNamedBufferRange(buffer, offset, size);
    else
        gl.glFlushMappedBufferRange(BindForUpdate(buffer, target), offset, size);
}

// Copies by binding on both paths, with or without direct state access. Source and destination
// need separate targets because both must be bound at once.
void ApiGLES::CopyBufferSubData(GLuint source, GLuint destination, GLintptr sourceOffset, GLintptr destinationOffset, GLsizeiptr size)
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    BindBuffer(gles.useOwnTargetForBufferUpdates ? kGLBufferCopyWrite : gles.copyBufferMode, destination);
    BindBuffer(kGLBufferCopyRead, source);
    gl.glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, sourceOffset, destinationOffset, size);
}

void ApiGLES::ClearBuffer(GLuint buffer, int target)
{
    // GL repeats this one 32-bit zero over the whole buffer.
    const GLuint zero = 0;
    if (GetGraphicsCapsGLES().hasDirectStateAccess)
        gl.glClearNamedBufferData(buffer, GL_R32UI, GL_RED, GL_UNSIGNED_INT, &zero);
    else
        gl.glClearBufferData(BindForUpdate(buffer, target), GL_R32UI, GL_RED, GL_UNSIGNED_INT, &zero);
}

// Tries a named clear, then a bound clear, then a mapping filled by hand; with none of them the
// contents stay as they were. Offset and size must be multiples of 4, as GL demands for a 32-bit
// format.
void ApiGLES::ClearBufferSubData(GLuint buffer, int target, GLintptr offset, GLsizeiptr size)
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    const GLuint zero = 0;
    if (gles.hasDirectStateAccess)
    {
        gl.glClearNamedBufferSubData(buffer, GL_R32UI, offset, size, GL_RED, GL_UNSIGNED_INT, &zero);
        return;
    }
    if (gles.hasClearBufferData)
    {
        gl.glClearBufferSubData(BindForUpdate(buffer, target), GL_R32UI, offset, size, GL_RED, GL_UNSIGNED_INT, &zero);
        return;
    }
    if (!gles.hasMapBufferRange)
        return;
    // The old contents of the range may be discarded because zeros replace them.
    void* words = MapBuffer(buffer, target, offset, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (words == nullptr)
        return;
    // Counts in whole 32-bit words: a size of 64 clears 16 words.
    std::memset(words, 0, static_cast<size_t>(size / 4) * 4);
    UnmapBuffer(buffer, target);
}

void ApiGLES::BindElementArrayBuffer(GLuint buffer)
{
    // The mirrored binding is believed only while the mirror is trusted. A skipped bind changes
    // nothing, so it does not raise the dirty flag either.
    if (m_Trusted && m_Buffers[kGLBufferElementArray] == buffer)
        return;
    BindBuffer(kGLBufferElementArray, buffer);
    // The element-array binding is part of the vertex array state, so the device must learn that
    // it changed. TakeVertexInputDirty reads the flag and clears it.
    m_VertexInputDirty = true;
}

void ApiGLES::BindDrawIndirectBuffer(GLuint buffer)
{
    BindBuffer(kGLBufferDrawIndirect, buffer);
}
